#pragma once

#include "model/Obchod.h"

#include <QString>

#include <cstdint>
#include <vector>

class Nakup;
class Oddelenie;

// What the receipt of one stored purchase says: the shop, the department's name, the receipt's
// number, the date and time of the purchase, its lines with quantity (and unit, where the
// catalogue knows it), unit price and price, and the total, each amount as the screen shows it.
// It holds copies of what it shows, so it outlives nothing it was made from; the window lays it
// out on a page.
class ObsahDokladu {
public:
    // The receipt of `nakup` for the shop `obchod` and the department named `nazovOddelenia`.
    // When the purchase is one of `oddelenie`'s, the receipt is numbered by its place in the order
    // the purchases were stored (1 for the first), which no ordering of the list changes. A line
    // keeps only the goods' name: its unit is the one the catalogue gives every live item of that
    // name, and none when no item has the name any more or items of that name differ in it.
    ObsahDokladu(const ::Oddelenie& oddelenie, const Nakup& nakup, const QString& nazovOddelenia,
                 const Obchod& obchod);

    const QString& Oddelenie() const { return Oddelenie_; }
    // The receipt's number; 0 for a purchase the department does not hold, whose receipt has none.
    std::int64_t Cislo() const { return Cislo_; }
    // The receipt as rich text for a page of the paper given.
    QString Html(PapierDokladu papier = PapierDokladu::A4) const;

private:
    struct Riadok {
        QString Tovar;
        QString Jednotka;
        float Mnozstvo = 0;
        float Cena = 0;
        float CenaPolozky = 0;
    };

    QString HlavickaObchodu(PapierDokladu papier) const;
    QString Mnozstvo(const Riadok& r) const;

    Obchod Obchod_;
    QString Oddelenie_;
    std::int64_t Cislo_ = 0;
    double Datum_ = 0;
    float Celkom_ = 0;
    std::vector<Riadok> Riadky_;
};
