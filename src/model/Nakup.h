#pragma once

#include "model/PolozkaNakupu.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// One sale: when it was begun, its total and its lines. The purchase owns its lines: either a
// list of its own (the basket, a purchase read back after it was stored) or a run of lines in
// the block of the load it came from.
class Nakup {
public:
    Nakup();
    // A purchase of a load, about to be filled from its record: the clock is not read for it.
    Nakup(double datumNakupu, float cenaCelkom) : DatumNakupu(datumNakupu), CenaCelkom(cenaCelkom) {}
    Nakup(const Nakup& other);
    Nakup& operator=(const Nakup& other);
    Nakup(Nakup&& other) noexcept = default;
    Nakup& operator=(Nakup&& other) noexcept = default;
    ~Nakup() = default;

    double DajDatumNakupu() const { return DatumNakupu; }
    void NastavDatumNakupu(double v)
    {
        DatumNakupu = v;
        Zmenene();
    }
    float DajCenuCelkom() const { return CenaCelkom; }
    void NastavCenuCelkom(float v)
    {
        CenaCelkom = v;
        Zmenene();
    }

    // The lines, in the order they were added; none while no list is attached.
    std::span<const PolozkaNakupu> Polozky() const;
    bool MaZoznamPoloziek() const { return maZoznam_; }
    // Attaches a new empty list, dropping any lines held before.
    void ZalozZoznamPoloziek();
    // Destroys the lines and their list.
    void ZrusZoznamPoloziek();
    // Appends a line (attaching a list if there is none yet) and adds its price
    // (PolozkaNakupu::DajCenuPresne) to the total, in extended precision, stored as a 32-bit value.
    void PridajPolozku(PolozkaNakupu polozka);
    // A basket corrected before it is stored: the line at `index` goes, or takes a new quantity.
    // The total becomes what adding the lines that remain, in their order, to an empty purchase
    // gives, so it never carries the rounding of a line that is gone. An index outside the lines
    // changes nothing.
    void OdoberPolozku(std::size_t index);
    void ZmenMnozstvoPolozky(std::size_t index, float mnozstvo);
    // The lines of a load: `pocet` lines at `polozky`, owned by whoever holds the block.
    void PouziPolozky(const PolozkaNakupu* polozky, std::uint32_t pocet);

    // Next purchase on the department's purchase chain.
    Nakup* Dalsi = nullptr;
    // Byte offset of the purchase's record in the purchases file.
    std::uint32_t PoziciaZaznamu = 0;

private:
    friend class Oddelenie;
    // A purchase on a department's chain changed its date or total, so the chain's order may not
    // hold any more; the department finds out when it next adds or sorts.
    void Zmenene()
    {
        if (vOddeleni_)
            ++zmenyVOddeleni_;
    }
    static std::atomic<std::uint64_t> zmenyVOddeleni_;
    // The lines as a list of the purchase's own, copied from a load's block when they were there.
    std::vector<PolozkaNakupu>& VlastnePolozky();
    // The total as adding the lines in their order to an empty purchase gives it.
    void SpocitajCenuCelkom();

    double DatumNakupu;
    float CenaCelkom = 0;
    bool maZoznam_ = false;
    bool vOddeleni_ = false;
    std::uint32_t pocetVBloku_ = 0;
    const PolozkaNakupu* vBloku_ = nullptr;
    std::unique_ptr<std::vector<PolozkaNakupu>> vlastne_;
};
