/*
 * Exercises the names and housekeeping of dated backup copies on real files in a scratch
 * directory. A backup is a pair, a goods copy and a purchases copy sharing one stamp, and the
 * functions under test work from a directory path and from file names. The pruning tests write
 * one-byte files, prune with an explicit "today", then list what is left, so the results don't
 * depend on the machine's clock. Lists of days are compared in order, which makes the sort order
 * part of what is checked.
 */
#include "storage/BackupFolder.h"
#include "ResultCheck.h"
#include "WorkDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(BackupFolder, NamesCarryTheStamp)
{
    // The 59 seconds show that the stamp cuts to the minute and does not round: 10:30:59 gives
    // 1030, not 1031.
    const QDateTime moment(QDate(2026, 12, 15), QTime(10, 30, 59));
    EXPECT_EQ(BackupFolder::stamp(moment), QStringLiteral("2026-12-15-1030"));
    EXPECT_EQ(BackupFolder::dayStamp(moment.date()), QStringLiteral("2026-12-15"));
    EXPECT_EQ(BackupFolder::goodsName("2026-12-15-1030"), QStringLiteral("tovar-2026-12-15-1030.dtb"));
    EXPECT_EQ(BackupFolder::purchasesName("2026-12-15"), QStringLiteral("nakupy-2026-12-15.dtb"));
}

TEST(BackupFolder, AStampInUseGetsANumber)
{
    // A stamp counts as used when either file of the pair exists. Here "s" is blocked by a
    // purchases copy and "s-2" by a goods copy, so the answers go s, s-2, s-3.
    WorkDir dir;
    EXPECT_EQ(BackupFolder::freeStamp(dir.path("."), "s"), QStringLiteral("s"));
    dir.write("nakupy-s.dtb", "x");
    EXPECT_EQ(BackupFolder::freeStamp(dir.path("."), "s"), QStringLiteral("s-2"));
    dir.write("tovar-s-2.dtb", "x");
    EXPECT_EQ(BackupFolder::freeStamp(dir.path("."), "s"), QStringLiteral("s-3"));
}

TEST(BackupFolder, APurchasesCopyIsFoundByItsGoodsCopy)
{
    struct Pripad {
        QString tovar;
        QString nakupy;
    };
    // The stamp is carried over whole, including a text before the date and a number after it. An
    // empty answer is expected for a name with no stamp, an empty stamp, the wrong prefix or the
    // wrong extension.
    for (const Pripad& p : {Pripad{"/z/tovar-2026-12-15-1030.dtb", "/z/nakupy-2026-12-15-1030.dtb"},
                            Pripad{"/z/tovar-pred-obnovou-2026-12-15-1030-2.dtb",
                                   "/z/nakupy-pred-obnovou-2026-12-15-1030-2.dtb"},
                            Pripad{"/z/tovar.dtb", ""}, Pripad{"/z/tovar-.dtb", ""},
                            Pripad{"/z/nakupy-2026-12-15.dtb", ""}, Pripad{"/z/tovar-2026-12-15.txt", ""}})
        EXPECT_EQ(BackupFolder::purchasesFor(p.tovar), p.nakupy) << p.tovar.toStdString();
}

TEST(BackupFolder, PruningKeepsTheNewestDaysAndTouchesNothingElse)
{
    WorkDir dir;
    // Names close to a daily copy that must not be counted or deleted: stamps with a time, a
    // foreign file, an extra extension, and a date with month 13.
    const QStringList ine = {"tovar-2026-01-01-1030.dtb", "nakupy-2026-01-01-1030.dtb", "poznamka.txt",
                             "tovar-2026-01-01.dtb.bak", "tovar-2026-13-01.dtb"};
    for (const QString& nazov : ine)
        dir.write(nazov, "x");
    // Nine days, the oldest with its goods copy only.
    for (int den = 1; den <= 9; ++den) {
        const QString znacka = BackupFolder::dayStamp(QDate(2026, 1, den));
        dir.write(BackupFolder::goodsName(znacka), "x");
        if (den > 1)
            dir.write(BackupFolder::purchasesName(znacka), "x");
    }
    // A day counts as copied only when both files exist, so 1 January fails here. The listing
    // still includes it, which gives 9 days and lets pruning reach a lone goods copy.
    EXPECT_TRUE(BackupFolder::hasDailyCopy(dir.path("."), QDate(2026, 1, 2)));
    EXPECT_FALSE(BackupFolder::hasDailyCopy(dir.path("."), QDate(2026, 1, 1)));
    EXPECT_EQ(BackupFolder::dailyCopies(dir.path(".")).size(), 9);

    ASSERT_TRUE(Ok(BackupFolder::pruneDaily(dir.path("."), 7, QDate(2026, 1, 9))));
    QList<QDate> ostali;
    // Seven of nine days stay, 3 to 9 January. Prepending builds the list newest first, the order
    // dailyCopies returns.
    for (int den = 3; den <= 9; ++den)
        ostali.prepend(QDate(2026, 1, den));
    EXPECT_EQ(BackupFolder::dailyCopies(dir.path(".")), ostali);
    for (const QString& nazov : ine)
        EXPECT_TRUE(dir.exists(nazov)) << nazov.toStdString();
    EXPECT_FALSE(dir.exists("tovar-2026-01-02.dtb"));
    EXPECT_FALSE(dir.exists("nakupy-2026-01-02.dtb"));
}

// The copies of the days after today were made while the clock was right, or are what a wrong
// clock made: none of them is deleted in place of a real one, nor for one.
TEST(BackupFolder, TodaysCopyStaysEvenWhenTheClockWentBack)
{
    WorkDir dir;
    // With 10 January as today, the other seven days lie in the future. Were they counted towards
    // the limit of 7, the oldest of the eight, today's own copy, would be the one to go.
    for (int den = 10; den <= 17; ++den) {
        const QString znacka = BackupFolder::dayStamp(QDate(2026, 1, den));
        dir.write(BackupFolder::goodsName(znacka), "x");
        dir.write(BackupFolder::purchasesName(znacka), "x");
    }
    ASSERT_TRUE(Ok(BackupFolder::pruneDaily(dir.path("."), 7, QDate(2026, 1, 10))));
    const QList<QDate> ostali = BackupFolder::dailyCopies(dir.path("."));
    EXPECT_EQ(ostali.size(), 8);
    EXPECT_TRUE(ostali.contains(QDate(2026, 1, 10)));
    EXPECT_TRUE(ostali.contains(QDate(2026, 1, 11)));
}

TEST(BackupFolder, CopiesFromTheFuturePushNoRealOneOut)
{
    WorkDir dir;
    const QDate dnes(2026, 3, 20);
    QList<QDate> realne;
    // Runs back from 19 to 12 March, newest first, so first(7) below drops just 12 March.
    for (int i = 1; i <= 8; ++i)
        realne.append(dnes.addDays(-i));
    QList<QDate> buduce;
    for (int rok = 2030; rok <= 2035; ++rok)
        buduce.append(QDate(rok, 6, 1));
    for (const QDate& den : realne + buduce) {
        dir.write(BackupFolder::goodsName(BackupFolder::dayStamp(den)), "x");
        dir.write(BackupFolder::purchasesName(BackupFolder::dayStamp(den)), "x");
    }
    ASSERT_TRUE(Ok(BackupFolder::pruneDaily(dir.path("."), 7, dnes)));
    // No copy of today yet: the seven newest real days stay, the eighth goes; the future stays.
    QList<QDate> ocakavane = buduce;
    // The future days were built oldest first, the order futureCopies returns, while dailyCopies
    // lists newest first; hence the reversal here but not in the check of futureCopies.
    std::reverse(ocakavane.begin(), ocakavane.end());
    ocakavane.append(realne.first(7));
    EXPECT_EQ(BackupFolder::dailyCopies(dir.path(".")), ocakavane);
    EXPECT_EQ(BackupFolder::futureCopies(dir.path("."), dnes), buduce);
    EXPECT_TRUE(BackupFolder::futureCopies(dir.path("."), QDate(2036, 1, 1)).isEmpty());
}

} // namespace
