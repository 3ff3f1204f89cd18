/*
 * Checks number format, collation and lower-casing under the default locale, which these tests
 * expect to be Slovak already and do not set. The parameterized test instead passes a system
 * locale by name and checks which locale the program picks from it, and how that one writes a
 * number and a date.
 */
#include "platform/Locale.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <ostream>

namespace {

TEST(Locale, SlovakDecimalSeparatorAndNoGroups)
{
    EXPECT_EQ(platform::decimalSeparator(), QChar(','));
    EXPECT_EQ(platform::locale().toString(1234567.5, 'f', 2), QStringLiteral("1234567,50"));
}

TEST(Locale, CollationIsSlovakAndCaseSensitive)
{
    QStringList names = {"chlieb", "hrad", "cesta", "čaj", "Dom", "dom", "ihla"};
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return platform::compareText(a, b) < 0; });
    // "č" follows "c", "ch" follows "h", and case tells apart names that only differ in it.
    EXPECT_EQ(names, (QStringList{"cesta", "čaj", "dom", "Dom", "hrad", "chlieb", "ihla"}));
    EXPECT_NE(platform::compareText("abc", "ABC"), 0);
    EXPECT_EQ(platform::compareText("abc", "abc"), 0);
}

TEST(Locale, SortKeysOrderLikeCompare)
{
    const QStringList names = {"chlieb", "hrad", "Čaj", "čaj", "cesta"};
    for (const QString& a : names)
        for (const QString& b : names) {
            const int byCompare = platform::compareText(a, b);
            const int byKey = platform::sortKey(a).compare(platform::sortKey(b));
            // Only the sign matters, as the two results may differ in size. Each pair is met in
            // both orders, and each name also with itself, where neither side may be less.
            EXPECT_EQ(byCompare < 0, byKey < 0) << a.toStdString() << " " << b.toStdString();
        }
}

TEST(Locale, LowerCasesAccentedCapitals)
{
    EXPECT_EQ(platform::toLower(QStringLiteral("ŽLTÝ KÔŇ ĽÚBI ČAJ")), QStringLiteral("žltý kôň ľúbi čaj"));
}

// The locale of a machine as the program finds it, and what it then shows: a stock of 4 and the
// long form of a date of manufacture.
struct SystemLocale {
    // The name a system gives its locale. "C" and "POSIX" name no language, and for these Slovak
    // is expected.
    const char* system;
    QLocale::Language language;
    const char* stock;
    const char* date;
};

// GoogleTest finds this by its name and prints the locale in a failure instead of the bytes of the
// struct.
void PrintTo(const SystemLocale& l, std::ostream* os)
{
    *os << l.system;
}

class ProgramLocale : public ::testing::TestWithParam<SystemLocale> {};

TEST_P(ProgramLocale, FollowsTheSystemWhereItNamesALanguage)
{
    const QLocale program = platform::programLocale(QLocale(QString::fromLatin1(GetParam().system)));
    EXPECT_EQ(program.language(), GetParam().language);
    // Compared as UTF-8 std::string, which a failure prints as readable text.
    EXPECT_EQ(program.toString(4.0, 'f', 2).toStdString(), GetParam().stock);
    EXPECT_EQ(program.toString(QDate(2003, 4, 3), QLocale::LongFormat).toStdString(), GetParam().date);
}

// The cases are numbered, not named: a test name may hold only letters, digits and underscores,
// which "C.UTF-8" breaks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramLocale,
    ::testing::Values(SystemLocale{"C", QLocale::Slovak, "4,00", "štvrtok 3. apríla 2003"},
                      SystemLocale{"C.UTF-8", QLocale::Slovak, "4,00", "štvrtok 3. apríla 2003"},
                      SystemLocale{"POSIX", QLocale::Slovak, "4,00", "štvrtok 3. apríla 2003"},
                      SystemLocale{"sk_SK", QLocale::Slovak, "4,00", "štvrtok 3. apríla 2003"},
                      SystemLocale{"en_US", QLocale::English, "4.00", "Thursday, April 3, 2003"},
                      SystemLocale{"de_DE", QLocale::German, "4,00", "Donnerstag, 3. April 2003"}));

} // namespace
