/*
 * Implements the state shared by all goods: copying, renaming, the warranty period and comparison
 * by name. While an item is in a department, a name change raises both its own version and a
 * counter common to all items, which lets ordering keys be recognised as outdated. The warranty is
 * stored as days and converted on request to a table index or a Slovak text.
 */
#include "Tovar.h"

#include "platform/Clock.h"
#include "platform/Locale.h"

std::atomic<std::uint64_t> Tovar::zmenyNazvovVOddeleni_{0};

Tovar::Tovar() : DatumVyroby(platform::Clock::nowValue()) {}

// The new item's members start from their initialisers, so it is outside a department and the
// assignment counts no rename.
Tovar::Tovar(const Tovar& other)
{
    *this = other;
}

Tovar& Tovar::operator=(const Tovar& other)
{
    if (this == &other)
        return *this;
    // Compared before Texty is overwritten, as the old name is gone afterwards. Outside a
    // department the test stops early and no name is read. The version and the department flag are
    // not copied, because they belong to the target's own place.
    const bool inyNazov = vOddeleni_ && DajNazov() != other.DajNazov();
    Texty = other.Texty;
    NakupnaCena = other.NakupnaCena;
    PredajnaCena = other.PredajnaCena;
    DatumVyroby = other.DatumVyroby;
    ZarucnaDoba = other.ZarucnaDoba;
    StavNaSklade = other.StavNaSklade;
    JednotkovaCena = other.JednotkovaCena;
    if (inyNazov) {
        ++verziaNazvu_;
        ++zmenyNazvovVOddeleni_;
    }
    return *this;
}

void Tovar::NastavNazov(const QString& v)
{
    Texty.Nastav(TextyTovaru::Nazov, v);
    // Counted even when the new text equals the old one, unlike in the assignment.
    if (vOddeleni_) {
        ++verziaNazvu_;
        ++zmenyNazvovVOddeleni_;
    }
}

QString Tovar::TextZarucnejDoby(std::int32_t dni)
{
    if (dni <= 0)
        return QStringLiteral("Bez záruky");
    if (dni == 1)
        return QStringLiteral("1 deň");
    // Slovak uses one plural form for 2 to 4 and another from 5 up; the months below follow the
    // same split.
    if (dni <= 4)
        return QStringLiteral("%1 dni").arg(dni);
    if (dni <= 29)
        return QStringLiteral("%1 dní").arg(dni);
    // Whole months of 30 days, the rest dropped: 45 days read as 1 month, 720 as 24.
    const std::int32_t mesiace = dni / 30;
    if (mesiace == 1)
        return QStringLiteral("1 mesiac");
    if (mesiace <= 4)
        return QStringLiteral("%1 mesiace").arg(mesiace);
    return QStringLiteral("%1 mesiacov").arg(mesiace);
}

QString Tovar::DajZarucnuDobu(FormaZarucnejDoby forma, std::int32_t* vystup) const
{
    switch (forma) {
    case AkoText:
        return TextZarucnejDoby(ZarucnaDoba);
    case AkoIndex:
        // Index -1 means the days are not in the table. An item without warranty holds -1 days,
        // which is found at index 0.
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
        // An index outside the table selects the first entry, no warranty.
        ZarucnaDoba =
            (hodnota >= 0 && hodnota < PocetZarucnychDob) ? t[static_cast<std::size_t>(hodnota)] : t[0];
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
    // A text cannot be set, so the period stays unchanged.
    case AkoText:
        return;
    }
}

bool Tovar::NazovPredchadza(const Tovar& a, const Tovar& b)
{
    // Names that collate equal give false both ways round. Names kept in a block are decoded anew
    // for each comparison.
    return platform::compareText(a.DajNazov(), b.DajNazov()) < 0;
}
