/*
 * Pins the layout of both files byte by byte and checks that what is written loads back the same.
 * Most tests write through the databases in a temporary directory, compare the raw bytes and then
 * open the files again as at the next start; some call the format functions directly on bytes in
 * memory. The sample records serve as the reference for both directions. The limits are tested
 * from both sides: the longest text that fits is stored, and one byte more is refused with the
 * file unchanged.
 */
#include "ResultCheck.h"
#include "Samples.h"
#include "WorkDir.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"

#include <gtest/gtest.h>

namespace {

const QByteArray HlavickaTovaru = "TOVAR";
const QByteArray HlavickaNakupov = "NAKUP";

// Both files opened and loaded in the working directory, as at start.
struct Databazy {
    DatabazaTovaru tovary;
    DatabazaNakupov nakupy;
    Loaded<GoodsBlock> nacitaneTovary;
    Loaded<PurchaseBlock> nacitaneNakupy;

    // The databases are given no path, so a WorkDir has to exist before this object is made. A new
    // file gets its header on the way, so the constructor may change the directory.
    Databazy()
    {
        EXPECT_TRUE(Ok(tovary.open()));
        EXPECT_TRUE(Ok(nakupy.open()));
        nacitaneTovary = Value(tovary.Nacitaj());
        nacitaneNakupy = Value(nakupy.Nacitaj());
    }
    // Ends this run, so that the files can be opened again as at the next start.
    void Zatvor()
    {
        tovary.close();
        nakupy.close();
    }
};

TEST(Format, AnEmptyDirectoryGetsTheTwoHeaders)
{
    WorkDir dir;
    Databazy db;
    EXPECT_TRUE(db.nacitaneTovary.records.empty());
    EXPECT_TRUE(db.nacitaneNakupy.records.empty());
    EXPECT_FALSE(db.nacitaneTovary.damage);
    // Opening and loading are enough to write the headers; no record has to be saved first.
    EXPECT_EQ(dir.read("tovar.dtb"), HlavickaTovaru);
    EXPECT_EQ(dir.read("nakupy.dtb"), HlavickaNakupov);
}

TEST(Format, TheExampleGoodsRecordIsWrittenByteForByteAndReadBack)
{
    WorkDir dir;
    Databazy db;
    Hudba pracovny = PrikladTovaru();
    auto novy = Value(db.tovary.UlozNovyTovar(pracovny));
    ASSERT_TRUE(novy);
    EXPECT_EQ(dir.read("tovar.dtb"), HlavickaTovaru + ZaznamPrikladuTovaru());
    // The header takes bytes 0 to 4, so the first record starts at 5. The save sets the position
    // in the object passed in, not only in the one it returns.
    EXPECT_EQ(pracovny.PoziciaZaznamu, 5u);

    Hudba ocakavany = PrikladTovaru();
    ocakavany.PoziciaZaznamu = 5;
    OcakavajRovnake(*novy, ocakavany);

    db.Zatvor();
    Databazy poReStarte;
    ASSERT_EQ(poReStarte.nacitaneTovary.records.size(), 1u);
    OcakavajRovnake(*poReStarte.nacitaneTovary.records[0], *novy);
}

TEST(Format, TheExamplePurchaseRecordIsWrittenByteForByteAndReadBack)
{
    WorkDir dir;
    Databazy db;
    auto kosik = PrikladNakupu();
    auto ulozeny = Value(db.nakupy.UlozNakup(*kosik));
    ASSERT_TRUE(ulozeny);
    EXPECT_EQ(dir.read("nakupy.dtb"), HlavickaNakupov + ZaznamPrikladuNakupu());
    EXPECT_EQ(kosik->PoziciaZaznamu, 5u);
    OcakavajRovnake(*ulozeny, *kosik);
    ASSERT_EQ(kosik->Polozky().size(), 1u) << "the basket keeps its lines";
    // Different addresses show that the stored purchase has lines of its own, so a later change to
    // the basket cannot reach them.
    EXPECT_NE(ulozeny->Polozky().data(), kosik->Polozky().data());

    db.Zatvor();
    Databazy poReStarte;
    ASSERT_EQ(poReStarte.nacitaneNakupy.records.size(), 1u);
    OcakavajRovnake(*poReStarte.nacitaneNakupy.records[0], *ulozeny);
}

TEST(Format, EmptyTextsAndEmptyPurchases)
{
    WorkDir dir;
    Databazy db;
    Hudba prazdny;
    prazdny.NastavZarucnuDobu(AkoDni, -1);
    auto tovar = Value(db.tovary.UlozNovyTovar(prazdny));
    ASSERT_TRUE(tovar);
    EXPECT_EQ(tovar->DajNazov(), QStringLiteral(" - "));
    const QByteArray subor = dir.read("tovar.dtb");
    // 42 is the shortest goods record: 4 bytes of length and the 38 (hex 26) it counts, three of
    // which are the zeros that end the empty artist, album and unit.
    ASSERT_EQ(subor.size(), 5 + 42);
    EXPECT_EQ(subor.mid(5, 4), hexBytes("26 00 00 00"));

    Nakup bezPoloziek;
    bezPoloziek.ZalozZoznamPoloziek();
    ASSERT_TRUE(db.nakupy.UlozNakup(bezPoloziek));
    Nakup sPrazdnymNazvom;
    // One piece at a price of 1, because a line with a zero quantity or price would be refused.
    sPrazdnymNazvom.PridajPolozku(PolozkaNakupu(QString(), 1, 1));
    ASSERT_TRUE(db.nakupy.UlozNakup(sPrazdnymNazvom));
    const QByteArray nakupy = dir.read("nakupy.dtb");
    // A purchase without lines takes 4 + 16 = 20 bytes. The other takes 30, since a line with an
    // empty name adds 10: its length byte, which holds 9, the name's zero, and four bytes each for
    // quantity and price. The second record thus starts at 5 + 20 = 25 and its line at 25 + 20 =
    // 45.
    ASSERT_EQ(nakupy.size(), 5 + 20 + 30);
    EXPECT_EQ(nakupy.mid(5, 4), hexBytes("10 00 00 00"));
    EXPECT_EQ(nakupy.mid(25, 4), hexBytes("1a 00 00 00"));
    EXPECT_EQ(nakupy.mid(45, 2), hexBytes("09 00"));

    // Such records load as they are when whole records follow them; as the last record of a
    // file they are what a torn append leaves (see the damage tests).
    Hudba dalsi = PrikladTovaru();
    ASSERT_TRUE(db.tovary.UlozNovyTovar(dalsi));
    ASSERT_TRUE(db.nakupy.UlozNakup(*PrikladNakupu()));
    db.Zatvor();
    Databazy poReStarte;
    ASSERT_FALSE(poReStarte.nacitaneTovary.damage);
    ASSERT_EQ(poReStarte.nacitaneTovary.records.size(), 2u);
    EXPECT_EQ(poReStarte.nacitaneTovary.records[0]->DajNazov(), QStringLiteral(" - "));
    ASSERT_FALSE(poReStarte.nacitaneNakupy.damage);
    ASSERT_EQ(poReStarte.nacitaneNakupy.records.size(), 3u);
    EXPECT_TRUE(poReStarte.nacitaneNakupy.records[0]->Polozky().empty());
    ASSERT_EQ(poReStarte.nacitaneNakupy.records[1]->Polozky().size(), 1u);
    EXPECT_EQ(poReStarte.nacitaneNakupy.records[1]->Polozky()[0].DajNazovTovaru(), QString());
}

TEST(Format, DeletedRecordsAreSkippedWhateverTheirMark)
{
    WorkDir dir;
    const QByteArray zmazany = markedDeleted(ZaznamPrikladuTovaru(), 0);
    QByteArray inakZmazany = ZaznamPrikladuTovaru();
    // Byte 4 is the deletion mark, with 0 for a live record. A 1 has to count as deleted too, so a
    // reader that knew just one mark value would load this record.
    inakZmazany[4] = 1;
    dir.write("tovar.dtb", HlavickaTovaru + zmazany + inakZmazany + ZaznamPrikladuTovaru());
    Databazy db;
    ASSERT_EQ(db.nacitaneTovary.records.size(), 1u);
    EXPECT_FALSE(db.nacitaneTovary.damage);
    // Skipped records still take up their 47 bytes each, so the live one starts at 5 + 94 = 99.
    EXPECT_EQ(db.nacitaneTovary.records[0]->PoziciaZaznamu, 5u + 2 * 47);
}

TEST(Format, WarrantiesSnapToTheTableWhenRead)
{
    // Pairs of the stored number of days and the one expected after loading. 30 is in the table
    // and stays, 10 becomes 7, 2000 drops to 1080, and zero or a negative number becomes -1.
    const std::pair<std::int32_t, std::int32_t> pripady[] = {
        {10, 7}, {2000, 1080}, {30, 30}, {0, -1}, {-5, -1}};
    for (const auto& [ulozene, nacitane] : pripady) {
        QByteArray zaznam = ZaznamPrikladuTovaru();
        // The warranty in days takes four bytes at offset 32. The record keeps its size, so its
        // length field needs no change.
        zaznam.replace(32, 4, QByteArray(reinterpret_cast<const char*>(&ulozene), 4));
        auto vysledok = Value(FormatTovaru::Rozober(HlavickaTovaru + zaznam));
        ASSERT_EQ(vysledok.records.size(), 1u);
        std::int32_t dni = 0;
        vysledok.records[0]->DajZarucnuDobu(AkoDni, &dni);
        EXPECT_EQ(dni, nacitane) << "stored " << ulozene;
    }
}

TEST(Format, SlovakLettersAreWindows1250BytesThroughWriteRestartAndCleanup)
{
    WorkDir dir;
    // Eight characters give eight bytes, since windows-1250 stores one byte for each; UTF-8 would
    // need 12.
    const QByteArray ocakavane = hexBytes("8e 6c 74 fd 20 6b f4 f2"); // "Žltý kôň"
    {
        Databazy db;
        Hudba pracovny = PrikladTovaru();
        pracovny.NastavInterpreta(QStringLiteral("Žltý kôň"));
        pracovny.NastavAlbum(QStringLiteral("Ďateľ"));
        pracovny.NastavMernuJednotku(QStringLiteral("kús"));
        ASSERT_TRUE(db.tovary.UlozNovyTovar(pracovny));
        Nakup kosik;
        kosik.NastavDatumNakupu(37714);
        kosik.PridajPolozku(PolozkaNakupu(QStringLiteral("Žltý kôň - Ďateľ"), 2, 120));
        ASSERT_TRUE(db.nakupy.UlozNakup(kosik));
    }
    const QByteArray tovar = dir.read("tovar.dtb");
    // Offset 10 is the header's 5 bytes plus the record's length and mark, which is where the
    // artist starts. Its 8 bytes are followed by 7 more: a zero, the 5 bytes of Ďateľ and its
    // zero.
    EXPECT_EQ(tovar.mid(10, ocakavane.size() + 7), ocakavane + hexBytes("00 cf 61 74 65 be 00"));
    // The unit is the last text of a goods record, so its ending zero is the last byte of the
    // file.
    EXPECT_EQ(tovar.right(4), hexBytes("6b fa 73 00"));
    // The first line's name starts at 26: 5 for the header, 20 up to the line and 1 for the line's
    // length byte.
    EXPECT_EQ(dir.read("nakupy.dtb").mid(26, ocakavane.size()), ocakavane);

    Databazy db;
    ASSERT_EQ(db.nacitaneTovary.records.size(), 1u);
    EXPECT_EQ(db.nacitaneTovary.records[0]->DajNazov(), QStringLiteral("Žltý kôň - Ďateľ"));
    EXPECT_EQ(db.nacitaneNakupy.records[0]->Polozky()[0].DajNazovTovaru(),
              QStringLiteral("Žltý kôň - Ďateľ"));
    Hudba pracovny;
    // No record is deleted, so the cleanup has nothing to drop and must write the same bytes
    // again, letters included.
    ASSERT_TRUE(Ok(db.tovary.Vycisti(db.nacitaneTovary.records.Zoznam, pracovny)));
    EXPECT_EQ(dir.read("tovar.dtb"), tovar);
}

TEST(Format, EveryByteOfATextSurvivesALoadAndARewrite)
{
    QByteArray vsetky;
    // Zero is left out because it ends a text.
    for (int b = 1; b < 256; ++b)
        vsetky.append(char(b));
    for (qsizetype od = 0; od < vsetky.size(); od += 100) {
        // All 255 bytes would not fit into one record, as 41 + 255 = 296 is over the limit of 256.
        // With pieces of 100 the length is 43 - 2 + 100 = 141.
        const QByteArray text = vsetky.mid(od, 100);
        QByteArray zaznam = ZaznamPrikladuTovaru();
        zaznam.replace(5, 2, text); // in place of the artist "AB"
        const std::uint32_t dlzka = std::uint32_t(zaznam.size() - 4);
        zaznam.replace(0, 4, QByteArray(reinterpret_cast<const char*>(&dlzka), 4));
        auto vysledok = Value(FormatTovaru::Rozober(HlavickaTovaru + zaznam));
        ASSERT_EQ(vysledok.records.size(), 1u) << od;
        // Bytes to which windows-1250 assigns no character, such as 0x81, have to come back as
        // well; otherwise rewriting a record would alter its texts.
        EXPECT_EQ(ZaznamTovaru(*vysledok.records[0]), zaznam) << od;
    }
}

TEST(Format, TextsThatCannotBeStoredAreRefusedAndNothingIsWritten)
{
    WorkDir dir;
    Databazy db;
    // Two texts of 109 make 218, and with the 38 bytes of an empty record that is 256, exactly the
    // limit. The refused case adds one letter to the album and is over it even before its unit is
    // counted.
    const QString dlhy(109, QLatin1Char('x'));
    struct Pripad {
        const char* nazov;
        // A plain function pointer takes only lambdas without captures, which is why the long text
        // is passed in as a parameter.
        void (*uprav)(Hudba&, const QString&);
    };
    const Pripad pripady[] = {
        {"a character outside windows-1250",
         [](Hudba& t, const QString&) { t.NastavAlbum(QStringLiteral("日本")); }},
        {"a zero character", [](Hudba& t, const QString&) { t.NastavMernuJednotku(QString(QChar(0))); }},
        {"a record over 256 bytes",
         [](Hudba& t, const QString& d) {
             t.NastavInterpreta(d);
             t.NastavAlbum(d + QLatin1Char('y'));
         }},
    };
    for (const Pripad& p : pripady) {
        Hudba pracovny = PrikladTovaru();
        p.uprav(pracovny, dlhy);
        const auto ulozeny = db.tovary.UlozNovyTovar(pracovny);
        EXPECT_FALSE(ulozeny) << p.nazov;
        EXPECT_FALSE(ulozeny.error().isEmpty()) << p.nazov;
        // The position stays 0, so a refused object does not look like one that has a place in the
        // file.
        EXPECT_EQ(pracovny.PoziciaZaznamu, 0u) << p.nazov;
    }
    EXPECT_EQ(dir.read("tovar.dtb"), HlavickaTovaru);

    // 218 bytes of text make the longest record there is.
    Hudba najdlhsi = PrikladTovaru();
    najdlhsi.NastavInterpreta(dlhy);
    najdlhsi.NastavAlbum(dlhy);
    // The unit has to be emptied, as any letter in it would push the record over 256.
    najdlhsi.NastavMernuJednotku(QString());
    ASSERT_TRUE(Ok(db.tovary.UlozNovyTovar(najdlhsi)));
    EXPECT_EQ(dir.read("tovar.dtb").mid(5, 4), hexBytes("00 01 00 00"));
}

TEST(Format, ALineNameLongerThan118BytesIsRefused)
{
    WorkDir dir;
    Databazy db;
    const auto kosikSNazvom = [](const QString& nazov) {
        auto kosik = PrikladNakupu();
        kosik->ZalozZoznamPoloziek();
        kosik->PridajPolozku(PolozkaNakupu(nazov, 2, 120));
        return kosik;
    };
    // The limit is on stored bytes, not on UTF-8 ones. A line's length byte counts the name, its
    // zero and 8 bytes of numbers: 119 + 1 + 8 = 128 is over the 127 allowed, and 118 gives
    // exactly 127.
    auto kosik = kosikSNazvom(QString(119, QChar(0x17D))); // Ž, one byte each
    const auto odmietnuty = db.nakupy.UlozNakup(*kosik);
    EXPECT_FALSE(odmietnuty);
    EXPECT_TRUE(odmietnuty.error().contains(QStringLiteral("118"))) << odmietnuty.error().toStdString();
    EXPECT_EQ(dir.read("nakupy.dtb"), HlavickaNakupov);

    kosik = kosikSNazvom(QString(118, QChar(0x17D)));
    auto ulozeny = Value(db.nakupy.UlozNakup(*kosik));
    ASSERT_TRUE(ulozeny);
    // Byte 25 is the first line's length: 5 for the header and 20 for the part of the record in
    // front of the lines.
    EXPECT_EQ(quint8(dir.read("nakupy.dtb")[25]), 127);
    OcakavajRovnake(*ulozeny, *kosik);
}

TEST(Format, AnUnstorablePurchaseLineLeavesTheOutputAsItWas)
{
    // The writer appends straight to the caller's bytes: a line refused after a good one must not
    // leave half a record behind.
    const struct {
        const char* nazov;
        QString druhyRiadok;
    } pripady[] = {
        {"a character outside windows-1250", QStringLiteral("AB - 日本")},
        {"a name over 118 bytes", QString(119, QLatin1Char('x'))},
    };
    for (const auto& p : pripady) {
        Nakup nakup(37714, 240);
        nakup.ZalozZoznamPoloziek();
        nakup.PridajPolozku(PolozkaNakupu(QStringLiteral("AB - C"), 2, 120));
        nakup.PridajPolozku(PolozkaNakupu(p.druhyRiadok, 1, 10));
        // The output already holds a header and a record, so the comparison catches a writer that
        // clears it as well as one that leaves half a record behind.
        QByteArray vystup = HlavickaNakupov + ZaznamPrikladuNakupu();
        const QByteArray predtym = vystup;
        EXPECT_TRUE(Fails(FormatNakupov::Zloz(nakup, vystup))) << p.nazov;
        EXPECT_EQ(vystup, predtym) << p.nazov;
    }

    // The same purchase without the refused line lands whole behind what was there.
    Nakup nakup(37714, 0);
    nakup.ZalozZoznamPoloziek();
    nakup.PridajPolozku(PolozkaNakupu(QStringLiteral("AB - C"), 2, 120));
    QByteArray vystup = HlavickaNakupov;
    ASSERT_TRUE(Ok(FormatNakupov::Zloz(nakup, vystup)));
    EXPECT_EQ(vystup, HlavickaNakupov + ZaznamPrikladuNakupu());
}

TEST(Format, PurchasesLoadInTheOrderTheyWereConfirmed)
{
    WorkDir dir;
    {
        Databazy db;
        for (int i = 1; i <= 3; ++i) {
            auto kosik = PrikladNakupu();
            // The total serves as a label here: it is the one value that tells the three otherwise
            // equal purchases apart after loading.
            kosik->NastavCenuCelkom(float(i));
            ASSERT_TRUE(db.nakupy.UlozNakup(*kosik));
        }
    }
    Databazy db;
    ASSERT_EQ(db.nacitaneNakupy.records.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db.nacitaneNakupy.records[std::size_t(i)]->DajCenuCelkom(), float(i + 1));
}

} // namespace

namespace {

// Records of every length, so that some of them cross the boundary of every chunk a file is read in.
TEST(Format, AFileReadInChunksLoadsAsTheSameBytesInMemory)
{
    WorkDir dir;
    QByteArray tovary = HlavickaTovaru;
    for (int i = 0; i < 30000; ++i) {
        Hudba t = PrikladTovaru();
        // The artist runs through 109 lengths and the unit through 7. The two numbers share no
        // factor, so the pair of lengths repeats only after 763 records and the record boundaries
        // shift against any fixed chunk size.
        t.NastavInterpreta(QString(1 + i % 109, QChar(u'Ž')));
        t.NastavAlbum(QStringLiteral("Album %1").arg(i));
        t.NastavMernuJednotku(QString(1 + i % 7, QLatin1Char('k')));
        ASSERT_TRUE(Ok(FormatTovaru::Zloz(t, tovary)));
    }
    QByteArray nakupy = HlavickaNakupov;
    for (int i = 0; i < 3; ++i) {
        // A purchase of more lines than a chunk holds lies between two small ones.
        Nakup n;
        n.NastavDatumNakupu(37714 + i);
        // The quantity goes from 1 to 5 and never reaches 0, which the writer would refuse. The
        // middle purchase alone comes to more than 2 MiB.
        for (int j = 0; j < (i == 1 ? 120000 : 3); ++j)
            n.PridajPolozku(PolozkaNakupu(QStringLiteral("Elán - Album %1").arg(j), float(j % 5 + 1), 2.5f));
        ASSERT_TRUE(Ok(FormatNakupov::Zloz(n, nakupy)));
    }
    // 2 << 20 is 2 MiB. The checks stop the test if smaller samples ever made the files too short
    // to need several reads.
    ASSERT_GT(tovary.size(), 2 << 20);
    ASSERT_GT(nakupy.size(), 2 << 20);
    dir.write("tovar.dtb", tovary);
    dir.write("nakupy.dtb", nakupy);

    Databazy db;
    // The same bytes parsed from memory are the reference, so a difference can only come from
    // reading the file in parts.
    const auto tovaryVPamati = Value(FormatTovaru::Rozober(tovary));
    ASSERT_FALSE(db.nacitaneTovary.damage);
    ASSERT_EQ(db.nacitaneTovary.records.size(), 30000u);
    ASSERT_EQ(tovaryVPamati.records.size(), 30000u);
    for (std::size_t i = 0; i < 30000; ++i)
        OcakavajRovnake(*db.nacitaneTovary.records[i], *tovaryVPamati.records[i]);

    const auto nakupyVPamati = Value(FormatNakupov::Rozober(nakupy));
    ASSERT_FALSE(db.nacitaneNakupy.damage);
    ASSERT_EQ(db.nacitaneNakupy.records.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        OcakavajRovnake(*db.nacitaneNakupy.records[i], *nakupyVPamati.records[i]);
    EXPECT_EQ(db.nacitaneNakupy.records[1]->Polozky().size(), 120000u);
    EXPECT_EQ(db.nacitaneNakupy.records[1]->Polozky()[119999].DajNazovTovaru(),
              QStringLiteral("Elán - Album 119999"));
}

// A line of 0 pieces or at a price of 0 is what the tail of a torn append leaves: none is ever
// written, so that a start can tell such a tail from a purchase.
TEST(Format, APurchaseLineOfZeroPiecesOrAtZeroIsNeverWritten)
{
    // A zero in either value is enough for a refusal. Negative zero is included because it has a
    // bit set in memory but still equals 0, so a test of the raw bytes alone would let it through.
    for (const auto& [mnozstvo, cena] :
         {std::pair{0.0f, 120.0f}, std::pair{2.0f, 0.0f}, std::pair{-0.0f, -0.0f}}) {
        SCOPED_TRACE(cena);
        WorkDir dir;
        Databazy db;
        Nakup nakup;
        nakup.NastavDatumNakupu(37714);
        // The good line comes first, so a writer that stored lines as it went would leave part of
        // the record in the file.
        nakup.PridajPolozku(PolozkaNakupu(QStringLiteral("AB - C"), 2, 120));
        nakup.PridajPolozku(PolozkaNakupu(QStringLiteral("D - E"), mnozstvo, cena));
        EXPECT_TRUE(Fails(db.nakupy.UlozNakup(nakup), QStringLiteral("nulové množstvo alebo cenu")));
        EXPECT_EQ(dir.read("nakupy.dtb"), HlavickaNakupov);
    }
}

} // namespace
