#include "model/Nakup.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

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
