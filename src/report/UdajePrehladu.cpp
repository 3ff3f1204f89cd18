#include "UdajePrehladu.h"

#include "model/Oddelenie.h"
#include "platform/DateTime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

// Dates are split to the millisecond; a value this close to midnight may belong to the next day.
constexpr double BlizkoPolnoci = 1e-6;

} // namespace

UdajePrehladu::Stupnica UdajePrehladu::StupnicaDo(double najviac)
{
    if (!(najviac > 0) || !std::isfinite(najviac))
        return {};
    // The smallest of 1, 2 and 5 times a power of ten that reaches the largest month in five steps.
    const double najmensi = najviac / 5;
    const double rad = std::pow(10.0, std::floor(std::log10(najmensi)));
    double krok = 10 * rad;
    for (const double nasobok : {1.0, 2.0, 5.0}) {
        if (nasobok * rad >= najmensi) {
            krok = nasobok * rad;
            break;
        }
    }
    krok = std::max(krok, 1.0);
    return {std::ceil(najviac / krok) * krok, krok};
}

void UdajePrehladu::Vypocitaj(const Oddelenie& oddelenie, int rok, int obdobie)
{
    Rok = rok;
    Obdobie = obdobie;
    Trzby.fill(0);
    PocetNakupov.fill(0);
    TrzbySpolu = 0;
    NakupovSpolu = 0;
    Najpredavanejsie.clear();
    predaje_.Vyprazdni();

    // The first moments of the months as date-time values: a purchase's month is found by
    // comparing numbers, and only a value at a month's edge is split into its date the way every
    // other page splits it.
    std::array<double, 13> zaciatky{};
    for (int m = 0; m < 13; ++m)
        zaciatky[std::size_t(m)] = platform::toDateTimeValue(
            QDateTime(m < 12 ? QDate(rok, m + 1, 1) : QDate(rok + 1, 1, 1), QTime(0, 0)));
    const double od = zaciatky.front() - BlizkoPolnoci;
    const double po = zaciatky.back() + BlizkoPolnoci;

    for (const Nakup* nakup : oddelenie.Nakupy()) {
        const double datum = nakup->DajDatumNakupu();
        // Also false for a value that is no number.
        if (!(datum >= od && datum < po))
            continue;
        int mesiac = int(std::upper_bound(zaciatky.begin(), zaciatky.end(), datum) - zaciatky.begin());
        const double predtym = zaciatky[std::size_t(std::clamp(mesiac - 1, 0, 12))];
        const double potom = zaciatky[std::size_t(std::clamp(mesiac, 0, 12))];
        if (datum - predtym < BlizkoPolnoci || potom - datum < BlizkoPolnoci) {
            const platform::DateParts casti = platform::decodeDate(datum);
            if (casti.year != rok)
                continue;
            mesiac = casti.month;
        }
        const auto i = std::size_t(mesiac - 1);
        Trzby[i] += double(nakup->DajCenuCelkom());
        ++PocetNakupov[i];
        if (obdobie == CelyRok || obdobie == mesiac)
            for (const PolozkaNakupu& polozka : nakup->Polozky())
                predaje_.Zapocitaj(polozka);
    }
    double najviac = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        TrzbySpolu += Trzby[i];
        NakupovSpolu += PocetNakupov[i];
        najviac = std::max(najviac, Trzby[i]);
    }
    StupnicaTrzieb = StupnicaDo(najviac);

    const SuctyPredajov::ZoznamPredajov& predaje = predaje_.Predaje();
    for (const std::size_t i : SuctyPredajov::Poradie(predaje, PocetNajpredavanejsich))
        Najpredavanejsie.push_back({predaje[i].DajNazovTovaru(), predaje[i].Mnozstvo});
    predaje_.Vyprazdni();
}
