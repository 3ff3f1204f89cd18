#pragma once

#include "model/PolozkaNakupu.h"
#include "model/SuctyPredajov.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class Oddelenie;

// The figures of the sales overview for one year: the takings and the number of purchases of
// each month, and the albums sold in the largest quantity in a chosen period of it (the whole
// year or one month). One pass over the purchases in the order of addition; the albums are
// tallied as the best-selling album dialog tallies them (SuctyPredajov), so both always agree.
class UdajePrehladu {
public:
    static constexpr std::size_t PocetNajpredavanejsich = 10;
    // The period "the whole year"; 1 to 12 are the months.
    static constexpr int CelyRok = 0;

    struct Album {
        QString Nazov;
        float Mnozstvo = 0;
    };

    // A value axis from 0 to `Vrch` in steps of `Krok`: whole, round amounts (1, 2 or 5 times a
    // power of ten), at most five of them, so that every label is exact.
    struct Stupnica {
        double Vrch = 1;
        double Krok = 1;
    };
    // The axis that holds `najviac`; 0 to 1 when there is nothing above 0 to hold.
    static Stupnica StupnicaDo(double najviac);

    void Vypocitaj(const Oddelenie& oddelenie, int rok, int obdobie);

    int Rok = 0;
    int Obdobie = CelyRok;
    // Index 0 is January.
    std::array<double, 12> Trzby{};
    std::array<std::int64_t, 12> PocetNakupov{};
    double TrzbySpolu = 0;
    // The axis of the months' takings.
    Stupnica StupnicaTrzieb;
    std::int64_t NakupovSpolu = 0;
    // Up to ten, ranked as SuctyPredajov::Poradie ranks them, so the first is the album the
    // best-selling album dialog names.
    std::vector<Album> Najpredavanejsie;

private:
    SuctyPredajov predaje_;
};
