/*
 * Checks how goods and purchases are written: a new item is appended, a deletion sets one flag
 * byte, and a change appends the new version before it marks the old one. TriTovary loads three
 * equal records, and its FailingFileSystem then makes a write, a flush or a cut fail at a chosen
 * point. After a failure the file must be as before; where that cannot be reached, the database
 * refuses further writes until the file is opened again. The last check is often a restart,
 * meaning that the database is closed and a second object loads the same file.
 */
#include "FailingFileSystem.h"
#include "ResultCheck.h"
#include "Samples.h"
#include "WorkDir.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// A goods file with the example item three times, loaded.
struct TriTovary {
    WorkDir dir;
    DatabazaTovaru db;
    Loaded<GoodsBlock> nacitanie;

    TriTovary()
    {
        // Each record takes 47 bytes, so the three start at 5, 52 and 99 and the file ends at 146.
        const QByteArray t = ZaznamPrikladuTovaru();
        dir.write("tovar.dtb", "TOVAR" + t + t + t);
        EXPECT_TRUE(db.open());
        nacitanie = Value(db.Nacitaj());
        EXPECT_EQ(nacitanie.records.size(), 3u);
    }
    Hudba& Tovar(std::size_t i) { return *nacitanie.records[i]; }
    // Members are built before the constructor's body runs, so db.open() already passes through
    // this file system. Being the last member it is also destroyed first, before db.
    FailingFileSystem subory;
};

TEST(Write, DeletingChangesExactlyOneByte)
{
    TriTovary f;
    const QByteArray predtym = f.dir.read("tovar.dtb");
    ASSERT_TRUE(f.db.OznacZmazany(f.Tovar(1).PoziciaZaznamu));
    EXPECT_TRUE(LisiSaLenBajtom(predtym, f.dir.read("tovar.dtb"), 52 + 4, char(0xFF)));

    DatabazaTovaru poReStarte;
    // The file is locked while open, so poReStarte could not open it before this.
    f.db.close();
    ASSERT_TRUE(poReStarte.open());
    auto znova = Value(poReStarte.Nacitaj());
    ASSERT_EQ(znova.records.size(), 2u);
    EXPECT_EQ(znova.records[0]->PoziciaZaznamu, 5u);
    // The third record keeps its offset of 99: a marked record still takes up its place in the
    // file.
    EXPECT_EQ(znova.records[1]->PoziciaZaznamu, 99u);
}

TEST(Write, AMarkOnlyHitsTheFlagOfALiveRecord)
{
    TriTovary f;
    ASSERT_TRUE(f.db.OznacZmazany(52));
    const QByteArray predtym = f.dir.read("tovar.dtb");
    // 0 and 4 lie in the header, 6 and 53 one byte past the start of a record, 52 is already
    // marked, 146 is the end of the file and 1000 is beyond it.
    for (std::uint32_t pozicia : {0u, 4u, 6u, 52u, 53u, 146u, 1000u}) {
        EXPECT_TRUE(Fails(f.db.OznacZmazany(pozicia))) << pozicia;
    }
    EXPECT_EQ(f.dir.read("tovar.dtb"), predtym);
}

TEST(Write, AChangeAppendsOneRecordAndMarksOne)
{
    TriTovary f;
    const QByteArray predtym = f.dir.read("tovar.dtb");
    Hudba pracovny = f.Tovar(1);
    pracovny.NastavAlbum(QStringLiteral("Nový"));
    pracovny.NastavStavNaSklade(7);
    auto novy = Value(f.db.UlozZmenenyTovar(pracovny));
    ASSERT_TRUE(novy);

    EXPECT_EQ(f.dir.read("tovar.dtb"), markedDeleted(predtym, 52) + ZaznamTovaru(pracovny));
    // The working item moves to the appended record at 146, so that saving it again marks that
    // version and not the one at 52.
    EXPECT_EQ(pracovny.PoziciaZaznamu, std::uint32_t(predtym.size()));
    EXPECT_EQ(novy->PoziciaZaznamu, std::uint32_t(predtym.size()));
    EXPECT_EQ(novy->DajNazov(), QStringLiteral("AB - Nový"));

    // Changed twice: two of its three records marked, and a restart lists the last version only.
    pracovny = *novy;
    pracovny.NastavStavNaSklade(8);
    ASSERT_TRUE(f.db.UlozZmenenyTovar(pracovny));
    f.db.close();
    DatabazaTovaru poReStarte;
    ASSERT_TRUE(poReStarte.open());
    auto znova = Value(poReStarte.Nacitaj());
    // Of five records, those at 52 and 146 are marked; left are 5, 99 and the latest version,
    // which comes last because it was appended last.
    ASSERT_EQ(znova.records.size(), 3u);
    EXPECT_EQ(znova.records[2]->DajStavNaSklade(), 8);
    EXPECT_EQ(znova.records[2]->DajAlbum(), QStringLiteral("Nový"));
}

TEST(Write, AChangeOfARecordThatIsNotLiveIsRefusedBeforeAnythingIsWritten)
{
    TriTovary f;
    ASSERT_TRUE(f.db.OznacZmazany(52));
    const QByteArray predtym = f.dir.read("tovar.dtb");
    // 52 is the marked record, 0 lies in the header and 60 is inside the marked record. The old
    // record has to be checked before the append, or a refused change would leave a second version
    // behind.
    for (std::uint32_t pozicia : {52u, 0u, 60u}) {
        Hudba pracovny = PrikladTovaru();
        pracovny.PoziciaZaznamu = pozicia;
        EXPECT_FALSE(f.db.UlozZmenenyTovar(pracovny)) << pozicia;
        EXPECT_EQ(pracovny.PoziciaZaznamu, pozicia);
    }
    EXPECT_EQ(f.dir.read("tovar.dtb"), predtym);
}

TEST(Write, ANewItemInMemoryEqualsWhatARestartLoads)
{
    TriTovary f;
    Hudba pracovny = PrikladTovaru();
    // The returned item must hold these values as the file gives them back, because the program
    // goes on with it without loading again.
    pracovny.NastavZarucnuDobu(AkoDni, 720);
    pracovny.NastavDatumVyroby(40000.5);
    auto novy = Value(f.db.UlozNovyTovar(pracovny));
    ASSERT_TRUE(novy);
    f.db.close();
    DatabazaTovaru poReStarte;
    ASSERT_TRUE(poReStarte.open());
    auto znova = Value(poReStarte.Nacitaj());
    ASSERT_EQ(znova.records.size(), 4u);
    OcakavajRovnake(*znova.records[3], *novy);

    Hudba citany;
    ASSERT_EQ(Value(poReStarte.CitajTovar(citany, novy->PoziciaZaznamu)), FormatTovaru::DruhZaznamu::Zivy);
    OcakavajRovnake(citany, *novy);
    ASSERT_TRUE(poReStarte.OznacZmazany(novy->PoziciaZaznamu));
    // Reading a marked record is not an error: the position is still valid and the kind of record
    // tells that it was deleted.
    EXPECT_EQ(Value(poReStarte.CitajTovar(citany, novy->PoziciaZaznamu)), FormatTovaru::DruhZaznamu::Zmazany);
}

// Failures of writing: a full disk half way through, or a flush that does not reach the disk.
struct Zlyhanie {
    const char* nazov;
    // Takes the file's name, so the same three ways serve the goods file and the purchase file.
    std::function<void(FailingFileSystem&, const QString& subor)> nastav;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of Zlyhanie;
// failed tests then show the name.
void PrintTo(const Zlyhanie& z, std::ostream* os)
{
    *os << z.nazov;
}

class WriteFailure : public ::testing::TestWithParam<Zlyhanie> {};

TEST_P(WriteFailure, ANewItemIsReportedAndNothingChanges)
{
    TriTovary f;
    const QByteArray predtym = f.dir.read("tovar.dtb");
    Hudba pracovny = PrikladTovaru();
    // A value set beforehand: finding 99 afterwards shows that the failed save did not touch the
    // item's position.
    pracovny.PoziciaZaznamu = 99;
    GetParam().nastav(f.subory, "tovar.dtb");
    EXPECT_TRUE(Fails(f.db.UlozNovyTovar(pracovny)));
    EXPECT_EQ(pracovny.PoziciaZaznamu, 99u);
    EXPECT_EQ(f.dir.read("tovar.dtb"), predtym);

    // The failure is over: the next append goes where the failed one would have.
    f.subory.setWriteBudget("tovar.dtb", -1);
    f.subory.setFails(FailingFileSystem::Step::Flush, "tovar.dtb", false);
    auto novy = Value(f.db.UlozNovyTovar(pracovny));
    ASSERT_TRUE(novy);
    EXPECT_EQ(novy->PoziciaZaznamu, std::uint32_t(predtym.size()));
}

TEST_P(WriteFailure, AChangedItemIsReportedAndNothingChanges)
{
    TriTovary f;
    const QByteArray predtym = f.dir.read("tovar.dtb");
    Hudba pracovny = f.Tovar(2);
    pracovny.NastavAlbum(QStringLiteral("Iný"));
    GetParam().nastav(f.subory, "tovar.dtb");
    EXPECT_TRUE(Fails(f.db.UlozZmenenyTovar(pracovny)));
    // The item still points at its old record at 99, which stays live, so the same edit can be
    // saved again.
    EXPECT_EQ(pracovny.PoziciaZaznamu, 99u);
    EXPECT_EQ(f.dir.read("tovar.dtb"), predtym);
}

TEST_P(WriteFailure, APurchaseIsReportedAndNothingChanges)
{
    WorkDir dir;
    dir.write("nakupy.dtb", "NAKUP" + ZaznamPrikladuNakupu());
    DatabazaNakupov db;
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(Ok(db.Nacitaj()));
    auto kosik = PrikladNakupu();
    // Put in place after db opened its file, so it has no path noted for that descriptor and
    // pathOf() has to ask the system for the name.
    FailingFileSystem subory;
    GetParam().nastav(subory, "nakupy.dtb");
    EXPECT_TRUE(Fails(db.UlozNakup(*kosik)));
    EXPECT_EQ(dir.read("nakupy.dtb"), "NAKUP" + ZaznamPrikladuNakupu());
    // The basket keeps its item, so the purchase is not lost with the failed write.
    EXPECT_EQ(kosik->Polozky().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WriteFailure,
    ::testing::Values(
        Zlyhanie{"NothingWritten", [](FailingFileSystem& s, const QString& n) { s.setWriteBudget(n, 0); }},
        Zlyhanie{"HalfWritten", [](FailingFileSystem& s, const QString& n) { s.setWriteBudget(n, 20); }},
        Zlyhanie{"FlushFails",
                 [](FailingFileSystem& s, const QString& n) {
                     // Here every byte is written and the flush alone fails, so even a complete
                     // record must be taken back.
                     s.setFails(FailingFileSystem::Step::Flush, n, true);
                 }}),
    [](const auto& info) { return std::string(info.param.nazov); });

TEST(Write, AFailedMarkCutsTheAppendedVersionOffAgain)
{
    TriTovary f;
    const QByteArray predtym = f.dir.read("tovar.dtb");
    Hudba pracovny = f.Tovar(0);
    pracovny.NastavStavNaSklade(1);
    // Enough for the new record, not for the mark.
    f.subory.setWriteBudget("tovar.dtb", ZaznamTovaru(pracovny).size());
    EXPECT_FALSE(f.db.UlozZmenenyTovar(pracovny));
    EXPECT_EQ(pracovny.PoziciaZaznamu, 5u);
    EXPECT_EQ(f.dir.read("tovar.dtb"), predtym);
}

TEST(Write, AChangeWhoseMarkCanBeNeitherStoredNorTakenBackKeepsTheNewVersion)
{
    TriTovary f;
    const QByteArray predtym = f.dir.read("tovar.dtb");
    Hudba pracovny = f.Tovar(0);
    pracovny.NastavStavNaSklade(1);
    const QByteArray novy = ZaznamTovaru(pracovny);
    // The new record and the mark are written; the mark does not reach the disk, and the write
    // that would take it back finds the disk full.
    int flushe = 0;
    // The first flush follows the append and the second the mark, so the append succeeds and the
    // mark does not. The count rises on flushes alone, because && stops at any other step.
    f.subory.failWhen([&](FailingFileSystem::Step krok, const QString&) {
        return krok == FailingFileSystem::Step::Flush && ++flushe == 2 ? EIO : 0;
    });
    // One byte more than the record pays for the mark and leaves nothing for writing the old flag
    // back.
    f.subory.setWriteBudget("tovar.dtb", novy.size() + 1);
    EXPECT_TRUE(Fails(f.db.UlozZmenenyTovar(pracovny), QStringLiteral("už nič nezapíše")));
    // The rule refers to the local flushe, which is destroyed before f, so it is removed here.
    f.subory.failWhen({});
    f.subory.setWriteBudget("tovar.dtb", -1);
    EXPECT_EQ(pracovny.PoziciaZaznamu, 5u);
    // The old record may stand marked, so the new version must stay: the item is never lost.
    QByteArray ocakavane = predtym;
    ocakavane[5 + 4] = char(0xFF);
    EXPECT_EQ(f.dir.read("tovar.dtb"), ocakavane + novy);

    f.db.close();
    DatabazaTovaru poReStarte;
    ASSERT_TRUE(poReStarte.open());
    auto znova = Value(poReStarte.Nacitaj());
    // A marked old version followed by a complete new one is a normal file, so the restart reports
    // no damage.
    EXPECT_FALSE(znova.damage);
    ASSERT_EQ(znova.records.size(), 3u);
    EXPECT_EQ(znova.records[2]->PoziciaZaznamu, std::uint32_t(predtym.size()));
    EXPECT_EQ(znova.records[2]->DajStavNaSklade(), 1);
}

TEST(Write, WhenAFailedAppendCannotBeUndoneNothingMoreIsWritten)
{
    TriTovary f;
    const QByteArray predtym = f.dir.read("tovar.dtb");
    f.subory.setWriteBudget("tovar.dtb", 20);
    // The append stops after 20 bytes and cutting them off fails too, which leaves the torn piece
    // at 146.
    f.subory.setFails(FailingFileSystem::Step::Truncate, "tovar.dtb", true);
    Hudba pracovny = PrikladTovaru();
    EXPECT_FALSE(f.db.UlozNovyTovar(pracovny));
    EXPECT_EQ(f.dir.read("tovar.dtb"), predtym + ZaznamPrikladuTovaru().left(20));

    f.subory.setWriteBudget("tovar.dtb", -1);
    f.subory.setFails(FailingFileSystem::Step::Truncate, "tovar.dtb", false);
    // The disk works again, yet the refusal stays: another record after the torn piece would not
    // start where a reader expects one.
    EXPECT_TRUE(Fails(f.db.UlozNovyTovar(pracovny), QStringLiteral("už nič nezapíše")));
    EXPECT_TRUE(Fails(f.db.OznacZmazany(5), QStringLiteral("už nič nezapíše")));
    EXPECT_EQ(f.dir.read("tovar.dtb"), predtym + ZaznamPrikladuTovaru().left(20));

    // The next start finds the torn record.
    f.db.close();
    DatabazaTovaru poReStarte;
    ASSERT_TRUE(poReStarte.open());
    auto znova = Value(poReStarte.Nacitaj());
    EXPECT_EQ(znova.records.size(), 3u);
    ASSERT_TRUE(znova.damage);
    // The three whole records are still loaded, and the damage is reported at 146, where the torn
    // one begins.
    EXPECT_EQ(znova.damage->Pozicia, std::uint32_t(predtym.size()));
}

TEST(Write, AMarkThatMayNotHaveReachedTheDiskIsTakenBack)
{
    TriTovary f;
    const QByteArray predtym = f.dir.read("tovar.dtb");
    f.subory.setFails(FailingFileSystem::Step::Flush, "tovar.dtb", true);
    EXPECT_TRUE(Fails(f.db.OznacZmazany(52)));
    // The flag byte had been written before the flush failed, so it was written back. The budget
    // is unlimited here, and the database stays usable.
    EXPECT_EQ(f.dir.read("tovar.dtb"), predtym);
    f.subory.setFails(FailingFileSystem::Step::Flush, "tovar.dtb", false);
    ASSERT_TRUE(Ok(f.db.OznacZmazany(52)));
    EXPECT_TRUE(LisiSaLenBajtom(predtym, f.dir.read("tovar.dtb"), 56, char(0xFF)));
}

TEST(Write, WhenAMarkCannotBeTakenBackNothingMoreIsWritten)
{
    TriTovary f;
    f.subory.setFails(FailingFileSystem::Step::Flush, "tovar.dtb", true);
    // The one byte goes to the mark; after the failed flush, writing the old flag back gets
    // ENOSPC, and the database stops writing.
    f.subory.setWriteBudget("tovar.dtb", 1);
    EXPECT_FALSE(f.db.OznacZmazany(52));
    f.subory.setFails(FailingFileSystem::Step::Flush, "tovar.dtb", false);
    f.subory.setWriteBudget("tovar.dtb", -1);
    Hudba pracovny = PrikladTovaru();
    EXPECT_TRUE(Fails(f.db.UlozNovyTovar(pracovny), QStringLiteral("už nič nezapíše")));
}

TEST(Write, NothingIsWrittenBeforeTheFileIsLoaded)
{
    WorkDir dir;
    DatabazaTovaru db;
    ASSERT_TRUE(db.open());
    Hudba pracovny = PrikladTovaru();
    EXPECT_FALSE(db.UlozNovyTovar(pracovny));
    // Even the header is missing, so opening alone puts nothing into the file.
    EXPECT_EQ(dir.read("tovar.dtb"), QByteArray());
}

} // namespace
