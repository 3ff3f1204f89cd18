/*
 * Checks that an open file is locked against other opens, in this process and from another, and
 * that file steps either go through whole or fail with the system's reason. Each test makes its
 * own WorkDir, acts on paths inside it and compares the bytes and names left there with the
 * expected ones. Failures come from a FailingFileSystem, or from a small FileSystem subclass that
 * installs itself; they apply while that object lives, so its scope bounds the failing stretch.
 * Steps within a test build on one another: positions, locks and leftover files carry over from
 * line to line.
 */
#include "platform/LockedFile.h"
#include "FailingFileSystem.h"
#include "ResultCheck.h"
#include "Samples.h"
#include "WorkDir.h"
#include "platform/NewFile.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using platform::LockedFile;

// Runs the second copy in `adresar`: its exit code and what it said.
std::pair<int, QString> DruhaKopia(const QString& adresar)
{
    QProcess proces;
    proces.start(QStringLiteral(DRUHA_KOPIA), {adresar});
    // A copy that could not be started ends here too, because waitForFinished() returns false when
    // no process runs. The code -1 keeps both cases apart from the 0 and 1 the test expects of the
    // copy itself.
    if (!proces.waitForFinished(30000))
        return {-1, QStringLiteral("did not finish")};
    // The output is decoded as UTF-8 because the caller looks for a word with diacritics in it.
    return {proces.exitCode(), QString::fromUtf8(proces.readAllStandardOutput())};
}

TEST(Lock, ASecondCopyIsRefusedWhileTheFirstWorksOn)
{
    // The databases below are given no folder; they are expected to work in the one of `dir`,
    // where their files are read back at the end.
    WorkDir dir;
    DatabazaTovaru tovary;
    DatabazaNakupov nakupy;
    ASSERT_TRUE(tovary.open());
    ASSERT_TRUE(nakupy.open());
    ASSERT_TRUE(Ok(tovary.Nacitaj()));
    ASSERT_TRUE(Ok(nakupy.Nacitaj()));

    const auto [kod, sprava] = DruhaKopia(dir.path(QString()));
    // Exactly 1 is asked for, not just any failure: -1 would mean the copy never ran to its end
    // and so proved nothing about the lock.
    EXPECT_EQ(kod, 1);
    EXPECT_TRUE(sprava.contains(QStringLiteral("tovar.dtb")) &&
                sprava.contains(QStringLiteral("iný program")))
        << sprava.toStdString();
    // In this process too, and for the purchases file on its own.
    DatabazaTovaru druheTovary;
    // A lock owned by the process as a whole would let this open through, so it must belong to the
    // one open file.
    EXPECT_FALSE(druheTovary.open());
    DatabazaNakupov druheNakupy;
    EXPECT_FALSE(druheNakupy.open());

    // The first copy goes on untouched.
    Hudba pracovny = PrikladTovaru();
    ASSERT_TRUE(Ok(tovary.UlozNovyTovar(pracovny)));
    ASSERT_TRUE(nakupy.UlozNakup(*PrikladNakupu()));
    // The whole file is compared, five letters of header and one record, so a single byte written
    // by a refused copy would show.
    EXPECT_EQ(dir.read("tovar.dtb"), "TOVAR" + ZaznamPrikladuTovaru());
    EXPECT_EQ(dir.read("nakupy.dtb"), "NAKUP" + ZaznamPrikladuNakupu());

    // Once both files are closed the same program succeeds in the same folder, which shows that
    // the lock alone caused the refusal above.
    tovary.close();
    nakupy.close();
    EXPECT_EQ(DruhaKopia(dir.path(QString())).first, 0);
}

TEST(Lock, TheLockEndsWithTheFileAndFollowsARename)
{
    WorkDir dir;
    {
        LockedFile prvy;
        ASSERT_TRUE(prvy.open(dir.path("a")));
        LockedFile druhy;
        EXPECT_FALSE(druhy.open(dir.path("a")));
        EXPECT_FALSE(druhy.isOpen());
        // The lock belongs to the file and not to its name: after the rename "b" is refused, while
        // "a" is free and the default mode creates a new file there.
        ASSERT_TRUE(prvy.rename(dir.path("b")));
        EXPECT_EQ(prvy.path(), dir.path("b"));
        EXPECT_FALSE(druhy.open(dir.path("b")));
        EXPECT_TRUE(druhy.open(dir.path("a"))) << "a new file by the old name";
    }
    // Nobody called close(); leaving the block destroyed the holder, and that must be enough to
    // release the lock.
    LockedFile znova;
    EXPECT_TRUE(znova.open(dir.path("b")));
}

TEST(LockedFile, ReadsWritesAndReportsShortReads)
{
    WorkDir dir;
    dir.write("f", "0123456789");
    LockedFile f;
    ASSERT_TRUE(f.open(dir.path("f")));
    EXPECT_EQ(f.size(), 10);
    char buf[8] = {};
    ASSERT_TRUE(f.seek(6));
    // From offset 6 of 10 bytes only 4 are left, so a request for 8 returns 4 and the position
    // stops at 10. The next read returns 0, which marks the end and is not an error.
    EXPECT_EQ(f.read(buf, 8), 4);
    EXPECT_EQ(QByteArray(buf, 4), "6789");
    EXPECT_EQ(f.position(), 10);
    EXPECT_EQ(f.read(buf, 8), 0);
    // Seeking past the end is allowed. Writing 2 bytes at offset 12 of a 10-byte file leaves a gap
    // of two zero bytes, 14 in all; the expected value needs its explicit length, since it would
    // otherwise end at the first zero.
    ASSERT_TRUE(f.seek(12));
    ASSERT_TRUE(f.write("ab", 2));
    ASSERT_TRUE(f.flush());
    EXPECT_EQ(dir.read("f"), QByteArray("0123456789\0\0ab", 14));
    ASSERT_TRUE(f.truncate(3));
    EXPECT_EQ(f.size(), 3);
    EXPECT_FALSE(f.seek(-1));
    EXPECT_FALSE(f.errorString().isEmpty());
}

TEST(LockedFile, OpenModes)
{
    WorkDir dir;
    dir.write("f", "old");
    {
        LockedFile f;
        ASSERT_TRUE(f.open(dir.path("f"), LockedFile::OpenMode::OpenOrCreate));
        EXPECT_EQ(f.size(), 3);
    }
    {
        LockedFile f;
        EXPECT_FALSE(f.open(dir.path("f"), LockedFile::OpenMode::NewOnly));
        EXPECT_EQ(dir.read("f"), "old");
        // The object whose open was just refused is used again: a failed open must leave it fit
        // for another try.
        ASSERT_TRUE(f.open(dir.path("g"), LockedFile::OpenMode::NewOnly));
    }
    {
        LockedFile drziaci;
        ASSERT_TRUE(drziaci.open(dir.path("f")));
        LockedFile f;
        // The file may be emptied only after its lock is obtained. Truncating as part of the open
        // itself would destroy the holder's data before the refusal.
        EXPECT_FALSE(f.open(dir.path("f"), LockedFile::OpenMode::Truncate));
        EXPECT_EQ(dir.read("f"), "old") << "a locked file is not emptied";
    }
    LockedFile f;
    ASSERT_TRUE(f.open(dir.path("f"), LockedFile::OpenMode::Truncate));
    EXPECT_EQ(f.size(), 0);
    LockedFile chyba;
    EXPECT_FALSE(chyba.open(dir.path("missing/f")));
    EXPECT_FALSE(chyba.errorString().isEmpty());
    // An unopened file has size -1, which keeps it distinct from an empty one with size 0.
    EXPECT_EQ(chyba.size(), -1);
    EXPECT_FALSE(chyba.write("x", 1));
}

TEST(LockedFile, AWriteBudgetStopsWritingPartWay)
{
    WorkDir dir;
    LockedFile f;
    ASSERT_TRUE(f.open(dir.path("f")));
    FailingFileSystem subory;
    // Of the 6 bytes allowed, the first write takes 4 and the second gets only "ef" through before
    // it fails. What was written stays in the file, so a caller who wants whole records must cut
    // it off.
    subory.setWriteBudget("f", 6);
    EXPECT_TRUE(f.write("abcd", 4));
    EXPECT_FALSE(f.write("efgh", 4));
    EXPECT_FALSE(f.errorString().isEmpty());
    EXPECT_EQ(dir.read("f"), "abcdef");
    EXPECT_FALSE(f.write("i", 1));
    // -1 lifts the limit. The "i" lands right behind "abcdef", so the position had moved on by the
    // part that was written.
    subory.setWriteBudget("f", -1);
    EXPECT_TRUE(f.write("i", 1));
    EXPECT_EQ(dir.read("f"), "abcdefi");
}

TEST(LockedFile, LinkKeepsBothNames)
{
    WorkDir dir;
    dir.write("a", "data");
    const Result<> prve = LockedFile::link(dir.path("a"), dir.path("b"));
    ASSERT_TRUE(prve) << prve.error().toStdString();
    EXPECT_EQ(dir.read("b"), "data");
    // The taken name is refused even though it already leads to the very same file.
    const Result<> druhe = LockedFile::link(dir.path("a"), dir.path("b"));
    EXPECT_FALSE(druhe);
    EXPECT_FALSE(druhe.error().isEmpty());
    ASSERT_TRUE(LockedFile::remove(dir.path("b")));
    EXPECT_FALSE(dir.exists("b"));
    EXPECT_TRUE(LockedFile::remove(dir.path("b"))) << "a missing file is no error";
}

TEST(LockedFile, AnInjectedFaultFailsItsStepWithTheSystemReason)
{
    using Step = FailingFileSystem::Step;
    // One step to fail, the error number it gets, and an action that performs the step. The action
    // returns whether it succeeded and puts the reason in its last parameter, taken from the file
    // object or, for the static link(), from the result.
    struct Pripad {
        Step krok;
        int chyba;
        std::function<bool(const WorkDir&, LockedFile&, QString&)> krokVykonaj;
    };
    // Every case has a different error number, so a reason that was mixed up or replaced by a
    // general one would not match.
    const Pripad pripady[] = {
        {Step::Open, EACCES,
         [](const WorkDir& dir, LockedFile& f, QString& dovod) {
             const bool ok = f.open(dir.path("novy"), LockedFile::OpenMode::NewOnly);
             dovod = f.errorString();
             return ok;
         }},
        {Step::Write, ENOSPC,
         [](const WorkDir&, LockedFile& f, QString& dovod) {
             const bool ok = f.write("xyz", 3);
             dovod = f.errorString();
             return ok;
         }},
        {Step::Flush, EIO,
         [](const WorkDir&, LockedFile& f, QString& dovod) {
             const bool ok = f.flush();
             dovod = f.errorString();
             return ok;
         }},
        {Step::Rename, EROFS,
         [](const WorkDir& dir, LockedFile& f, QString& dovod) {
             const bool ok = f.rename(dir.path("iny"));
             dovod = f.errorString();
             return ok;
         }},
        {Step::Link, EDQUOT,
         [](const WorkDir& dir, LockedFile&, QString& dovod) {
             const Result<> spojene = LockedFile::link(dir.path("f"), dir.path("druhe-meno"));
             dovod = spojene.error();
             return bool(spojene);
         }},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(int(p.krok));
        WorkDir dir;
        LockedFile f;
        // The file is opened and filled before the fault is installed; otherwise the Open and
        // Write cases would already fail here.
        ASSERT_TRUE(f.open(dir.path("f")));
        ASSERT_TRUE(f.write("abc", 3));
        QString dovod;
        {
            // Only the step under test gets the error; 0 lets every other step run as usual.
            FailingFileSystem zlyhanie(
                [&](Step krok, const QString&) { return krok == p.krok ? p.chyba : 0; });
            EXPECT_FALSE(p.krokVykonaj(dir, f, dovod));
        }
        EXPECT_EQ(dovod, platform::systemErrorText(p.chyba));
        EXPECT_EQ(dir.read("f"), "abc");
        EXPECT_FALSE(dir.exists("novy") || dir.exists("iny") || dir.exists("druhe-meno"));
        // Without the fault the same step goes through.
        EXPECT_TRUE(p.krokVykonaj(dir, f, dovod)) << dovod.toStdString();
    }
}

TEST(LockedFile, ANewFileOfItsOwnNeverReusesOrFollowsWhatLiesThere)
{
    WorkDir dir;
    QTemporaryDir inde;
    const QString mimo = QDir(inde.path()).filePath("cudzi");
    // The link's target does not exist, so an open that followed the link would find nothing there
    // and create the file outside the folder.
    ASSERT_TRUE(QFile::link(mimo, dir.path("odkaz")));
    LockedFile f;
    EXPECT_FALSE(f.open(dir.path("odkaz"), LockedFile::OpenMode::NewOnly));
    EXPECT_FALSE(QFileInfo::exists(mimo)) << "a link that leads nowhere is not followed either";

    LockedFile a, b;
    ASSERT_TRUE(a.createUnique(dir.path(QString()), QStringLiteral("novy-")));
    ASSERT_TRUE(b.createUnique(dir.path(QString()), QStringLiteral("novy-")));
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(QFileInfo(a.path()).fileName().startsWith("novy-"));
    EXPECT_EQ(QFileInfo(a.path()).absolutePath(), QFileInfo(dir.path("x")).absolutePath());
    EXPECT_TRUE(a.isNamed(a.path()));
    EXPECT_FALSE(a.isNamed(b.path()));
    LockedFile tretie;
    EXPECT_FALSE(tretie.open(a.path())) << "locked";
}

TEST(LockedFile, ASecondNameOfItsOwnOrACopyWhereTheFileSystemHasNone)
{
    WorkDir dir;
    LockedFile f;
    ASSERT_TRUE(f.open(dir.path("f")));
    ASSERT_TRUE(f.write("data", 4));
    const Result<QString> druhe = LockedFile::linkUnique(dir.path("f"), dir.path(QString()), "f-");
    ASSERT_TRUE(druhe) << druhe.error().toStdString();
    const QString meno = *druhe;
    ASSERT_FALSE(meno.isEmpty());
    // The second name leads to the same open file, so this is a true link and not a copy.
    EXPECT_TRUE(f.isNamed(meno));
    EXPECT_TRUE(QFileInfo(meno).fileName().startsWith("f-"));

    // EXDEV is what a system answers when a link would cross file systems. linkUnique() must then
    // fall back to a copy: equal content under another name, but no longer the same file as `f`.
    FailingFileSystem bezOdkazov([](FailingFileSystem::Step krok, const QString&) {
        return krok == FailingFileSystem::Step::Link ? EXDEV : 0;
    });
    const Result<QString> skopirovane = LockedFile::linkUnique(dir.path("f"), dir.path(QString()), "f-");
    ASSERT_TRUE(skopirovane) << skopirovane.error().toStdString();
    const QString kopia = *skopirovane;
    ASSERT_FALSE(kopia.isEmpty());
    EXPECT_NE(kopia, meno);
    EXPECT_FALSE(f.isNamed(kopia));
    EXPECT_EQ(dir.read(QFileInfo(kopia).fileName()), "data");
}

TEST(LockedFile, ReplacingTakesOverANameWithoutFollowingIt)
{
    WorkDir dir;
    QTemporaryDir inde;
    const QString mimo = QDir(inde.path()).filePath("cudzi");
    {
        QFile c(mimo);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly) && c.write("cudzí") > 0);
    }
    ASSERT_TRUE(QFile::link(mimo, dir.path("ciel")));
    dir.write("zdroj", "nový");
    // The name "ciel" is a link to a file elsewhere. Replacing must swap the link itself for the
    // new file; writing through it would overwrite the outside file, which is read back below.
    const Result<> nahradene = LockedFile::replace(dir.path("zdroj"), dir.path("ciel"));
    ASSERT_TRUE(nahradene) << nahradene.error().toStdString();
    EXPECT_FALSE(QFileInfo(dir.path("ciel")).isSymLink());
    EXPECT_EQ(dir.read("ciel"), "nový");
    EXPECT_FALSE(dir.exists("zdroj"));
    QFile c(mimo);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), "cudzí");

    // The first replace moved the source away, so the second has nothing to move and reports
    // ENOENT.
    const Result<> znova = LockedFile::replace(dir.path("zdroj"), dir.path("ciel"));
    EXPECT_FALSE(znova);
    EXPECT_EQ(znova.error(), platform::systemErrorText(ENOENT));
}

// A second name whose folder could not be synced may not outlive a power cut: none is left.
TEST(LockedFile, ASecondNameThatCannotBeMadeDurableIsNotLeft)
{
    WorkDir dir;
    dir.write("a", "data");
    // Linking itself works here and only the flush after it fails, so link() has to take the new
    // name back before it reports the error.
    FailingFileSystem zlyhanie([](FailingFileSystem::Step krok, const QString&) {
        return krok == FailingFileSystem::Step::Flush ? EIO : 0;
    });
    const Result<> spojene = LockedFile::link(dir.path("a"), dir.path("b"));
    EXPECT_FALSE(spojene);
    EXPECT_EQ(spojene.error(), platform::systemErrorText(EIO));
    EXPECT_FALSE(dir.exists("b"));
}

// A new file takes its name only while nothing has it: a file, a folder, a link that leads to a
// file or nowhere. Nothing is followed, nothing of the new file is left.
TEST(NewFile, TakesOnlyAFreeNameAndFollowsNoLink)
{
    WorkDir dir;
    QTemporaryDir inde;
    const QString cudzi = QDir(inde.path()).filePath("cudzi");
    {
        QFile c(cudzi);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly) && c.write("cudzí") > 0);
    }
    ASSERT_TRUE(QFile::link(cudzi, dir.path("odkaz")));
    ASSERT_TRUE(QFile::link(QDir(inde.path()).filePath("novy"), dir.path("nikam")));
    ASSERT_TRUE(QDir(dir.path(".")).mkdir("priecinok"));
    dir.write("subor", "môj");
    for (const char* nazov : {"odkaz", "nikam", "priecinok", "subor"}) {
        SCOPED_TRACE(nazov);
        platform::NewFile f(dir.path(nazov));
        // Opening and writing succeed even for a taken name, because the name is claimed only by
        // commit().
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write("nový"));
        const Result<> pomenovany = f.commit();
        EXPECT_FALSE(pomenovany);
        EXPECT_TRUE(pomenovany.error().contains(platform::systemErrorText(EEXIST)))
            << pomenovany.error().toStdString();
    }
    QFile c(cudzi);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), "cudzí");
    EXPECT_FALSE(QFileInfo::exists(QDir(inde.path()).filePath("novy")));
    EXPECT_EQ(dir.read("subor"), "môj");
    // The full listing also proves that no temporary file is left after the four refused commits.
    EXPECT_EQ(dir.entries(), (QStringList{"nikam", "odkaz", "priecinok", "subor"}));

    platform::NewFile novy(dir.path("volny"));
    ASSERT_TRUE(novy.open() && novy.write("celý"));
    const Result<> pomenovany = novy.commit();
    ASSERT_TRUE(pomenovany) << pomenovany.error().toStdString();
    EXPECT_EQ(dir.read("volny"), "celý");
    EXPECT_EQ(dir.entries(), (QStringList{"nikam", "odkaz", "priecinok", "subor", "volny"}));
}

// Where the file system has neither a rename that refuses a taken name nor second names, the
// name is looked at just before the rename.
TEST(NewFile, TakesAFreeNameWithoutHelpFromTheFileSystem)
{
    // Both calls that could refuse a taken name in one step answer with a negative error number,
    // as on a file system without them. The other steps keep the base class's behaviour, and the
    // destructor takes the object out again so that later tests are not affected.
    class BezPomoci final : public platform::FileSystem {
    public:
        BezPomoci() { install(this); }
        ~BezPomoci() override { install(nullptr); }
        int renameNoReplace(const QByteArray&, const QByteArray&) override { return -EINVAL; }
        int link(const QByteArray&, const QByteArray&) override { return -EPERM; }
    } bezPomoci;
    WorkDir dir;
    dir.write("subor", "môj");
    platform::NewFile taken(dir.path("subor"));
    ASSERT_TRUE(taken.open() && taken.write("nový"));
    // Without that help a plain rename would silently replace "subor", so the check before it is
    // all that protects the old content.
    EXPECT_FALSE(taken.commit());
    EXPECT_EQ(dir.read("subor"), "môj");
    platform::NewFile volny(dir.path("volny"));
    ASSERT_TRUE(volny.open() && volny.write("celý"));
    const Result<> pomenovany = volny.commit();
    ASSERT_TRUE(pomenovany) << pomenovany.error().toStdString();
    EXPECT_EQ(dir.read("volny"), "celý");
    EXPECT_EQ(dir.entries(), (QStringList{"subor", "volny"}));
}

// A leftover is removed only when it is a plain file no running program holds.
TEST(LockedFile, ALeftoverIsRemovedOnlyWhenNobodyHoldsIt)
{
    WorkDir dir;
    LockedFile pise;
    ASSERT_TRUE(pise.createUnique(dir.path("."), QStringLiteral("x.novy-")));
    EXPECT_FALSE(LockedFile::removeLeftover(pise.path()));
    EXPECT_TRUE(QFileInfo::exists(pise.path()));
    // The name is copied while the file is still open, so the test does not depend on what path()
    // returns after close().
    const QString nazov = pise.path();
    pise.close();
    EXPECT_TRUE(LockedFile::removeLeftover(nazov));
    EXPECT_FALSE(QFileInfo::exists(nazov));
    // The link is made first and its target just after, so it leads to an existing file that
    // nobody holds. The refusal therefore comes from its being a link.
    ASSERT_TRUE(QFile::link(dir.path("f"), dir.path("odkaz")));
    dir.write("f", "x");
    EXPECT_FALSE(LockedFile::removeLeftover(dir.path("odkaz")));
    EXPECT_TRUE(QFileInfo(dir.path("odkaz")).isSymLink());
}

} // namespace
