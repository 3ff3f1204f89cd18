// Arbitrary bytes as a purchases file. Beyond not crashing: the loaded purchases written back
// give exactly the bytes from the header up to the damage (or the end), since nothing of a
// purchase record is left to choice.
#include "storage/FormatNakupov.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView obsah(data, qsizetype(size));
    const Result<Loaded<PurchaseBlock>> nacitanie = FormatNakupov::Rozober(obsah);
    if (!nacitanie) {
        if (obsah.startsWith(FormatNakupov::Hlavicka))
            std::abort();
        return 0;
    }
    const Loaded<PurchaseBlock>& vysledok = *nacitanie;
    // Only an empty file is a new one, and it holds nothing, not even a header to compare with.
    if (vysledok.newFile != (size == 0))
        std::abort();
    if (vysledok.newFile) {
        if (!vysledok.records.empty() || vysledok.damage)
            std::abort();
        return 0;
    }
    if (vysledok.damage && vysledok.damage->Pozicia == 0) {
        // Only a file cut inside its header is damaged from its first byte, and then nothing loads.
        if (!vysledok.records.empty() || obsah.size() >= FormatNakupov::Hlavicka.size() ||
            !FormatNakupov::Hlavicka.startsWith(obsah) || vysledok.damage->Popis.isEmpty())
            std::abort();
        return 0;
    }
    // One buffer for the whole file, so the check does not grow it record by record.
    QByteArray zapisane;
    zapisane.reserve(obsah.size());
    zapisane.append(FormatNakupov::Hlavicka);
    for (const auto& nakup : vysledok.records) {
        if (!nakup->MaZoznamPoloziek() || !FormatNakupov::Zloz(*nakup, zapisane))
            std::abort();
    }
    const qsizetype koniec = vysledok.damage ? qsizetype(vysledok.damage->Pozicia) : obsah.size();
    if (koniec > obsah.size() || zapisane != obsah.first(koniec))
        std::abort();
    if (vysledok.damage && vysledok.damage->Popis.isEmpty())
        std::abort();
    return 0;
}
