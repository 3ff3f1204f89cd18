/*
 * Checks how item and purchase texts behave when they point into a block of Windows-1250 bytes
 * instead of owning their storage. Items and purchase lines are built over such blocks, then
 * copied, moved or written to, and the block is overwritten or dropped to show which texts still
 * depend on it. The last test covers the arenas that hold such objects and bytes, where addresses
 * handed out earlier must survive growth, a move and an adoption.
 */
#include "model/Blocks.h"
#include "model/CompactText.h"
#include "model/Hudba.h"
#include "model/Nakup.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// An item as a load makes it: its texts are the bytes of a block that the test owns.
struct ZBloku {
    // Declared before tovar, so it is destroyed after it: the item points into these bytes and
    // must not outlive them.
    QByteArray blok;
    std::unique_ptr<Hudba> tovar;

    // The unit follows the album with no separator, so only the lengths tell the texts apart:
    // "AB", "C" and "ks" give "AB - Cks" with 2, 1 and 2. Lengths are passed in 8 bits, so each
    // text may have at most 255 bytes.
    ZBloku(const QByteArray& interpret, const QByteArray& album, const QByteArray& jednotka)
        : blok(interpret + " - " + album + jednotka)
    {
        tovar = std::make_unique<Hudba>(blok.constData(), std::uint8_t(interpret.size()),
                                        std::uint8_t(album.size()), std::uint8_t(jednotka.size()), 37714.0);
    }
};

TEST(TextyTovaru, AnItemOfALoadReadsItsBlockAsTheFileWindows1250)
{
    // "Žltý kôň" and "Ďateľ" as the file holds them.
    ZBloku z(QByteArray::fromHex("8e6c74fd206bf4f2"), QByteArray::fromHex("cf617465be"), "ks");
    EXPECT_EQ(z.tovar->DajInterpreta(), QStringLiteral("Žltý kôň"));
    EXPECT_EQ(z.tovar->DajAlbum(), QStringLiteral("Ďateľ"));
    EXPECT_EQ(z.tovar->DajNazov(), QStringLiteral("Žltý kôň - Ďateľ"));
    EXPECT_EQ(z.tovar->DajMernuJednotku(), QStringLiteral("ks"));
    // The name is the block without its unit: 8 + 3 + 5 = 16 of the 18 bytes. The views are
    // compared by content, still in Windows-1250.
    EXPECT_EQ(z.tovar->NazovVBloku(), QByteArrayView(z.blok).first(z.blok.size() - 2));
    EXPECT_EQ(z.tovar->DajDatumVyroby(), 37714.0);
}

TEST(TextyTovaru, WritingATextKeepsTheOthersAndTheNameAsTheyWere)
{
    // An item never composes its name itself: a new artist leaves the name as it was.
    ZBloku z("AB", "C", "ks");
    z.tovar->NastavInterpreta(QStringLiteral("X"));
    EXPECT_EQ(z.tovar->DajInterpreta(), QStringLiteral("X"));
    EXPECT_EQ(z.tovar->DajAlbum(), QStringLiteral("C"));
    EXPECT_EQ(z.tovar->DajNazov(), QStringLiteral("AB - C"));
    EXPECT_EQ(z.tovar->DajMernuJednotku(), QStringLiteral("ks"));
    // A null view tells that the name is no longer read from the block, although its text has not
    // changed.
    EXPECT_TRUE(z.tovar->NazovVBloku().isNull());
    z.tovar->NastavNazov(QString());
    EXPECT_EQ(z.tovar->DajNazov(), QString());
}

TEST(TextyTovaru, ACopyNeverDependsOnTheBlockOfTheOriginal)
{
    auto z = std::make_unique<ZBloku>("Team", "Voda", "kus");
    Hudba kopia = *z->tovar;
    Hudba priradena;
    priradena = *z->tovar;
    // The block goes with its load; what was copied from it stays.
    z->blok.fill('x');
    // Overwritten before it is freed, because freed memory may still hold the old letters and hide
    // a text that points there.
    z.reset();
    for (const Hudba* h : {&kopia, &priradena}) {
        EXPECT_EQ(h->DajNazov(), QStringLiteral("Team - Voda"));
        EXPECT_EQ(h->DajInterpreta(), QStringLiteral("Team"));
        EXPECT_EQ(h->DajAlbum(), QStringLiteral("Voda"));
        EXPECT_EQ(h->DajMernuJednotku(), QStringLiteral("kus"));
    }
}

TEST(TextyTovaru, EmptyTextsOfABlockAndOfANewItem)
{
    ZBloku z("", "", "");
    // The separator is part of the block even when both texts around it are empty.
    EXPECT_EQ(z.tovar->DajNazov(), QStringLiteral(" - "));
    EXPECT_FALSE(z.tovar->MaInterpreta());
    EXPECT_FALSE(z.tovar->MaAlbum());
    EXPECT_FALSE(z.tovar->MaMernuJednotku());
    const Hudba novy;
    EXPECT_EQ(novy.DajNazov(), QString());
    EXPECT_FALSE(novy.MaMernuJednotku());
}

TEST(CompactText, ACopyOwnsItsTextAndAMoveKeepsTheBlock)
{
    QByteArray blok = QByteArray::fromHex("8e6c74fd"); // "Žltý"
    CompactText vBloku = CompactText::inBlock(blok.constData(), std::uint32_t(blok.size()));
    EXPECT_EQ(vBloku.toString(), QStringLiteral("Žltý"));
    EXPECT_FALSE(vBloku.blockBytes().isNull());

    const CompactText kopia = vBloku;
    EXPECT_TRUE(kopia.blockBytes().isNull());
    // The move hands over the pointer itself, so the address stays that of blok, and the source is
    // left empty.
    CompactText presunuty = std::move(vBloku);
    EXPECT_EQ(presunuty.blockBytes().data(), blok.constData());
    EXPECT_TRUE(vBloku.isEmpty());

    // Nothing shares the array, so it is filled in place: the moved text sees the new bytes, the
    // copy does not.
    blok.fill('x');
    EXPECT_EQ(kopia.toString(), QStringLiteral("Žltý"));
    EXPECT_EQ(presunuty.toString(), QStringLiteral("xxxx"));
}

TEST(Nakup, ACopyOfAPurchaseOfALoadOwnsItsLines)
{
    PurchaseBlock blok;
    const QByteArray nazvy = "A - BC - D";
    char* texty = blok.Texty.allocate(std::size_t(nazvy.size()));
    std::memcpy(texty, nazvy.constData(), std::size_t(nazvy.size()));
    PolozkaNakupu* polozky = blok.Polozky.makeRun(2);
    // Both names lie in one run of 10 bytes: "A - B" at 0 to 4 and "C - D" at 5 to 9. The lines
    // come to 2 * 10 + 1 * 20 = 40, the total given to the purchase below.
    polozky[0] = PolozkaNakupu(CompactText::inBlock(texty, 5), 2, 10);
    polozky[1] = PolozkaNakupu(CompactText::inBlock(texty + 5, 5), 1, 20);
    Nakup* nakup = blok.Nakupy.make(37714.0, 40.0f);
    nakup->PouziPolozky(polozky, 2);

    Nakup kopia = *nakup;
    ASSERT_EQ(kopia.Polozky().size(), 2u);
    EXPECT_NE(kopia.Polozky().data(), polozky);
    // Replaces the block that held the purchase, its lines and their texts. From here on nakup,
    // polozky and texty must not be used, only the copy.
    blok = PurchaseBlock();
    EXPECT_EQ(kopia.Polozky()[0].DajNazovTovaru(), QStringLiteral("A - B"));
    EXPECT_EQ(kopia.Polozky()[1].DajNazovTovaru(), QStringLiteral("C - D"));
    EXPECT_EQ(kopia.DajCenuCelkom(), 40.0f);
    // Adding to a copy adds to its own list.
    kopia.PridajPolozku(PolozkaNakupu(QStringLiteral("E - F"), 1, 1));
    EXPECT_EQ(kopia.Polozky().size(), 3u);
    EXPECT_EQ(kopia.DajCenuCelkom(), 41.0f);
}

// Counts the objects alive, to see an arena destroy what it made.
struct Pocitany {
    // Only the two constructors below count up. A copy would be counted down without having been
    // counted up, so the sum holds only for objects built in place.
    static inline int zivych = 0;
    int hodnota = 0;
    Pocitany() { ++zivych; }
    explicit Pocitany(int h) : hodnota(h) { ++zivych; }
    ~Pocitany() { --zivych; }
};

TEST(Arena, ObjectsStayWhereTheyWereMadeRunsLieSideBySideAndAllGoWithTheArena)
{
    {
        ObjectArena<Pocitany> arena(4);
        std::vector<Pocitany*> jednotlivo;
        for (int i = 0; i < 100; ++i)
            jednotlivo.push_back(arena.make(i));
        Pocitany* beh = arena.makeRun(50);
        for (int i = 0; i < 50; ++i)
            beh[i].hodnota = 1000 + i;
        // Read only after the run was made, so a pointer that later growth had made stale would
        // show here.
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(jednotlivo[std::size_t(i)]->hodnota, i);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(beh[i].hodnota, 1000 + i);
        EXPECT_EQ(Pocitany::zivych, 150);

        ObjectArena<Pocitany> presunuta = std::move(arena);
        EXPECT_EQ(Pocitany::zivych, 150);
        EXPECT_EQ(jednotlivo[7]->hodnota, 7);
    }
    // Both arenas have gone out of scope. Objects destroyed by the moved-from one as well would
    // take the count below 0.
    EXPECT_EQ(Pocitany::zivych, 0);

    ByteArena bajty(8);
    // The text is longer than the 8 the arena was made with, and must still lie in one piece.
    const char* a = bajty.copy("abcdefghij", 10);
    ByteArena druhe;
    const char* b = druhe.copy("xyz", 3);
    // The bytes behind b now belong to bajty, and the copy that follows must not overwrite them.
    bajty.adopt(std::move(druhe));
    const char* c = bajty.copy("123", 3);
    EXPECT_EQ(QByteArray(a, 10), "abcdefghij");
    EXPECT_EQ(QByteArray(b, 3), "xyz");
    EXPECT_EQ(QByteArray(c, 3), "123");
}

} // namespace
