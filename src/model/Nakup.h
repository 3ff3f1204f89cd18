#pragma once

#include "PolozkaNakupu.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One sale: when it was begun, its total and its lines. The purchase owns its lines.
class Nakup {
public:
    using ZoznamPoloziek = std::vector<std::unique_ptr<PolozkaNakupu>>;

    Nakup();

    double DajDatumNakupu() const { return DatumNakupu; }
    void NastavDatumNakupu(double v) { DatumNakupu = v; }
    float DajCenuCelkom() const { return CenaCelkom; }
    void NastavCenuCelkom(float v) { CenaCelkom = v; }

    // Appends a line (attaching the list if there is none yet) and adds its price times quantity
    // to the total, worked out in extended precision and stored as a 32-bit value.
    void PridajPolozku(std::unique_ptr<PolozkaNakupu> polozka);

    // The lines; absent until the creator attaches a list (the basket has one only while open).
    std::optional<ZoznamPoloziek> Polozky;
    // Next purchase on the department's purchase chain.
    Nakup* Dalsi = nullptr;
    // Byte offset of the purchase's record in the purchases file.
    std::uint32_t PoziciaZaznamu = 0;

private:
    double DatumNakupu;
    float CenaCelkom = 0;
};
