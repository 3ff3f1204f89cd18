#include "FormatTovaru.h"

#include "Bajty.h"
#include "Text1250.h"

#include <limits>

namespace FormatTovaru {

namespace {

// Fixed fields between Album and MernaJednotka: Nosic, Zaner, five floats, the days, the date.
constexpr qsizetype PevnePolia = 1 + 1 + 5 * 4 + 4 + 8;

QString NaBajte(std::uint64_t pozicia)
{
    return QStringLiteral("záznam tovaru na bajte %1").arg(pozicia);
}

// The zero-terminated text at `od` within `telo`; -1 when it has no zero byte inside the body.
qsizetype KoniecTextu(QByteArrayView telo, qsizetype od)
{
    const qsizetype nula = telo.sliced(od).indexOf('\0');
    return nula < 0 ? -1 : od + nula;
}

bool ZakodujPole(const QString& hodnota, const char* pole, QByteArray& bajty, QString& chyba)
{
    auto kod = Text1250::Zakoduj(hodnota);
    if (!kod) {
        chyba = QStringLiteral("%1 „%2“ obsahuje znak, ktorý sa do databázy tovaru nedá uložiť.")
                    .arg(QString::fromUtf8(pole), hodnota);
        return false;
    }
    bajty = std::move(*kod);
    return true;
}

} // namespace

Zaznam Citaj(QByteArrayView zvysok, std::uint32_t pozicia, Hudba& tovar, std::uint32_t& dlzka, QString& popis)
{
    if (zvysok.size() < 4) {
        popis = NaBajte(pozicia) + QStringLiteral(" je neúplný: súbor končí uprostred jeho dĺžky");
        return Zaznam::Poskodeny;
    }
    const auto dlzkaTela = Bajty::Citaj<std::uint32_t>(zvysok.data());
    if (dlzkaTela > NajdlhsiZaznam) {
        popis = NaBajte(pozicia) + QStringLiteral(" má uvedenú dĺžku %1 bajtov, najviac môže mať %2")
                                       .arg(dlzkaTela)
                                       .arg(NajdlhsiZaznam);
        return Zaznam::Poskodeny;
    }
    // Even a deleted record was once live, so it cannot be shorter than a live one.
    if (dlzkaTela < NajkratsiZaznam) {
        popis = NaBajte(pozicia) + QStringLiteral(" má uvedenú dĺžku %1 bajtov, najmenej musí mať %2")
                                       .arg(dlzkaTela)
                                       .arg(NajkratsiZaznam);
        return Zaznam::Poskodeny;
    }
    if (zvysok.size() - 4 < qsizetype(dlzkaTela)) {
        popis = NaBajte(pozicia) + QStringLiteral(" je neúplný: má %1 bajtov, súbor však končí po %2")
                                       .arg(4 + dlzkaTela)
                                       .arg(zvysok.size());
        return Zaznam::Poskodeny;
    }
    // Record offsets are 32-bit; a record must end where the next one could still be addressed.
    if (std::uint64_t(pozicia) + 4 + dlzkaTela > std::numeric_limits<std::uint32_t>::max()) {
        popis = NaBajte(pozicia) + QStringLiteral(" leží za hranicou 4 GB, ktorú databáza nemôže prekročiť");
        return Zaznam::Poskodeny;
    }

    const QByteArrayView telo = zvysok.sliced(4, dlzkaTela);
    if (telo[0] != 0) {
        dlzka = 4 + dlzkaTela;
        tovar.PoziciaZaznamu = pozicia;
        return Zaznam::Zmazany;
    }

    const qsizetype koniecInterpreta = KoniecTextu(telo, 1);
    const qsizetype koniecAlbumu = koniecInterpreta < 0 ? -1 : KoniecTextu(telo, koniecInterpreta + 1);
    const qsizetype pevne = koniecAlbumu + 1;
    const qsizetype koniecJednotky =
        koniecAlbumu < 0 || pevne + PevnePolia >= telo.size() ? -1 : KoniecTextu(telo, pevne + PevnePolia);
    if (koniecJednotky < 0) {
        popis = NaBajte(pozicia) + QStringLiteral(" má text, ktorý nekončí vo vnútri záznamu");
        return Zaznam::Poskodeny;
    }
    // The writers give every record exactly the length of its texts; slack means the length lies.
    if (koniecJednotky != telo.size() - 1) {
        popis = NaBajte(pozicia) + QStringLiteral(" má uvedenú dĺžku %1 bajtov, jeho obsah však zaberá %2")
                                       .arg(dlzkaTela)
                                       .arg(koniecJednotky + 1);
        return Zaznam::Poskodeny;
    }

    const char* p = telo.data() + pevne;
    tovar.NastavInterpreta(Text1250::Dekoduj(telo.sliced(1, koniecInterpreta - 1)));
    tovar.NastavAlbum(
        Text1250::Dekoduj(telo.sliced(koniecInterpreta + 1, koniecAlbumu - koniecInterpreta - 1)));
    tovar.NastavNosic(Bajty::Citaj<std::int8_t>(p));
    tovar.NastavZaner(Bajty::Citaj<std::int8_t>(p + 1));
    tovar.NastavDPH(Bajty::Citaj<float>(p + 2));
    tovar.NastavNakupnuCenu(Bajty::Citaj<float>(p + 6));
    tovar.NastavPredajnuCenu(Bajty::Citaj<float>(p + 10));
    tovar.NastavJednotkovuCenu(Bajty::Citaj<float>(p + 14));
    tovar.NastavStavNaSklade(Bajty::Citaj<float>(p + 18));
    tovar.NastavZarucnuDobu(AkoDni, Bajty::Citaj<std::int32_t>(p + 22));
    tovar.NastavDatumVyroby(Bajty::Citaj<double>(p + 26));
    tovar.NastavMernuJednotku(
        Text1250::Dekoduj(telo.sliced(pevne + PevnePolia, koniecJednotky - pevne - PevnePolia)));
    tovar.NastavNazov(tovar.DajInterpreta() + QStringLiteral(" - ") + tovar.DajAlbum());
    tovar.PoziciaZaznamu = pozicia;
    dlzka = 4 + dlzkaTela;
    return Zaznam::Zivy;
}

bool Zloz(const Hudba& tovar, QByteArray& vystup, QString& chyba)
{
    QByteArray interpret, album, jednotka;
    if (!ZakodujPole(tovar.DajInterpreta(), "Interpret", interpret, chyba) ||
        !ZakodujPole(tovar.DajAlbum(), "Album", album, chyba) ||
        !ZakodujPole(tovar.DajMernuJednotku(), "Merná jednotka", jednotka, chyba))
        return false;
    const qsizetype dlzkaTela = NajkratsiZaznam + interpret.size() + album.size() + jednotka.size();
    if (dlzkaTela > qsizetype(NajdlhsiZaznam)) {
        chyba = QStringLiteral("Interpret, album a merná jednotka sú spolu príliš dlhé pre záznam tovaru "
                               "(%1 bajtov, najviac %2).")
                    .arg(dlzkaTela - NajkratsiZaznam)
                    .arg(NajdlhsiZaznam - NajkratsiZaznam);
        return false;
    }
    std::int32_t dni = 0;
    tovar.DajZarucnuDobu(AkoDni, &dni);

    Bajty::Pripoj(vystup, std::uint32_t(dlzkaTela));
    Bajty::Pripoj(vystup, std::uint8_t(0));
    vystup.append(interpret).append('\0');
    vystup.append(album).append('\0');
    Bajty::Pripoj(vystup, tovar.DajNosic());
    Bajty::Pripoj(vystup, tovar.DajZaner());
    Bajty::Pripoj(vystup, tovar.DajDPH());
    Bajty::Pripoj(vystup, tovar.DajNakupnuCenu());
    Bajty::Pripoj(vystup, tovar.DajPredajnuCenu());
    Bajty::Pripoj(vystup, tovar.DajJednotkovuCenu());
    Bajty::Pripoj(vystup, tovar.DajStavNaSklade());
    Bajty::Pripoj(vystup, dni);
    Bajty::Pripoj(vystup, tovar.DajDatumVyroby());
    vystup.append(jednotka).append('\0');
    return true;
}

Nacitanie<Hudba> Rozober(QByteArrayView obsah)
{
    Nacitanie<Hudba> vysledok;
    if (!obsah.startsWith(Hlavicka)) {
        vysledok.Stav = StavNacitania::ChybnaHlavicka;
        return vysledok;
    }
    // Items are copied from one blank item: a new one would read the clock for a date of
    // manufacture that the record replaces anyway.
    const Hudba prazdny;
    auto tovar = std::make_unique<Hudba>(prazdny);
    qsizetype pozicia = Hlavicka.size();
    while (pozicia < obsah.size()) {
        std::uint32_t dlzka = 0;
        QString popis;
        switch (Citaj(obsah.sliced(pozicia), std::uint32_t(pozicia), *tovar, dlzka, popis)) {
        case Zaznam::Zivy:
            vysledok.Zaznamy.push_back(std::exchange(tovar, std::make_unique<Hudba>(prazdny)));
            break;
        case Zaznam::Zmazany:
            break;
        case Zaznam::Poskodeny:
            vysledok.Poskodenie = MiestoPoskodenia{std::uint32_t(pozicia), popis, QString()};
            return vysledok;
        }
        pozicia += dlzka;
    }
    return vysledok;
}

} // namespace FormatTovaru
