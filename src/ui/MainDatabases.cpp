#include "Main.h"

#include "ui_Main.h"

#include "DatabazaNakupov.h"
#include "DatabazaTovaru.h"
#include "Dialogs.h"

namespace {

using platform::Dialogs;

// Damage found at loading: the user decides between a repair (the damaged part is kept in a side
// file) and ending the program with the file untouched. False when the program must end.
bool rieseniePoskodenia(DatabazovySubor& subor)
{
    const auto odpoved = Dialogs::instance().messageBox(Dialogs::Icon::Question, QStringLiteral("Poškodená databáza"),
                                                        subor.OtazkaOpravy(), Dialogs::Buttons::YesNo);
    if (odpoved != Dialogs::Answer::Yes)
        return false;
    if (!subor.Oprav()) {
        TMainForm::UkazChybu(subor.PoslednaChyba());
        return false;
    }
    return true;
}

template <class T>
bool nacitaj(DatabazovySubor& subor, Nacitanie<T>& nacitanie, const QString& chybaCitania)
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
    return !nacitanie.Poskodenie || rieseniePoskodenia(subor);
}

} // namespace

bool TMainForm::OtvorDatabazy()
{
    SuborTovar = std::make_unique<DatabazaTovaru>();
    SuborNakupy = std::make_unique<DatabazaNakupov>();
    for (DatabazovySubor* subor : {static_cast<DatabazovySubor*>(SuborTovar.get()),
                                   static_cast<DatabazovySubor*>(SuborNakupy.get())}) {
        if (!subor->Otvor()) {
            TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa otvoriť databázy programu!"), subor->PoslednaChyba());
            return false;
        }
    }

    Nacitanie<Hudba> tovary = SuborTovar->Nacitaj();
    if (!nacitaj(*SuborTovar, tovary, QStringLiteral("Chyba pri čítaní z databázy TOVAR!")))
        return false;
    for (auto& tovar : tovary.Zaznamy)
        HudobneOddelenie->PridajTovar(std::move(tovar));

    Nacitanie<Nakup> nakupy = SuborNakupy->Nacitaj();
    if (!nacitaj(*SuborNakupy, nakupy, QStringLiteral("Chyba pri čítaní z databázy NAKUP!")))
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
    if (!SuborTovar->Vycisti(HudobneOddelenie->Tovary(), PracovnyTovar)) {
        // The previous file is still whole and in use, so the work goes on with it.
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa vytvoriť databázu programu!"), SuborTovar->PoslednaChyba());
        return;
    }
    Dialogs::instance().messageBox(Dialogs::Icon::Information, QStringLiteral("Odelenie - Hudba"),
                                   QStringLiteral("Databáza tovaru je vyčistená!"), Dialogs::Buttons::Ok);
}
