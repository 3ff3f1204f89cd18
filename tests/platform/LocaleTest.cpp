#include "Locale.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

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
            EXPECT_EQ(byCompare < 0, byKey < 0) << a.toStdString() << " " << b.toStdString();
        }
}

TEST(Locale, LowerCasesAccentedCapitals)
{
    EXPECT_EQ(platform::toLower(QStringLiteral("ŽLTÝ KÔŇ ĽÚBI ČAJ")), QStringLiteral("žltý kôň ľúbi čaj"));
}

} // namespace
