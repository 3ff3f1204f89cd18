/*
 * Checks that the shop's details and the receipt paper survive in "oddelenie.ini" of the folder
 * given to Settings, and what is read when the file is absent, holds an unknown value or cannot be
 * written. Values are set through one Settings object and read back through a new one, or through
 * QSettings to see the keys themselves. The tests mix relative paths with those of WorkDir, so
 * they need its folder to be the current one.
 */
#include "storage/Settings.h"

#include "ResultCheck.h"
#include "WorkDir.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// The accented letters test the encoding, and the comma in the address tests quoting: QSettings
// reads an unquoted comma in an INI value as a list separator.
const Obchod Hudobniny{QStringLiteral("Hudobniny Žilina s.r.o."), QStringLiteral("Národná 5, 010 01 Žilina"),
                       QStringLiteral("12345678"), QStringLiteral("2020123456"),
                       QStringLiteral("SK2020123456")};

TEST(Settings, NothingSetReadsAsEmptyAndA4)
{
    WorkDir dir;
    const Settings nastavenia(QDir::currentPath());
    EXPECT_TRUE(nastavenia.shop().JePrazdny());
    EXPECT_EQ(nastavenia.receiptPaper(), PapierDokladu::A4);
    // Reading alone must not create the file.
    EXPECT_FALSE(dir.exists("oddelenie.ini"));
}

TEST(Settings, KeepsTheShopAndThePaperInTheFileOfTheDataFolder)
{
    WorkDir dir;
    ASSERT_TRUE(QDir().mkdir("data"));
    {
        Settings nastavenia(dir.path("data"));
        EXPECT_EQ(nastavenia.path(), QDir(dir.path("data")).absoluteFilePath("oddelenie.ini"));
        ASSERT_TRUE(Ok(nastavenia.setShop(Hudobniny)));
        ASSERT_TRUE(Ok(nastavenia.setReceiptPaper(PapierDokladu::Pokladna80mm)));
    }
    EXPECT_TRUE(dir.exists("data/oddelenie.ini"));
    Settings znova(dir.path("data"));
    EXPECT_EQ(znova.shop(), Hudobniny);
    EXPECT_EQ(znova.receiptPaper(), PapierDokladu::Pokladna80mm);
    ASSERT_TRUE(Ok(znova.setReceiptPaper(PapierDokladu::A4)));
    // Read while `znova` still exists, so the change must be in place when the setter returns, not
    // only once the object is destroyed.
    EXPECT_EQ(Settings(dir.path("data")).receiptPaper(), PapierDokladu::A4);

    // One group holds them all, in words a person can read and change.
    QSettings subor(dir.path("data/oddelenie.ini"), QSettings::IniFormat);
    EXPECT_EQ(subor.childGroups(), QStringList{"obchod"});
    // No key may stand outside the group.
    EXPECT_TRUE(subor.childKeys().isEmpty());
    EXPECT_EQ(subor.value("obchod/nazov").toString(), Hudobniny.Nazov);
    EXPECT_EQ(subor.value("obchod/ico").toString(), QStringLiteral("12345678"));
    EXPECT_EQ(subor.value("obchod/papierDokladu").toString(), QStringLiteral("A4"));
}

TEST(Settings, LeavesTheOtherSettingsOfTheFileAsTheyAre)
{
    WorkDir dir;
    // The conninfo value has equals signs of its own; only the first one ends the key.
    // "rozlozenie" shares the group with the shop's keys, so a setter that cleared the whole group
    // would lose it. The two escaped bytes are "ý" in UTF-8.
    dir.write("oddelenie.ini", "[server]\nconninfo=host=pokladna dbname=oddelenie\n\n"
                               "[obchod]\nnazov=Star\xc3\xbd\nrozlozenie=zachovane\n");
    Settings nastavenia(QDir::currentPath());
    EXPECT_EQ(nastavenia.shop().Nazov, QStringLiteral("Starý"));
    ASSERT_TRUE(Ok(nastavenia.setShop(Hudobniny)));
    ASSERT_TRUE(Ok(nastavenia.setReceiptPaper(PapierDokladu::Pokladna80mm)));

    QSettings subor(dir.path("oddelenie.ini"), QSettings::IniFormat);
    EXPECT_EQ(subor.value("server/conninfo").toString(), QStringLiteral("host=pokladna dbname=oddelenie"));
    EXPECT_EQ(subor.value("obchod/rozlozenie").toString(), QStringLiteral("zachovane"));
    EXPECT_EQ(Settings(QDir::currentPath()).shop(), Hudobniny);
}

TEST(Settings, AnUnknownPaperReadsAsA4)
{
    WorkDir dir;
    // The key is present but its value is none of the known papers, which must read the same as no
    // key at all.
    dir.write("oddelenie.ini", "[obchod]\npapierDokladu=58mm\n");
    EXPECT_EQ(Settings(QDir::currentPath()).receiptPaper(), PapierDokladu::A4);
}

// A file that cannot be written says so, and what was stored before stays what is read.
TEST(Settings, AWriteThatFailsSaysWhereAndChangesNothing)
{
    WorkDir dir;
    ASSERT_TRUE(QDir().mkdir("data"));
    ASSERT_TRUE(Ok(Settings(dir.path("data")).setShop(Hudobniny)));
    // A folder that takes the file's name: no file can replace it.
    ASSERT_TRUE(QDir().mkdir("zlozka"));
    ASSERT_TRUE(QDir().mkdir("zlozka/oddelenie.ini"));

    Settings nastavenia(dir.path("zlozka"));
    // The error must name the file, with the separators the platform shows to its users.
    EXPECT_TRUE(Fails(nastavenia.setShop(Hudobniny), QDir::toNativeSeparators(nastavenia.path())));
    EXPECT_TRUE(Fails(nastavenia.setReceiptPaper(PapierDokladu::Pokladna80mm)));
    EXPECT_TRUE(Settings(dir.path("zlozka")).shop().JePrazdny());
    EXPECT_EQ(Settings(dir.path("zlozka")).receiptPaper(), PapierDokladu::A4);
    // The failure in one folder leaves the settings of the other untouched.
    EXPECT_EQ(Settings(dir.path("data")).shop(), Hudobniny);

    // The file goes from under a reader: the values once read are no longer stored, and a write
    // that fails does not make them so for the next reader either.
    ASSERT_TRUE(QFile::remove(dir.path("data/oddelenie.ini")));
    // The inner folder keeps "oddelenie.ini" from being empty, so a plain removal of an empty
    // folder cannot free the name either.
    ASSERT_TRUE(QDir().mkpath("data/oddelenie.ini/zlozka"));
    Settings bezSuboru(dir.path("data"));
    EXPECT_TRUE(Fails(bezSuboru.setShop(Hudobniny)));
    EXPECT_TRUE(Fails(bezSuboru.setReceiptPaper(PapierDokladu::Pokladna80mm)));
    EXPECT_TRUE(Settings(dir.path("data")).shop().JePrazdny());
    EXPECT_EQ(Settings(dir.path("data")).receiptPaper(), PapierDokladu::A4);
}

} // namespace
