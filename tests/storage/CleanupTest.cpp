/*
 * Tests the cleanup that rewrites the goods file with just the listed items, keeps the previous
 * file as "tovar.old" and moves the items' positions to the new file. A typical test builds a
 * catalogue on disk, marks a record as deleted, takes that item out of the list, runs Vycisti and
 * compares the files byte by byte. Positions are byte offsets: the file starts with the five bytes
 * "TOVAR", so the first record lies at 5, and a deletion sets the byte at position + 4 to 0xFF.
 * The failure tests inject errors into single file steps and check which file is in use afterwards
 * by marking one more record. The purchases file lies beside it and must come through untouched.
 */
#include "FailingFileSystem.h"
#include "ResultCheck.h"
#include "Samples.h"
#include "WorkDir.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// Items differ from the sample only in album and warranty, so the album's length decides the
// record's size: one letter gives the 47 bytes, and two letters the 48, that the tests below count
// with.
Hudba Tovar(const QString& album, std::int32_t zaruka)
{
    Hudba t = PrikladTovaru();
    t.NastavAlbum(album);
    t.NastavZarucnuDobu(AkoDni, zaruka);
    return t;
}

// Goods and purchases written through the program, then loaded as at a new start.
struct Katalog {
    // Declared first, so the directory exists before the databases, whose open() takes no path,
    // and is removed only after they are destroyed.
    WorkDir dir;
    DatabazaTovaru tovary;
    DatabazaNakupov nakupy;
    GoodsBlock blok;
    // Raw pointers, taken from blok or from objects held in vlastne. Anything a test adds to the
    // list must also be put in vlastne, or the pointer outlives its item.
    std::vector<Hudba*> zoznam;
    std::vector<std::unique_ptr<Hudba>> vlastne;

    explicit Katalog(std::initializer_list<Hudba> obsah)
    {
        {
            // The inner scope ends the writing databases before the members open the same files; a
            // file still held would make the second open fail. A failed check here doesn't stop
            // the test, as the ASSERT macros can't be used in a constructor.
            DatabazaTovaru zapis;
            DatabazaNakupov nakupyZapis;
            EXPECT_TRUE(zapis.open() && nakupyZapis.open());
            EXPECT_TRUE(Ok(zapis.Nacitaj()));
            EXPECT_TRUE(Ok(nakupyZapis.Nacitaj()));
            for (Hudba t : obsah)
                EXPECT_TRUE(zapis.UlozNovyTovar(t));
            EXPECT_TRUE(nakupyZapis.UlozNakup(*PrikladNakupu()));
        }
        EXPECT_TRUE(tovary.open() && nakupy.open());
        blok = std::move(Value(tovary.Nacitaj()).records);
        zoznam = blok.Zoznam;
        EXPECT_TRUE(Ok(nakupy.Nacitaj()));
    }

    // Loads the file as a restart would. The fixture's own database has to be closed first to give
    // up its lock, so no test may mark or save through tovary after this call.
    GoodsBlock Znova()
    {
        DatabazaTovaru db;
        tovary.close();
        EXPECT_TRUE(db.open());
        return std::move(Value(db.Nacitaj()).records);
    }
};

TEST(Cleanup, AFileWithoutMarkedRecordsIsRewrittenIdentically)
{
    // An item without an album is never the last record: that is what a torn append looks like.
    Katalog k{Tovar(QStringLiteral("Prvý"), 30), Tovar(QString(), 1080), Tovar(QStringLiteral("Druhý"), -1)};
    const QByteArray predtym = k.dir.read("tovar.dtb");
    const QByteArray nakupy = k.dir.read("nakupy.dtb");
    // The working item is the copy being edited on screen or elsewhere, separate from the list.
    // Here it equals the last item and must come back unchanged, position included.
    Hudba pracovny = *k.zoznam[2];
    ASSERT_TRUE(Ok(k.tovary.Vycisti(k.zoznam, pracovny)));
    EXPECT_EQ(k.dir.read("tovar.dtb"), predtym);
    EXPECT_EQ(k.dir.read("tovar.old"), predtym);
    EXPECT_EQ(k.dir.read("nakupy.dtb"), nakupy);
    EXPECT_FALSE(k.dir.exists("tovar.tmp"));
    OcakavajRovnake(pracovny, *k.zoznam[2]);
}

TEST(Cleanup, AnItemWithoutAnAlbumLastInTheListIsNotTakenForATornAppendLater)
{
    // The item without an album loads, since the record of another item lies behind it; that one
    // is then deleted, and the cleanup makes the item the last of the file.
    Katalog k{Tovar(QString(), 30), Tovar(QStringLiteral("B"), 60)};
    ASSERT_TRUE(k.tovary.OznacZmazany(k.zoznam[1]->PoziciaZaznamu));
    // The list passed in decides what is written: only the item without an album is in it, so that
    // item would end the file.
    const std::vector<Hudba*> zoznam{k.zoznam[0]};
    const QByteArray zaznam = ZaznamTovaru(*zoznam[0]);
    Hudba pracovny;
    ASSERT_TRUE(Ok(k.tovary.Vycisti(zoznam, pracovny)));

    // A marked record with empty texts and zero numbers keeps the item from being the last record.
    QByteArray zmazany(42, 0);
    zmazany[0] = 38;
    zmazany = markedDeleted(zmazany, 0);
    EXPECT_EQ(k.dir.read("tovar.dtb"), "TOVAR" + zaznam + zmazany);
    const GoodsBlock znova = k.Znova();
    ASSERT_EQ(znova.size(), 1u);
    EXPECT_EQ(ZaznamTovaru(*znova[0]), zaznam);
    EXPECT_EQ(znova[0]->PoziciaZaznamu, 5u);

    // A second load of the same file checks that it is also not reported as damaged, which a torn
    // last record would be.
    DatabazaTovaru db;
    ASSERT_TRUE(db.open());
    EXPECT_FALSE(Value(db.Nacitaj()).damage);
}

TEST(Cleanup, MarkedRecordsAreDroppedAndPositionsFollow)
{
    Katalog k{Tovar(QStringLiteral("A"), 30), Tovar(QStringLiteral("B"), 60), Tovar(QStringLiteral("CC"), 90),
              Tovar(QStringLiteral("D"), 7)};
    // B is deleted, CC is being edited, and its old record was marked by an earlier change.
    ASSERT_TRUE(k.tovary.OznacZmazany(k.zoznam[1]->PoziciaZaznamu));
    // The list is now A, CC, D, so index 1 means CC from here on.
    k.zoznam.erase(k.zoznam.begin() + 1);
    Hudba zmena = *k.zoznam[1];
    zmena.NastavStavNaSklade(2);
    auto nova = Value(k.tovary.UlozZmenenyTovar(zmena));
    ASSERT_TRUE(nova);
    k.zoznam.erase(k.zoznam.begin() + 1);
    // The pointer has to be taken before the move empties nova. Moving the unique_ptr doesn't move
    // the item, so the pointer in the list stays valid.
    k.zoznam.push_back(nova.get());
    k.vlastne.push_back(std::move(nova));

    const QByteArray predtym = k.dir.read("tovar.dtb");
    const QByteArray nakupy = k.dir.read("nakupy.dtb");
    Hudba pracovny = *k.zoznam[2];
    // A change not yet saved: the cleanup must write the list's version of the item and leave this
    // text in the working copy.
    pracovny.NastavInterpreta(QStringLiteral("rozpísaný"));
    const Hudba ocakavanyPracovny = pracovny;

    ASSERT_TRUE(Ok(k.tovary.Vycisti(k.zoznam, pracovny)));
    const QByteArray po = k.dir.read("tovar.dtb");
    // Two records go: B with 47 bytes and the old version of CC with 48, which UlozZmenenyTovar
    // marked when it appended the new one.
    EXPECT_EQ(po.size(), predtym.size() - 47 - 48);
    EXPECT_EQ(k.dir.read("tovar.old"), predtym);
    EXPECT_EQ(k.dir.read("nakupy.dtb"), nakupy);
    EXPECT_EQ(k.zoznam[0]->PoziciaZaznamu, 5u);
    // The new file follows the order of the list: A at 5, D at 5 + 47 = 52, and the changed CC at
    // 52 + 47 = 99.
    EXPECT_EQ(k.zoznam[1]->PoziciaZaznamu, 5u + 47);
    EXPECT_EQ(k.zoznam[2]->PoziciaZaznamu, 5u + 47 + 47);
    // The edit in progress keeps everything but follows its record.
    EXPECT_EQ(pracovny.PoziciaZaznamu, k.zoznam[2]->PoziciaZaznamu);
    // Positions are made equal so that the comparison covers the remaining content alone; the true
    // position is set again before the save, which uses it to find the record to mark.
    pracovny.PoziciaZaznamu = ocakavanyPracovny.PoziciaZaznamu;
    OcakavajRovnake(pracovny, ocakavanyPracovny);

    // Saving the edit afterwards marks the record in the new file and appends the new version.
    pracovny.PoziciaZaznamu = k.zoznam[2]->PoziciaZaznamu;
    ASSERT_TRUE(k.tovary.UlozZmenenyTovar(pracovny));
    EXPECT_EQ(k.dir.read("tovar.dtb"),
              markedDeleted(po, k.zoznam[2]->PoziciaZaznamu) + ZaznamTovaru(pracovny));

    // Deleting after a cleanup marks one byte of the new file; a restart lists the rest.
    const QByteArray predZmazanim = k.dir.read("tovar.dtb");
    ASSERT_TRUE(k.tovary.OznacZmazany(k.zoznam[0]->PoziciaZaznamu));
    // A lies at 5, so its mark is byte 5 + 4 = 9, and no other byte may differ.
    EXPECT_TRUE(LisiSaLenBajtom(predZmazanim, k.dir.read("tovar.dtb"), 9, char(0xFF)));
    const auto znova = k.Znova();
    // Four records are in the file but two are marked, A and the version replaced by the save,
    // which leaves D and the edited item.
    ASSERT_EQ(znova.size(), 2u);
    EXPECT_EQ(znova[0]->DajAlbum(), QStringLiteral("D"));
    EXPECT_EQ(znova[1]->DajInterpreta(), QStringLiteral("rozpísaný"));
}

TEST(Cleanup, AnEmptyCatalogueAndASecondRun)
{
    Katalog k{Tovar(QStringLiteral("A"), 30)};
    const QByteArray prvy = k.dir.read("tovar.dtb");
    // With nothing listed only the five-byte header is written, even though the record of A was
    // not marked in the old file.
    std::vector<Hudba*> prazdny;
    Hudba pracovny;
    ASSERT_TRUE(k.tovary.Vycisti(prazdny, pracovny));
    EXPECT_EQ(k.dir.read("tovar.dtb"), "TOVAR");
    EXPECT_EQ(k.dir.read("tovar.old"), prvy);
    ASSERT_TRUE(k.tovary.Vycisti(prazdny, pracovny));
    // The backup holds one generation: the second run replaces the full file with the header-only
    // one left by the first.
    EXPECT_EQ(k.dir.read("tovar.old"), "TOVAR");
}

TEST(Cleanup, ALargeCatalogueIsWrittenInPiecesWithProgress)
{
    // Some megabytes of records, every other one deleted: the new file spans several pieces.
    WorkDir dir;
    QByteArray subor = "TOVAR";
    QByteArray ocakavany = "TOVAR";
    std::vector<std::uint32_t> pozicie;
    // Odd items are kept, 30000 in all. Each one's expected position is the size of the expected
    // file before its record is added, so the first gets 5.
    for (int i = 0; i < 60000; ++i) {
        Hudba t = PrikladTovaru();
        t.NastavAlbum(QStringLiteral("Album č. %1").arg(i));
        QByteArray zaznam = ZaznamTovaru(t);
        if (i % 2 == 1) {
            pozicie.push_back(std::uint32_t(ocakavany.size()));
            ocakavany += zaznam;
        } else {
            // Marks the record inside its own bytes, before it joins the file, so no position has
            // to be added to the 4.
            zaznam[4] = char(0xFF);
        }
        subor += zaznam;
    }
    dir.write("tovar.dtb", subor);
    DatabazaTovaru db;
    ASSERT_TRUE(db.open());
    auto zoznam = Value(db.Nacitaj()).records;
    ASSERT_EQ(zoznam.size(), pozicie.size());
    Hudba pracovny = *zoznam.back();

    std::vector<std::pair<std::uint64_t, std::uint64_t>> hlasenia;
    // Collects each progress call as a pair of items done and items in total, checked once the
    // cleanup is over.
    ASSERT_TRUE(Ok(db.Vycisti(zoznam, pracovny, [&](std::uint64_t hotovo, std::uint64_t celkom) {
        hlasenia.emplace_back(hotovo, celkom);
    })));
    EXPECT_EQ(dir.read("tovar.dtb"), ocakavany);
    EXPECT_EQ(dir.read("tovar.old"), subor);
    for (std::size_t i = 0; i < zoznam.size(); ++i)
        ASSERT_EQ(zoznam[i]->PoziciaZaznamu, pozicie[i]) << i;
    EXPECT_EQ(pracovny.PoziciaZaznamu, pozicie.back());

    // More than two reports prove that there are some between the start and the end. They must
    // begin at 0, grow strictly and finish at the full count, with the total the same in each.
    ASSERT_GT(hlasenia.size(), 2u);
    EXPECT_EQ(hlasenia.front().first, 0u);
    for (std::size_t i = 0; i < hlasenia.size(); ++i) {
        EXPECT_EQ(hlasenia[i].second, zoznam.size());
        if (i > 0) {
            EXPECT_GT(hlasenia[i].first, hlasenia[i - 1].first);
        }
    }
    EXPECT_EQ(hlasenia.back().first, zoznam.size());
}

TEST(Cleanup, AWarrantyOutsideTheTableIsWrittenAsTheItemHoldsIt)
{
    WorkDir dir;
    QByteArray zaznam = ZaznamPrikladuTovaru();
    zaznam[32] = 10; // 10 days loads as 7
    dir.write("tovar.dtb", "TOVAR" + zaznam);
    DatabazaTovaru db;
    ASSERT_TRUE(db.open());
    auto nacitanie = Value(db.Nacitaj());
    Hudba pracovny;
    ASSERT_TRUE(db.Vycisti(nacitanie.records.Zoznam, pracovny));
    // The cleanup writes from the loaded item and doesn't copy the old bytes, so the 10 on disk
    // becomes the 7 held in memory; the rest of the record stays the same.
    zaznam[32] = 7;
    EXPECT_EQ(dir.read("tovar.dtb"), "TOVAR" + zaznam);
}

TEST(Cleanup, TheNewFileIsLockedAgainstASecondCopy)
{
    Katalog k{Tovar(QStringLiteral("A"), 30)};
    Hudba pracovny;
    ASSERT_TRUE(k.tovary.Vycisti(k.zoznam, pracovny));
    // A second database object stands in for a second running program. The lock must have passed
    // to the new file, since the one locked at the start now has another name.
    DatabazaTovaru druha;
    EXPECT_FALSE(druha.open());
    // The previous file, now "tovar.old", is no longer held.
    platform::LockedFile zaloha;
    EXPECT_TRUE(zaloha.open(k.dir.path("tovar.old")));
}

// Every name in the data directory, links that lead nowhere included.
std::string Obsah(const WorkDir& dir)
{
    return dir.entries().join(QLatin1Char(' ')).toStdString();
}

// Reads a file outside the data directory. The marker text keeps a missing file apart from an
// empty one, so a file created through a dangling link shows up as a change.
QByteArray Citaj(const QString& cesta)
{
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Something already lying in the data directory under a name the cleanup could be tempted to use.
struct CudziSubor {
    const char* nazov;
    const char* meno;
    // Puts it in place; `mimo` is a file outside the data directory.
    std::function<void(const WorkDir&, const QString& mimo)> priprav;
    // Whether it is still exactly as it was put in place.
    std::function<bool(const WorkDir&, const QString& mimo)> nezmeneny;
};

TEST(Cleanup, NothingLyingInTheDirectoryIsFollowedOrOverwritten)
{
    // Builds the preparing step for a given name. The lambda keeps only the pointer, so the name
    // has to be a string literal. A failed ASSERT leaves the lambda alone, not the test around it.
    const auto odkaz = [](const char* meno) {
        return [meno](const WorkDir& dir, const QString& mimo) {
            ASSERT_TRUE(QFile::link(mimo, dir.path(meno)));
        };
    };
    // Checks that the link itself is still there with the same target; what the target contains is
    // compared separately in the loop.
    const auto odkazNezmeneny = [](const char* meno) {
        return [meno](const WorkDir& dir, const QString& mimo) {
            return QFileInfo(dir.path(meno)).isSymLink() && QFileInfo(dir.path(meno)).symLinkTarget() == mimo;
        };
    };
    const CudziSubor pripady[] = {
        {"LinkToAFileElsewhere", "tovar.tmp", odkaz("tovar.tmp"), odkazNezmeneny("tovar.tmp")},
        {"LinkToNowhere", "tovar.tmp",
         [](const WorkDir& dir, const QString& mimo) {
             // The target is removed first, so the link dangles. Writing through it would create
             // the target, which the check for this case would notice.
             QFile::remove(mimo);
             ASSERT_TRUE(QFile::link(mimo, dir.path("tovar.tmp")));
         },
         [](const WorkDir& dir, const QString& mimo) {
             return !QFileInfo::exists(mimo) && QFileInfo(dir.path("tovar.tmp")).isSymLink();
         }},
        {"AFile", "tovar.tmp",
         [](const WorkDir& dir, const QString&) { dir.write("tovar.tmp", "rozpísaný"); },
         [](const WorkDir& dir, const QString&) {
             return QFileInfo(dir.path("tovar.tmp")).isFile() && dir.read("tovar.tmp") == "rozpísaný";
         }},
        {"ADirectory", "tovar.tmp",
         [](const WorkDir& dir, const QString&) { ASSERT_TRUE(QDir(dir.path("tovar.tmp")).mkpath("x")); },
         [](const WorkDir& dir, const QString&) { return QFileInfo(dir.path("tovar.tmp/x")).isDir(); }},
        // The backup name is taken over, never written through.
        {"BackupLinkToAFileElsewhere", "tovar.old", odkaz("tovar.old"),
         [](const WorkDir& dir, const QString&) {
             // isFile() follows links and would be true for a link to a file as well, so the
             // second condition is needed to prove that the link was replaced by a real file.
             return QFileInfo(dir.path("tovar.old")).isFile() &&
                    !QFileInfo(dir.path("tovar.old")).isSymLink();
         }},
    };
    for (const CudziSubor& p : pripady) {
        SCOPED_TRACE(p.nazov);
        QTemporaryDir inde;
        const QString mimo = QDir(inde.path()).filePath("cudzi.dtb");
        {
            QFile f(mimo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("cudzí obsah") > 0);
        }
        Katalog k{Tovar(QStringLiteral("A"), 30), Tovar(QStringLiteral("B"), 30)};
        ASSERT_TRUE(k.tovary.OznacZmazany(k.zoznam[0]->PoziciaZaznamu));
        k.zoznam.erase(k.zoznam.begin());
        // Runs after the catalogue is built, as it needs the data directory, and before the
        // outside file is read for comparison, as one case deletes that file.
        p.priprav(k.dir, mimo);
        const QByteArray predtym = k.dir.read("tovar.dtb");
        const QByteArray mimoPredtym = Citaj(mimo);
        Hudba pracovny = *k.zoznam[0];

        ASSERT_TRUE(Ok(k.tovary.Vycisti(k.zoznam, pracovny)));
        EXPECT_EQ(Citaj(mimo), mimoPredtym);
        EXPECT_TRUE(p.nezmeneny(k.dir, mimo));
        EXPECT_EQ(k.dir.read("tovar.dtb"), "TOVAR" + ZaznamTovaru(*k.zoznam[0]));
        EXPECT_EQ(k.dir.read("tovar.old"), predtym);
        // When "tovar.tmp" is occupied it must still be listed, and no other temporary name may
        // remain. QByteArray compares the text; two plain char pointers would compare addresses.
        EXPECT_EQ(Obsah(k.dir), QByteArray(p.meno) == "tovar.old"
                                    ? "nakupy.dtb tovar.dtb tovar.old"
                                    : "nakupy.dtb tovar.dtb tovar.old tovar.tmp");
    }
}

struct ZlyhanieKroku {
    const char* nazov;
    // Which step of the file layer fails, and with what; called for every step.
    std::function<int(FailingFileSystem::Step, const QString&)> zlyhanie;
    // An item that cannot be written at all fails the cleanup before any step does.
    bool nezapisatelnyTovar = false;
};

// Returns the error code for the step that is to fail and 0 for the others, which lets them
// proceed.
int Pri(FailingFileSystem::Step krok, FailingFileSystem::Step hladany, int chyba)
{
    return krok == hladany ? chyba : 0;
}

// A rename to `meno` fails.
std::function<int(FailingFileSystem::Step, const QString&)> PremenovanieNa(const char* meno)
{
    // Compares just the last part of the path, so the case works wherever the scratch directory
    // lies. Renames to other names go through, which separates the new file taking its name from
    // the old one becoming the backup.
    return [meno](FailingFileSystem::Step krok, const QString& cesta) {
        return krok == FailingFileSystem::Step::Rename && QFileInfo(cesta).fileName() == QLatin1String(meno)
                   ? EIO
                   : 0;
    };
}

TEST(Cleanup, AFailingStepLeavesTheFileInUseTheBackupAndNoStrayFile)
{
    using Step = FailingFileSystem::Step;
    const ZlyhanieKroku pripady[] = {
        {"CreatingTheNewFile", [](Step k, const QString&) { return Pri(k, Step::Open, EIO); }},
        {"WritingTheNewFile", [](Step k, const QString&) { return Pri(k, Step::Write, ENOSPC); }},
        {"FlushingTheNewFile", [](Step k, const QString&) { return Pri(k, Step::Flush, EIO); }},
        {"KeepingThePreviousFile", [](Step k, const QString&) { return Pri(k, Step::Link, EIO); }},
        {"TheNewFileTakingTheName", PremenovanieNa("tovar.dtb")},
        {"ThePreviousFileBecomingTheBackup", PremenovanieNa("tovar.old")},
        {"AnItemThatCannotBeStored", {}, true},
    };
    for (const ZlyhanieKroku& p : pripady) {
        SCOPED_TRACE(p.nazov);
        Katalog k{Tovar(QStringLiteral("A"), 30), Tovar(QStringLiteral("B"), 30)};
        ASSERT_TRUE(k.tovary.OznacZmazany(k.zoznam[0]->PoziciaZaznamu));
        k.zoznam.erase(k.zoznam.begin());
        if (p.nezapisatelnyTovar) {
            // A Cyrillic letter makes the item impossible to store, unlike the Slovak letters used
            // elsewhere. It comes second in the list, after an item that can be written.
            auto cudzi = std::make_unique<Hudba>(Tovar(QStringLiteral("Д"), 30));
            k.zoznam.push_back(cudzi.get());
            k.vlastne.push_back(std::move(cudzi));
        }
        // An older backup with its own text, so that a failed cleanup which replaced or removed it
        // can be told from one that left it alone.
        k.dir.write("tovar.old", "TOVAR predošlá záloha");
        const QByteArray predtym = k.dir.read("tovar.dtb");
        Hudba pracovny = *k.zoznam[0];

        {
            // The failures last for this block only; the deletion further down must reach the disk
            // normally.
            FailingFileSystem zlyhania(p.zlyhanie);
            const Result<> vycistenie = k.tovary.Vycisti(k.zoznam, pracovny);
            EXPECT_FALSE(vycistenie);
            EXPECT_FALSE(vycistenie.error().isEmpty());
        }
        EXPECT_EQ(k.dir.read("tovar.dtb"), predtym);
        EXPECT_EQ(k.dir.read("tovar.old"), "TOVAR predošlá záloha");
        EXPECT_EQ(Obsah(k.dir), "nakupy.dtb tovar.dtb tovar.old");
        // B is still behind A in the old file, at 5 + 47 = 52. Positions moved before the cleanup
        // succeeded would make the next deletion mark a wrong byte.
        EXPECT_EQ(k.zoznam[0]->PoziciaZaznamu, 52u);
        EXPECT_EQ(pracovny.PoziciaZaznamu, 52u);

        // The previous file is still the one in use: locked, and written to alone.
        DatabazaTovaru druha;
        EXPECT_FALSE(druha.open());
        ASSERT_TRUE(Ok(k.tovary.OznacZmazany(52)));
        // The mark of the record at 52 is byte 52 + 4 = 56. Finding it in "tovar.dtb" shows that
        // the database still writes to the file under that name.
        EXPECT_EQ(k.dir.read("tovar.dtb")[56], char(0xFF));
        EXPECT_EQ(k.dir.read("tovar.old"), "TOVAR predošlá záloha");
    }
}

TEST(Cleanup, ASystemReasonReachesTheMessage)
{
    Katalog k{Tovar(QStringLiteral("A"), 30)};
    Hudba pracovny;
    FailingFileSystem plnyDisk([](FailingFileSystem::Step k, const QString&) {
        return Pri(k, FailingFileSystem::Step::Write, ENOSPC);
    });
    const Result<> vycistenie = k.tovary.Vycisti(k.zoznam, pracovny);
    EXPECT_FALSE(vycistenie);
    // The message must contain the system's own text for a full disk, not merely say that the
    // cleanup failed.
    EXPECT_TRUE(vycistenie.error().contains(platform::systemErrorText(ENOSPC)))
        << vycistenie.error().toStdString();
}

TEST(Cleanup, WhenTheBackupCanNeitherBeKeptNorUndoneTheNewFileStaysInUse)
{
    Katalog k{Tovar(QStringLiteral("A"), 30), Tovar(QStringLiteral("B"), 30)};
    ASSERT_TRUE(k.tovary.OznacZmazany(k.zoznam[0]->PoziciaZaznamu));
    k.zoznam.erase(k.zoznam.begin());
    k.dir.write("tovar.old", "TOVAR predošlá záloha");
    Hudba pracovny = *k.zoznam[0];
    int premenovaniaNaDatabazu = 0;
    {
        // The new file takes the name; then neither the backup name nor the way back works.
        FailingFileSystem zlyhania([&](FailingFileSystem::Step krok, const QString& cesta) {
            if (krok != FailingFileSystem::Step::Rename)
                return 0;
            // The first rename to "tovar.dtb" puts the new file in place and succeeds; a second
            // would be the attempt to put the previous one back, and that fails.
            if (QFileInfo(cesta).fileName() == "tovar.dtb")
                return ++premenovaniaNaDatabazu > 1 ? EIO : 0;
            return QFileInfo(cesta).fileName() == "tovar.old" ? EIO : 0;
        });
        // Success is reported although the backup was not renewed: the new file is complete and
        // has the name, so list and positions must follow it.
        ASSERT_TRUE(Ok(k.tovary.Vycisti(k.zoznam, pracovny)));
    }
    EXPECT_EQ(k.dir.read("tovar.dtb"), "TOVAR" + ZaznamTovaru(*k.zoznam[0]));
    EXPECT_EQ(k.dir.read("tovar.old"), "TOVAR predošlá záloha");
    EXPECT_EQ(Obsah(k.dir), "nakupy.dtb tovar.dtb tovar.old");
    EXPECT_EQ(k.zoznam[0]->PoziciaZaznamu, 5u);
    EXPECT_EQ(pracovny.PoziciaZaznamu, 5u);
    ASSERT_TRUE(k.tovary.OznacZmazany(5));
    // B now starts at 5, so byte 9 changes. Had the database kept the previous file open, the mark
    // would be missing here.
    EXPECT_EQ(k.dir.read("tovar.dtb")[9], char(0xFF));
    EXPECT_EQ(k.dir.read("tovar.old"), "TOVAR predošlá záloha");
}

TEST(Cleanup, WithoutSecondNamesThePreviousFileIsKeptAsACopy)
{
    // A file system without hard links: the backup is a copy, and should it fail to take the
    // backup's name, the previous file has no name to go back to, so the new one stays in use.
    const auto bezOdkazov = [](FailingFileSystem::Step krok, const QString&) {
        return krok == FailingFileSystem::Step::Link ? EXDEV : 0;
    };
    // Refuses hard links and also the rename that would turn the finished copy into the backup;
    // other renames succeed.
    const auto aniZalohu = [](FailingFileSystem::Step krok, const QString& cesta) {
        if (krok == FailingFileSystem::Step::Link)
            return EXDEV;
        return krok == FailingFileSystem::Step::Rename && QFileInfo(cesta).fileName() == "tovar.old" ? EIO
                                                                                                     : 0;
    };
    const std::pair<const char*, std::function<int(FailingFileSystem::Step, const QString&)>> pripady[] = {
        {"Copied", bezOdkazov}, {"CopiedButNotRenamed", aniZalohu}};
    for (const auto& [nazov, zlyhanie] : pripady) {
        SCOPED_TRACE(nazov);
        Katalog k{Tovar(QStringLiteral("A"), 30), Tovar(QStringLiteral("B"), 30)};
        ASSERT_TRUE(k.tovary.OznacZmazany(k.zoznam[0]->PoziciaZaznamu));
        k.zoznam.erase(k.zoznam.begin());
        k.dir.write("tovar.old", "TOVAR predošlá záloha");
        const QByteArray predtym = k.dir.read("tovar.dtb");
        Hudba pracovny = *k.zoznam[0];
        {
            FailingFileSystem zlyhania(zlyhanie);
            ASSERT_TRUE(Ok(k.tovary.Vycisti(k.zoznam, pracovny)));
        }
        const bool skopirovany = QByteArray(nazov) == "Copied";
        // In the first case the backup is the file as it was before the cleanup; in the second the
        // older backup stays. Both end with the new file in use and no temporary copy left.
        EXPECT_EQ(k.dir.read("tovar.old"), skopirovany ? predtym : QByteArray("TOVAR predošlá záloha"));
        EXPECT_EQ(k.dir.read("tovar.dtb"), "TOVAR" + ZaznamTovaru(*k.zoznam[0]));
        EXPECT_EQ(Obsah(k.dir), "nakupy.dtb tovar.dtb tovar.old");
        EXPECT_EQ(pracovny.PoziciaZaznamu, 5u);
        // Read before the deletion, to prove that marking a record changes "tovar.dtb" alone and
        // the backup is not the same file under a second name.
        const QByteArray zaloha = k.dir.read("tovar.old");
        ASSERT_TRUE(k.tovary.OznacZmazany(5));
        EXPECT_EQ(k.dir.read("tovar.dtb")[9], char(0xFF));
        EXPECT_EQ(k.dir.read("tovar.old"), zaloha);
    }
}

TEST(Cleanup, ADirectoryInPlaceOfTheBackupLeavesThePreviousFileInUse)
{
    Katalog k{Tovar(QStringLiteral("A"), 30), Tovar(QStringLiteral("B"), 30)};
    ASSERT_TRUE(k.tovary.OznacZmazany(k.zoznam[0]->PoziciaZaznamu));
    k.zoznam.erase(k.zoznam.begin());
    // The subdirectory keeps the directory from being empty, and a file can't be renamed over it.
    // The failure is thus a real one from the file system, without injected errors.
    ASSERT_TRUE(QDir(k.dir.path("tovar.old")).mkpath(QStringLiteral("x")));
    const QByteArray predtym = k.dir.read("tovar.dtb");
    Hudba pracovny = *k.zoznam[0];

    const Result<> vycistenie = k.tovary.Vycisti(k.zoznam, pracovny);
    EXPECT_FALSE(vycistenie);
    EXPECT_FALSE(vycistenie.error().isEmpty());
    // By the time the backup name turns out to be unusable the new file may already have the main
    // name, so the old content, the old positions and a clean directory all have to be checked.
    EXPECT_EQ(k.dir.read("tovar.dtb"), predtym);
    EXPECT_EQ(k.zoznam[0]->PoziciaZaznamu, 52u);
    EXPECT_EQ(pracovny.PoziciaZaznamu, 52u);
    EXPECT_TRUE(QFileInfo(k.dir.path("tovar.old/x")).isDir());
    EXPECT_EQ(Obsah(k.dir), "nakupy.dtb tovar.dtb tovar.old");

    // The previous file is still open, locked and written to.
    DatabazaTovaru druha;
    // A refused second open shows that the lock is held, and byte 52 + 4 = 56 shows that writes
    // still go to the previous file.
    EXPECT_FALSE(druha.open());
    ASSERT_TRUE(k.tovary.OznacZmazany(52));
    EXPECT_EQ(k.dir.read("tovar.dtb")[56], char(0xFF));
}

} // namespace
