/*
 * Adds up sold quantities per goods name over one month and ranks the results. Purchases are
 * walked in order of addition, and each line is resolved to an index into Predaje_, where its
 * quantity is added. All three lookup tables store such indices, so differently stored or spelled
 * texts that collate equal end in one entry. The ranking is separate: it reads a finished list and
 * returns positions without reordering it.
 */
#include "SuctyPredajov.h"

#include "model/Oddelenie.h"
#include "platform/CollationKeys.h"

#include <algorithm>
#include <numeric>
#include <optional>

// Defined here because the unique_ptr member needs the complete CollationKeyMaker type to be
// destroyed, and the header only declares it.
SuctyPredajov::SuctyPredajov() = default;
SuctyPredajov::~SuctyPredajov() = default;

void SuctyPredajov::ZapocitajMesiac(const Oddelenie& oddelenie, std::int16_t mesiac)
{
    // An empty function is never asked, so the walk cannot stop early and its result can be
    // dropped.
    ZapocitajMesiac(oddelenie, mesiac, {});
}

bool SuctyPredajov::ZapocitajMesiac(const Oddelenie& oddelenie, std::int16_t mesiac,
                                    const Pokracovanie& dalej)
{
    // Purchases gone through between two questions whether to go on.
    constexpr std::size_t Krok = 4096;
    const auto pocet = oddelenie.Nakupy().size();
    std::size_t opytane = 0;
    // NakupMesiaca moves `i` forward to the next match and the increment steps past it. With
    // matches at 2 and 7 among 10 purchases, `i` goes 2, 3, 7, 8, 10 and the loop ends.
    for (std::int32_t i = 0; static_cast<std::size_t>(i) < pocet; ++i) {
        const Nakup* nakup = oddelenie.NakupMesiaca(mesiac, i);
        // Measured as a distance because `i` jumps: going from 100 to 5000 asks once, with 5000.
        // The question comes before the found purchase is counted.
        if (dalej && static_cast<std::size_t>(i) - opytane >= Krok) {
            opytane = static_cast<std::size_t>(i);
            if (!dalej(opytane, pocet))
                return false;
        }
        if (nakup)
            for (const PolozkaNakupu& polozka : nakup->Polozky())
                Zapocitaj(polozka);
    }
    return true;
}

void SuctyPredajov::Zapocitaj(const PolozkaNakupu& polozka)
{
    const QByteArrayView bajty = polozka.NazovVBloku();
    std::optional<std::size_t> najdeny;
    if (!bajty.isNull()) {
        if (const auto it = PodlaBajtov.constFind(bajty); it != PodlaBajtov.cend())
            najdeny = it.value();
    } else if (const auto it = PodlaTextu.constFind(polozka.DajNazovTovaru()); it != PodlaTextu.cend()) {
        najdeny = it.value();
    }

    if (!najdeny) {
        const QString nazov = polozka.DajNazovTovaru();
        if (!Kluce)
            Kluce = std::make_unique<platform::CollationKeyMaker>();
        const QByteArrayView kluc = Kluce->key(nazov);
        auto miesto = PodlaKluca.constFind(kluc);
        const bool novy = miesto == PodlaKluca.cend();
        // The table keeps only a view, so the key's bytes are first copied into the arena, which
        // lasts as long as the table. The index stored is the current size, which is where
        // emplace_back below puts the new entry.
        if (novy)
            miesto = PodlaKluca.insert(
                QByteArrayView(KluceNazvov.copy(kluc.data(), std::size_t(kluc.size())), kluc.size()),
                Predaje_.size());
        // The purchases stay while the tally does, and with them their block.
        if (!bajty.isNull())
            PodlaBajtov.insert(bajty, miesto.value());
        else
            PodlaTextu.insert(nazov, miesto.value());
        if (novy) {
            Predaje_.emplace_back(nazov, polozka.Mnozstvo, 0.0f);
            return;
        }
        najdeny = miesto.value();
    }

    PolozkaNakupu& predaj = Predaje_[*najdeny];
    predaj.Mnozstvo = polozka.Mnozstvo + predaj.Mnozstvo;
}

void SuctyPredajov::Vyprazdni()
{
    // The key table is emptied before the arena is replaced, since its views point into that
    // arena.
    Predaje_.clear();
    PodlaBajtov.clear();
    PodlaTextu.clear();
    PodlaKluca.clear();
    KluceNazvov = ByteArena();
    // The locale may have changed since; the next tally makes its keys anew.
    Kluce.reset();
}

std::vector<std::size_t> SuctyPredajov::Poradie(const ZoznamPredajov& predaje, std::size_t najviac)
{
    std::vector<std::size_t> poradie(predaje.size());
    std::iota(poradie.begin(), poradie.end(), std::size_t(0));
    // What a name sold: its sum when above 0, else nothing (also for a sum that is no number).
    const auto predane = [&](std::size_t i) {
        const float m = predaje[i].Mnozstvo;
        return m > 0 ? m : 0.0f;
    };
    const std::size_t n = std::min(najviac, poradie.size());
    // Only the first `n` places are sorted. Sums 3, -1, 5, 3 with `najviac` 3 give positions 2, 0,
    // 3; the index breaks the tie between the two 3s.
    std::partial_sort(poradie.begin(), poradie.begin() + std::ptrdiff_t(n), poradie.end(),
                      [&](std::size_t a, std::size_t b) {
                          const float pa = predane(a), pb = predane(b);
                          return pa > pb || (pa == pb && a < b);
                      });
    poradie.resize(n);
    return poradie;
}
