// Arbitrary bytes as a goods file. Beyond not crashing: whatever loads must be written back as
// the very bytes it was read from, except that the warranty is snapped to the table entry at or
// below the stored days; and the damage must lie within the file, behind the header and behind
// every loaded record.
//
// The items are written back into one buffer, and the warranty field is found in the written
// record itself: the checks cost no text conversions beyond those of the writer under test.
#include "storage/FormatTovaru.h"

#include "storage/LittleEndian.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The days a record's warranty loads as: the table entry at or below them, -1 ("Bez záruky")
// below the first entry, the last entry above it.
std::int32_t ZarucnaDobaZTabulky(std::int32_t dni)
{
    const auto& t = Tovar::ZarucneDoby;
    if (dni < 1)
        return t.front();
    return *std::prev(std::upper_bound(t.begin(), t.end(), std::min(dni, t.back())));
}

// Offset of the warranty within a record as the writer lays it out: behind the zero bytes that
// end Interpret and Album come Nosic, Zaner and five floats.
qsizetype PoziciaZaruky(QByteArrayView zaznam)
{
    const char* zaciatok = zaznam.data();
    const char* koniec = zaciatok + zaznam.size();
    const char* interpret = std::find(zaciatok + 5, koniec, '\0');
    const char* album = interpret == koniec ? koniec : std::find(interpret + 1, koniec, '\0');
    if (album == koniec)
        std::abort();
    return (album - zaciatok) + 1 + 2 + 5 * 4;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView obsah(data, qsizetype(size));
    const Result<Loaded<GoodsBlock>> nacitanie = FormatTovaru::Rozober(obsah);
    if (!nacitanie) {
        if (obsah.startsWith(FormatTovaru::Hlavicka))
            std::abort();
        return 0;
    }
    const Loaded<GoodsBlock>& vysledok = *nacitanie;
    // Only an empty file is a new one, and it holds nothing.
    if (vysledok.newFile != (size == 0) ||
        (vysledok.newFile && (!vysledok.records.empty() || vysledok.damage)))
        std::abort();
    if (vysledok.damage && vysledok.damage->Pozicia == 0) {
        // Only a file cut inside its header is damaged from its first byte, and then nothing loads.
        if (!vysledok.records.empty() || obsah.size() >= FormatTovaru::Hlavicka.size() ||
            !FormatTovaru::Hlavicka.startsWith(obsah) || vysledok.damage->Popis.isEmpty())
            std::abort();
        return 0;
    }
    std::uint32_t koniec = FormatTovaru::Hlavicka.size();
    QByteArray zapisane;
    zapisane.reserve(obsah.size());
    for (const auto& tovar : vysledok.records) {
        if (tovar->PoziciaZaznamu < koniec)
            std::abort();
        const qsizetype od = zapisane.size();
        if (!FormatTovaru::Zloz(*tovar, zapisane))
            std::abort();
        const QByteArrayView zaznam = QByteArrayView(zapisane).sliced(od);
        const QByteArrayView povodny = obsah.sliced(tovar->PoziciaZaznamu);
        if (povodny.size() < zaznam.size())
            std::abort();
        const qsizetype zaruka = PoziciaZaruky(zaznam);
        const qsizetype zaZarukou = zaruka + 4;
        if (zaZarukou > zaznam.size() ||
            std::memcmp(zaznam.data(), povodny.data(), std::size_t(zaruka)) != 0 ||
            std::memcmp(zaznam.data() + zaZarukou, povodny.data() + zaZarukou,
                        std::size_t(zaznam.size() - zaZarukou)) != 0)
            std::abort();
        if (littleEndian::read<std::int32_t>(zaznam.data() + zaruka) !=
            ZarucnaDobaZTabulky(littleEndian::read<std::int32_t>(povodny.data() + zaruka)))
            std::abort();
        koniec = tovar->PoziciaZaznamu + std::uint32_t(zaznam.size());
    }
    if (vysledok.damage) {
        const std::uint32_t pozicia = vysledok.damage->Pozicia;
        if (pozicia < koniec || pozicia >= size || vysledok.damage->Popis.isEmpty())
            std::abort();
    }
    return 0;
}
