/*
 * Tests a single item of goods by itself: its warranty period, copying, name and name order, and
 * the coupling of its prices. A table drives most warranty cases; a row either checks the text for
 * a raw day count or sets a period and reads it back in all three forms. Where a call may write
 * through a pointer, the variable starts with a value that shows whether it was written.
 */
#include "model/Hudba.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// One row of the warranty rules. Without `nastav` the row checks only the text rule for a raw day
// count (values that are no table entry cannot be set on an item, yet the rule covers them).
struct ZarucnaDoba {
    std::optional<FormaZarucnejDoby> nastav;
    // The raw day count in a text row; otherwise the value to set, in days or as a table index
    // according to `nastav`.
    std::int32_t hodnota;
    // The days expected back, not those set: setting 10 gives 7, and no warranty reads as -1. Text
    // rows leave this and `index` at 0, unread.
    std::int32_t dni;
    std::int32_t index;
    const char* text;
};

// GoogleTest finds this by the type's namespace and uses it to name the row in a failure message,
// so it has to stay beside ZarucnaDoba.
void PrintTo(const ZarucnaDoba& r, std::ostream* os)
{
    *os << (!r.nastav ? "text" : *r.nastav == AkoDni ? "AkoDni" : "AkoIndex") << " " << r.hodnota;
}

class WarrantyPeriod : public testing::TestWithParam<ZarucnaDoba> {};

TEST_P(WarrantyPeriod, TextIndexAndDays)
{
    const ZarucnaDoba& r = GetParam();
    if (!r.nastav) {
        EXPECT_EQ(Tovar::TextZarucnejDoby(r.hodnota), QString::fromUtf8(r.text));
        return;
    }
    Hudba h;
    h.NastavZarucnuDobu(AkoDni, 540); // something else first, so the setting has to change it
    h.NastavZarucnuDobu(*r.nastav, r.hodnota);
    // No row expects 12345, so a getter that leaves its output unwritten fails.
    std::int32_t dni = 12345;
    std::int32_t index = 12345;
    h.DajZarucnuDobu(AkoDni, &dni);
    h.DajZarucnuDobu(AkoIndex, &index);
    EXPECT_EQ(dni, r.dni);
    EXPECT_EQ(index, r.index);
    EXPECT_EQ(h.DajZarucnuDobu(AkoText), QString::fromUtf8(r.text));
}

// Rows stand in pairs on both sides of a limit. In the text rule 30 days make a month and the
// remainder is dropped: 59 gives 1, 60 gives 2, 149 gives 4 and 100000 gives 3333. The word
// follows the Slovak plural, which changes at 2 and at 5. When days are set, the value drops to
// the nearest table entry below: 13 becomes 7, while 14 is an entry itself; 1079 becomes 720,
// shown as 24 months.
INSTANTIATE_TEST_SUITE_P(
    Limits, WarrantyPeriod,
    testing::Values(
        // The text rule for every day count.
        ZarucnaDoba{std::nullopt, 0, 0, 0, "Bez záruky"}, ZarucnaDoba{std::nullopt, -5, 0, 0, "Bez záruky"},
        ZarucnaDoba{std::nullopt, 1, 0, 0, "1 deň"}, ZarucnaDoba{std::nullopt, 2, 0, 0, "2 dni"},
        ZarucnaDoba{std::nullopt, 4, 0, 0, "4 dni"}, ZarucnaDoba{std::nullopt, 5, 0, 0, "5 dní"},
        ZarucnaDoba{std::nullopt, 29, 0, 0, "29 dní"}, ZarucnaDoba{std::nullopt, 30, 0, 0, "1 mesiac"},
        ZarucnaDoba{std::nullopt, 59, 0, 0, "1 mesiac"}, ZarucnaDoba{std::nullopt, 60, 0, 0, "2 mesiace"},
        ZarucnaDoba{std::nullopt, 149, 0, 0, "4 mesiace"}, ZarucnaDoba{std::nullopt, 150, 0, 0, "5 mesiacov"},
        ZarucnaDoba{std::nullopt, 1080, 0, 0, "36 mesiacov"},
        ZarucnaDoba{std::nullopt, 100000, 0, 0, "3333 mesiacov"},
        // Setting by days: below 1 no warranty, above 1080 the last entry, in between the lower entry.
        ZarucnaDoba{AkoDni, 0, -1, 0, "Bez záruky"}, ZarucnaDoba{AkoDni, -1, -1, 0, "Bez záruky"},
        ZarucnaDoba{AkoDni, 1, 1, 1, "1 deň"}, ZarucnaDoba{AkoDni, 7, 7, 7, "7 dní"},
        ZarucnaDoba{AkoDni, 10, 7, 7, "7 dní"}, ZarucnaDoba{AkoDni, 13, 7, 7, "7 dní"},
        ZarucnaDoba{AkoDni, 14, 14, 8, "14 dní"}, ZarucnaDoba{AkoDni, 45, 30, 10, "1 mesiac"},
        ZarucnaDoba{AkoDni, 1000, 720, 19, "24 mesiacov"}, ZarucnaDoba{AkoDni, 1079, 720, 19, "24 mesiacov"},
        ZarucnaDoba{AkoDni, 1080, 1080, 20, "36 mesiacov"},
        ZarucnaDoba{AkoDni, 1081, 1080, 20, "36 mesiacov"},
        ZarucnaDoba{AkoDni, 5000, 1080, 20, "36 mesiacov"},
        // Setting by index: 0 to 20 pick the entry, anything else the first one.
        ZarucnaDoba{AkoIndex, 0, -1, 0, "Bez záruky"}, ZarucnaDoba{AkoIndex, 1, 1, 1, "1 deň"},
        ZarucnaDoba{AkoIndex, 10, 30, 10, "1 mesiac"}, ZarucnaDoba{AkoIndex, 14, 150, 14, "5 mesiacov"},
        ZarucnaDoba{AkoIndex, 20, 1080, 20, "36 mesiacov"}, ZarucnaDoba{AkoIndex, 21, -1, 0, "Bez záruky"},
        ZarucnaDoba{AkoIndex, -1, -1, 0, "Bez záruky"}));

TEST(Warranty, NewItemHasNoWarranty)
{
    const Hudba h;
    std::int32_t index = 99;
    std::int32_t dni = 99;
    EXPECT_EQ(h.DajZarucnuDobu(AkoText), QStringLiteral("Bez záruky"));
    h.DajZarucnuDobu(AkoIndex, &index);
    h.DajZarucnuDobu(AkoDni, &dni);
    // "No warranty" is index 0 but -1 days, so the two forms must not be mixed up when testing for
    // it.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(dni, -1);
}

TEST(Warranty, TextFormAndUnknownFormsChangeNothing)
{
    Hudba h;
    // 90 is itself a table entry and reads back unchanged, so any other number below would come
    // from one of the two calls that must be ignored.
    h.NastavZarucnuDobu(AkoDni, 90);
    h.NastavZarucnuDobu(AkoText, 1080);
    h.NastavZarucnuDobu(static_cast<FormaZarucnejDoby>(7), 1);
    std::int32_t dni = 0;
    h.DajZarucnuDobu(AkoDni, &dni);
    EXPECT_EQ(dni, 90);

    // Reading the text, or in an unknown form, leaves the output alone.
    std::int32_t vystup = 4242;
    EXPECT_EQ(h.DajZarucnuDobu(AkoText, &vystup), QStringLiteral("3 mesiace"));
    // An unknown form gives an empty text, whereas AkoText gives the period's words; neither
    // touches `vystup`.
    EXPECT_TRUE(h.DajZarucnuDobu(static_cast<FormaZarucnejDoby>(7), &vystup).isEmpty());
    EXPECT_EQ(vystup, 4242);
}

TEST(Hudba, CopyTakesEveryField)
{
    Hudba dalsi;
    Hudba a;
    a.NastavNazov("Interpret - Album");
    a.NastavNakupnuCenu(100.5f);
    a.NastavPredajnuCenu(120.6f);
    a.NastavDatumVyroby(37714.25);
    a.NastavStavNaSklade(3.5f);
    a.NastavMernuJednotku("ks");
    a.NastavJednotkovuCenu(60.3f);
    a.NastavInterpreta("Interpret");
    a.NastavAlbum("Album");
    a.NastavNosic(3);
    a.NastavZaner(-2);
    a.NastavDPH(20);
    a.NastavZarucnuDobu(AkoIndex, 14);
    // The link and the record position are copied like the other fields, so a copy points to the
    // same next item as the original.
    a.Dalsi = &dalsi;
    a.PoziciaZaznamu = 4711;

    // Shared by the copy constructor and the assignment, which are separate functions and could
    // each miss a field. Prices are compared with what `a` returns, so a rounding of 120.6 to
    // float does not matter.
    const auto rovnake = [&](const Hudba& b) {
        EXPECT_EQ(b.DajNazov(), a.DajNazov());
        EXPECT_EQ(b.DajNakupnuCenu(), a.DajNakupnuCenu());
        EXPECT_EQ(b.DajPredajnuCenu(), a.DajPredajnuCenu());
        EXPECT_EQ(b.DajDatumVyroby(), a.DajDatumVyroby());
        EXPECT_EQ(b.DajStavNaSklade(), a.DajStavNaSklade());
        EXPECT_EQ(b.DajMernuJednotku(), a.DajMernuJednotku());
        EXPECT_EQ(b.DajJednotkovuCenu(), a.DajJednotkovuCenu());
        EXPECT_EQ(b.DajInterpreta(), a.DajInterpreta());
        EXPECT_EQ(b.DajAlbum(), a.DajAlbum());
        EXPECT_EQ(b.DajNosic(), a.DajNosic());
        EXPECT_EQ(b.DajZaner(), a.DajZaner());
        EXPECT_EQ(b.DajDPH(), a.DajDPH());
        EXPECT_EQ(b.Dalsi, &dalsi);
        EXPECT_EQ(b.PoziciaZaznamu, 4711u);
        std::int32_t index = -1;
        b.DajZarucnuDobu(AkoIndex, &index);
        EXPECT_EQ(index, 14);
        EXPECT_EQ(b.DajZarucnuDobu(AkoText), QStringLiteral("5 mesiacov"));
    };
    const Hudba kopia(a);
    rovnake(kopia);
    // Created first and assigned on its own line, because `Hudba priradena = a` would call the
    // copy constructor again.
    Hudba priradena;
    priradena = a;
    rovnake(priradena);

    // The copy is independent of the original.
    priradena.NastavNazov("Iný");
    // Zero days means no warranty, so a period shared between the two items would show as "Bez
    // záruky" in the original.
    priradena.NastavZarucnuDobu(AkoDni, 0);
    EXPECT_EQ(a.DajNazov(), QStringLiteral("Interpret - Album"));
    EXPECT_EQ(a.DajZarucnuDobu(AkoText), QStringLiteral("5 mesiacov"));
}

TEST(Hudba, NameIsNeverComposedByTheItem)
{
    Hudba h;
    h.NastavNazov("Starý");
    h.NastavInterpreta("Nový");
    h.NastavAlbum("Album");
    EXPECT_EQ(h.DajNazov(), QStringLiteral("Starý"));
}

TEST(Hudba, NameOrderIsStrictAndCaseSensitive)
{
    Hudba a;
    Hudba b;
    a.NastavNazov("abba - gold");
    b.NastavNazov("ABBA - Gold");
    EXPECT_FALSE(Tovar::NazovPredchadza(a, a));
    // Exactly one of the two must come first: names that differ only in case are not equal, and
    // the order cannot hold both ways.
    EXPECT_NE(Tovar::NazovPredchadza(a, b), Tovar::NazovPredchadza(b, a));

    // Slovak collation: "ch" after "h", "č" after "c".
    a.NastavNazov("Chlapci");
    b.NastavNazov("Hudci");
    // Plain character codes would put "Chlapci" first, since C comes before H; only "ch" taken as
    // one letter after "h" gives this result.
    EXPECT_TRUE(Tovar::NazovPredchadza(b, a));
    a.NastavNazov("Čierni");
    b.NastavNazov("Cudzí");
    // If "č" counted as "c" with a mark, the second letters would decide and "Čierni" would come
    // first, i before u.
    EXPECT_TRUE(Tovar::NazovPredchadza(b, a));
}

// The prices are coupled through the VAT rate in the item itself; a result too large for a float
// changes nothing (the detail page beeps then).
TEST(Hudba, PricesAreCoupledThroughTheVatRate)
{
    Hudba h;
    h.NastavDPH(20);
    h.NastavNakupnuCenu(100);
    // At 20 %, 100 × 1.2 = 120 and, the other way, 60 / 1.2 = 50. ASSERT ends the test on a
    // refusal, as the price read next would mean nothing.
    ASSERT_TRUE(h.PrepocitajPredajnuCenu());
    EXPECT_EQ(h.DajPredajnuCenu(), 120.0f);
    h.NastavPredajnuCenu(60);
    ASSERT_TRUE(h.PrepocitajNakupnuCenu());
    EXPECT_EQ(h.DajNakupnuCenu(), 50.0f);

    h.NastavNakupnuCenu(std::numeric_limits<float>::max());
    // The largest float times 1.2 does not fit, so the call returns false and the selling price
    // stays at the 60 set before.
    EXPECT_FALSE(h.PrepocitajPredajnuCenu());
    EXPECT_EQ(h.DajPredajnuCenu(), 60.0f);
    // A rate of -100 % makes the divisor 1 - 1 = 0, so no finite purchase price exists and the old
    // one has to stay.
    h.NastavDPH(-100);
    EXPECT_FALSE(h.PrepocitajNakupnuCenu());
    EXPECT_EQ(h.DajNakupnuCenu(), std::numeric_limits<float>::max());
}

} // namespace
