#include "FailingFileSystem.h"
#include "ResultCheck.h"
#include "Samples.h"
#include "WorkDir.h"
#include "platform/LockedFile.h"
#include "storage/BackupRestore.h"
#include "storage/DataFolder.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

using platform::LockedFile;

// The entries of a folder of the test, in one line a failure shows readably.
std::string Obsah(const WorkDir& dir, const QString& priecinok = QStringLiteral("."))
{
    return dir.entries(priecinok).join(QLatin1Char(' ')).toStdString();
}

std::string Zoznam(const QStringList& mena)
{
    return mena.join(QLatin1Char(' ')).toStdString();
}

const QByteArray Tovar1 = ZaznamPrikladuTovaru();
const QByteArray Nakup1 = ZaznamPrikladuNakupu();
// The databases now, and a backup of another day.
const QByteArray TovarTeraz = "TOVAR" + Tovar1 + Tovar1;
const QByteArray NakupyTeraz = "NAKUP" + Nakup1;
const QByteArray TovarZaloha = "TOVAR" + Tovar1;
const QByteArray NakupyZaloha = "NAKUP" + Nakup1 + Nakup1;
const QString Znacka = QStringLiteral("pred-obnovou-2024-05-15-1300");
const QString PonechanyTovar = QStringLiteral("tovar-pred-obnovou-2024-05-15-1300.dtb");
const QString PonechaneNakupy = QStringLiteral("nakupy-pred-obnovou-2024-05-15-1300.dtb");
const QString Zaloha = QStringLiteral("zaloha/tovar-2024-05-01-1200.dtb");

// The databases of now, and the backup in the folder "zaloha"; nothing else.
void Priprav(const WorkDir& dir)
{
    for (const QString& nazov : dir.entries()) {
        if (QFileInfo(dir.path(nazov)).isDir() && !QFileInfo(dir.path(nazov)).isSymLink())
            QDir(dir.path(nazov)).removeRecursively();
        else
            QFile::remove(dir.path(nazov));
    }
    dir.write("tovar.dtb", TovarTeraz);
    dir.write("nakupy.dtb", NakupyTeraz);
    ASSERT_TRUE(QDir(dir.path(".")).mkdir("zaloha"));
    dir.write(Zaloha, TovarZaloha);
    dir.write("zaloha/nakupy-2024-05-01-1200.dtb", NakupyZaloha);
}

// The program's start: both databases opened and locked, put in order, loaded.
struct Start {
    DatabazaTovaru tovary;
    DatabazaNakupov nakupy;
    Result<QString> oznam = Failure{QStringLiteral("neotvorené")};
    bool nacitane = false;

    explicit Start(const QString& adresar) : tovary(adresar), nakupy(adresar)
    {
        if (!tovary.open() || !nakupy.open())
            return;
        oznam = DataFolder::putInOrder(tovary, nakupy);
        if (!oznam)
            return;
        const Result<Loaded<GoodsBlock>> t = tovary.Nacitaj();
        const Result<Loaded<PurchaseBlock>> n = nakupy.Nacitaj();
        nacitane = t && n && !t->damage && !n->damage && !t->newFile && !n->newFile;
    }
};

// What a start after a restore that was ended at any moment finds: one pair, the backup's or the
// one before, told which, and nothing of the restore beside them but the kept pair. Only a
// restore that had made its last change (`dokoncena`) leaves nothing to tell.
void OcakavajJedenPar(const WorkDir& dir, const QString& oznam, bool dokoncena)
{
    const bool zoZalohy = dir.read("tovar.dtb") == TovarZaloha;
    if (zoZalohy) {
        EXPECT_TRUE(dir.read("nakupy.dtb") == NakupyZaloha)
            << "a mixed pair: the backup's goods, other purchases";
        EXPECT_EQ(dir.read(PonechanyTovar), TovarTeraz);
        EXPECT_EQ(dir.read(PonechaneNakupy), NakupyTeraz);
        EXPECT_EQ(Obsah(dir), Zoznam({PonechaneNakupy, "nakupy.dtb", PonechanyTovar, "tovar.dtb", "zaloha"}));
        if (!dokoncena) {
            EXPECT_TRUE(oznam.contains(QStringLiteral("databázy sú zo zálohy"))) << oznam.toStdString();
        }
    } else {
        EXPECT_EQ(dir.read("tovar.dtb"), TovarTeraz);
        EXPECT_TRUE(dir.read("nakupy.dtb") == NakupyTeraz)
            << "a mixed pair: the goods before, other purchases";
        EXPECT_EQ(Obsah(dir), Zoznam({"nakupy.dtb", "tovar.dtb", "zaloha"}));
        EXPECT_FALSE(dokoncena);
        // Only a restore that never got to make anything leaves nothing to tell.
        if (!oznam.isEmpty()) {
            EXPECT_TRUE(oznam.contains(QStringLiteral("databázy sú také, ako boli"))) << oznam.toStdString();
        }
    }
    EXPECT_EQ(dir.read(Zaloha), TovarZaloha);
}

TEST(Restore, AKillAtAnyFileStepLeavesOnePairThatTheNextStartNames)
{
    WorkDir dir;
    int zabite = 0;
    // Kills after which the backup's pair was found without a word.
    int ticho = 0;
    for (int krok = 1;; ++krok) {
        SCOPED_TRACE(krok);
        Priprav(dir);
        const Zabitie beh =
            ZabiPriKroku(krok, dir.path("."), {QStringLiteral("obnova"), dir.path(Zaloha), Znacka});
        ASSERT_TRUE(beh.zabity || beh.kod == 0) << beh.vystup.toStdString();
        {
            Start start(dir.path("."));
            ASSERT_TRUE(Ok(start.oznam));
            EXPECT_TRUE(start.nacitane);
            // A kill after the journal is gone, in the syncs that close the restore, finds it done.
            const bool bezStopy =
                beh.zabity && start.oznam->isEmpty() && dir.read("tovar.dtb") == TovarZaloha;
            ticho += bezStopy;
            OcakavajJedenPar(dir, *start.oznam, !beh.zabity || bezStopy);
            // The files are the program's: locked against a second copy, and written where they end.
            DatabazaTovaru druha(dir.path("."));
            EXPECT_FALSE(druha.open());
            Hudba novy = PrikladTovaru();
            EXPECT_TRUE(Ok(start.tovary.UlozNovyTovar(novy)));
        }
        // A second start finds nothing more to do.
        {
            Start znova(dir.path("."));
            ASSERT_TRUE(Ok(znova.oznam));
            EXPECT_EQ(*znova.oznam, QString());
        }
        if (!beh.zabity)
            break;
        ++zabite;
        ASSERT_LT(krok, 1000) << "the restore never ends";
    }
    // The restore has steps enough to be killed between all of them.
    EXPECT_GT(zabite, 20);
    EXPECT_LE(ticho, 2);
}

// Killed at every step, the cleanup is finished or undone at the next start: "tovar.dtb" is the
// file before or after it, "tovar.old" the one before the last cleanup that took place, and
// nothing of the attempt is left.
TEST(Cleanup, AKillAtAnyFileStepIsFinishedOrUndoneAtTheNextStart)
{
    WorkDir dir;
    const QByteArray predtym = "TOVAR" + markedDeleted(Tovar1, 0) + Tovar1;
    const QByteArray vycistena = "TOVAR" + Tovar1;
    const QByteArray starsi = "TOVAR";
    for (int krok = 1;; ++krok) {
        SCOPED_TRACE(krok);
        for (const QString& nazov : dir.entries())
            QFile::remove(dir.path(nazov));
        dir.write("tovar.dtb", predtym);
        dir.write("tovar.old", starsi);
        dir.write("nakupy.dtb", NakupyTeraz);
        const Zabitie beh = ZabiPriKroku(krok, dir.path("."), {QStringLiteral("vycistenie")});
        ASSERT_TRUE(beh.zabity || beh.kod == 0) << beh.vystup.toStdString();
        {
            Start start(dir.path("."));
            ASSERT_TRUE(Ok(start.oznam));
            EXPECT_TRUE(start.nacitane);
        }
        const QByteArray tovar = dir.read("tovar.dtb");
        EXPECT_TRUE(tovar == predtym || tovar == vycistena);
        EXPECT_EQ(dir.read("tovar.old"), tovar == vycistena ? predtym : starsi);
        EXPECT_EQ(Obsah(dir), Zoznam({"nakupy.dtb", "tovar.dtb", "tovar.old"}));
        if (!beh.zabity) {
            EXPECT_EQ(tovar, vycistena);
            break;
        }
        ASSERT_LT(krok, 1000) << "the cleanup never ends";
    }
}

// A second copy of the program started at any moment of a restore is refused: both names are
// locked all along, the files kept aside and the backup's copies taking their place alike.
TEST(Restore, NoSecondCopyGetsInAtAnyStep)
{
    WorkDir dir;
    Priprav(dir);
    Start start(dir.path("."));
    ASSERT_TRUE(start.nacitane);
    int pokusy = 0;
    int prijate = 0;
    QString vysledky;
    FailingFileSystem pozorovatel([&](FailingFileSystem::Step, const QString&) {
        QProcess druha;
        druha.start(QStringLiteral(DRUHA_KOPIA), {dir.path(".")});
        druha.waitForFinished(30000);
        ++pokusy;
        if (druha.exitCode() != 1) {
            ++prijate;
            vysledky += QStringLiteral(" %1").arg(pokusy);
        }
        return 0;
    });
    BackupRestore obnova(start.tovary, start.nakupy);
    ASSERT_TRUE(Ok(obnova.prepare(dir.path(Zaloha), dir.path("zaloha/nakupy-2024-05-01-1200.dtb"))));
    ASSERT_TRUE(Ok(obnova.replace(Znacka)));
    EXPECT_GT(pokusy, 10);
    EXPECT_EQ(prijate, 0) << "let in before the steps" << vysledky.toStdString();
    EXPECT_EQ(dir.read("tovar.dtb"), TovarZaloha);
    EXPECT_EQ(dir.read("nakupy.dtb"), NakupyZaloha);
}

// A step that fails (not a kill: the program goes on) leaves the databases as they were and no
// file of the attempt, and says so; or, where not even the previous state can be put back, the
// program must end and the next start puts things in order and says how.
TEST(Restore, AFailedStepLeavesTheDatabasesAsTheyWereAndNoStrayFile)
{
    WorkDir dir;
    for (int krok = 1;; ++krok) {
        SCOPED_TRACE(krok);
        Priprav(dir);
        bool skoncila = false;
        {
            Start start(dir.path("."));
            ASSERT_TRUE(start.nacitane);
            int kroky = 0;
            FailingFileSystem chyby(
                [&](FailingFileSystem::Step, const QString&) { return ++kroky == krok ? EIO : 0; });
            BackupRestore obnova(start.tovary, start.nakupy);
            Result<> vysledok =
                obnova.prepare(dir.path(Zaloha), dir.path("zaloha/nakupy-2024-05-01-1200.dtb"));
            if (vysledok)
                vysledok = obnova.replace(Znacka);
            skoncila = kroky < krok;
            if (vysledok) {
                EXPECT_EQ(dir.read("tovar.dtb"), TovarZaloha);
                EXPECT_EQ(dir.read("nakupy.dtb"), NakupyZaloha);
            } else if (!obnova.failedForGood()) {
                EXPECT_TRUE(vysledok.error().endsWith(QStringLiteral("Databázy zostali tak, ako boli.")) ||
                            vysledok.error().contains(QStringLiteral("chyba vstupu alebo výstupu")))
                    << vysledok.error().toStdString();
                EXPECT_EQ(dir.read("tovar.dtb"), TovarTeraz);
                EXPECT_EQ(dir.read("nakupy.dtb"), NakupyTeraz);
                EXPECT_EQ(Obsah(dir), Zoznam({"nakupy.dtb", "tovar.dtb", "zaloha"}))
                    << vysledok.error().toStdString();
                EXPECT_EQ(Obsah(dir, "zaloha"),
                          Zoznam({"nakupy-2024-05-01-1200.dtb", "tovar-2024-05-01-1200.dtb"}));
                // Still the program's files: written where they end.
                Hudba novy = PrikladTovaru();
                chyby.failWhen({});
                EXPECT_TRUE(Ok(start.tovary.UlozNovyTovar(novy)));
                dir.write("tovar.dtb", TovarTeraz);
            } else {
                EXPECT_TRUE(vysledok.error().contains(QStringLiteral("Program sa ukončí")))
                    << vysledok.error().toStdString();
            }
        }
        Start dalsi(dir.path("."));
        ASSERT_TRUE(Ok(dalsi.oznam));
        EXPECT_TRUE(dalsi.nacitane);
        OcakavajJedenPar(dir, *dalsi.oznam, dir.read("tovar.dtb") == TovarZaloha && dalsi.oznam->isEmpty());
        if (skoncila)
            break;
        ASSERT_LT(krok, 1000) << "the restore never ends";
    }
}

// What an older program, or one that was ended part way, left in the databases' folder: names the
// program makes are finished or removed at the start; names it does not make stay.
TEST(DataFolder, LeftoversOfAnInterruptedRestoreOrCleanupAreFinishedOrRemoved)
{
    WorkDir dir;
    dir.write("tovar.dtb", TovarTeraz);
    dir.write("nakupy.dtb", NakupyTeraz);
    // A work folder of a restore that never got to its journal, with a whole copy of a backup.
    ASSERT_TRUE(QDir(dir.path(".")).mkdir(".obnova-Ab3dE9"));
    dir.write(".obnova-Ab3dE9/tovar.dtb", TovarZaloha);
    dir.write(".obnova-Ab3dE9/nakupy.dtb", NakupyZaloha);
    dir.write(".obnova-Ab3dE9/tovar.dtb.Qx7Yz1", "TOV");
    // A cleanup's new file that never took the name, and the previous file under its second name
    // only, the cleanup having ended before that name became "tovar.old".
    dir.write("tovar.dtb.novy-Zx81Qa", "TOVAR");
    dir.write("tovar.old-P0o9I8", "TOVAR" + Tovar1 + markedDeleted(Tovar1, 0));
    // Not the program's: they stay.
    const QStringList cudzie = {".obnova-x", "tovar.dtb.novy-12345", "tovar.old-moje", "tovar.old.bak",
                                "obnova"};
    for (const QString& nazov : cudzie)
        dir.write(nazov, "cudzie");
    QStringList ostane = cudzie + QStringList{"nakupy.dtb", "tovar.dtb", "tovar.old"};
    std::sort(ostane.begin(), ostane.end());

    {
        Start start(dir.path("."));
        ASSERT_TRUE(Ok(start.oznam));
        EXPECT_TRUE(start.nacitane);
        EXPECT_TRUE(start.oznam->contains(QStringLiteral("skončilo skôr, než sa databázy nahradili")))
            << start.oznam->toStdString();
    }
    EXPECT_EQ(Obsah(dir), Zoznam(ostane));
    EXPECT_EQ(dir.read("tovar.dtb"), TovarTeraz);
    EXPECT_EQ(dir.read("nakupy.dtb"), NakupyTeraz);
    EXPECT_EQ(dir.read("tovar.old"), "TOVAR" + Tovar1 + markedDeleted(Tovar1, 0));
    for (const QString& nazov : cudzie)
        EXPECT_EQ(dir.read(nazov), "cudzie");
}

// A new file still being written by a running program is no leftover.
TEST(DataFolder, AFileAnotherProgramWritesIsNoLeftover)
{
    WorkDir dir;
    LockedFile pise;
    ASSERT_TRUE(pise.createUnique(dir.path("."), QStringLiteral("tovar.dtb.novy-")));
    {
        Start start(dir.path("."));
        ASSERT_TRUE(Ok(start.oznam));
    }
    EXPECT_TRUE(QFileInfo::exists(pise.path()));
}

// A journal says the restore was under way: the next start completes it, or undoes it, from
// whichever step the restore got to before the program had to end.
struct Prerusenie {
    const char* nazov;
    // Whether the step fails, once the purchases file failed to take its place.
    std::function<bool(FailingFileSystem::Step, const QString&)> dalej;
    QByteArray tovar;
    const char* oznam;
};

void PrintTo(const Prerusenie& p, std::ostream* os)
{
    *os << p.nazov;
}

class InterruptedRestore : public ::testing::TestWithParam<Prerusenie> {};

TEST_P(InterruptedRestore, IsCompletedOrUndoneAtTheNextStartAndTold)
{
    WorkDir dir;
    Priprav(dir);
    {
        Start start(dir.path("."));
        ASSERT_TRUE(start.nacitane);
        bool zastavena = false;
        FailingFileSystem koniec([&](FailingFileSystem::Step krok, const QString& cesta) {
            if (!zastavena) {
                zastavena = krok == FailingFileSystem::Step::Rename &&
                            !cesta.contains(QStringLiteral("/.obnova-")) &&
                            cesta.endsWith(QStringLiteral("/nakupy.dtb"));
                return zastavena ? EIO : 0;
            }
            return GetParam().dalej(krok, cesta) ? EIO : 0;
        });
        BackupRestore obnova(start.tovary, start.nakupy);
        ASSERT_TRUE(Ok(obnova.prepare(dir.path(Zaloha), dir.path("zaloha/nakupy-2024-05-01-1200.dtb"))));
        const Result<> nahradena = obnova.replace(Znacka);
        ASSERT_FALSE(nahradena);
        EXPECT_TRUE(obnova.failedForGood()) << nahradena.error().toStdString();
        EXPECT_TRUE(nahradena.error().contains(QStringLiteral("Program sa ukončí")))
            << nahradena.error().toStdString();
        // From here on the file steps go through again, as after a restart.
        koniec.failWhen({});
    }
    Start start(dir.path("."));
    ASSERT_TRUE(Ok(start.oznam));
    EXPECT_TRUE(start.nacitane);
    EXPECT_EQ(dir.read("tovar.dtb"), GetParam().tovar);
    EXPECT_TRUE(start.oznam->contains(QStringLiteral("zaloha/tovar-2024-05-01-1200.dtb")))
        << start.oznam->toStdString();
    EXPECT_TRUE(start.oznam->contains(QString::fromUtf8(GetParam().oznam))) << start.oznam->toStdString();
    OcakavajJedenPar(dir, *start.oznam, false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptedRestore,
    ::testing::Values(
        // A power cut: nothing more reaches the disk.
        Prerusenie{"NothingMore", [](FailingFileSystem::Step, const QString&) { return true; }, TovarZaloha,
                   "databázy sú zo zálohy"},
        // The goods file's way back cannot be made: the journal still completes the restore.
        Prerusenie{"NoWayBack",
                   [](FailingFileSystem::Step krok, const QString&) {
                       return krok == FailingFileSystem::Step::Link;
                   },
                   TovarZaloha, "databázy sú zo zálohy"},
        // The journal turned back, but the goods file could not take its name back.
        Prerusenie{"NoGoodsFileBack",
                   [](FailingFileSystem::Step krok, const QString& cesta) {
                       return krok == FailingFileSystem::Step::Rename &&
                              cesta.endsWith(QStringLiteral("/tovar.dtb"));
                   },
                   TovarTeraz, "databázy sú také, ako boli"}));

// Databases that are links to another folder are worked with there, as one folder.
TEST(DataFolder, LinksLeadingToBothFilesInOneFolderAreFollowedThere)
{
    WorkDir dir;
    QTemporaryDir inde;
    ASSERT_TRUE(QFile::link(QDir(inde.path()).filePath("tovar.dtb"), dir.path("tovar.dtb")));
    ASSERT_TRUE(QFile::link(QDir(inde.path()).filePath("nakupy.dtb"), dir.path("nakupy.dtb")));
    {
        QFile t(QDir(inde.path()).filePath("tovar.dtb"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly) && t.write(TovarTeraz) == TovarTeraz.size());
        QFile n(QDir(inde.path()).filePath("nakupy.dtb"));
        ASSERT_TRUE(n.open(QIODevice::WriteOnly) && n.write(NakupyTeraz) == NakupyTeraz.size());
    }
    const Result<QString> priecinok = DataFolder::find(dir.path("."));
    ASSERT_TRUE(Ok(priecinok));
    EXPECT_EQ(QFileInfo(*priecinok).canonicalFilePath(), QFileInfo(inde.path()).canonicalFilePath());
}

struct Odkazy {
    const char* nazov;
    // Where "tovar.dtb" and "nakupy.dtb" lead, in the other folder ("" for a plain file, "-" for none).
    const char* tovar;
    const char* nakupy;
    const char* dovod;
};

void PrintTo(const Odkazy& o, std::ostream* os)
{
    *os << o.nazov;
}

class LinksElsewhere : public ::testing::TestWithParam<Odkazy> {};

TEST_P(LinksElsewhere, AreRefusedWithTheReasonAndNothingIsMade)
{
    const Odkazy& o = GetParam();
    WorkDir dir;
    QTemporaryDir inde;
    const QDir druhy(inde.path());
    ASSERT_TRUE(druhy.mkdir("iny"));
    for (const char* subor : {"tovar.dtb", "nakupy.dtb", "tovar.bin", "iny/nakupy.dtb"}) {
        QFile f(druhy.filePath(subor));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
    }
    for (const auto& [nazov, ciel] : {std::pair{"tovar.dtb", o.tovar}, std::pair{"nakupy.dtb", o.nakupy}}) {
        if (QByteArray(ciel) == "") {
            dir.write(nazov, "x");
        } else if (QByteArray(ciel) != "-") {
            ASSERT_TRUE(QFile::link(druhy.filePath(ciel), dir.path(nazov)));
        }
    }
    const QStringList predtym = dir.entries();
    const Result<QString> priecinok = DataFolder::find(dir.path("."));
    EXPECT_TRUE(Fails(priecinok, QString::fromUtf8(o.dovod)));
    EXPECT_TRUE(Fails(priecinok, QStringLiteral("oddelilo")));
    EXPECT_EQ(Obsah(dir), Zoznam(predtym));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinksElsewhere,
    ::testing::Values(
        Odkazy{"ToAnotherName", "tovar.bin", "nakupy.dtb", "„tovar.dtb“ je symbolický odkaz na"},
        Odkazy{"ToTwoFolders", "tovar.dtb", "iny/nakupy.dtb", "vedie do priečinka"},
        Odkazy{"ToNothing", "chyba.dtb", "nakupy.dtb", "ktorý neexistuje"},
        Odkazy{"BesideAPlainFile", "tovar.dtb", "", "„tovar.dtb“ je symbolický odkaz, no „nakupy.dtb“"},
        Odkazy{"BesideNothing", "-", "nakupy.dtb", "„nakupy.dtb“ je symbolický odkaz, no „tovar.dtb“"}));

} // namespace
