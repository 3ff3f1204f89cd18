#include "model/Nakup.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace {

PolozkaNakupu Polozka(const QString& nazov, float mnozstvo, float cena)
{
    return PolozkaNakupu(nazov, mnozstvo, cena);
}

class PurchaseLines : public testing::Test {
protected:
    void TearDown() override { platform::Clock::set(std::nullopt); }
};

TEST_F(PurchaseLines, NewPurchaseIsStampedNowAndEmpty)
{
    const QDateTime moment(QDate(2024, 2, 29), QTime(13, 45, 10));
    platform::Clock::set(moment);
    const Nakup n;
    EXPECT_EQ(n.DajDatumNakupu(), platform::toDateTimeValue(moment));
    EXPECT_EQ(n.DajCenuCelkom(), 0.0f);
    EXPECT_FALSE(n.MaZoznamPoloziek());
    EXPECT_TRUE(n.Polozky().empty());
    EXPECT_EQ(n.Dalsi, nullptr);
}

TEST_F(PurchaseLines, LinesAddUpAndStaySeparate)
{
    Nakup n;
    n.PridajPolozku(Polozka("A - B", 2, 149.5f));
    EXPECT_EQ(n.DajCenuCelkom(), 299.0f);
    n.PridajPolozku(Polozka("A - B", 1, 149.5f));
    EXPECT_EQ(n.DajCenuCelkom(), 448.5f);
    ASSERT_TRUE(n.MaZoznamPoloziek());
    ASSERT_EQ(n.Polozky().size(), 2u);
    EXPECT_EQ(n.Polozky()[0].Mnozstvo, 2.0f);
    EXPECT_EQ(n.Polozky()[1].Mnozstvo, 1.0f);
}

TEST_F(PurchaseLines, TotalIsRoundedOnceFromTheExactSum)
{
    // The product 1.00000012 x (2^24 - 1) / 2^48 lies just above 2^-24; rounded to 32 bits first it
    // would be exactly 2^-24, and 1 + 2^-24 would then round back down to 1.
    Nakup n;
    n.PridajPolozku(Polozka("x", 1, 1));
    n.PridajPolozku(Polozka("y", std::ldexp(16777215.0f, -48), std::nextafter(1.0f, 2.0f)));
    EXPECT_EQ(n.DajCenuCelkom(), std::nextafter(1.0f, 2.0f));
}

// The lines of a purchase with their quantities and the total, for comparing two purchases.
struct Obsah {
    std::vector<std::pair<QString, float>> riadky;
    float celkom;
    bool operator==(const Obsah&) const = default;
};

Obsah obsah(const Nakup& n)
{
    Obsah o{{}, n.DajCenuCelkom()};
    for (const PolozkaNakupu& p : n.Polozky())
        o.riadky.emplace_back(p.DajNazovTovaru(), p.Mnozstvo);
    return o;
}

void PrintTo(const Obsah& o, std::ostream* os)
{
    for (const auto& [nazov, mnozstvo] : o.riadky)
        *os << nazov.toStdString() << " x " << mnozstvo << "; ";
    *os << "total " << o.celkom;
}

// The lines of a basket: 0,1 of a cheap one, a line large enough to swallow the 0,1 in a 32-bit
// total, and one more.
std::vector<PolozkaNakupu> kosik()
{
    return {Polozka("Lacný", 1, 0.1f), Polozka("Drahý", 1, 16777216.0f), Polozka("Ďalší", 2, 10.25f)};
}

Nakup nakupZ(const std::vector<PolozkaNakupu>& polozky)
{
    Nakup n;
    n.ZalozZoznamPoloziek();
    for (const PolozkaNakupu& p : polozky)
        n.PridajPolozku(p);
    return n;
}

// A corrected basket equals the basket built with the corrected lines from the start: the lines
// that remain in their order, each quantity as corrected, and the total they add up to.
TEST_F(PurchaseLines, CorrectedLinesAddUpAsIfAddedSo)
{
    struct Oprava {
        const char* nazov;
        std::function<void(Nakup&)> oprav;
        std::vector<PolozkaNakupu> ocakavane;
    };
    const std::vector<PolozkaNakupu> p = kosik();
    const std::vector<Oprava> opravy = {
        {"RemoveTheFirst", [](Nakup& n) { n.OdoberPolozku(0); }, {p[1], p[2]}},
        // The 0,1 that the large line swallowed counts again once that line is gone.
        {"RemoveTheLargeOne", [](Nakup& n) { n.OdoberPolozku(1); }, {p[0], p[2]}},
        {"RemoveTheLast", [](Nakup& n) { n.OdoberPolozku(2); }, {p[0], p[1]}},
        {"RemoveAll",
         [](Nakup& n) {
             n.OdoberPolozku(2);
             n.OdoberPolozku(0);
             n.OdoberPolozku(0);
         },
         {}},
        {"ChangeAQuantity",
         [](Nakup& n) { n.ZmenMnozstvoPolozky(2, 0.5f); },
         {p[0], p[1], Polozka("Ďalší", 0.5f, 10.25f)}},
        {"ChangeAndRemove",
         [](Nakup& n) {
             n.ZmenMnozstvoPolozky(0, 3);
             n.OdoberPolozku(1);
         },
         {Polozka("Lacný", 3, 0.1f), p[2]}},
        {"OutsideTheLinesChangesNothing",
         [](Nakup& n) {
             n.OdoberPolozku(3);
             n.ZmenMnozstvoPolozky(3, 1);
         },
         p},
    };
    for (const Oprava& o : opravy) {
        SCOPED_TRACE(o.nazov);
        Nakup n = nakupZ(p);
        o.oprav(n);
        EXPECT_EQ(obsah(n), obsah(nakupZ(o.ocakavane)));
        EXPECT_TRUE(n.MaZoznamPoloziek());
    }
    // Taking the large line's price off the total would leave 20: its 32 bits had lost the 0,1.
    Nakup n = nakupZ(p);
    ASSERT_EQ(n.DajCenuCelkom(), 16777236.0f);
    n.OdoberPolozku(1);
    EXPECT_EQ(n.DajCenuCelkom(), 20.6f);
}

// The lines of a load are copied into a list of the purchase's own before one is changed.
TEST_F(PurchaseLines, ALoadedPurchaseIsCorrectedOnItsOwnCopy)
{
    const std::vector<PolozkaNakupu> blok = kosik();
    Nakup n(0, 0);
    n.PouziPolozky(blok.data(), 3);
    n.ZmenMnozstvoPolozky(0, 2);
    EXPECT_EQ(obsah(n), obsah(nakupZ({Polozka("Lacný", 2, 0.1f), blok[1], blok[2]})));
    EXPECT_EQ(blok[0].Mnozstvo, 1.0f);
}

TEST_F(PurchaseLines, ValuesAreStoredUnchecked)
{
    Nakup n;
    n.NastavCenuCelkom(-5.25f);
    n.NastavDatumNakupu(-1.5);
    n.PridajPolozku(Polozka("x", -1, 2));
    EXPECT_EQ(n.DajCenuCelkom(), -7.25f);
    EXPECT_EQ(n.DajDatumNakupu(), -1.5);
}

} // namespace
