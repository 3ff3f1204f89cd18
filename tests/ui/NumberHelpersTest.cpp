/*
 * Checks two static text helpers of TMainForm, so no window is created. FormatujCislo turns a
 * float into text with a decimal comma, and its large results are also read back through
 * platform::parseFloat; NormalizujOddelovac changes a separator in the string it is given.
 */
#include "ui/Main.h"

#include "platform/NumberText.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    float value;
    // Appends a plain "0" after the single decimal: 12.5 gives "12,50" with it, while 19.5 gives
    // "19,5" without.
    bool trailingZero;
    const char* text;
};

// googletest finds this by the argument's type and uses it to describe the case.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.value << (c.trailingZero ? "+0" : "");
}

class FormatujCislo : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatujCislo, OneDecimalOptionallyFollowedByZero)
{
    EXPECT_EQ(TMainForm::FormatujCislo(GetParam().value, GetParam().trailingZero),
              QString::fromUtf8(GetParam().text));
}

// 12.57 rounds to 12,6 before the zero is added, hence "12,60". With seven digits before the comma
// the half is rounded away as well: 1234567.5 gives "1234568,00".
INSTANTIATE_TEST_SUITE_P(Cases, FormatujCislo,
                         ::testing::Values(FormatCase{12.5f, true, "12,50"}, FormatCase{0, true, "0,00"},
                                           FormatCase{12.57f, true, "12,60"}, FormatCase{123, true, "123,00"},
                                           FormatCase{20, false, "20,0"}, FormatCase{19.5f, false, "19,5"},
                                           // ties round away from zero
                                           FormatCase{0.25f, true, "0,30"}, FormatCase{1.75f, false, "1,8"},
                                           FormatCase{2.45f, true, "2,50"},
                                           FormatCase{9999999.0f, true, "9999999,00"},
                                           FormatCase{1234567.5f, true, "1234568,00"},
                                           // ten million and more: plain digits, never an exponent
                                           FormatCase{1e7f, true, "10000000,00"},
                                           FormatCase{11999999.0f, true, "11999999,00"},
                                           FormatCase{123456792.0f, false, "123456792,0"},
                                           FormatCase{3e9f, true, "3000000000,00"}));

// Compared for exact equality: each value must survive the trip through text to the very same
// float, up to near the top of the range.
TEST(FormatujCislo, LargeValuesReadBackUnchanged)
{
    for (float v : {1e7f, 11999999.0f, 123456792.0f, 3.4e38f}) {
        QString text = TMainForm::FormatujCislo(v, true);
        EXPECT_EQ(platform::parseFloat(text).value(), v) << text.toStdString();
    }
}

struct SeparatorCase {
    const char* in;
    const char* out;
};

// The quotes keep the empty input visible in test output.
void PrintTo(const SeparatorCase& c, std::ostream* os)
{
    *os << '"' << c.in << '"';
}

class NormalizujOddelovac : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(NormalizujOddelovac, ReplacesOnlyTheLastSeparator)
{
    // Needs a named string because the helper edits its argument in place.
    QString s = QString::fromUtf8(GetParam().in);
    TMainForm::NormalizujOddelovac(s);
    EXPECT_EQ(s, QString::fromUtf8(GetParam().out));
}

// Earlier separators stay as they are: "1.2.5" becomes "1.2,5". The helper doesn't judge whether
// the text is a number, so "abc." becomes "abc," and an empty text stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, NormalizujOddelovac,
                         ::testing::Values(SeparatorCase{"1.5", "1,5"}, SeparatorCase{"1,5", "1,5"},
                                           SeparatorCase{"15", "15"}, SeparatorCase{"1,2.5", "1,2,5"},
                                           SeparatorCase{"1.2.5", "1.2,5"}, SeparatorCase{".", ","},
                                           SeparatorCase{"", ""}, SeparatorCase{"abc.", "abc,"}));

} // namespace
