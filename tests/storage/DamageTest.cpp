/*
 * Builds goods and purchase files whose bytes are cut, altered or zeroed, and checks how loading,
 * repairing and writing behave on them. Each row of the main table gives the file's bytes, the
 * number of records that load and the byte where the damage begins; one template runs a row
 * through either database. The order there is load, refused write, repair, accepted write and a
 * second start, because a write is taken only once the damage is out of the file. The other tests
 * cover side file names, wrong headers, progress reports and repairs that fail at a chosen step.
 */
#include "FailingFileSystem.h"
#include "ResultCheck.h"
#include "Samples.h"
#include "WorkDir.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"

#include <QDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The length is the record's first four bytes, little-endian, and does not count itself: the
// 47-byte T stores 43. Only the number changes here, so a wrong dlzka gives a mismatch, while size
// minus 4, such as 38 for 42 bytes, gives a consistent record.
QByteArray SDlzkou(QByteArray zaznam, std::uint32_t dlzka)
{
    qToLittleEndian(dlzka, zaznam.data());
    return zaznam;
}

// pozicia counts from the record's first byte and must lie within it. The record is a by-value
// copy, so the shared samples keep their bytes.
QByteArray SBajtom(QByteArray zaznam, qsizetype pozicia, char bajt)
{
    zaznam[pozicia] = bajt;
    return zaznam;
}

QByteArray SPoctomPoloziek(std::int32_t pocet)
{
    QByteArray zaznam = ZaznamPrikladuNakupu();
    // The number of lines is a signed 32-bit value at offset 16. The record keeps its single line,
    // so a count of 2 runs past its end.
    qToLittleEndian(pocet, zaznam.data() + 16);
    return zaznam;
}

// A purchase of one line whose name, quantity and price are zero bytes.
QByteArray SPolozkouNul()
{
    // 30 is 4 bytes of length plus 26: 16 up to the first line, then the line's length byte and
    // the 9 bytes it counts, which are the name's zero and four bytes each for quantity and price.
    // All lengths agree, so only the zeros tell of a torn append.
    QByteArray zaznam(30, 0);
    zaznam[0] = 26;
    zaznam[16] = 1;
    zaznam[20] = 9;
    return zaznam;
}

// T and N have to stand above the Pripady table: objects of one source file are initialised in
// order, and the rows are built from these two.
const QByteArray T = ZaznamPrikladuTovaru(); // 47 bytes
const QByteArray N = ZaznamPrikladuNakupu(); // 36 bytes, its line at 20, the name's zero at 27

struct Pripad {
    const char* nazov;
    const char* subor;
    QByteArray obsah;
    // Live records in front of the damage. A deleted one is not counted: the last case has two
    // records before byte 94 and expects 1.
    std::size_t nacitane;
    // The file offset where the first damaged record starts, not where its bad byte is: 5 is right
    // after the header, 52 is 5 + 47 behind one T, and 41 is 5 + 36 behind one N. 0 means that the
    // header itself is cut.
    std::uint32_t pozicia;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in a failure
// instead of the struct's bytes.
void PrintTo(const Pripad& p, std::ostream* os)
{
    *os << p.nazov;
}

// Rows with a good record behind the bad one show that loading stops at the first damage and does
// not search for the next sound record. The 300 bytes behind the length of 257 keep the file long
// enough, so the limit of 256 has to catch that row and not the file's end. A deletion mark does
// not excuse a bad length either. In the last row 94 is 5 + 42 + 47.
const Pripad Pripady[] = {
    {"TornGoodsRecord", "tovar.dtb", "TOVAR" + T + T.left(30), 1, 52},
    {"TornGoodsLength", "tovar.dtb", "TOVAR" + T + T.left(2), 1, 52},
    {"GoodsLengthOver256", "tovar.dtb", "TOVAR" + T + SDlzkou(T, 257) + QByteArray(300, 'x'), 1, 52},
    {"GoodsLengthHuge", "tovar.dtb", "TOVAR" + T + SDlzkou(T, 0xFFFFFFF0u), 1, 52},
    {"GoodsLengthUnder38", "tovar.dtb", "TOVAR" + SDlzkou(T, 37) + T, 0, 5},
    {"GoodsLengthZero", "tovar.dtb", "TOVAR" + T + SDlzkou(T, 0) + T, 1, 52},
    {"DeletedGoodsRecordOver256", "tovar.dtb", "TOVAR" + SBajtom(SDlzkou(T, 300), 4, char(0xFF)) + T, 0, 5},
    {"GoodsTextWithoutZero", "tovar.dtb", "TOVAR" + T + SBajtom(T, 46, 'x') + T, 1, 52},
    {"GoodsLengthBeyondItsTexts", "tovar.dtb", "TOVAR" + SDlzkou(T, 44) + "x" + T, 0, 5},
    {"TornPurchase", "nakupy.dtb", "NAKUP" + N + N.left(25), 1, 41},
    {"TornPurchaseHead", "nakupy.dtb", "NAKUP" + N + N.left(10), 1, 41},
    {"NegativeLineCount", "nakupy.dtb", "NAKUP" + N + SPoctomPoloziek(-1), 1, 41},
    {"LineCountTheFileCannotHold", "nakupy.dtb", "NAKUP" + N + SPoctomPoloziek(1000000000), 1, 41},
    {"LineCountOverTheRecord", "nakupy.dtb", "NAKUP" + SPoctomPoloziek(2) + N, 0, 5},
    {"LineLongerThan127", "nakupy.dtb", "NAKUP" + N + SBajtom(N, 20, char(128)), 1, 41},
    {"LineShorterThan9", "nakupy.dtb", "NAKUP" + N + SBajtom(N, 20, 8), 1, 41},
    {"LineNameWithoutZero", "nakupy.dtb", "NAKUP" + SBajtom(N, 27, 'x') + N, 0, 5},
    {"LineNameShorterThanItsLength", "nakupy.dtb", "NAKUP" + N + SBajtom(N, 23, 0), 1, 41},
    {"PurchaseLengthBeyondItsLines", "nakupy.dtb", "NAKUP" + SDlzkou(N, 33) + "x" + N, 0, 5},
    {"PurchaseLengthShortOfItsLines", "nakupy.dtb", "NAKUP" + N + SDlzkou(N, 31) + N, 1, 41},
    {"PurchaseLengthUnder16", "nakupy.dtb", "NAKUP" + N + SDlzkou(N.left(20), 15), 1, 41},
    // A crash while a new file got its header.
    {"GoodsFileCutInItsHeader", "tovar.dtb", "TOV", 0, 0},
    {"PurchasesFileCutInItsHeader", "nakupy.dtb", "N", 0, 0},
    // A torn append whose data never reached the disk, only its length and zero bytes did.
    {"GoodsAppendOfZeros", "tovar.dtb", "TOVAR" + T + SDlzkou(QByteArray(42, 0), 38), 1, 52},
    {"GoodsAppendWithoutItsUnitPrice", "tovar.dtb", "TOVAR" + T + SBajtom(SBajtom(T, 26, 0), 27, 0), 1, 52},
    {"PurchaseLineOfZeros", "nakupy.dtb", "NAKUP" + N + SPolozkouNul(), 1, 41},
    // Only the tail of the append was lost: the line's quantity and price, or its price alone,
    // or the name's end with both, are zero bytes. No writer stores a line of 0 pieces or at 0.
    {"PurchaseLineWithoutItsQuantityAndPrice", "nakupy.dtb", "NAKUP" + N + N.left(28) + QByteArray(8, 0), 1,
     41},
    {"PurchaseLineWithoutItsPrice", "nakupy.dtb", "NAKUP" + N + N.left(32) + QByteArray(4, 0), 1, 41},
    {"PurchaseLineZeroFromItsNamesEnd", "nakupy.dtb", "NAKUP" + N + N.left(27) + QByteArray(9, 0), 1, 41},
    {"PurchaseLineWithoutItsQuantityBeforeDamage", "nakupy.dtb",
     "NAKUP" + N + N.left(28) + QByteArray(4, 0) + N.mid(32) + N.left(25), 1, 41},
    // Such a record right before other damage goes with it: the repair would leave it last.
    {"GoodsAppendOfZerosBeforeDamage", "tovar.dtb", "TOVAR" + T + SDlzkou(QByteArray(42, 0), 38) + T.left(30),
     1, 52},
    {"PurchaseLineOfZerosBeforeDamage", "nakupy.dtb", "NAKUP" + N + SPolozkouNul() + N.left(25), 1, 41},
    // Behind a deleted record it is not last after the repair, and it loads.
    {"GoodsOfZerosBeforeADeletedRecordAndDamage", "tovar.dtb",
     "TOVAR" + SDlzkou(QByteArray(42, 0), 38) + SBajtom(T, 4, char(0xFF)) + T.left(30), 1, 94},
};

// The plain TEST(Damage, ...) tests share the name but not this fixture; the TEST_P cases are
// registered under Files/Damage, so the two kinds do not clash.
class Damage : public ::testing::TestWithParam<Pripad> {};

// Two overloads under one name let the template below write to either database without knowing its
// record type.
Result<std::unique_ptr<Hudba>> Zapis(DatabazaTovaru& db)
{
    Hudba pracovny = PrikladTovaru();
    return db.UlozNovyTovar(pracovny);
}

Result<std::unique_ptr<Nakup>> Zapis(DatabazaNakupov& db)
{
    return db.UlozNakup(*PrikladNakupu());
}

// What a start would load from `obsah` as the file `subor`: the number of records and whether it
// finds damage.
std::pair<std::size_t, bool> CoNacita(const QByteArray& obsah, const char* subor)
{
    if (QByteArray(subor) == "tovar.dtb") {
        const auto n = Value(FormatTovaru::Rozober(obsah));
        return {n.records.size(), n.damage.has_value()};
    }
    const auto n = Value(FormatNakupov::Rozober(obsah));
    return {n.records.size(), n.damage.has_value()};
}

// Takes one case through damage, repair and the next start. The same object is used until close(),
// so the refused and the accepted write show its state changing. Each ASSERT guards what later
// lines dereference.
template <class Databaza> void Skontroluj(const WorkDir& dir, const Pripad& p)
{
    dir.write(p.subor, p.obsah);
    Databaza db;
    ASSERT_TRUE(db.open());
    auto nacitane = db.Nacitaj();
    ASSERT_TRUE(Ok(nacitane));
    const auto& nacitanie = *nacitane;
    EXPECT_EQ(nacitanie.records.size(), p.nacitane);
    ASSERT_TRUE(nacitanie.damage);
    EXPECT_EQ(nacitanie.damage->Pozicia, p.pozicia);
    EXPECT_FALSE(nacitanie.damage->Popis.isEmpty());
    const QString bocny = QStringLiteral("%1.poskodene-%2").arg(QString::fromLatin1(p.subor)).arg(p.pozicia);
    EXPECT_EQ(nacitanie.damage->BocnySubor, bocny);

    const QString otazka = db.repairQuestion();
    EXPECT_TRUE(otazka.contains(QString::fromLatin1(p.subor))) << otazka.toStdString();
    EXPECT_TRUE(otazka.contains(QStringLiteral("od bajtu %1").arg(p.pozicia))) << otazka.toStdString();
    EXPECT_TRUE(otazka.contains(bocny)) << otazka.toStdString();

    // Found damage is never written behind, and loading alone changes nothing.
    EXPECT_FALSE(Zapis(db));
    EXPECT_EQ(dir.read(p.subor), p.obsah);

    ASSERT_TRUE(Ok(db.repair()));
    // mid() and left() at the same offset make up the whole file, so each byte is either aside or
    // still in place and a repair loses none.
    EXPECT_EQ(dir.read(bocny), p.obsah.mid(p.pozicia));
    // A file cut in its header gets the whole header back.
    const QByteArray hlavicka = QByteArray(p.subor) == "tovar.dtb" ? "TOVAR" : "NAKUP";
    EXPECT_EQ(dir.read(p.subor), p.pozicia == 0 ? hlavicka : p.obsah.left(p.pozicia));
    // The next start finds no damage in what the repair left, and the same records.
    EXPECT_EQ(CoNacita(dir.read(p.subor), p.subor), std::make_pair(p.nacitane, false));
    // The object that refused this write before takes it now: the repair has to lift the block
    // without a reopening.
    EXPECT_TRUE(Ok(Zapis(db)));

    // Closed first, so that the second object starts from what is on disk. It reads one record
    // more, the one just written.
    db.close();
    Databaza poReStarte;
    ASSERT_TRUE(poReStarte.open());
    auto znova = Value(poReStarte.Nacitaj());
    EXPECT_FALSE(znova.damage);
    EXPECT_EQ(znova.records.size(), p.nacitane + 1);
}

TEST_P(Damage, EveryRecordBeforeItLoadsAndTheRepairKeepsTheRest)
{
    WorkDir dir;
    if (QByteArray(GetParam().subor) == "tovar.dtb")
        Skontroluj<DatabazaTovaru>(dir, GetParam());
    else
        Skontroluj<DatabazaNakupov>(dir, GetParam());
}

// nazov becomes part of the test's name, so it has to be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, Damage, ::testing::ValuesIn(Pripady),
                         [](const auto& info) { return std::string(info.param.nazov); });

// With the name ending in -52 already taken, the damaged part goes to -52-2, and both files
// survive.
TEST(Damage, ASideFileThatExistsIsNeverOverwritten)
{
    WorkDir dir;
    const QByteArray obsah = "TOVAR" + T + T.left(10);
    dir.write("tovar.dtb", obsah);
    dir.write("tovar.dtb.poskodene-52", "earlier");
    DatabazaTovaru db;
    ASSERT_TRUE(db.open());
    auto nacitanie = Value(db.Nacitaj());
    ASSERT_TRUE(nacitanie.damage);
    EXPECT_EQ(nacitanie.damage->BocnySubor, QStringLiteral("tovar.dtb.poskodene-52-2"));
    ASSERT_TRUE(db.repair());
    EXPECT_EQ(dir.read("tovar.dtb.poskodene-52"), "earlier");
    EXPECT_EQ(dir.read("tovar.dtb.poskodene-52-2"), T.left(10));
}

// An empty directory yields a new file of just the header. Without found damage there is nothing
// to ask about, and repair() reports failure and leaves the file alone.
TEST(Damage, ARepairIsOnlyForDamageFound)
{
    WorkDir dir;
    DatabazaTovaru db;
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(Ok(db.Nacitaj()));
    EXPECT_TRUE(db.repairQuestion().isEmpty());
    EXPECT_FALSE(db.repair());
    EXPECT_EQ(dir.read("tovar.dtb"), "TOVAR");
}

struct ChybnaHlavicka {
    const char* subor;
    QByteArray obsah;
};

// A wrong header makes Nacitaj() fail, while damage comes with a loaded result and can be
// repaired. What decides is whether the bytes begin the right header: TOV is damage at 0, TOVX is
// an error. Upper and lower case differ too.
TEST(Damage, AWrongHeaderLoadsNothingAndLeavesTheFile)
{
    const ChybnaHlavicka pripady[] = {
        // Shorter than a header and not its start: a cut header is damage, not a wrong header.
        {"tovar.dtb", "TOVX"},       {"tovar.dtb", "tovar" + T}, {"tovar.dtb", "NAKUP"},
        {"tovar.dtb", "XTOVAR" + T}, {"nakupy.dtb", "X"},        {"nakupy.dtb", "Nakup" + N},
        {"nakupy.dtb", "TOVAR"},     {"nakupy.dtb", "NAKX"},
    };
    for (const ChybnaHlavicka& p : pripady) {
        WorkDir dir;
        dir.write(p.subor, p.obsah);
        DatabazaTovaru tovary;
        DatabazaNakupov nakupy;
        ASSERT_TRUE(tovary.open());
        ASSERT_TRUE(nakupy.open());
        const bool jeTovar = QByteArray(p.subor) == "tovar.dtb";
        const QString chyba = jeTovar ? tovary.Nacitaj().error() : nakupy.Nacitaj().error();
        EXPECT_TRUE(chyba.contains(QStringLiteral("nezačína hlavičkou")))
            << p.obsah.toStdString() << ": " << chyba.toStdString();
        // The two calls return different Result types, so each becomes a bool before ?: can join
        // them.
        EXPECT_FALSE(jeTovar ? bool(Zapis(tovary)) : bool(Zapis(nakupy)));
        EXPECT_EQ(dir.read(p.subor), p.obsah);
    }
}

// Every name in the data directory.
std::string Obsah(const WorkDir& dir)
{
    return dir.entries().join(QLatin1Char(' ')).toStdString();
}

TEST(Damage, TheDamagedPartGoesAsideInPiecesWithProgress)
{
    WorkDir dir;
    // A tail far larger than any piece the repair moves at once.
    QByteArray chvost = SDlzkou(T, 257);
    // Running numbers, unlike one repeated byte, make a lost, doubled or swapped piece visible in
    // the comparison. The tail opens with a length of 257, one over the limit, so all of it counts
    // as damage from byte 52.
    for (int i = 0; chvost.size() < 5 * 1024 * 1024 + 7; ++i)
        chvost += QByteArray::number(i) + ' ';
    dir.write("tovar.dtb", "TOVAR" + T + chvost);
    DatabazaTovaru db;
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(Value(db.Nacitaj()).damage);

    std::vector<std::pair<std::uint64_t, std::uint64_t>> hlasenia;
    ASSERT_TRUE(Ok(db.repair(
        [&](std::uint64_t hotovo, std::uint64_t celkom) { hlasenia.emplace_back(hotovo, celkom); })));
    EXPECT_EQ(dir.read("tovar.dtb.poskodene-52"), chvost);
    EXPECT_EQ(dir.read("tovar.dtb"), "TOVAR" + T);
    // More than two reports show that the part moved in several pieces. The total stays the same,
    // the amount done grows each time and the last report reaches the total.
    ASSERT_GT(hlasenia.size(), 2u);
    for (std::size_t i = 0; i < hlasenia.size(); ++i) {
        EXPECT_EQ(hlasenia[i].second, std::uint64_t(chvost.size()));
        if (i > 0) {
            EXPECT_GT(hlasenia[i].first, hlasenia[i - 1].first);
        }
    }
    EXPECT_EQ(hlasenia.back().first, std::uint64_t(chvost.size()));
}

TEST(Damage, AHeaderCutShortGoesAsideAndTheFileGetsAWholeOne)
{
    for (const QByteArray& zaciatok : {QByteArray("T"), QByteArray("TOV"), QByteArray("TOVA")}) {
        SCOPED_TRACE(zaciatok.toStdString());
        WorkDir dir;
        dir.write("tovar.dtb", zaciatok);
        {
            DatabazaTovaru db;
            ASSERT_TRUE(db.open());
            const auto nacitanie = Value(db.Nacitaj());
            ASSERT_TRUE(nacitanie.damage);
            EXPECT_EQ(nacitanie.damage->BocnySubor, QStringLiteral("tovar.dtb.poskodene-0"));
            ASSERT_TRUE(Ok(db.repair()));
        }
        EXPECT_EQ(dir.read("tovar.dtb.poskodene-0"), zaciatok);
        EXPECT_EQ(dir.read("tovar.dtb"), "TOVAR");
        EXPECT_EQ(Obsah(dir), "tovar.dtb tovar.dtb.poskodene-0");

        // The repaired file is a sound, empty goods file that takes new goods.
        DatabazaTovaru znova;
        ASSERT_TRUE(znova.open());
        const auto nacitanie = Value(znova.Nacitaj());
        EXPECT_FALSE(nacitanie.damage);
        EXPECT_TRUE(nacitanie.records.empty());
        EXPECT_TRUE(Ok(Zapis(znova)));
        EXPECT_EQ(dir.read("tovar.dtb"), "TOVAR" + T);
    }
}

struct ZlyhanieOpravy {
    const char* nazov;
    // Returns the errno a step is to fail with, or 0 to let it pass. It is empty in the case that
    // uses skratenie instead.
    std::function<int(FailingFileSystem::Step, const QString&)> zlyhanie;
    bool skratenie; // the database cannot be cut
    bool skrateny;  // the cut happened before the failure
    const char* sprava;
};

// A step on the file named `meno` fails with EIO.
std::function<int(FailingFileSystem::Step, const QString&)> Krok(FailingFileSystem::Step hladany,
                                                                 const char* meno)
{
    // meno is kept as a bare pointer, so the text has to outlive the function; the callers pass
    // string literals. Only the file's name is compared, whatever directory it is in.
    return [hladany, meno](FailingFileSystem::Step krok, const QString& cesta) {
        return krok == hladany && QFileInfo(cesta).fileName() == QLatin1String(meno) ? EIO : 0;
    };
}

// Up to the cut, a failure must leave the database whole and remove the side file. After the cut
// the side file holds the only copy of the bytes from 52 on, so it has to stay and the message has
// to say where it is.
TEST(Damage, AFailedRepairSaysWhatHappenedAndLeavesNothingHalfDone)
{
    using Step = FailingFileSystem::Step;
    const char* bocny = "tovar.dtb.poskodene-52";
    const ZlyhanieOpravy pripady[] = {
        {"CreatingTheSideFile", Krok(Step::Open, bocny), false, false,
         "vytvoriť súbor „tovar.dtb.poskodene-52“"},
        {"WritingTheSideFile", Krok(Step::Write, bocny), false, false, "zapísať poškodenú časť"},
        {"FlushingTheSideFile", Krok(Step::Flush, bocny), false, false, "zapísať poškodenú časť"},
        {"CuttingTheDatabase", {}, true, false, "Nepodarilo sa skrátiť databázu „tovar.dtb“"},
        {"FlushingTheCut", Krok(Step::Flush, "tovar.dtb"), false, true,
         "je presunutá do súboru „tovar.dtb.poskodene-52“ a databáza je skrátená na 52 bajtov"},
    };
    const QByteArray obsah = "TOVAR" + T + T.left(30);
    for (const ZlyhanieOpravy& p : pripady) {
        SCOPED_TRACE(p.nazov);
        WorkDir dir;
        dir.write("tovar.dtb", obsah);
        DatabazaTovaru db;
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(Value(db.Nacitaj()).damage);
        QString sprava;
        {
            FailingFileSystem zlyhania(p.zlyhanie);
            zlyhania.setFails(FailingFileSystem::Step::Truncate, "tovar.dtb", p.skratenie);
            const Result<> oprava = db.repair();
            EXPECT_FALSE(oprava);
            sprava = oprava.error();
        }
        EXPECT_TRUE(sprava.contains(QString::fromUtf8(p.sprava))) << sprava.toStdString();
        EXPECT_TRUE(sprava.contains(platform::systemErrorText(EIO))) << sprava.toStdString();
        if (p.skrateny) {
            EXPECT_FALSE(sprava.contains(QStringLiteral("Nepodarilo sa skrátiť"))) << sprava.toStdString();
            EXPECT_EQ(dir.read("tovar.dtb"), obsah.left(52));
            EXPECT_EQ(dir.read(bocny), obsah.mid(52));
            EXPECT_EQ(Obsah(dir), "tovar.dtb tovar.dtb.poskodene-52");
        } else {
            EXPECT_EQ(dir.read("tovar.dtb"), obsah);
            EXPECT_EQ(Obsah(dir), "tovar.dtb");
        }
        // Whatever state the file is in, nothing is appended to it in this run.
        const QByteArray teraz = dir.read("tovar.dtb");
        EXPECT_FALSE(Zapis(db));
        EXPECT_EQ(dir.read("tovar.dtb"), teraz);
    }
}

} // namespace
