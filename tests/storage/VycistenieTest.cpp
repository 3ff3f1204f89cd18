/*
 * Checks the cleanup of the goods file, which writes the file anew from the items in memory, keeps
 * the previous one as "tovar.old" and moves the items' positions along. Katalog stores goods and a
 * purchase through one pair of databases, closes them and loads the files through a second pair;
 * the tests then run Vycisti and compare whole files and positions. A position is a byte offset:
 * the five bytes "TOVAR" come first, then the records, 47 bytes each for a one-letter album, with
 * the deletion flag at offset 4 of a record.
 */
#include "DatabazaNakupov.h"
#include "DatabazaTovaru.h"
#include "Priklady.h"
#include "WorkDir.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

Hudba Tovar(const QString& album, std::int32_t zaruka)
{
    Hudba t = PrikladTovaru();
    t.NastavAlbum(album);
    t.NastavZarucnuDobu(AkoDni, zaruka);
    return t;
}

// Goods and purchases written through the program, then loaded as at a new start.
struct Katalog {
    WorkDir dir;
    DatabazaTovaru tovary;
    DatabazaNakupov nakupy;
    BlokTovarov blok;
    // Plain pointers to items owned by blok or vlastne, so a test can erase an entry without
    // destroying the item.
    std::vector<Hudba*> zoznam;
    // Keeps items returned by UlozZmenenyTovar alive while zoznam points to them.
    std::vector<std::unique_ptr<Hudba>> vlastne;

    explicit Katalog(std::initializer_list<Hudba> obsah)
    {
        {
            // The writing databases end with this inner block, because an open goods file refuses
            // to be opened a second time below.
            DatabazaTovaru zapis;
            DatabazaNakupov nakupyZapis;
            EXPECT_TRUE(zapis.Otvor() && nakupyZapis.Otvor());
            zapis.Nacitaj();
            nakupyZapis.Nacitaj();
            for (Hudba t : obsah)
                EXPECT_TRUE(zapis.UlozNovyTovar(t));
            EXPECT_TRUE(nakupyZapis.UlozNakup(*PrikladNakupu()));
        }
        EXPECT_TRUE(tovary.Otvor() && nakupy.Otvor());
        blok = std::move(tovary.Nacitaj().Zaznamy);
        zoznam = blok.Zoznam;
        nakupy.Nacitaj();
    }

    BlokTovarov Znova()
    {
        DatabazaTovaru db;
        // Closed first, or the lock on the file would make db.Otvor() fail; tovary stays closed
        // afterwards.
        tovary.Zatvor();
        EXPECT_TRUE(db.Otvor());
        return std::move(db.Nacitaj().Zaznamy);
    }
};

TEST(Vycistenie, AFileWithoutMarkedRecordsIsRewrittenIdentically)
{
    // An item without an album is never the last record: that is what a torn append looks like.
    Katalog k{Tovar(QStringLiteral("Prvý"), 30), Tovar(QString(), 1080), Tovar(QStringLiteral("Druhý"), -1)};
    const QByteArray predtym = k.dir.read("tovar.dtb");
    const QByteArray nakupy = k.dir.read("nakupy.dtb");
    Hudba pracovny = *k.zoznam[2];
    ASSERT_TRUE(k.tovary.Vycisti(k.zoznam, pracovny)) << k.tovary.PoslednaChyba().toStdString();
    EXPECT_EQ(k.dir.read("tovar.dtb"), predtym);
    EXPECT_EQ(k.dir.read("tovar.old"), predtym);
    EXPECT_EQ(k.dir.read("nakupy.dtb"), nakupy);
    EXPECT_FALSE(k.dir.exists("tovar.tmp"));
    OcakavajRovnake(pracovny, *k.zoznam[2]);
}

TEST(Vycistenie, MarkedRecordsAreDroppedAndPositionsFollow)
{
    // A starts at 5, B at 52, CC at 99 and D at 147, since the second letter of its album makes
    // the record of CC 48 bytes long.
    Katalog k{Tovar(QStringLiteral("A"), 30), Tovar(QStringLiteral("B"), 60), Tovar(QStringLiteral("CC"), 90),
              Tovar(QStringLiteral("D"), 7)};
    // B is deleted, CC is being edited, and its old record was marked by an earlier change.
    ASSERT_TRUE(k.tovary.OznacZmazany(k.zoznam[1]->PoziciaZaznamu));
    k.zoznam.erase(k.zoznam.begin() + 1);
    Hudba zmena = *k.zoznam[1];
    zmena.NastavStavNaSklade(2);
    auto nova = k.tovary.UlozZmenenyTovar(zmena);
    ASSERT_TRUE(nova);
    // Index 1 is now the old CC. Its new version goes to the end of the list, which gives A, D,
    // CC, the order of the live records in the file.
    k.zoznam.erase(k.zoznam.begin() + 1);
    k.zoznam.push_back(nova.get());
    k.vlastne.push_back(std::move(nova));

    const QByteArray predtym = k.dir.read("tovar.dtb");
    const QByteArray nakupy = k.dir.read("nakupy.dtb");
    Hudba pracovny = *k.zoznam[2];
    pracovny.NastavInterpreta(QStringLiteral("rozpísaný"));
    const Hudba ocakavanyPracovny = pracovny;

    ASSERT_TRUE(k.tovary.Vycisti(k.zoznam, pracovny)) << k.tovary.PoslednaChyba().toStdString();
    const QByteArray po = k.dir.read("tovar.dtb");
    // The 47 bytes of B and the 48 bytes of the old CC are gone.
    EXPECT_EQ(po.size(), predtym.size() - 47 - 48);
    EXPECT_EQ(k.dir.read("tovar.old"), predtym);
    EXPECT_EQ(k.dir.read("nakupy.dtb"), nakupy);
    // A stays at 5, D moves from 147 to 52 and the new CC from 194 to 99.
    EXPECT_EQ(k.zoznam[0]->PoziciaZaznamu, 5u);
    EXPECT_EQ(k.zoznam[1]->PoziciaZaznamu, 5u + 47);
    EXPECT_EQ(k.zoznam[2]->PoziciaZaznamu, 5u + 47 + 47);
    // The edit in progress keeps everything but follows its record.
    EXPECT_EQ(pracovny.PoziciaZaznamu, k.zoznam[2]->PoziciaZaznamu);
    // The position was checked above, so it is set back to let the comparison cover the remaining
    // fields.
    pracovny.PoziciaZaznamu = ocakavanyPracovny.PoziciaZaznamu;
    OcakavajRovnake(pracovny, ocakavanyPracovny);

    // Saving the edit afterwards marks the record in the new file and appends the new version.
    pracovny.PoziciaZaznamu = k.zoznam[2]->PoziciaZaznamu;
    ASSERT_TRUE(k.tovary.UlozZmenenyTovar(pracovny));
    QByteArray ocakavane = po;
    // CC starts at 99 in the new file, so its flag is byte 103.
    ocakavane[k.zoznam[2]->PoziciaZaznamu + 4] = char(0xFF);
    EXPECT_EQ(k.dir.read("tovar.dtb"), ocakavane + ZaznamTovaru(pracovny));

    // Deleting after a cleanup marks one byte of the new file; a restart lists the rest.
    const QByteArray predZmazanim = k.dir.read("tovar.dtb");
    ASSERT_TRUE(k.tovary.OznacZmazany(k.zoznam[0]->PoziciaZaznamu));
    EXPECT_TRUE(LisiSaLenBajtom(predZmazanim, k.dir.read("tovar.dtb"), 9, char(0xFF)));
    const auto znova = k.Znova();
    ASSERT_EQ(znova.size(), 2u);
    EXPECT_EQ(znova[0]->DajAlbum(), QStringLiteral("D"));
    EXPECT_EQ(znova[1]->DajInterpreta(), QStringLiteral("rozpísaný"));
}

TEST(Vycistenie, AnEmptyCatalogueAndASecondRun)
{
    Katalog k{Tovar(QStringLiteral("A"), 30)};
    const QByteArray prvy = k.dir.read("tovar.dtb");
    std::vector<Hudba*> prazdny;
    Hudba pracovny;
    // The list decides what is kept, not the flags: the record of A is unmarked, yet an empty list
    // leaves just the header.
    ASSERT_TRUE(k.tovary.Vycisti(prazdny, pracovny));
    EXPECT_EQ(k.dir.read("tovar.dtb"), "TOVAR");
    EXPECT_EQ(k.dir.read("tovar.old"), prvy);
    ASSERT_TRUE(k.tovary.Vycisti(prazdny, pracovny));
    // The second run replaces the backup of the first, so the record of A is now in neither file.
    EXPECT_EQ(k.dir.read("tovar.old"), "TOVAR");
}

TEST(Vycistenie, AWarrantyOutsideTheTableIsWrittenAsTheItemHoldsIt)
{
    WorkDir dir;
    QByteArray zaznam = ZaznamPrikladuTovaru();
    zaznam[32] = 10; // 10 days loads as 7
    dir.write("tovar.dtb", "TOVAR" + zaznam);
    DatabazaTovaru db;
    ASSERT_TRUE(db.Otvor());
    auto nacitanie = db.Nacitaj();
    Hudba pracovny;
    ASSERT_TRUE(db.Vycisti(nacitanie.Zaznamy.Zoznam, pracovny));
    // Records are built from the loaded items rather than copied as bytes, so the 7 held in memory
    // replaces the 10 in the file.
    zaznam[32] = 7;
    EXPECT_EQ(dir.read("tovar.dtb"), "TOVAR" + zaznam);
}

TEST(Vycistenie, TheNewFileIsLockedAgainstASecondCopy)
{
    Katalog k{Tovar(QStringLiteral("A"), 30)};
    Hudba pracovny;
    ASSERT_TRUE(k.tovary.Vycisti(k.zoznam, pracovny));
    DatabazaTovaru druha;
    EXPECT_FALSE(druha.Otvor());
    // The previous file, now "tovar.old", is no longer held.
    platform::DatabaseFile zaloha;
    EXPECT_TRUE(zaloha.open(k.dir.path("tovar.old")));
}

struct Prekazka {
    const char* nazov;
    const char* adresar; // a directory standing where the cleanup needs a file
};

TEST(Vycistenie, AFailureLeavesThePreviousFileInUseAndMemoryUnchanged)
{
    const Prekazka prekazky[] = {{"the temporary file", "tovar.tmp"}, {"the backup", "tovar.old"}};
    for (const Prekazka& p : prekazky) {
        Katalog k{Tovar(QStringLiteral("A"), 30), Tovar(QStringLiteral("B"), 30)};
        // With A marked, a finished cleanup would move B from 52 to 5; finding 52 afterwards shows
        // that memory was left alone.
        ASSERT_TRUE(k.tovary.OznacZmazany(k.zoznam[0]->PoziciaZaznamu));
        k.zoznam.erase(k.zoznam.begin());
        // The inner folder keeps the obstacle from being empty, so a plain removal of the
        // directory cannot clear the way.
        ASSERT_TRUE(QDir(k.dir.path(p.adresar)).mkpath(QStringLiteral("x")));
        const QByteArray predtym = k.dir.read("tovar.dtb");
        Hudba pracovny = *k.zoznam[0];

        EXPECT_FALSE(k.tovary.Vycisti(k.zoznam, pracovny)) << p.nazov;
        EXPECT_FALSE(k.tovary.PoslednaChyba().isEmpty()) << p.nazov;
        EXPECT_EQ(k.dir.read("tovar.dtb"), predtym) << p.nazov;
        EXPECT_EQ(k.zoznam[0]->PoziciaZaznamu, 52u) << p.nazov;
        EXPECT_EQ(pracovny.PoziciaZaznamu, 52u) << p.nazov;
        EXPECT_TRUE(QFileInfo(k.dir.path(p.adresar)).isDir()) << p.nazov;
        // When the backup is what fails, the temporary file may already have been written and has
        // to be gone again.
        EXPECT_FALSE(QFileInfo(k.dir.path("tovar.tmp")).isFile()) << p.nazov;

        // The previous file is still open, locked and written to.
        DatabazaTovaru druha;
        EXPECT_FALSE(druha.Otvor()) << p.nazov;
        // B still starts at 52 in the file in use, so its flag is byte 56.
        ASSERT_TRUE(k.tovary.OznacZmazany(52)) << p.nazov;
        EXPECT_EQ(k.dir.read("tovar.dtb")[56], char(0xFF)) << p.nazov;
    }
}

} // namespace
