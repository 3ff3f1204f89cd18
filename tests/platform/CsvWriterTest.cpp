#include "platform/CsvWriter.h"
#include "FailingFileSystem.h"
#include "WorkDir.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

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

// As the screen shows them, never a float's digits: money rounded to ten halers with a trailing 0,
// other numbers with the decimals their page shows.
TEST(CsvWriter, NumbersAreTheScreensWithADecimalComma)
{
    struct Pripad {
        double cislo;
        int desatinne; // -1: money
        QByteArray text;
    };
    for (const Pripad& p :
         {Pripad{0, -1, "0,00"}, Pripad{20, -1, "20,00"}, Pripad{99.5f, -1, "99,50"},
          Pripad{12.57f, -1, "12,60"}, Pripad{1082.75f, -1, "1082,80"}, Pripad{15.5f / 1.2f, -1, "12,90"},
          Pripad{8.0f / 1.1f, -1, "7,30"}, Pripad{-0.25f, -1, "-0,30"}, Pripad{1e7f, -1, "10000000,00"},
          Pripad{123456.7f, -1, "123456,70"}, Pripad{20, 1, "20,0"}, Pripad{2.5f, 2, "2,50"},
          Pripad{0.1f + 0.2f, 2, "0,30"}, Pripad{99999, 0, "99999"},
          Pripad{std::numeric_limits<double>::quiet_NaN(), -1, ""},
          Pripad{std::numeric_limits<double>::infinity(), 2, ""}}) {
        const QByteArray text =
            p.desatinne < 0 ? CsvWriter::moneyText(p.cislo) : CsvWriter::numberText(p.cislo, p.desatinne);
        EXPECT_EQ(text, p.text) << p.cislo << " " << p.desatinne;
    }
}

// A spreadsheet set to the Slovak locale reads the file, whatever the locale of the program.
TEST(CsvWriter, TheDecimalCommaStaysInAnotherLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QByteArray penaze = CsvWriter::moneyText(1082.75);
    const QByteArray mnozstvo = CsvWriter::numberText(2.5, 2);
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    EXPECT_EQ(penaze, "1082,80");
    EXPECT_EQ(mnozstvo, "2,50");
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
    csv.money(120.5);
    csv.endRow();
    // Rows past the size of one piece are written as they come.
    for (int i = 0; i < 100000; ++i) {
        csv.text(QStringLiteral("album %1").arg(i));
        csv.number(i, 0);
        csv.endRow();
    }
    const Result<> zapisany = csv.commit();
    ASSERT_TRUE(zapisany) << zapisany.error().toStdString();
    const QByteArray obsah = dir.read("t.csv");
    EXPECT_TRUE(
        obsah.startsWith("\xEF\xBB\xBFN\xC3\xA1zov;Cena\r\n\"\xC4\x8Cierne \"\"ovce\"\"; live\";120,50\r\n"));
    EXPECT_TRUE(obsah.endsWith("album 99999;99999\r\n"));
    EXPECT_EQ(obsah.count("\r\n"), 100002);
    EXPECT_EQ(QDir(dir.path(".")).entryList(QDir::Files | QDir::Hidden), QStringList{"t.csv"});
}

TEST(CsvWriter, AFileThatCannotBeMadeIsToldInSlovak)
{
    WorkDir dir;
    CsvWriter csv(dir.path("chyba/t.csv"));
    const Result<> otvoreny = csv.open();
    EXPECT_FALSE(otvoreny);
    EXPECT_TRUE(otvoreny.error().contains("chyba/t.csv")) << otvoreny.error().toStdString();
    EXPECT_TRUE(otvoreny.error().endsWith(": súbor alebo priečinok neexistuje."))
        << otvoreny.error().toStdString();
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
    const Result<> zapisany = csv.commit();
    EXPECT_FALSE(zapisany);
    EXPECT_TRUE(zapisany.error().endsWith(": chyba vstupu alebo výstupu zariadenia."))
        << zapisany.error().toStdString();
    EXPECT_EQ(dir.read("t.csv"), "predtym");
    EXPECT_EQ(QDir(dir.path(".")).entryList(QDir::Files | QDir::Hidden), QStringList{"t.csv"});
}

TEST(CsvWriter, ACancelledTableLeavesThePreviousFileAndNothingElse)
{
    WorkDir dir;
    dir.write("t.csv", "predtym");
    CsvWriter csv(dir.path("t.csv"));
    ASSERT_TRUE(csv.open());
    // More than one piece, so that part of it has reached its own file.
    for (int i = 0; i < 100000; ++i) {
        csv.text(QStringLiteral("album %1").arg(i));
        csv.endRow();
    }
    csv.cancel();
    EXPECT_EQ(dir.read("t.csv"), "predtym");
    EXPECT_EQ(QDir(dir.path(".")).entryList(QDir::Files | QDir::Hidden), QStringList{"t.csv"});
}

} // namespace
