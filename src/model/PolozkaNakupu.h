#pragma once

#include "model/CompactText.h"

#include <QString>

// One line of a purchase: copies of the goods name and unit price at the time of sale.
class PolozkaNakupu {
    CompactText NazovTovaru;

public:
    PolozkaNakupu() = default;
    PolozkaNakupu(const QString& nazov, float mnozstvo, float cena)
        : NazovTovaru(nazov), Mnozstvo(mnozstvo), Cena(cena)
    {
    }
    // A line of a load, its name in a block of the load's texts.
    PolozkaNakupu(CompactText nazov, float mnozstvo, float cena)
        : NazovTovaru(std::move(nazov)), Mnozstvo(mnozstvo), Cena(cena)
    {
    }

    QString DajNazovTovaru() const { return NazovTovaru.toString(); }
    void NastavNazovTovaru(const QString& v) { NazovTovaru = CompactText(v); }
    // The name's windows-1250 bytes while the line keeps the texts of its load; null otherwise.
    QByteArrayView NazovVBloku() const { return NazovTovaru.blockBytes(); }

    // The price of the line: the unit price times the quantity in extended precision, as the
    // purchase adds it to its total.
    long double DajCenuPresne() const { return static_cast<long double>(Cena) * Mnozstvo; }
    // The same rounded once to a float, as a receipt and an export show it beside the unit price.
    float DajCenu() const { return static_cast<float>(DajCenuPresne()); }

    float Mnozstvo = 0;
    float Cena = 0;
};
