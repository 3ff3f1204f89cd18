#include "ui/Main.h"

#include "ui_Main.h"

#include "platform/Dialogs.h"
#include "storage/DataFolder.h"
#include "storage/DatabaseLoad.h"
#include "ui/ProgressFeedback.h"

#include <QGuiApplication>

namespace {

using platform::Dialogs;

// Damage found at loading: the user decides between a repair (the damaged part is kept in a side
// file) and ending the program with the file untouched. False when the program must end. The repair
// cuts the database, so only a deliberate "Áno" makes it; Enter keeps the file as it is.
bool rieseniePoskodenia(RecordFile& subor, QWidget* okno)
{
    const auto odpoved =
        Dialogs::instance().messageBox(Dialogs::Icon::Question, QStringLiteral("Poškodená databáza"),
                                       subor.repairQuestion(), Dialogs::Buttons::YesNoDefaultNo);
    if (odpoved != Dialogs::Answer::Yes)
        return false;
    Result<> opravena;
    {
        ProgressFeedback priebeh(okno, QStringLiteral("Opravuje sa databáza „%1“…").arg(subor.fileName()));
        opravena = subor.repair(priebeh.callback());
    }
    if (!opravena) {
        TMainForm::UkazChybu(opravena.error());
        return false;
    }
    return true;
}

// A load taken over from its thread: a file that could not be read is reported with `chybaCitania`,
// a new file gets its header, damage is offered its repair. False when the program must end.
template <class Blok>
bool nacitaj(RecordFile& subor, Result<Nacitanie<Blok>>& nacitanie, const QString& chybaCitania,
             QWidget* okno)
{
    if (!nacitanie) {
        TMainForm::UkazChybu(chybaCitania, nacitanie.error());
        return false;
    }
    if (Result<> dokoncene = subor.finishLoad(*nacitanie); !dokoncene) {
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa otvoriť databázy programu!"), dokoncene.error());
        return false;
    }
    return !nacitanie->Poskodenie || rieseniePoskodenia(subor, okno);
}

// Whether finishing the load shows no message, so the progress may stay on screen meanwhile.
template <class Blok> bool BezOtazok(const Result<Nacitanie<Blok>>& nacitanie)
{
    return nacitanie && !nacitanie->Poskodenie;
}

} // namespace

bool TMainForm::OtvorDatabazy()
{
    // Databases that are links are worked with where they lead.
    const Result<QString> priecinok = DataFolder::find(QStringLiteral("."));
    if (!priecinok) {
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa otvoriť databázy programu!"), priecinok.error());
        return false;
    }
    SuborTovar = std::make_unique<DatabazaTovaru>(*priecinok);
    SuborNakupy = std::make_unique<DatabazaNakupov>(*priecinok);
    for (RecordFile* subor :
         {static_cast<RecordFile*>(SuborTovar.get()), static_cast<RecordFile*>(SuborNakupy.get())}) {
        if (Result<> otvoreny = subor->open(); !otvoreny) {
            TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa otvoriť databázy programu!"),
                                 otvoreny.error());
            return false;
        }
    }
    // Locked, so no other copy of the program is at work in the folder: what a restore or a
    // cleanup ended part way left is finished or undone before anything is read.
    const Result<QString> poriadok = DataFolder::putInOrder(*SuborTovar, *SuborNakupy);
    if (!poriadok) {
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa otvoriť databázy programu!"), poriadok.error());
        return false;
    }
    if (!poriadok->isEmpty())
        Dialogs::instance().messageBox(Dialogs::Icon::Information, QStringLiteral("Obnoviť zo zálohy"),
                                       *poriadok, Dialogs::Buttons::Ok);

    // The two files are independent: each is read on a thread of its own, the goods with their
    // ordering keys. Nothing is written and nothing reaches the department before the files are
    // taken in their order here, so a fatal error in the first still leaves the second untouched.
    const auto spolu = std::uint64_t(std::max<std::int64_t>(SuborTovar->size(), 0) +
                                     std::max<std::int64_t>(SuborNakupy->size(), 0));
    DatabaseLoad nacitanie(*SuborTovar, *SuborNakupy);

    // A long start shows that the program works; the progress goes before any message, with the
    // program's name as its title. That name is the application's: a display name of its own would
    // be appended by Qt on X11 to every other window's title ("Chyba — Nákupno-predajné oddelenie -
    // Hudba"); without one, the display name is this name and the titles read as they are given.
    QCoreApplication::setApplicationName(PracovnyTovar.NazovOddelenia());
    const QString cinnost = QStringLiteral("Načítavajú sa databázy tovaru a nákupov…");
    const auto cakaj = [&] {
        if (!Priebeh)
            Priebeh = std::make_unique<ProgressFeedback>(this, cinnost);
        Priebeh->report(nacitanie.read() * 9 / 10, spolu);
    };

    Result<Nacitanie<BlokTovarov>> nacitaneTovary = nacitanie.takeGoods(cakaj);
    if (!BezOtazok(nacitaneTovary))
        Priebeh.reset();
    if (!nacitaj(*SuborTovar, nacitaneTovary, QStringLiteral("Chyba pri čítaní z databázy TOVAR!"), this)) {
        Priebeh.reset();
        return false;
    }
    HudobneOddelenie->PridajTovary(std::move(nacitaneTovary->Zaznamy));

    Result<Nacitanie<BlokNakupov>> nacitaneNakupy = nacitanie.takePurchases(cakaj);
    if (!BezOtazok(nacitaneNakupy))
        Priebeh.reset();
    if (!nacitaj(*SuborNakupy, nacitaneNakupy, QStringLiteral("Chyba pri čítaní z databázy NAKUP!"), this)) {
        Priebeh.reset();
        return false;
    }
    HudobneOddelenie->PridajNakupy(std::move(nacitaneNakupy->Zaznamy));
    return true;
}

void TMainForm::ZatvorDatabazy()
{
    if (SuborTovar)
        SuborTovar->close();
    if (SuborNakupy)
        SuborNakupy->close();
}

void TMainForm::VycistitdatabazuClick()
{
    Result<> vycistena;
    {
        ProgressFeedback priebeh(this, QStringLiteral("Čistí sa databáza tovaru…"));
        vycistena = SuborTovar->Vycisti(HudobneOddelenie->Tovary(), PracovnyTovar, priebeh.callback());
    }
    if (!vycistena) {
        // The previous file is still whole and in use, so the work goes on with it.
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa vytvoriť databázu programu!"), vycistena.error());
        return;
    }
    Dialogs::instance().messageBox(Dialogs::Icon::Information, QStringLiteral("Odelenie - Hudba"),
                                   QStringLiteral("Databáza tovaru je vyčistená!"), Dialogs::Buttons::Ok);
}
