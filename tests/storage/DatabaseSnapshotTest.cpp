/*
 * Checks that a copy of the goods and purchase files shows them as they were when the snapshot was
 * taken, even if the program writes to them before the copying starts. The tests keep one order:
 * take() first, which already refuses a missing file, a pipe or a folder, then the changes, then
 * write(), which finds damaged content. A write() that is cancelled or refused for the content
 * must leave the target folder empty, because one copy without its partner is no use as a backup.
 */
#include "storage/DatabaseSnapshot.h"
#include "ResultCheck.h"
#include "Samples.h"
#include "TestGoods.h"
#include "WorkDir.h"
#include "platform/LockedFile.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// Three albums (the second one deleted again) and two purchases, written through the program and
// loaded as at a start; the files stay open, as in the running program.
struct Databazy {
    // Declared first, so the directory exists before the databases and is removed after them:
    // members are destroyed in reverse order.
    WorkDir dir;
    DatabazaTovaru tovary;
    DatabazaNakupov nakupy;
    GoodsBlock blok;
    // A copy of the pointer list in blok, which is why blok is kept beside it.
    std::vector<Hudba*> zive;

    // ASSERT returns from the function it is in, which a constructor does not allow, so the checks
    // are EXPECT and the code goes on after a failure.
    Databazy()
    {
        {
            DatabazaTovaru zapis;
            DatabazaNakupov nakupyZapis;
            EXPECT_TRUE(Ok(zapis.open()));
            EXPECT_TRUE(Ok(nakupyZapis.open()));
            EXPECT_TRUE(Ok(zapis.Nacitaj()));
            EXPECT_TRUE(Ok(nakupyZapis.Nacitaj()));
            std::vector<std::uint32_t> pozicie;
            for (const char* album : {"Prvý", "Druhý", "Tretí"}) {
                Hudba t = TestGoods{.album = QString::fromUtf8(album)}.build();
                const std::unique_ptr<Hudba> ulozeny = Value(zapis.UlozNovyTovar(t));
                // A failed save adds an entry too, so pozicie[1] below exists in any case.
                pozicie.push_back(ulozeny ? ulozeny->PoziciaZaznamu : 0);
            }
            EXPECT_TRUE(Ok(zapis.OznacZmazany(pozicie[1])));
            for (int i = 0; i < 2; ++i)
                EXPECT_TRUE(Ok(nakupyZapis.UlozNakup(*PrikladNakupu())));
        }
        EXPECT_TRUE(Ok(tovary.open()));
        EXPECT_TRUE(Ok(nakupy.open()));
        // The first and the third album load. The deleted one is still in the file with its mark,
        // and a copy has to carry it as well.
        blok = std::move(Value(tovary.Nacitaj()).records);
        zive = blok.Zoznam;
        EXPECT_TRUE(Ok(nakupy.Nacitaj()));
        EXPECT_EQ(zive.size(), 2u);
    }

    // The file alone cannot tell a deletion mark made before the moment from one made after it; a
    // list of the positions that were live can.
    std::vector<std::uint32_t> ZiveZaznamy() const
    {
        std::vector<std::uint32_t> pozicie;
        for (const Hudba* t : zive)
            pozicie.push_back(t->PoziciaZaznamu);
        return pozicie;
    }
};

// What the program may write between the moment of the copy and the copy itself.
struct Zmena {
    const char* nazov;
    std::function<void(Databazy&)> urob;
};

void PrintTo(const Zmena& z, std::ostream* os)
{
    *os << z.nazov;
}

class ChangeDuringCopy : public ::testing::TestWithParam<Zmena> {};

// Whatever is written after the moment is taken, the copies are the files as they were at that
// moment, byte for byte, and load whole.
TEST_P(ChangeDuringCopy, TheCopyIsTheFilesAtTheMoment)
{
    Databazy d;
    // The reference bytes are read before take(), and the change falls between take() and write(),
    // which is the gap under test.
    const QByteArray tovarPredtym = d.dir.read("tovar.dtb");
    const QByteArray nakupyPredtym = d.dir.read("nakupy.dtb");
    const std::unique_ptr<DatabaseSnapshot> snimka =
        Value(DatabaseSnapshot::take(d.tovary.path(), d.nakupy.path(), d.ZiveZaznamy()));
    ASSERT_TRUE(snimka);

    GetParam().urob(d);

    QTemporaryDir ciel;
    std::uint64_t posledne = 0;
    ASSERT_TRUE(Ok(snimka->write(ciel.path(), "tovar-kopia.dtb", "nakupy-kopia.dtb",
                                 [&](std::uint64_t hotovo, std::uint64_t celkom) {
                                     // Progress may stand still but not go back, and the last
                                     // report has to equal size().
                                     EXPECT_GE(hotovo, posledne);
                                     EXPECT_LE(hotovo, celkom);
                                     posledne = hotovo;
                                 })));
    EXPECT_EQ(posledne, snimka->size());
    QFile t(QDir(ciel.path()).filePath("tovar-kopia.dtb"));
    QFile n(QDir(ciel.path()).filePath("nakupy-kopia.dtb"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly) && n.open(QIODevice::ReadOnly));
    const QByteArray tovarKopia = t.readAll();
    const QByteArray nakupyKopia = n.readAll();
    EXPECT_EQ(tovarKopia, tovarPredtym);
    EXPECT_EQ(nakupyKopia, nakupyPredtym);

    // Equal bytes would also come from a fixture that was damaged at the start, so the copies are
    // parsed too. Two goods records are right: the third is marked deleted.
    const Loaded<GoodsBlock> tovary = Value(FormatTovaru::Rozober(tovarKopia));
    EXPECT_FALSE(tovary.newFile);
    EXPECT_FALSE(tovary.damage);
    EXPECT_EQ(tovary.records.size(), 2u);
    const Loaded<PurchaseBlock> nakupy = Value(FormatNakupov::Rozober(nakupyKopia));
    EXPECT_FALSE(nakupy.newFile);
    EXPECT_FALSE(nakupy.damage);
    EXPECT_EQ(nakupy.records.size(), 2u);
    // Only the two copies; nothing of the way they were written.
    EXPECT_EQ(QDir(ciel.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

// An ASSERT that fails in one of these lambdas leaves only the lambda, not the test that called
// it.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeDuringCopy,
    ::testing::Values(
        Zmena{"Nothing", [](Databazy&) {}},
        Zmena{"ADeletion",
              [](Databazy& d) { ASSERT_TRUE(Ok(d.tovary.OznacZmazany(d.zive[1]->PoziciaZaznamu))); }},
        // The new version lies beyond the copy and the old one gets its mark: without the mark
        // put back the album would be in neither.
        Zmena{"AChange",
              [](Databazy& d) {
                  Hudba pracovny = *d.zive[0];
                  pracovny.NastavStavNaSklade(99);
                  ASSERT_TRUE(Ok(d.tovary.UlozZmenenyTovar(pracovny)));
              }},
        Zmena{"NewGoodsAndPurchases",
              [](Databazy& d) {
                  // Both files grow past the length they had at the moment, so the copy has to
                  // stop at the old lengths.
                  Hudba novy = TestGoods{.album = QStringLiteral("Štvrtý")}.build();
                  ASSERT_TRUE(Ok(d.tovary.UlozNovyTovar(novy)));
                  ASSERT_TRUE(Ok(d.nakupy.UlozNakup(*PrikladNakupu())));
              }},
        // The cleanup gives the name to a new file; the copy goes on reading the file it began with.
        Zmena{"ACleanup",
              [](Databazy& d) {
                  Hudba pracovny;
                  ASSERT_TRUE(Ok(d.tovary.Vycisti(d.zive, pracovny)));
              }},
        Zmena{"EverythingAtOnce", [](Databazy& d) {
                  // Both live records get a mark after the moment, zive[1] through its new version
                  // and zive[0] through the deletion, while the files grow. The copy must show
                  // neither the marks nor the growth.
                  Hudba pracovny = *d.zive[1];
                  pracovny.NastavAlbum(QStringLiteral("Zmenený"));
                  ASSERT_TRUE(Ok(d.tovary.UlozZmenenyTovar(pracovny)));
                  ASSERT_TRUE(Ok(d.tovary.OznacZmazany(d.zive[0]->PoziciaZaznamu)));
                  ASSERT_TRUE(Ok(d.nakupy.UlozNakup(*PrikladNakupu())));
              }}));

// Bytes of backups that a copy must refuse: it is never given its name, nor is its partner.
struct Poskodena {
    const char* nazov;
    QByteArray tovar;
    QByteArray nakupy;
    // A part of the expected message, which ties the refusal to the right file or reason.
    const char* dovod;
};

void PrintTo(const Poskodena& p, std::ostream* os)
{
    *os << p.nazov;
}

class DamagedBackup : public ::testing::TestWithParam<Poskodena> {};

TEST_P(DamagedBackup, IsRefusedAndLeavesNothing)
{
    const Poskodena& p = GetParam();
    WorkDir dir;
    dir.write("tovar-x.dtb", p.tovar);
    dir.write("nakupy-x.dtb", p.nakupy);
    // No database has loaded these files, so there is no list of live records and nullopt is
    // passed. take() still succeeds: the damage comes to light in write().
    const std::unique_ptr<DatabaseSnapshot> snimka =
        Value(DatabaseSnapshot::take(dir.path("tovar-x.dtb"), dir.path("nakupy-x.dtb"), std::nullopt));
    ASSERT_TRUE(snimka);
    QTemporaryDir ciel;
    EXPECT_TRUE(Fails(snimka->write(ciel.path(), "t.dtb", "n.dtb"), QString::fromUtf8(p.dovod)));
    EXPECT_TRUE(
        QDir(ciel.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

const QByteArray Tovar1 = ZaznamPrikladuTovaru();
const QByteArray Nakup1 = ZaznamPrikladuNakupu();

// Tovar1 has 47 bytes and Nakup1 has 36, so first(20) and first(30) break off inside a record and
// first(2) inside the four bytes of a length. ff 01 00 00 is 511; the 43 bytes behind it are too
// few as well, yet the message has to name the limit of 256.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedBackup,
    ::testing::Values(
        Poskodena{"GoodsCutInARecord", "TOVAR" + Tovar1 + Tovar1.first(20), "NAKUP" + Nakup1, "tovar-x.dtb"},
        Poskodena{"GoodsWithAWrongHeader", "TOVAX" + Tovar1, "NAKUP" + Nakup1, "hlavičkou „TOVAR“"},
        Poskodena{"EmptyGoods", QByteArray(), "NAKUP" + Nakup1, "hlavičkou"},
        Poskodena{"GoodsLengthTooLong", "TOVAR" + hexBytes("ff 01 00 00") + Tovar1.sliced(4),
                  "NAKUP" + Nakup1, "najviac môže mať 256"},
        // The goods copy is complete by then; it goes too.
        Poskodena{"PurchasesCutInARecord", "TOVAR" + Tovar1, "NAKUP" + Nakup1 + Nakup1.first(30),
                  "nakupy-x.dtb"},
        Poskodena{"PurchasesCutInALength", "TOVAR" + Tovar1, "NAKUP" + Nakup1 + Nakup1.first(2),
                  "uprostred jeho dĺžky"},
        Poskodena{"PurchasesWithAWrongHeader", "TOVAR" + Tovar1, "NAKUX" + Nakup1, "hlavičkou „NAKUP“"}));

// 5 is the first record's start, right behind the header, while no record is expected to start at
// 54. The list and the file then disagree, and the copy must fail instead of guessing which of
// them is right.
TEST(DatabaseSnapshot, ALiveRecordWhereNoRecordStartsMeansTheFileChanged)
{
    Databazy d;
    const std::unique_ptr<DatabaseSnapshot> snimka =
        Value(DatabaseSnapshot::take(d.tovary.path(), d.nakupy.path(), std::vector<std::uint32_t>{5, 54}));
    ASSERT_TRUE(snimka);
    QTemporaryDir ciel;
    EXPECT_TRUE(Fails(snimka->write(ciel.path(), "t.dtb", "n.dtb"), QStringLiteral("na bajte 54")));
    EXPECT_TRUE(QDir(ciel.path()).isEmpty());
}

TEST(DatabaseSnapshot, ACancelledCopyLeavesNothing)
{
    Databazy d;
    const std::unique_ptr<DatabaseSnapshot> snimka =
        Value(DatabaseSnapshot::take(d.tovary.path(), d.nakupy.path(), d.ZiveZaznamy()));
    ASSERT_TRUE(snimka);
    QTemporaryDir ciel;
    // Set before the copy begins, so the result does not depend on timing. The {} in the call
    // stands for no progress callback.
    const std::atomic<bool> zrus{true};
    EXPECT_TRUE(Fails(snimka->write(ciel.path(), "t.dtb", "n.dtb", {}, &zrus), QStringLiteral("prerušené")));
    EXPECT_TRUE(QDir(ciel.path()).isEmpty());
}

TEST(DatabaseSnapshot, AMissingFileIsToldAtOnce)
{
    WorkDir dir;
    dir.write("tovar.dtb", "TOVAR");
    // The failure comes from take() and not from a later write(), and its single message holds
    // both the file's name and the reason.
    const auto snimka = DatabaseSnapshot::take(dir.path("tovar.dtb"), dir.path("nakupy.dtb"), std::nullopt);
    EXPECT_TRUE(Fails(snimka, QStringLiteral("nakupy.dtb")));
    EXPECT_TRUE(Fails(snimka, QStringLiteral("neexistuje")));
}

TEST(DatabaseSnapshot, AFolderThatCannotTakeTheCopyIsTold)
{
    Databazy d;
    // A plain file stands where the target folder should be, so no copy can be created under that
    // path.
    d.dir.write("subor", "x");
    const std::unique_ptr<DatabaseSnapshot> snimka =
        Value(DatabaseSnapshot::take(d.tovary.path(), d.nakupy.path(), d.ZiveZaznamy()));
    ASSERT_TRUE(snimka);
    EXPECT_TRUE(Fails(snimka->write(d.dir.path("subor"), "t.dtb", "n.dtb"),
                      QStringLiteral("časť cesty nie je priečinok")));
}

// A named pipe or a folder in a backup's place is refused before it is opened: opening a pipe
// for reading would wait for a writer that never comes.
TEST(DatabaseSnapshot, WhatIsNoRegularFileIsRefusedBeforeItIsOpened)
{
    WorkDir dir;
    dir.write("nakupy-x.dtb", "NAKUP" + ZaznamPrikladuNakupu());
    // The purchases file is good in both checks, so the refusal can only concern the first path.
    // take() has to return here; if it opened the pipe, the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path("tovar-x.dtb")).constData(), 0600), 0);
    EXPECT_TRUE(Fails(DatabaseSnapshot::take(dir.path("tovar-x.dtb"), dir.path("nakupy-x.dtb"), std::nullopt),
                      QStringLiteral("pomenovaná rúra")));
    ASSERT_TRUE(QDir(dir.path(".")).mkdir("priecinok"));
    EXPECT_TRUE(Fails(DatabaseSnapshot::take(dir.path("priecinok"), dir.path("nakupy-x.dtb"), std::nullopt),
                      platform::systemErrorText(EISDIR)));
}

} // namespace
