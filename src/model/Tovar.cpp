#include "Tovar.h"

#include "Clock.h"
#include "Locale.h"

Tovar::Tovar() : DatumVyroby(platform::Clock::nowValue()) {}

QString Tovar::DajZarucnuDobu(FormaZarucnejDoby forma, std::int32_t* vystup) const
{
    switch (forma) {
    case AkoText: {
        const std::int32_t d = ZarucnaDoba;
        if (d <= 0)
            return QStringLiteral("Bez záruky");
        if (d == 1)
            return QStringLiteral("1 deň");
        if (d <= 4)
            return QStringLiteral("%1 dni").arg(d);
        if (d <= 29)
            return QStringLiteral("%1 dní").arg(d);
        const std::int32_t m = d / 30;
        if (m == 1)
            return QStringLiteral("1 mesiac");
        if (m <= 4)
            return QStringLiteral("%1 mesiace").arg(m);
        return QStringLiteral("%1 mesiacov").arg(m);
    }
    case AkoIndex:
        if (vystup) {
            *vystup = -1;
            for (int i = 0; i < PocetZarucnychDob; ++i) {
                if (ZarucneDoby[static_cast<std::size_t>(i)] == ZarucnaDoba) {
                    *vystup = i;
                    break;
                }
            }
        }
        return {};
    case AkoDni:
        if (vystup)
            *vystup = ZarucnaDoba;
        return {};
    }
    return {};
}

void Tovar::NastavZarucnuDobu(FormaZarucnejDoby forma, std::int32_t hodnota)
{
    const auto& t = ZarucneDoby;
    switch (forma) {
    case AkoIndex:
        ZarucnaDoba = (hodnota >= 0 && hodnota < PocetZarucnychDob) ? t[static_cast<std::size_t>(hodnota)] : t[0];
        return;
    case AkoDni:
        if (hodnota < 1) {
            ZarucnaDoba = t[0];
            return;
        }
        if (hodnota > t[PocetZarucnychDob - 1]) {
            ZarucnaDoba = t[PocetZarucnychDob - 1];
            return;
        }
        // Between two entries the value snaps down to the lower one.
        for (std::size_t i = 1; i < t.size(); ++i) {
            if (t[i] == hodnota) {
                ZarucnaDoba = hodnota;
                return;
            }
            if (t[i] > hodnota) {
                ZarucnaDoba = t[i - 1];
                return;
            }
        }
        return;
    case AkoText:
        return;
    }
}

bool Tovar::NazovPredchadza(const Tovar& a, const Tovar& b)
{
    return platform::compareText(a.Nazov, b.Nazov) < 0;
}
