/*
 * Turns goods records between their bytes in the file and items in memory. Rozloz checks a record
 * and finds its fields; Citaj builds a single item on top of it, and Rozober walks a stream with
 * it, placing live items in one block and stopping at the first damage. Zloz and PripojZmazany
 * write the layout Rozloz expects, so a field's width or order must change on both sides together.
 * Records have no separators: each one is found through the length of the one before, so nothing
 * behind a damaged record is loaded.
 */
#include "FormatTovaru.h"

#include "platform/Windows1250.h"
#include "storage/FileHeader.h"
#include "storage/LittleEndian.h"

#include <cmath>
#include <cstring>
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
    // `od` may equal the body's size, which searches zero bytes and gives -1; a larger one would
    // turn the count into a huge unsigned number.
    const void* nula = std::memchr(telo.data() + od, 0, std::size_t(telo.size() - od));
    return nula ? static_cast<const char*>(nula) - telo.data() : -1;
}

// A last record that no writer stores is a torn append whose data never reached the disk: it is
// not loaded, and the damage starts with it.
void NeuplnyPoslednyJePoskodeny(Loaded<GoodsBlock>& vysledok)
{
    // The list must not be empty; Rozober calls this just when the last record read was live and
    // so added an item. The position is taken before the entry goes, and replaces any damage found
    // further on, so that a cut there removes this record too.
    std::vector<Hudba*>& zoznam = vysledok.records.Zoznam;
    const std::uint32_t pozicia = zoznam.back()->PoziciaZaznamu;
    zoznam.pop_back();
    vysledok.damage = MiestoPoskodenia{
        pozicia,
        NaBajte(pozicia) + QStringLiteral(" je neúplný: chýba mu interpret, album, merná jednotka alebo "
                                          "kladná jednotková cena, ktoré má každý uložený tovar"),
        QString()};
}

Result<QByteArray> ZakodujPole(const QString& hodnota, const char* pole)
{
    auto kod = platform::windows1250::encode(hodnota);
    if (!kod)
        return Failure{QStringLiteral("%1 „%2“ obsahuje znak, ktorý sa do databázy tovaru nedá uložiť.")
                           .arg(QString::fromUtf8(pole), hodnota)};
    return std::move(*kod);
}

// The numeric half of an item, shared by Citaj and Rozober, which store the texts in different
// ways.
void NastavCisla(const Polia& polia, Hudba& tovar)
{
    tovar.NastavNosic(polia.Nosic);
    tovar.NastavZaner(polia.Zaner);
    tovar.NastavDPH(polia.DPH);
    tovar.NastavNakupnuCenu(polia.NakupnaCena);
    tovar.NastavPredajnuCenu(polia.PredajnaCena);
    tovar.NastavJednotkovuCenu(polia.JednotkovaCena);
    tovar.NastavStavNaSklade(polia.StavNaSklade);
    tovar.NastavZarucnuDobu(AkoDni, polia.ZarucnaDoba);
    tovar.NastavDatumVyroby(polia.DatumVyroby);
}

} // namespace

Result<DruhZaznamu> Rozloz(QByteArrayView zvysok, std::uint32_t pozicia, Polia& polia, std::uint32_t& dlzka)
{
    // The checks run in a fixed order: the length must be readable, then within its bounds, then
    // covered by the bytes at hand. The sums with `dlzkaTela` below rely on it being at most 256.
    if (zvysok.size() < 4) {
        return Failure{NaBajte(pozicia) + QStringLiteral(" je neúplný: súbor končí uprostred jeho dĺžky")};
    }
    const auto dlzkaTela = littleEndian::read<std::uint32_t>(zvysok.data());
    if (dlzkaTela > NajdlhsiZaznam) {
        return Failure{NaBajte(pozicia) + QStringLiteral(" má uvedenú dĺžku %1 bajtov, najviac môže mať %2")
                                              .arg(dlzkaTela)
                                              .arg(NajdlhsiZaznam)};
    }
    // Even a deleted record was once live, so it cannot be shorter than a live one.
    if (dlzkaTela < NajkratsiZaznam) {
        return Failure{NaBajte(pozicia) + QStringLiteral(" má uvedenú dĺžku %1 bajtov, najmenej musí mať %2")
                                              .arg(dlzkaTela)
                                              .arg(NajkratsiZaznam)};
    }
    if (zvysok.size() - 4 < qsizetype(dlzkaTela)) {
        return Failure{NaBajte(pozicia) + QStringLiteral(" je neúplný: má %1 bajtov, súbor však končí po %2")
                                              .arg(4 + dlzkaTela)
                                              .arg(zvysok.size())};
    }
    // Record offsets are 32-bit; a record must end where the next one could still be addressed.
    if (std::uint64_t(pozicia) + 4 + dlzkaTela > std::numeric_limits<std::uint32_t>::max()) {
        return Failure{NaBajte(pozicia) +
                       QStringLiteral(" leží za hranicou 4 GB, ktorú databáza nemôže prekročiť")};
    }

    const QByteArrayView telo = zvysok.sliced(4, dlzkaTela);
    // Set before the mark is examined, so that a caller can step over a deleted record as well. A
    // failure further down leaves it set too, so it means something only on success.
    dlzka = 4 + dlzkaTela;
    // Any nonzero mark counts as deleted. `polia` then still holds what it held before the call.
    if (telo[0] != 0)
        return DruhZaznamu::Zmazany;

    const qsizetype koniecInterpreta = KoniecTextu(telo, 1);
    const qsizetype koniecAlbumu = koniecInterpreta < 0 ? -1 : KoniecTextu(telo, koniecInterpreta + 1);
    const qsizetype pevne = koniecAlbumu + 1;
    // The bound keeps both the search and the fixed-field reads inside the body. With three empty
    // texts in 38 bytes the first two zeros are at 1 and 2, the fixed fields start at 3, and the
    // unit's zero is at 3 + 34 = 37, the last byte.
    const qsizetype koniecJednotky =
        koniecAlbumu < 0 || pevne + PevnePolia >= telo.size() ? -1 : KoniecTextu(telo, pevne + PevnePolia);
    if (koniecJednotky < 0) {
        return Failure{NaBajte(pozicia) + QStringLiteral(" má text, ktorý nekončí vo vnútri záznamu")};
    }
    // The writers give every record exactly the length of its texts; slack means the length lies.
    if (koniecJednotky != telo.size() - 1) {
        return Failure{NaBajte(pozicia) +
                       QStringLiteral(" má uvedenú dĺžku %1 bajtov, jeho obsah však zaberá %2")
                           .arg(dlzkaTela)
                           .arg(koniecJednotky + 1)};
    }

    // Offsets from here follow the order in which Zloz appends the fields; the last, 26 plus 8
    // bytes, ends at PevnePolia, where the unit begins.
    const char* p = telo.data() + pevne;
    polia.Interpret = telo.sliced(1, koniecInterpreta - 1);
    polia.Album = telo.sliced(koniecInterpreta + 1, koniecAlbumu - koniecInterpreta - 1);
    polia.Nosic = littleEndian::read<std::int8_t>(p);
    polia.Zaner = littleEndian::read<std::int8_t>(p + 1);
    polia.DPH = littleEndian::read<float>(p + 2);
    polia.NakupnaCena = littleEndian::read<float>(p + 6);
    polia.PredajnaCena = littleEndian::read<float>(p + 10);
    polia.JednotkovaCena = littleEndian::read<float>(p + 14);
    polia.StavNaSklade = littleEndian::read<float>(p + 18);
    polia.ZarucnaDoba = littleEndian::read<std::int32_t>(p + 22);
    polia.DatumVyroby = littleEndian::read<double>(p + 26);
    polia.MernaJednotka = telo.sliced(pevne + PevnePolia, koniecJednotky - pevne - PevnePolia);
    return DruhZaznamu::Zivy;
}

Result<DruhZaznamu> Citaj(QByteArrayView zvysok, std::uint32_t pozicia, Hudba& tovar, std::uint32_t& dlzka)
{
    Polia polia;
    Result<DruhZaznamu> druh = Rozloz(zvysok, pozicia, polia, dlzka);
    if (!druh)
        return druh;
    // Set for a deleted record too, but not after a failure, which leaves the whole item as it
    // was.
    tovar.PoziciaZaznamu = pozicia;
    if (*druh != DruhZaznamu::Zivy)
        return druh;
    tovar.NastavInterpreta(platform::windows1250::decode(polia.Interpret));
    tovar.NastavAlbum(platform::windows1250::decode(polia.Album));
    tovar.NastavMernuJednotku(platform::windows1250::decode(polia.MernaJednotka));
    // Composed from the item's own texts, so both must be set before it.
    tovar.NastavNazov(tovar.DajInterpreta() + QStringLiteral(" - ") + tovar.DajAlbum());
    NastavCisla(polia, tovar);
    return DruhZaznamu::Zivy;
}

bool JeUplny(const Polia& polia)
{
    return Hudba::JeUplny(!polia.Interpret.isEmpty(), !polia.Album.isEmpty(), !polia.MernaJednotka.isEmpty(),
                          polia.JednotkovaCena);
}

// The length 38 covers the mark and 37 zero bytes, 42 bytes in the file with the length itself.
// Rozloz accepts it because it has the shortest permitted length and its mark ends the examination
// there.
void PripojZmazany(QByteArray& vystup)
{
    littleEndian::append(vystup, NajkratsiZaznam);
    littleEndian::append(vystup, std::uint8_t(0xFF));
    vystup.append(qsizetype(NajkratsiZaznam - 1), '\0');
}

// Everything that can fail comes before the first append, which is what keeps `vystup` unchanged
// on failure.
Result<> Zloz(const Hudba& tovar, QByteArray& vystup)
{
    const Result<QByteArray> interpret = ZakodujPole(tovar.DajInterpreta(), "Interpret");
    if (!interpret)
        return Failure{interpret.error()};
    const Result<QByteArray> album = ZakodujPole(tovar.DajAlbum(), "Album");
    if (!album)
        return Failure{album.error()};
    const Result<QByteArray> jednotka = ZakodujPole(tovar.DajMernuJednotku(), "Merná jednotka");
    if (!jednotka)
        return Failure{jednotka.error()};
    // NajkratsiZaznam already counts the mark and the three terminators, so just the text bytes
    // are added: texts of 4, 4 and 2 bytes give a body of 48 and a record of 52. Together the
    // texts may take 256 - 38 = 218 bytes.
    const qsizetype dlzkaTela = NajkratsiZaznam + interpret->size() + album->size() + jednotka->size();
    if (dlzkaTela > qsizetype(NajdlhsiZaznam))
        return Failure{
            QStringLiteral("Interpret, album a merná jednotka sú spolu príliš dlhé pre záznam tovaru "
                           "(%1 bajtov, najviac %2).")
                .arg(dlzkaTela - NajkratsiZaznam)
                .arg(NajdlhsiZaznam - NajkratsiZaznam)};
    std::int32_t dni = 0;
    tovar.DajZarucnuDobu(AkoDni, &dni);

    littleEndian::append(vystup, std::uint32_t(dlzkaTela));
    littleEndian::append(vystup, std::uint8_t(0));
    vystup.append(*interpret).append('\0');
    vystup.append(*album).append('\0');
    // The getters' return types decide how many bytes each append writes, so changing one of them
    // changes the file layout.
    littleEndian::append(vystup, tovar.DajNosic());
    littleEndian::append(vystup, tovar.DajZaner());
    littleEndian::append(vystup, tovar.DajDPH());
    littleEndian::append(vystup, tovar.DajNakupnuCenu());
    littleEndian::append(vystup, tovar.DajPredajnuCenu());
    littleEndian::append(vystup, tovar.DajJednotkovuCenu());
    littleEndian::append(vystup, tovar.DajStavNaSklade());
    littleEndian::append(vystup, dni);
    littleEndian::append(vystup, tovar.DajDatumVyroby());
    vystup.append(*jednotka).append('\0');
    return {};
}

Result<Loaded<GoodsBlock>> Rozober(ByteStream& prud)
{
    Loaded<GoodsBlock> vysledok;
    const Result<bool> zaznamyNasleduju = readHeader(prud, Hlavicka, vysledok.newFile, vysledok.damage);
    if (!zaznamyNasleduju)
        return Failure{zaznamyNasleduju.error()};
    // No records follow the header; the result goes back empty, with what readHeader put into
    // `newFile` and `damage`.
    if (!*zaznamyNasleduju)
        return vysledok;

    GoodsBlock& blok = vysledok.records;
    bool poslednyNeuplny = false;
    Polia polia;
    while (!prud.atEnd()) {
        // The cast loses nothing after an accepted record, because Rozloz refuses one that ends
        // beyond the 32-bit range.
        const auto pozicia = std::uint32_t(prud.position());
        // Enough for the longest record with its length field, 260 bytes. A read error is checked
        // before parsing, so that it is not reported as a truncated record.
        const QByteArrayView zvysok = prud.peek(4 + NajdlhsiZaznam);
        if (prud.failed())
            return Failure{prud.error()};
        std::uint32_t dlzka = 0;
        const Result<DruhZaznamu> druh = Rozloz(zvysok, pozicia, polia, dlzka);
        if (!druh) {
            // A repair cuts the file here and makes the record before the last one: if no writer
            // stores such a record, the damage starts with it already, or the repaired file would
            // be found damaged at the next start.
            if (poslednyNeuplny)
                NeuplnyPoslednyJePoskodeny(vysledok);
            else
                vysledok.damage = MiestoPoskodenia{pozicia, druh.error(), QString()};
            return vysledok;
        }
        if (*druh == DruhZaznamu::Zivy) {
            // The texts stay in windows-1250 and lie together without terminators, the name first:
            // lengths 4, 4 and 2 take 4 + 3 + 4 + 2 = 13 bytes. Each length fits in a byte, as the
            // three share at most 218. They are copied because `polia` points into the peeked
            // bytes, while the item outlives them.
            const auto li = polia.Interpret.size(), la = polia.Album.size(), lu = polia.MernaJednotka.size();
            char* texty = blok.Texty.allocate(std::size_t(li + 3 + la + lu));
            std::memcpy(texty, polia.Interpret.data(), std::size_t(li));
            std::memcpy(texty + li, " - ", 3);
            std::memcpy(texty + li + 3, polia.Album.data(), std::size_t(la));
            std::memcpy(texty + li + 3 + la, polia.MernaJednotka.data(), std::size_t(lu));
            Hudba* tovar = blok.Tovary.make(texty, std::uint8_t(li), std::uint8_t(la), std::uint8_t(lu),
                                            polia.DatumVyroby);
            NastavCisla(polia, *tovar);
            tovar->PoziciaZaznamu = pozicia;
            blok.Zoznam.push_back(tovar);
            poslednyNeuplny = !JeUplny(polia);
        } else {
            // A deleted record behind an incomplete item clears the suspicion, which is how the
            // record from PripojZmazany protects that item.
            poslednyNeuplny = false;
        }
        prud.skip(dlzka);
    }
    // The file ended cleanly, but its last record may still be an incomplete live one.
    if (poslednyNeuplny)
        NeuplnyPoslednyJePoskodeny(vysledok);
    return vysledok;
}

// The result holds copies of the texts, so it does not depend on `obsah` afterwards.
Result<Loaded<GoodsBlock>> Rozober(QByteArrayView obsah)
{
    ByteStream prud(obsah);
    return Rozober(prud);
}

} // namespace FormatTovaru
