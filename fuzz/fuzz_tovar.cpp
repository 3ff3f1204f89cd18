// Arbitrary bytes as a goods file. Beyond not crashing: whatever loads must be written back as
// the very bytes it was read from (the warranty snapped to the table aside), and the damage must
// lie within the file, behind the header and behind every loaded record.
#include "FormatTovaru.h"
#include "Windows1250.h"

#include <QtEndian>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView obsah(data, qsizetype(size));
    const Result<Nacitanie<BlokTovarov>> nacitanie = FormatTovaru::Rozober(obsah);
    if (!nacitanie) {
        if (obsah.startsWith(FormatTovaru::Hlavicka))
            std::abort();
        return 0;
    }
    const Nacitanie<BlokTovarov>& vysledok = *nacitanie;
    if (vysledok.Poskodenie && vysledok.Poskodenie->Pozicia == 0) {
        // Only a file cut inside its header is damaged from its first byte, and then nothing loads.
        if (!vysledok.Zaznamy.empty() || obsah.size() >= FormatTovaru::Hlavicka.size() ||
            !FormatTovaru::Hlavicka.startsWith(obsah) || vysledok.Poskodenie->Popis.isEmpty())
            std::abort();
        return 0;
    }
    std::uint32_t koniec = FormatTovaru::Hlavicka.size();
    for (const auto& tovar : vysledok.Zaznamy) {
        if (tovar->PoziciaZaznamu < koniec)
            std::abort();
        QByteArray zaznam;
        if (!FormatTovaru::Zloz(*tovar, zaznam))
            std::abort();
        const QByteArrayView povodny = obsah.sliced(tovar->PoziciaZaznamu);
        if (povodny.size() < zaznam.size())
            std::abort();
        const qsizetype zaruka = 4 + 1 + platform::windows1250::encode(tovar->DajInterpreta())->size() + 1 +
                                 platform::windows1250::encode(tovar->DajAlbum())->size() + 1 + 2 + 5 * 4;
        std::int32_t dni = 0;
        tovar->DajZarucnuDobu(AkoDni, &dni);
        QByteArray ocakavany = povodny.first(zaznam.size()).toByteArray();
        qToLittleEndian(dni, ocakavany.data() + zaruka);
        if (zaznam != ocakavany)
            std::abort();
        koniec = tovar->PoziciaZaznamu + std::uint32_t(zaznam.size());
    }
    if (vysledok.Poskodenie) {
        const std::uint32_t pozicia = vysledok.Poskodenie->Pozicia;
        if (pozicia < koniec || pozicia >= size || vysledok.Poskodenie->Popis.isEmpty())
            std::abort();
    }
    return 0;
}
