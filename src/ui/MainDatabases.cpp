#include "Main.h"

#include "ui_Main.h"

#include "DatabazaNakupov.h"
#include "DatabazaTovaru.h"
#include "Dialogs.h"
#include "PriebehNacitania.h"

#include <atomic>
#include <chrono>
#include <future>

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

template <class Blok>
bool nacitaj(DatabazovySubor& subor, Nacitanie<Blok>& nacitanie, const QString& chybaCitania)
{
    subor.DokonciNacitanie(nacitanie);
    switch (nacitanie.Stav) {
    case StavNacitania::Nacitane:
    case StavNacitania::Prazdny:
        break;
    case StavNacitania::ChybnaHlavicka:
    case StavNacitania::ChybaCitania:
        TMainForm::UkazChybu(chybaCitania);
        return false;
    case StavNacitania::ChybaZapisu:
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa otvoriť databázy programu!"));
        return false;
    }
    return !nacitanie.Poskodenie || rieseniePoskodenia(subor);
}

// Whether finishing the load will show no message (the progress window may stay meanwhile).
template <class Blok> bool BezOtazok(const Nacitanie<Blok>& nacitanie)
{
    return (nacitanie.Stav == StavNacitania::Nacitane || nacitanie.Stav == StavNacitania::Prazdny) &&
           !nacitanie.Poskodenie;
}

template <class T> bool hotove(std::future<T>& f, int ms)
{
    return f.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
}

} // namespace

bool TMainForm::OtvorDatabazy()
{
    SuborTovar = std::make_unique<DatabazaTovaru>();
    SuborNakupy = std::make_unique<DatabazaNakupov>();
    if (!SuborTovar->Otvor() || !SuborNakupy->Otvor()) {
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa otvoriť databázy programu!"));
        return false;
    }

    // The two files are independent: each is read on a thread of its own, the goods with their
    // ordering keys. Nothing is written and nothing reaches the department before the files are
    // taken in their order here, so a fatal error in the first still leaves the second untouched.
    const double spolu = double(std::max<std::int64_t>(SuborTovar->Velkost(), 0) +
                                std::max<std::int64_t>(SuborNakupy->Velkost(), 0));
    std::atomic<std::int64_t> precitaneTovary{0};
    std::atomic<std::int64_t> precitaneNakupy{0};
    auto tovary = std::async(std::launch::async, [this, &precitaneTovary] {
        Nacitanie<BlokTovarov> nacitanie = SuborTovar->Rozober(&precitaneTovary);
        if (nacitanie.Stav == StavNacitania::Nacitane)
            Oddelenie::PripravKluce(nacitanie.Zaznamy);
        return nacitanie;
    });
    auto nakupy = std::async(std::launch::async, [this, &precitaneNakupy] { return SuborNakupy->Rozober(&precitaneNakupy); });

    Priebeh = std::make_unique<PriebehNacitania>(QStringLiteral("Nákupno-predajné oddelenie - Hudba"),
                                                 QStringLiteral("Načítavajú sa databázy tovaru a nákupov..."));
    const auto priebeh = [&] {
        return spolu > 0 ? double(precitaneTovary.load() + precitaneNakupy.load()) / spolu * 0.8 : 0.0;
    };
    Priebeh->Cakaj([&](int ms) { return hotove(tovary, ms); }, priebeh);
    Nacitanie<BlokTovarov> nacitaneTovary = tovary.get();
    if (!BezOtazok(nacitaneTovary))
        Priebeh->Skry();
    if (!nacitaj(*SuborTovar, nacitaneTovary, QStringLiteral("Chyba pri čítaní z databázy TOVAR!"))) {
        Priebeh.reset();
        return false;
    }
    HudobneOddelenie->PridajTovary(std::move(nacitaneTovary.Zaznamy));

    Priebeh->Cakaj([&](int ms) { return hotove(nakupy, ms); }, priebeh);
    Nacitanie<BlokNakupov> nacitaneNakupy = nakupy.get();
    if (!BezOtazok(nacitaneNakupy))
        Priebeh->Skry();
    if (!nacitaj(*SuborNakupy, nacitaneNakupy, QStringLiteral("Chyba pri čítaní z databázy NAKUP!"))) {
        Priebeh.reset();
        return false;
    }
    HudobneOddelenie->PridajNakupy(std::move(nacitaneNakupy.Zaznamy));
    Priebeh->Ukaz(0.85);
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
        // The previous file is still whole and in use, but the user asked for a rewrite that could
        // not be done: end here, as nothing confirmed can be lost.
        TMainForm::UkazChybu(QStringLiteral("Nepodarilo sa vytvoriť databázu programu!"));
        close();
        return;
    }
    Dialogs::instance().messageBox(Dialogs::Icon::Information, QStringLiteral("Odelenie - Hudba"),
                                   QStringLiteral("Databáza tovaru je vyčistená!"), Dialogs::Buttons::Ok);
}
