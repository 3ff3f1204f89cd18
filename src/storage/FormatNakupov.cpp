#include "FormatNakupov.h"

#include "Bajty.h"
#include "Text1250.h"

#include <limits>

namespace FormatNakupov {

namespace {

QString NaBajte(std::uint64_t pozicia)
{
    return QStringLiteral("záznam nákupu na bajte %1").arg(pozicia);
}

QString PolozkaNaBajte(std::uint64_t pozicia)
{
    return QStringLiteral("položka nákupu na bajte %1").arg(pozicia);
}

} // namespace

bool Citaj(QByteArrayView zvysok, std::uint32_t pozicia, Nakup& nakup, std::uint32_t& dlzka, QString& popis)
{
    if (zvysok.size() < 4) {
        popis = NaBajte(pozicia) + QStringLiteral(" je neúplný: súbor končí uprostred jeho dĺžky");
        return false;
    }
    const auto dlzkaTela = Bajty::Citaj<std::uint32_t>(zvysok.data());
    if (zvysok.size() - 4 < qsizetype(dlzkaTela)) {
        popis = NaBajte(pozicia) + QStringLiteral(" je neúplný: má mať %1 bajtov, súbor však končí po %2")
                                       .arg(4 + std::uint64_t(dlzkaTela))
                                       .arg(zvysok.size());
        return false;
    }
    if (dlzkaTela < NajkratsiZaznam) {
        popis = NaBajte(pozicia) + QStringLiteral(" má uvedenú dĺžku %1 bajtov, najmenej musí mať %2")
                                       .arg(dlzkaTela)
                                       .arg(NajkratsiZaznam);
        return false;
    }
    if (std::uint64_t(pozicia) + 4 + dlzkaTela > std::numeric_limits<std::uint32_t>::max()) {
        popis = NaBajte(pozicia) + QStringLiteral(" leží za hranicou 4 GB, ktorú databáza nemôže prekročiť");
        return false;
    }

    // The record is read within its own length; a record whose lines do not fill that length
    // exactly was not written whole (the length is the last thing a writer settles).
    const QByteArrayView zaznam = zvysok.first(4 + qsizetype(dlzkaTela));
    const auto pocet = Bajty::Citaj<std::int32_t>(zaznam.data() + 16);
    if (pocet < 0) {
        popis = NaBajte(pozicia) + QStringLiteral(" uvádza záporný počet položiek (%1)").arg(pocet);
        return false;
    }
    const qsizetype miesto = zaznam.size() - 20;
    if (std::int64_t(pocet) * (1 + NajkratsiaPolozka) > miesto) {
        popis = NaBajte(pozicia) + QStringLiteral(" uvádza %1 položiek, ktoré sa do jeho %2 bajtov nezmestia")
                                       .arg(pocet)
                                       .arg(dlzkaTela);
        return false;
    }

    Nakup::ZoznamPoloziek polozky;
    polozky.reserve(std::size_t(pocet));
    qsizetype p = 20;
    for (std::int32_t i = 0; i < pocet; ++i) {
        const std::uint64_t naBajte = std::uint64_t(pozicia) + std::uint64_t(p);
        if (p >= zaznam.size()) {
            popis = NaBajte(pozicia) +
                    QStringLiteral(" uvádza %1 položiek, jeho dĺžka však končí po %2").arg(pocet).arg(i);
            return false;
        }
        const int dlzkaPolozky = Bajty::Citaj<std::uint8_t>(zaznam.data() + p);
        if (dlzkaPolozky > NajdlhsiaPolozka || dlzkaPolozky < NajkratsiaPolozka) {
            popis =
                PolozkaNaBajte(naBajte) + QStringLiteral(" má uvedenú dĺžku %1 bajtov, dovolené je %2 až %3")
                                              .arg(dlzkaPolozky)
                                              .arg(NajkratsiaPolozka)
                                              .arg(NajdlhsiaPolozka);
            return false;
        }
        if (zaznam.size() - p - 1 < dlzkaPolozky) {
            popis = PolozkaNaBajte(naBajte) + QStringLiteral(" presahuje koniec svojho záznamu nákupu");
            return false;
        }
        const QByteArrayView telo = zaznam.sliced(p + 1, dlzkaPolozky);
        const qsizetype dlzkaNazvu = dlzkaPolozky - NajkratsiaPolozka;
        const qsizetype nula = telo.first(dlzkaNazvu + 1).indexOf('\0');
        if (nula != dlzkaNazvu) {
            popis = PolozkaNaBajte(naBajte) +
                    (nula < 0 ? QStringLiteral(" má názov, ktorý nekončí na svojom mieste")
                              : QStringLiteral(" má názov kratší, než udáva jej dĺžka"));
            return false;
        }
        auto polozka = std::make_unique<PolozkaNakupu>();
        polozka->NazovTovaru = Text1250::Dekoduj(telo.first(dlzkaNazvu));
        polozka->Mnozstvo = Bajty::Citaj<float>(telo.data() + dlzkaNazvu + 1);
        polozka->Cena = Bajty::Citaj<float>(telo.data() + dlzkaNazvu + 5);
        polozky.push_back(std::move(polozka));
        p += 1 + dlzkaPolozky;
    }
    if (p != zaznam.size()) {
        popis =
            NaBajte(pozicia) + QStringLiteral(" má uvedenú dĺžku %1 bajtov, jeho položky však zaberajú %2")
                                   .arg(dlzkaTela)
                                   .arg(p - 4);
        return false;
    }

    nakup.NastavDatumNakupu(Bajty::Citaj<double>(zaznam.data() + 4));
    nakup.NastavCenuCelkom(Bajty::Citaj<float>(zaznam.data() + 12));
    nakup.Polozky = std::move(polozky);
    dlzka = std::uint32_t(zaznam.size());
    return true;
}

bool Zloz(const Nakup& nakup, QByteArray& vystup, QString& chyba)
{
    QByteArray zaznam;
    const std::size_t pocet = nakup.Polozky ? nakup.Polozky->size() : 0;
    if (pocet > std::size_t(std::numeric_limits<std::int32_t>::max())) {
        chyba = QStringLiteral("Nákup má priveľa položiek.");
        return false;
    }
    Bajty::Pripoj(zaznam, std::uint32_t(0));
    Bajty::Pripoj(zaznam, nakup.DajDatumNakupu());
    Bajty::Pripoj(zaznam, nakup.DajCenuCelkom());
    Bajty::Pripoj(zaznam, std::int32_t(pocet));
    for (std::size_t i = 0; i < pocet; ++i) {
        const PolozkaNakupu& polozka = *(*nakup.Polozky)[i];
        const auto nazov = Text1250::Zakoduj(polozka.NazovTovaru);
        if (!nazov) {
            chyba =
                QStringLiteral("Názov tovaru „%1“ obsahuje znak, ktorý sa do databázy nákupov nedá uložiť.")
                    .arg(polozka.NazovTovaru);
            return false;
        }
        if (nazov->size() > NajdlhsiNazov) {
            chyba =
                QStringLiteral("Názov tovaru „%1“ je pre záznam nákupu príliš dlhý (%2 bajtov, najviac %3).")
                    .arg(polozka.NazovTovaru)
                    .arg(nazov->size())
                    .arg(NajdlhsiNazov);
            return false;
        }
        Bajty::Pripoj(zaznam, std::uint8_t(nazov->size() + NajkratsiaPolozka));
        zaznam.append(*nazov).append('\0');
        Bajty::Pripoj(zaznam, polozka.Mnozstvo);
        Bajty::Pripoj(zaznam, polozka.Cena);
    }
    if (std::uint64_t(zaznam.size()) - 4 > std::numeric_limits<std::uint32_t>::max()) {
        chyba = QStringLiteral("Nákup má priveľa položiek.");
        return false;
    }
    Bajty::Prepis(zaznam, 0, std::uint32_t(zaznam.size() - 4));
    vystup.append(zaznam);
    return true;
}

Nacitanie<Nakup> Rozober(QByteArrayView obsah)
{
    Nacitanie<Nakup> vysledok;
    if (!obsah.startsWith(Hlavicka)) {
        vysledok.Stav = StavNacitania::ChybnaHlavicka;
        return vysledok;
    }
    // Purchases are moved out of one blank purchase: a new one would read the clock for a date
    // that the record replaces anyway, together with the total and the lines.
    Nakup prazdny;
    qsizetype pozicia = Hlavicka.size();
    while (pozicia < obsah.size()) {
        auto nakup = std::make_unique<Nakup>(std::move(prazdny));
        std::uint32_t dlzka = 0;
        QString popis;
        if (!Citaj(obsah.sliced(pozicia), std::uint32_t(pozicia), *nakup, dlzka, popis)) {
            vysledok.Poskodenie = MiestoPoskodenia{std::uint32_t(pozicia), popis, QString()};
            return vysledok;
        }
        vysledok.Zaznamy.push_back(std::move(nakup));
        pozicia += dlzka;
    }
    return vysledok;
}

} // namespace FormatNakupov
