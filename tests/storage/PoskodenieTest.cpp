/*
 * Feeds damaged goods and purchase files to the two databases and checks what loading, refusing
 * writes and repairing do to them. Each case in the table is a whole file image built from a valid
 * sample record, with the number of records that must load and the byte offset where damage
 * begins. One template routine takes every case through write, load, refused save, repair, save
 * and reload, and that order matters because each step relies on the file state left by the one
 * before. Separate tests cover an occupied side file name, a repair with nothing to repair, and
 * headers that are wrong rather than cut short.
 */
#include "DatabazaNakupov.h"
#include "DatabazaTovaru.h"
#include "Priklady.h"
#include "WorkDir.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Overwrites the first four bytes, the little-endian record length, which does not count itself:
// the 47-byte goods sample normally holds 43. The record arrives by value and data() detaches it,
// so the shared samples stay intact.
QByteArray SDlzkou(QByteArray zaznam, std::uint32_t dlzka)
{
    qToLittleEndian(dlzka, zaznam.data());
    return zaznam;
}

QByteArray SBajtom(QByteArray zaznam, qsizetype pozicia, char bajt)
{
    zaznam[pozicia] = bajt;
    return zaznam;
}

// The line count is a signed four-byte field at offset 16, right before the first line at 20. The
// record length is left alone, so only the count disagrees with the content.
QByteArray SPoctomPoloziek(std::int32_t pocet)
{
    QByteArray zaznam = ZaznamPrikladuNakupu();
    qToLittleEndian(pocet, zaznam.data() + 16);
    return zaznam;
}

// A purchase of one line whose name, quantity and price are zero bytes.
QByteArray SPolozkouNul()
{
    // The lengths are consistent, so only the zero content can give the damage away: 26 is 30
    // bytes less the length field, and 9 is what follows the line's own length byte at 20, up to
    // offset 29.
    QByteArray zaznam(30, 0);
    zaznam[0] = 26;
    zaznam[16] = 1;
    zaznam[20] = 9;
    return zaznam;
}

// These samples must stay above the table, since objects in one source file are initialised in
// order of definition and the table copies them.
const QByteArray T = ZaznamPrikladuTovaru(); // 47 bytes
const QByteArray N = ZaznamPrikladuNakupu(); // 36 bytes, its line at 20, the name's zero at 27

struct Pripad {
    const char* nazov;
    const char* subor;
    QByteArray obsah;
    // Records before the damage, which are still expected to load.
    std::size_t nacitane;
    // Offset of the first damaged record from the start of the file, header included: 5 + 47 = 52
    // after one good goods record, 5 + 36 = 41 after one good purchase, 0 when the header itself
    // is cut.
    std::uint32_t pozicia;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failure would print the parameter as raw bytes.
void PrintTo(const Pripad& p, std::ostream* os)
{
    *os << p.nazov;
}

// An image should break one rule at a time where it can. Length 257 is followed by 300 spare
// bytes, so the record fits in the file and only the upper limit rejects it; length 44 gets an
// extra "x" so that the next record still starts where the length says.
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
};

class Poskodenie : public ::testing::TestWithParam<Pripad> {};

// Both overloads must be declared before the template that calls them: the database types are not
// in this namespace, so a later overload would not be found.
bool Zapis(DatabazaTovaru& db)
{
    Hudba pracovny = PrikladTovaru();
    return db.UlozNovyTovar(pracovny) != nullptr;
}

bool Zapis(DatabazaNakupov& db)
{
    return db.UlozNakup(*PrikladNakupu()) != nullptr;
}

// Returns void because the ASSERT macros leave the function with a plain return.
template <class Databaza> void Skontroluj(const WorkDir& dir, const Pripad& p)
{
    dir.write(p.subor, p.obsah);
    Databaza db;
    ASSERT_TRUE(db.Otvor());
    auto nacitanie = db.Nacitaj();
    ASSERT_EQ(nacitanie.Stav, StavNacitania::Nacitane);
    EXPECT_EQ(nacitanie.Zaznamy.size(), p.nacitane);
    ASSERT_TRUE(nacitanie.Poskodenie);
    EXPECT_EQ(nacitanie.Poskodenie->Pozicia, p.pozicia);
    EXPECT_FALSE(nacitanie.Poskodenie->Popis.isEmpty());
    const QString bocny = QStringLiteral("%1.poskodene-%2").arg(QString::fromLatin1(p.subor)).arg(p.pozicia);
    EXPECT_EQ(nacitanie.Poskodenie->BocnySubor, bocny);

    const QString otazka = db.OtazkaOpravy();
    EXPECT_TRUE(otazka.contains(QString::fromLatin1(p.subor))) << otazka.toStdString();
    EXPECT_TRUE(otazka.contains(QStringLiteral("od bajtu %1").arg(p.pozicia))) << otazka.toStdString();
    EXPECT_TRUE(otazka.contains(bocny)) << otazka.toStdString();

    // Found damage is never written behind, and loading alone changes nothing.
    EXPECT_FALSE(Zapis(db));
    EXPECT_EQ(dir.read(p.subor), p.obsah);

    ASSERT_TRUE(db.Oprav()) << db.PoslednaChyba().toStdString();
    // Everything from the damage onward moves to the side file, even intact records behind it. In
    // GoodsLengthZero that is 94 bytes: the bad record and the good one after it.
    EXPECT_EQ(dir.read(bocny), p.obsah.mid(p.pozicia));
    // A file cut in its header gets the whole header back.
    const QByteArray hlavicka = QByteArray(p.subor) == "tovar.dtb" ? "TOVAR" : "NAKUP";
    EXPECT_EQ(dir.read(p.subor), p.pozicia == 0 ? hlavicka : p.obsah.left(p.pozicia));
    EXPECT_TRUE(Zapis(db)) << db.PoslednaChyba().toStdString();

    db.Zatvor();
    Databaza poReStarte;
    ASSERT_TRUE(poReStarte.Otvor());
    auto znova = poReStarte.Nacitaj();
    EXPECT_FALSE(znova.Poskodenie);
    // The extra record is the one saved after the repair, which shows that the append landed on a
    // clean record boundary.
    EXPECT_EQ(znova.Zaznamy.size(), p.nacitane + 1);
}

TEST_P(Poskodenie, EveryRecordBeforeItLoadsAndTheRepairKeepsTheRest)
{
    WorkDir dir;
    if (QByteArray(GetParam().subor) == "tovar.dtb")
        Skontroluj<DatabazaTovaru>(dir, GetParam());
    else
        Skontroluj<DatabazaNakupov>(dir, GetParam());
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Subory, Poskodenie, ::testing::ValuesIn(Pripady),
                         [](const auto& info) { return std::string(info.param.nazov); });

// The damage starts at 52, so the usual side file name is taken and the next one gets the suffix
// "-2". The new name is already reported by the load, before the repair writes anything.
TEST(Poskodenie, ASideFileThatExistsIsNeverOverwritten)
{
    WorkDir dir;
    const QByteArray obsah = "TOVAR" + T + T.left(10);
    dir.write("tovar.dtb", obsah);
    dir.write("tovar.dtb.poskodene-52", "earlier");
    DatabazaTovaru db;
    ASSERT_TRUE(db.Otvor());
    auto nacitanie = db.Nacitaj();
    ASSERT_TRUE(nacitanie.Poskodenie);
    EXPECT_EQ(nacitanie.Poskodenie->BocnySubor, QStringLiteral("tovar.dtb.poskodene-52-2"));
    ASSERT_TRUE(db.Oprav());
    EXPECT_EQ(dir.read("tovar.dtb.poskodene-52"), "earlier");
    EXPECT_EQ(dir.read("tovar.dtb.poskodene-52-2"), T.left(10));
}

// Starting without a file, opening and loading leave just the header, and the refused repair must
// not alter it.
TEST(Poskodenie, ARepairIsOnlyForDamageFound)
{
    WorkDir dir;
    DatabazaTovaru db;
    ASSERT_TRUE(db.Otvor());
    db.Nacitaj();
    EXPECT_TRUE(db.OtazkaOpravy().isEmpty());
    EXPECT_FALSE(db.Oprav());
    EXPECT_EQ(dir.read("tovar.dtb"), "TOVAR");
}

struct ChybnaHlavicka {
    const char* subor;
    QByteArray obsah;
};

TEST(Poskodenie, AWrongHeaderLoadsNothingAndLeavesTheFile)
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
        ASSERT_TRUE(tovary.Otvor());
        ASSERT_TRUE(nakupy.Otvor());
        // Both databases are opened, but only the one owning the damaged file is loaded and asked
        // to save.
        const bool jeTovar = QByteArray(p.subor) == "tovar.dtb";
        const StavNacitania stav = jeTovar ? tovary.Nacitaj().Stav : nakupy.Nacitaj().Stav;
        EXPECT_EQ(stav, StavNacitania::ChybnaHlavicka) << p.obsah.toStdString();
        EXPECT_FALSE(jeTovar ? Zapis(tovary) : Zapis(nakupy));
        EXPECT_EQ(dir.read(p.subor), p.obsah);
    }
}

} // namespace
