#include "Main.h"

#include "ui_Main.h"

#include "DatabazaNakupov.h"
#include "DatabazaTovaru.h"
#include "Dialogs.h"
#include "ProgressFeedback.h"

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

template <class T>
bool nacitaj(DatabazovySubor& subor, Nacitanie<T>& nacitanie, const QString& chybaCitania, QWidget* okno)
{
    switch (nacitanie.Stav) {
    case StavNacitania::Nacitane:
        break;
    case StavNacitania::ChybnaHlavicka:
        TMainForm::UkazChybu(chybaCitania, nacitanie.Chyba);
        return false;
    case StavNacitania::ChybaZapisu:
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa otvoriť databázy programu!"), nacitanie.Chyba);
        return false;
    }
    return !nacitanie.Poskodenie || rieseniePoskodenia(subor, okno);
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

    Nacitanie<Hudba> tovary = SuborTovar->Nacitaj();
    if (!nacitaj(*SuborTovar, tovary, QStringLiteral("Chyba pri čítaní z databázy TOVAR!"), this))
        return false;
    for (auto& tovar : tovary.Zaznamy)
        HudobneOddelenie->PridajTovar(std::move(tovar));

    Nacitanie<Nakup> nakupy = SuborNakupy->Nacitaj();
    if (!nacitaj(*SuborNakupy, nakupy, QStringLiteral("Chyba pri čítaní z databázy NAKUP!"), this))
        return false;
    HudobneOddelenie->PridajNakupy(std::move(nakupy.Zaznamy));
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
