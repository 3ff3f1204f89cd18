#include "platform/NumberText.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::formatFixed;
using platform::formatGeneral;
using platform::parseFloat;

namespace {

struct FixedCase {
    double value;
    int precision;
    int digits;
    const char* text;
};

void PrintTo(const FixedCase& c, std::ostream* os)
{
    *os << c.value << "~" << c.precision << "~" << c.digits;
}

class FormatFixed : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixed, WritesTheLocaleForm)
{
    const FixedCase& c = GetParam();
    EXPECT_EQ(formatFixed(c.value, c.precision, c.digits), QString::fromUtf8(c.text)) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixed,
    ::testing::Values(FixedCase{12.5, 7, 1, "12,5"}, FixedCase{0, 7, 1, "0,0"},
                      FixedCase{12.57f, 7, 1, "12,6"}, FixedCase{123, 7, 1, "123,0"},
                      FixedCase{20, 7, 1, "20,0"}, FixedCase{19.5, 7, 1, "19,5"},
                      // ties go away from zero on the exact binary value; 0.15f lies below the tie
                      FixedCase{0.25, 7, 1, "0,3"}, FixedCase{0.35f, 7, 1, "0,3"}, FixedCase{2.5, 7, 0, "3"},
                      FixedCase{-0.25, 7, 1, "-0,3"}, FixedCase{0.15f, 7, 1, "0,2"},
                      FixedCase{0.45, 7, 1, "0,5"}, FixedCase{1.005, 7, 2, "1,00"},
                      FixedCase{12.345f, 7, 2, "12,35"}, FixedCase{12.125, 7, 2, "12,13"},
                      // seven significant digits at most, then padded with zeros
                      FixedCase{123456.78f, 7, 2, "123456,80"}, FixedCase{1234567.0, 7, 2, "1234567,00"},
                      FixedCase{9999999.0, 7, 2, "9999999,00"},
                      // a whole part the precision cannot hold falls back to the general form
                      FixedCase{12345678.0, 7, 2, "1,234568E7"}, FixedCase{9999999.6, 7, 1, "1E7"},
                      FixedCase{100000000.0, 7, 2, "1E8"}, FixedCase{12345675.0, 7, 2, "1,234568E7"},
                      FixedCase{-0.001, 7, 2, "0,00"}));

struct GeneralCase {
    double value;
    const char* text;
};

void PrintTo(const GeneralCase& c, std::ostream* os)
{
    *os << c.value;
}

class FormatGeneral : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(FormatGeneral, WritesUpToFifteenDigits)
{
    EXPECT_EQ(formatGeneral(GetParam().value), QString::fromUtf8(GetParam().text)) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatGeneral,
                         ::testing::Values(GeneralCase{3, "3"}, GeneralCase{2.5, "2,5"}, GeneralCase{0, "0"},
                                           GeneralCase{0.1f + 0.2f, "0,300000011920929"},
                                           GeneralCase{0.0001, "0,0001"}, GeneralCase{0.00001, "1E-5"},
                                           GeneralCase{123456789012345.0, "123456789012345"},
                                           GeneralCase{1e15, "1E15"}, GeneralCase{-1.5, "-1,5"},
                                           GeneralCase{1e20, "1E20"},
                                           GeneralCase{std::numeric_limits<double>::quiet_NaN(), "NAN"}));

struct ParseCase {
    const char* text;
    bool ok;
    float value;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ParseFloat : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFloat, ReadsTheLocaleForm)
{
    const ParseCase& c = GetParam();
    const auto v = parseFloat(QString::fromUtf8(c.text));
    ASSERT_EQ(v.has_value(), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(*v, c.value) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseFloat,
                         ::testing::Values(ParseCase{"12,5", true, 12.5f}, ParseCase{"12", true, 12.0f},
                                           ParseCase{"5,", true, 5.0f}, ParseCase{",5", true, 0.5f},
                                           ParseCase{",", true, 0.0f}, ParseCase{"0,1", true, 0.1f},
                                           ParseCase{"1,234568E7", true, 12345680.0f},
                                           ParseCase{"123456789", true, 123456792.0f},
                                           ParseCase{"12.5", false, 0}, ParseCase{"", false, 0},
                                           ParseCase{"1a", false, 0}, ParseCase{"1,2,3", false, 0},
                                           ParseCase{"1000000000000000000000000000000000000000", false, 0}));

TEST(NumberText, FixedTextReadsBackWithinSevenDigits)
{
    // The entry rule depends on this: a value of at most seven significant digits survives
    // formatting and reading back unchanged.
    for (float v : {0.5f, 12.34f, 99999.99f, 1234567.0f, 0.01f, 7.7f})
        EXPECT_EQ(parseFloat(formatFixed(v, 7, 2)).value(), v) << v;
}

// The money of every list, receipt, export and overview: sums of many purchases are doubles, and
// are written as the lists write one purchase's total.
TEST(NumberText, MoneyIsRoundedToTenHalersWithATrailingZero)
{
    struct Pripad {
        double suma;
        const char* text;
    };
    for (const Pripad& p :
         {Pripad{1082.75, "1082,80"}, Pripad{289.75, "289,80"}, Pripad{0, "0,00"},
          Pripad{12.916667f, "12,90"}, Pripad{-0.25, "-0,30"}, Pripad{1234567.5, "1234568,00"},
          Pripad{9999999.4, "9999999,00"}, Pripad{9999999.6, "10000000,00"},
          Pripad{123456789.5, "123456790,00"}, Pripad{2.5e9, "2500000000,00"}})
        EXPECT_EQ(platform::formatMoney(p.suma), QString::fromUtf8(p.text)) << p.suma;
    EXPECT_EQ(platform::formatShown(0.1f + 0.2f, 2), "0,30");
    EXPECT_EQ(platform::formatShown(12345678.4, 1), "12345678,0");
}

// The overview's sums in the locale's digit groups: the whole part only, the sign and the decimals
// as written; what is no number stays as it is.
TEST(NumberText, DigitGroupsAreTheLocales)
{
    const auto skupiny = [](const char* text) {
        return QString::fromUtf8(text).replace(QLatin1Char('_'), QLocale().groupSeparator());
    };
    struct Pripad {
        QString cislo;
        const char* text;
    };
    for (const Pripad& p :
         {Pripad{platform::formatMoney(1715647497.0), "1_715_647_497,00"},
          Pripad{platform::formatMoney(265.75), "265,80"}, Pripad{platform::formatMoney(1082.75), "1_082,80"},
          Pripad{platform::formatMoney(-1234567.5), "-1_234_568,00"},
          Pripad{platform::formatMoney(-0.25), "-0,30"}, Pripad{platform::formatMoney(0), "0,00"},
          Pripad{platform::formatShown(12345, 2), "12_345,00"},
          Pripad{platform::formatMoney(1e30), "1_000_000_000_000_000_019_884_624_838_656,00"},
          Pripad{QStringLiteral("12345"), "12_345"}, Pripad{QStringLiteral("999"), "999"},
          Pripad{platform::formatShown(std::nan(""), 2), "NAN"},
          Pripad{platform::formatShown(-HUGE_VAL, 2), "-INF"},
          Pripad{platform::formatMoney(std::nan("")), "NAN"}, Pripad{platform::formatMoney(HUGE_VAL), "INF"},
          Pripad{platform::formatGeneral(1.5e20), "1,5E20"}})
        EXPECT_EQ(platform::groupDigits(p.cislo), skupiny(p.text)) << p.cislo.toStdString();

    // Another locale, its own separators.
    const QLocale predtym;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(platform::groupDigits(platform::formatMoney(1234567.5)), "1,234,568.00");
    QLocale::setDefault(predtym);
}

// The goods list writes a stock and a unit price with their own two decimals, not rounded to ten
// halers, and without group separators.
TEST(NumberText, TwoDecimalsAreTheValuesOwn)
{
    EXPECT_EQ(platform::formatTwoDecimals(1234.56f), "1234,56");
    EXPECT_EQ(platform::formatMoney(1234.56f), "1234,60");
    EXPECT_EQ(platform::formatTwoDecimals(12), "12,00");
    EXPECT_EQ(platform::formatTwoDecimals(12345678.0), "12345678,00");
}

} // namespace
