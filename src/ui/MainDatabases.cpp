#include "Main.h"

#include "ui_Main.h"

#include "DatabazaNakupov.h"
#include "DatabazaTovaru.h"
#include "Dialogs.h"
#include "ProgressFeedback.h"

#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <future>

namespace {

using platform::Dialogs;

// Damage found at loading: the user decides between a repair (the damaged part is kept in a side
// file) and ending the program with the file untouched. False when the program must end.
bool rieseniePoskodenia(DatabazovySubor& subor, QWidget* okno)
{
    const auto odpoved = Dialogs::instance().messageBox(Dialogs::Icon::Question, QStringLiteral("Poškodená databáza"),
                                                        subor.OtazkaOpravy(), Dialogs::Buttons::YesNo);
    if (odpoved != Dialogs::Answer::Yes)
        return false;
    bool opravene = false;
    {
        ProgressFeedback priebeh(okno, QStringLiteral("Opravuje sa databáza „%1“…").arg(subor.NazovSuboru()));
        opravene = subor.Oprav(priebeh.callback());
    }
    if (!opravene) {
        TMainForm::UkazChybu(subor.PoslednaChyba());
        return false;
    }
    return true;
}

template <class Blok>
bool nacitaj(DatabazovySubor& subor, Nacitanie<Blok>& nacitanie, const QString& chybaCitania, QWidget* okno)
{
    subor.DokonciNacitanie(nacitanie);
    switch (nacitanie.Stav) {
    case StavNacitania::Nacitane:
    case StavNacitania::Prazdny:
        break;
    case StavNacitania::ChybnaHlavicka:
    case StavNacitania::ChybaCitania:
        TMainForm::UkazChybu(chybaCitania, nacitanie.Chyba);
        return false;
    case StavNacitania::ChybaZapisu:
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa otvoriť databázy programu!"), nacitanie.Chyba);
        return false;
    }
    return !nacitanie.Poskodenie || rieseniePoskodenia(subor, okno);
}

// Whether finishing the load shows no message, so the progress may stay on screen meanwhile.
template <class Blok> bool BezOtazok(const Nacitanie<Blok>& nacitanie)
{
    return (nacitanie.Stav == StavNacitania::Nacitane || nacitanie.Stav == StavNacitania::Prazdny) &&
           !nacitanie.Poskodenie;
}

} // namespace

bool TMainForm::OtvorDatabazy()
{
    SuborTovar = std::make_unique<DatabazaTovaru>();
    SuborNakupy = std::make_unique<DatabazaNakupov>();
    for (DatabazovySubor* subor : {static_cast<DatabazovySubor*>(SuborTovar.get()),
                                   static_cast<DatabazovySubor*>(SuborNakupy.get())}) {
        if (!subor->Otvor()) {
            TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa otvoriť databázy programu!"),
                                 subor->PoslednaChyba());
            return false;
        }
    }

    // The two files are independent: each is read on a thread of its own, the goods with their
    // ordering keys. Nothing is written and nothing reaches the department before the files are
    // taken in their order here, so a fatal error in the first still leaves the second untouched.
    const auto spolu = std::uint64_t(std::max<std::int64_t>(SuborTovar->Velkost(), 0) +
                                     std::max<std::int64_t>(SuborNakupy->Velkost(), 0));
    std::atomic<std::int64_t> precitaneTovary{0};
    std::atomic<std::int64_t> precitaneNakupy{0};
    auto tovary = std::async(std::launch::async, [this, &precitaneTovary] {
        Nacitanie<BlokTovarov> nacitanie = SuborTovar->Rozober(&precitaneTovary);
        if (nacitanie.Stav == StavNacitania::Nacitane)
            Oddelenie::PripravKluce(nacitanie.Zaznamy);
        return nacitanie;
    });
    auto nakupy =
        std::async(std::launch::async, [this, &precitaneNakupy] { return SuborNakupy->Rozober(&precitaneNakupy); });

    // A long start shows that the program works; the progress goes before any message.
    QGuiApplication::setApplicationDisplayName(PracovnyTovar.NazovOddelenia());
    const QString cinnost = QStringLiteral("Načítavajú sa databázy tovaru a nákupov…");
    const auto cakaj = [&](auto& buducnost) {
        if (!Priebeh)
            Priebeh = std::make_unique<ProgressFeedback>(this, cinnost);
        while (buducnost.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            Priebeh->report(std::uint64_t(precitaneTovary.load() + precitaneNakupy.load()) * 9 / 10, spolu);
    };

    cakaj(tovary);
    Nacitanie<BlokTovarov> nacitaneTovary = tovary.get();
    if (!BezOtazok(nacitaneTovary))
        Priebeh.reset();
    if (!nacitaj(*SuborTovar, nacitaneTovary, QStringLiteral("Chyba pri čítaní z databázy TOVAR!"), this)) {
        Priebeh.reset();
        return false;
    }
    HudobneOddelenie->PridajTovary(std::move(nacitaneTovary.Zaznamy));

    cakaj(nakupy);
    Nacitanie<BlokNakupov> nacitaneNakupy = nakupy.get();
    if (!BezOtazok(nacitaneNakupy))
        Priebeh.reset();
    if (!nacitaj(*SuborNakupy, nacitaneNakupy, QStringLiteral("Chyba pri čítaní z databázy NAKUP!"), this)) {
        Priebeh.reset();
        return false;
    }
    HudobneOddelenie->PridajNakupy(std::move(nacitaneNakupy.Zaznamy));
    return true;
}

void TMainForm::ZatvorDatabazy()
{
    if (SuborTovar)
        SuborTovar->Zatvor();
    if (SuborNakupy)
        SuborNakupy->Zatvor();
}

void TMainForm::VycistitdatabazuClick()
{
    bool vycistene = false;
    {
        ProgressFeedback priebeh(this, QStringLiteral("Čistí sa databáza tovaru…"));
        vycistene = SuborTovar->Vycisti(HudobneOddelenie->Tovary(), PracovnyTovar, priebeh.callback());
    }
    if (!vycistene) {
        // The previous file is still whole and in use, so the work goes on with it.
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa vytvoriť databázu programu!"),
                             SuborTovar->PoslednaChyba());
        return;
    }
    Dialogs::instance().messageBox(Dialogs::Icon::Information, QStringLiteral("Odelenie - Hudba"),
                                   QStringLiteral("Databáza tovaru je vyčistená!"), Dialogs::Buttons::Ok);
}
