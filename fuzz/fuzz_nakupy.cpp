// Arbitrary bytes as a purchases file. Beyond not crashing: the loaded purchases written back
// give exactly the bytes from the header up to the damage (or the end), since nothing of a
// purchase record is left to choice.
#include "FormatNakupov.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView obsah(data, qsizetype(size));
    const Nacitanie<BlokNakupov> vysledok = FormatNakupov::Rozober(obsah);
    if (vysledok.Stav != StavNacitania::Nacitane) {
        if (obsah.startsWith(FormatNakupov::Hlavicka))
            std::abort();
        return 0;
    }
    QByteArray zapisane = FormatNakupov::Hlavicka.toByteArray();
    for (const auto& nakup : vysledok.Zaznamy) {
        QString chyba;
        if (!nakup->MaZoznamPoloziek() || !FormatNakupov::Zloz(*nakup, zapisane, chyba))
            std::abort();
    }
    const qsizetype koniec = vysledok.Poskodenie ? qsizetype(vysledok.Poskodenie->Pozicia) : obsah.size();
    if (koniec > obsah.size() || zapisane != obsah.first(koniec))
        std::abort();
    if (vysledok.Poskodenie && vysledok.Poskodenie->Popis.isEmpty())
        std::abort();
    return 0;
}
