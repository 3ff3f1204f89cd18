#include "platform/CsvWriter.h"
#include "FailingFileSystem.h"
#include "WorkDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>

namespace {

using platform::CsvWriter;

TEST(CsvWriter, QuotesOnlyWhatMustBeQuoted)
{
    struct Pripad {
        QString pole;
        QByteArray vCsv;
    };
    for (const Pripad& p :
         {Pripad{"Elán", "El\xC3\xA1n"}, Pripad{"", ""}, Pripad{"a b, c", "a b, c"}, Pripad{"a;b", "\"a;b\""},
          Pripad{"12\" LP", "\"12\"\" LP\""}, Pripad{"\"", "\"\"\"\""},
          Pripad{"riadok\r\nďalší", "\"riadok\r\nďalší\""}, Pripad{"a\nb", "\"a\nb\""}})
        EXPECT_EQ(CsvWriter::field(p.pole), p.vCsv) << p.pole.toStdString();
}

TEST(CsvWriter, NumbersAreTheShortestThatReadBackWithADecimalComma)
{
    struct Pripad {
        float cislo;
        QByteArray text;
    };
    for (const Pripad& p : {Pripad{0, "0"}, Pripad{20, "20"}, Pripad{99.5f, "99,5"}, Pripad{12.57f, "12,57"},
                            Pripad{0.1f, "0,1"}, Pripad{-0.25f, "-0,25"}, Pripad{1e7f, "10000000"},
                            Pripad{123456.7f, "123456,7"}, Pripad{1e-3f, "0,001"},
                            Pripad{std::numeric_limits<float>::quiet_NaN(), ""},
                            Pripad{std::numeric_limits<float>::infinity(), ""}})
        EXPECT_EQ(CsvWriter::numberText(p.cislo), p.text) << p.cislo;
}

TEST(CsvWriter, WritesABomSemicolonsAndCrLf)
{
    WorkDir dir;
    CsvWriter csv(dir.path("t.csv"));
    ASSERT_TRUE(csv.open());
    csv.text("Názov");
    csv.text("Cena");
    csv.endRow();
    csv.text("Čierne \"ovce\"; live");
    csv.number(120.5f);
    csv.endRow();
    // Rows past the size of one piece are written as they come.
    for (int i = 0; i < 100000; ++i) {
        csv.text(QStringLiteral("album %1").arg(i));
        csv.number(float(i));
        csv.endRow();
    }
    ASSERT_TRUE(csv.commit()) << csv.error().toStdString();
    const QByteArray obsah = dir.read("t.csv");
    EXPECT_TRUE(
        obsah.startsWith("\xEF\xBB\xBFN\xC3\xA1zov;Cena\r\n\"\xC4\x8Cierne \"\"ovce\"\"; live\";120,5\r\n"));
    EXPECT_TRUE(obsah.endsWith("album 99999;99999\r\n"));
    EXPECT_EQ(obsah.count("\r\n"), 100002);
    EXPECT_EQ(QDir(dir.path(".")).entryList(QDir::Files | QDir::Hidden), QStringList{"t.csv"});
}

TEST(CsvWriter, AFileThatCannotBeMadeIsToldInSlovak)
{
    WorkDir dir;
    CsvWriter csv(dir.path("chyba/t.csv"));
    EXPECT_FALSE(csv.open());
    EXPECT_TRUE(csv.error().contains("chyba/t.csv")) << csv.error().toStdString();
    EXPECT_TRUE(csv.error().endsWith(": súbor alebo priečinok neexistuje.")) << csv.error().toStdString();
    csv.text("x");
    csv.endRow();
    EXPECT_FALSE(csv.commit());
    EXPECT_FALSE(dir.exists("chyba"));
}

TEST(CsvWriter, ATableThatDoesNotReachTheDiskLeavesThePreviousFile)
{
    WorkDir dir;
    dir.write("t.csv", "predtym");
    // The table is written to a file of its own in the same folder (unnamed until it is whole); the
    // flush of any file in the folder fails, that of the folder itself does not.
    const QString folder = QFileInfo(dir.path("t.csv")).absolutePath();
    FailingFileSystem disk([&folder](FailingFileSystem::Step step, const QString& path) {
        return step == FailingFileSystem::Step::Flush && QFileInfo(path).absolutePath() == folder ? EIO : 0;
    });
    CsvWriter csv(dir.path("t.csv"));
    ASSERT_TRUE(csv.open());
    csv.text("Názov");
    csv.endRow();
    EXPECT_FALSE(csv.commit());
    EXPECT_TRUE(csv.error().endsWith(": chyba vstupu alebo výstupu zariadenia."))
        << csv.error().toStdString();
    EXPECT_EQ(dir.read("t.csv"), "predtym");
    EXPECT_EQ(QDir(dir.path(".")).entryList(QDir::Files | QDir::Hidden), QStringList{"t.csv"});
}

} // namespace
