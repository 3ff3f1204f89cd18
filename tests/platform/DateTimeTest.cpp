/*
 * Checks the conversion between dates and day numbers counted from 30 December 1899, the text form
 * made from them, and a clock that can be frozen for tests.
 */
#include "platform/DateTime.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, DaysSinceEighteenNinetyNine)
{
    EXPECT_EQ(platform::toDateTimeValue(QDateTime(QDate(2003, 4, 3), QTime(0, 0))), 37714.0);
    EXPECT_EQ(platform::toDateTimeValue(QDateTime(QDate(1899, 12, 30), QTime(12, 0))), 0.5);
    EXPECT_EQ(platform::fromDateTimeValue(37714.75), QDateTime(QDate(2003, 4, 3), QTime(18, 0)));
    // Below zero the whole part counts days back and the fraction still counts forward: -1 gives
    // 29 December and .25 gives 6:00. Plain subtraction would give 28 December 18:00.
    EXPECT_EQ(platform::fromDateTimeValue(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_FALSE(platform::fromDateTimeValue(std::nan("")).isValid());
}

TEST(DateTime, DecodesTheDate)
{
    // The time of day is cut off, not rounded, so .99 stays on the same day.
    const platform::DateParts p = platform::decodeDate(37714.99);
    EXPECT_EQ(p.year, 2003);
    EXPECT_EQ(p.month, 4);
    EXPECT_EQ(p.day, 3);
}

TEST(DateTime, PurchaseListForm)
{
    // Single digits show that only minutes and seconds are padded with zeros.
    const double v = platform::toDateTimeValue(QDateTime(QDate(2003, 3, 5), QTime(9, 7, 5)));
    EXPECT_EQ(platform::formatPurchaseDateTime(v), QStringLiteral("5.3.2003 9:07:05"));
    const double w = platform::toDateTimeValue(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59)));
    EXPECT_EQ(platform::formatPurchaseDateTime(w), QStringLiteral("15.12.2026 23:59:59"));
    // A stored wall-clock time inside a daylight-saving gap shows as stamped, whatever the zone.
    const double gap = QDate(1899, 12, 30).daysTo(QDate(2024, 3, 31)) + 2.5 / 24;
    EXPECT_EQ(platform::formatPurchaseDateTime(gap), QStringLiteral("31.3.2024 2:30:00"));
}

TEST(Clock, CanBeFrozenAndReleased)
{
    const QDateTime moment(QDate(2025, 1, 31), QTime(10, 0));
    platform::Clock::set(moment);
    EXPECT_EQ(platform::Clock::now(), moment);
    EXPECT_EQ(platform::Clock::nowValue(), platform::toDateTimeValue(moment));
    // The frozen time is shared by the whole process, so it must be released before other tests
    // read the clock.
    platform::Clock::set(std::nullopt);

    // Released, it reads the system clock again.
    const QDateTime pred = QDateTime::currentDateTime();
    const QDateTime teraz = platform::Clock::now();
    const double hodnota = platform::Clock::nowValue();
    const QDateTime po = QDateTime::currentDateTime();
    // The real time cannot be known exactly, so each reading must lie between one taken before and
    // one taken after.
    EXPECT_LE(pred, teraz);
    EXPECT_LE(teraz, po);
    EXPECT_LE(platform::toDateTimeValue(pred), hodnota);
    EXPECT_LE(hodnota, platform::toDateTimeValue(po));
}

} // namespace
