#include "DatabazaNakupov.h"

#include "Bajty.h"
#include "FormatNakupov.h"

DatabazaNakupov::DatabazaNakupov(const QString& adresar)
    : DatabazovySubor(adresar, QString::fromLatin1(Nazov), FormatNakupov::Hlavicka)
{
}

Nacitanie<BlokNakupov> DatabazaNakupov::Rozober(std::atomic<std::int64_t>* precitane)
{
    return RozoberCez<BlokNakupov>(&FormatNakupov::Rozober, precitane);
}

Nacitanie<BlokNakupov> DatabazaNakupov::Nacitaj()
{
    Nacitanie<BlokNakupov> vysledok = Rozober();
    DokonciNacitanie(vysledok);
    return vysledok;
}

bool DatabazaNakupov::ZapisNakup(Nakup& kosik)
{
    QByteArray zaznam;
    if (!FormatNakupov::Zloz(kosik, zaznam, chyba_))
        return false;
    const auto pozicia = Pripoj(zaznam);
    if (!pozicia)
        return false;
    kosik.PoziciaZaznamu = *pozicia;
    return true;
}

bool DatabazaNakupov::CitajNakup(Nakup& nakup, std::uint32_t pozicia)
{
    const auto dlzka = CitajBajty(pozicia, 4);
    if (!dlzka)
        return false;
    QByteArray bajty = *dlzka;
    if (bajty.size() == 4) {
        const auto zvysok =
            CitajBajty(std::int64_t(pozicia) + 4, Bajty::Citaj<std::uint32_t>(bajty.constData()));
        if (!zvysok)
            return false;
        bajty += *zvysok;
    }
    std::uint32_t precitane = 0;
    QString popis;
    if (!FormatNakupov::Citaj(bajty, pozicia, nakup, precitane, popis)) {
        chyba_ = QStringLiteral("Databáza „%1“ je poškodená: %2.").arg(nazov_, popis);
        return false;
    }
    return true;
}

std::unique_ptr<Nakup> DatabazaNakupov::UlozNakup(Nakup& kosik)
{
    const std::uint32_t predtym = kosik.PoziciaZaznamu;
    if (!ZapisNakup(kosik))
        return nullptr;
    auto nakup = std::make_unique<Nakup>();
    if (!CitajNakup(*nakup, kosik.PoziciaZaznamu)) {
        ZrusPripojenie(kosik.PoziciaZaznamu);
        kosik.PoziciaZaznamu = predtym;
        return nullptr;
    }
    return nakup;
}
