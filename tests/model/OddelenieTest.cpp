/*
 * Checks how a department orders, finds and removes goods and purchases, using small cases with
 * results worked out by hand. Both kinds are kept two ways: a list in order of addition and a
 * chain linked through Dalsi, whose order depends on the sorting in force. The tests change a
 * department and compare the chain, and often the list, by name or by the mark given on creation;
 * retaz::TovarySedia and retaz::NakupySedia then check the structure as a whole. Searches by month
 * also depend on the shared clock, so their fixture sets it before each test and clears it
 * afterwards.
 */
#include "model/Oddelenie.h"
#include "ChainChecks.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using retaz::NovyNakup;
using retaz::NovyTovar;

// The pointer is taken before ownership moves to the department, which goes on holding the same
// object, so tests can compare it with what the department returns.
Hudba* Pridaj(Oddelenie& d, const QString& nazov, std::uint32_t znacka = 0)
{
    auto h = NovyTovar(nazov, znacka);
    Hudba* p = h.get();
    d.PridajTovar(std::move(h));
    return p;
}

// Works like Pridaj. Tests that read ZnackyNakupov need distinct marks, since dates and totals
// often repeat.
Nakup* PridajNakup(Oddelenie& d, double datum, float cena, std::uint32_t znacka)
{
    auto n = NovyNakup(datum, cena, znacka);
    Nakup* p = n.get();
    d.PridajNakup(std::move(n));
    return p;
}

// ---- Goods: ordering ------------------------------------------------------------------------

TEST(OddelenieTovary, EmptyDepartment)
{
    const Oddelenie d;
    EXPECT_FALSE(d.ZoraditTovar());
    EXPECT_EQ(d.PoradieNakupov(), 0);
    // With no head to fall back on, a negative position gives null here, while on a filled chain
    // it gives the first item.
    EXPECT_EQ(d.TovarNaPozicii(-1), nullptr);
    EXPECT_EQ(d.TovarNaPozicii(0), nullptr);
    EXPECT_EQ(d.PoziciaTovaru(nullptr), -1);
    EXPECT_EQ(d.NajdiTovar("a", 0), -1);
    EXPECT_EQ(d.PredchodcaTovaru(nullptr), nullptr);
    EXPECT_TRUE(retaz::TovarySedia(d));
}

// Runs with sorting off and on, because a new item finds its place differently in the two modes
// but must end up as both head and tail here.
TEST(OddelenieTovary, FirstItemIsTheWholeChain)
{
    for (const bool zoradit : {false, true}) {
        Oddelenie d;
        d.NastavZoradenie(zoradit);
        Hudba* h = Pridaj(d, "Jediný");
        EXPECT_EQ(d.PrvyTovar(), h);
        EXPECT_EQ(h->Dalsi, nullptr);
        EXPECT_TRUE(retaz::TovarySedia(d));
    }
}

// Slovak order: "č" after "c", "ch" after "h", small letters before capitals of the same word.
const QStringList kSlovenskePoradie = {"Cesta - A", "Čaj - A",    "dom - A", "Dom - A",
                                       "Hrad - A",  "Chlieb - A", "ihla - A"};

TEST(OddelenieTovary, SlovakOrderWhateverTheOrderOfAddition)
{
    // Each row lists indices into kSlovenskePoradie in order of addition: sorted, reversed and two
    // mixed. The row starting 5, 0 adds "Chlieb" first and "Cesta" second.
    const std::vector<std::vector<int>> poradia = {
        {0, 1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1, 0}, {5, 0, 3, 6, 1, 4, 2}, {3, 2, 1, 0, 6, 5, 4}};
    for (const auto& poradie : poradia) {
        QStringList pridane;
        for (int i : poradie)
            pridane << kSlovenskePoradie[i];
        SCOPED_TRACE(pridane.join(", ").toStdString());

        // Sorting on while adding...
        Oddelenie priebezne;
        priebezne.NastavZoradenie(true);
        for (const QString& n : pridane)
            Pridaj(priebezne, n);
        EXPECT_EQ(retaz::Nazvy(priebezne), kSlovenskePoradie);
        // Sorting relinks the chain and leaves the list alone, which is what later allows a return
        // to the order of addition.
        EXPECT_EQ(retaz::NazvyZoznamu(priebezne), pridane);
        EXPECT_TRUE(retaz::TovarySedia(priebezne));

        // ...or switched on after the load, as at start-up.
        Oddelenie naraz;
        for (const QString& n : pridane)
            Pridaj(naraz, n);
        EXPECT_EQ(retaz::Nazvy(naraz), pridane);
        naraz.NastavZoradenie(true);
        EXPECT_EQ(retaz::Nazvy(naraz), kSlovenskePoradie);
        EXPECT_TRUE(retaz::TovarySedia(naraz));
    }
}

TEST(OddelenieTovary, EqualNamesKeepTheirOrderAndANewOneGoesBehind)
{
    Oddelenie d;
    Pridaj(d, "X", 1);
    Pridaj(d, "Y", 2);
    Pridaj(d, "X", 3);
    Pridaj(d, "A", 4);
    Pridaj(d, "X", 5);
    d.NastavZoradenie(true);
    // "A" (4) comes first, the three X follow in order of addition (1, 3, 5), and "Y" (2) is last.
    // The X added next with mark 6 must land after 5 and before 2.
    EXPECT_EQ(retaz::Znacky(d), (std::vector<std::uint32_t>{4, 1, 3, 5, 2}));
    Pridaj(d, "X", 6);
    EXPECT_EQ(retaz::Znacky(d), (std::vector<std::uint32_t>{4, 1, 3, 5, 6, 2}));

    // Removing the first X and adding it anew puts it behind the other ones.
    d.OdoberTovar(d.TovarNaPozicii(1));
    Pridaj(d, "X", 1);
    EXPECT_EQ(retaz::Znacky(d), (std::vector<std::uint32_t>{4, 3, 5, 6, 1, 2}));
    // Sorting again changes nothing among equals.
    d.ZoradTovar();
    d.NastavZoradenie(true);
    EXPECT_EQ(retaz::Znacky(d), (std::vector<std::uint32_t>{4, 3, 5, 6, 1, 2}));
    EXPECT_TRUE(retaz::TovarySedia(d));
}

// If names differing just in case counted as equal, each department would keep its own order of
// addition and the two chains would differ. The comparison therefore has to settle such pairs by
// itself.
TEST(OddelenieTovary, NamesDifferingOnlyInCaseAreOrderedTheSameEitherWay)
{
    Oddelenie a;
    a.NastavZoradenie(true);
    Pridaj(a, "abba - gold");
    Pridaj(a, "ABBA - Gold");
    Oddelenie b;
    b.NastavZoradenie(true);
    Pridaj(b, "ABBA - Gold");
    Pridaj(b, "abba - gold");
    EXPECT_EQ(retaz::Nazvy(a), retaz::Nazvy(b));
}

TEST(OddelenieTovary, BacExample)
{
    Oddelenie d;
    d.NastavZoradenie(true);
    Pridaj(d, "B");
    Pridaj(d, "A");
    Pridaj(d, "C");
    EXPECT_EQ(retaz::Nazvy(d), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(retaz::NazvyZoznamu(d), (QStringList{"B", "A", "C"}));

    // Besides relinking the chain from the list, this call switches sorting off; otherwise the
    // next addition would be sorted in again.
    d.VratPoradiePridania();
    EXPECT_FALSE(d.ZoraditTovar());
    EXPECT_EQ(retaz::Nazvy(d), (QStringList{"B", "A", "C"}));
    EXPECT_TRUE(retaz::TovarySedia(d));

    // Without sorting, a new item goes to the end; sorting only when asked.
    Pridaj(d, "0");
    // ZoradTovar leaves the chain alone while sorting is off, so "0" stays last until the switch
    // below moves it to the head.
    d.ZoradTovar();
    EXPECT_EQ(retaz::Nazvy(d), (QStringList{"B", "A", "C", "0"}));
    d.NastavZoradenie(true);
    EXPECT_EQ(retaz::Nazvy(d), (QStringList{"0", "A", "B", "C"}));
}

TEST(OddelenieTovary, SwitchingSortingOffLeavesTheChain)
{
    Oddelenie d;
    for (const char* n : {"C", "A", "B"})
        Pridaj(d, n);
    d.NastavZoradenie(true);
    // Switching off keeps the sorted links A, B, C and affects just later additions: "AA" goes to
    // the end instead of between A and B. The order of addition comes back only through
    // VratPoradiePridania.
    d.NastavZoradenie(false);
    EXPECT_FALSE(d.ZoraditTovar());
    EXPECT_EQ(retaz::Nazvy(d), (QStringList{"A", "B", "C"}));
    Pridaj(d, "AA");
    EXPECT_EQ(retaz::Nazvy(d), (QStringList{"A", "B", "C", "AA"}));
    EXPECT_TRUE(retaz::TovarySedia(d));
    d.VratPoradiePridania();
    EXPECT_EQ(retaz::Nazvy(d), (QStringList{"C", "A", "B", "AA"}));
    EXPECT_TRUE(retaz::TovarySedia(d));
}

// The department is emptied by a removal rather than created empty, and sorting must still be
// switched off when there is nothing to relink.
TEST(OddelenieTovary, VratPoradiePridaniaOfAnEmptyDepartment)
{
    Oddelenie d;
    d.NastavZoradenie(true);
    d.OdoberTovar(Pridaj(d, "A"));
    d.VratPoradiePridania();
    EXPECT_FALSE(d.ZoraditTovar());
    EXPECT_EQ(d.PrvyTovar(), nullptr);
    EXPECT_TRUE(retaz::TovarySedia(d));
}

TEST(OddelenieTovary, ARenamedItemIsSortedByItsNewName)
{
    // The pages never rename an item on the chain, but the order must follow the names all the same.
    Oddelenie d;
    d.NastavZoradenie(true);
    Hudba* a = Pridaj(d, "A");
    Pridaj(d, "B");
    Pridaj(d, "C");
    a->NastavNazov("D");
    // Renaming does not move the item: it is still at position 0 and is found there by its new
    // name. Adding "BB" afterwards must put the whole chain in order, taking "D" from the head to
    // the tail, and not just find a place for the new item.
    EXPECT_EQ(d.NajdiTovar("a", 0), -1);
    EXPECT_EQ(d.NajdiTovar("d", 0), 0);
    Pridaj(d, "BB");
    EXPECT_EQ(retaz::Nazvy(d), (QStringList{"B", "BB", "C", "D"}));
    EXPECT_TRUE(retaz::TovarySedia(d));
}

// ---- Goods: removal and positions -----------------------------------------------------------

TEST(OddelenieTovary, RemovalKeepsTheRestInOrder)
{
    // One removal from the chain A, B, C, D, whose goods were added as D, C, B, A. Both orders are
    // given because the item has to leave the chain and the list: removing position 2 takes out
    // "C" and leaves A, B, D on the chain and D, B, A in the list.
    struct Pripad {
        const char* popis;
        int pozicia; // chain position of the removed item
        QStringList retaz;
        QStringList zoznam;
    };
    const Pripad pripady[] = {
        {"head", 0, {"B", "C", "D"}, {"D", "C", "B"}},
        {"middle", 2, {"A", "B", "D"}, {"D", "B", "A"}},
        {"tail", 3, {"A", "B", "C"}, {"C", "B", "A"}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.popis);
        Oddelenie d;
        d.NastavZoradenie(true);
        for (const char* n : {"D", "C", "B", "A"})
            Pridaj(d, n);
        d.OdoberTovar(d.TovarNaPozicii(p.pozicia));
        EXPECT_EQ(retaz::Nazvy(d), p.retaz);
        EXPECT_EQ(retaz::NazvyZoznamu(d), p.zoznam);
        EXPECT_TRUE(retaz::TovarySedia(d));
    }

    // Removing the single item has to clear the head as well, since there is no neighbour to take
    // its place.
    Oddelenie d;
    d.OdoberTovar(Pridaj(d, "Jediný"));
    EXPECT_TRUE(d.Tovary().empty());
    EXPECT_EQ(d.PrvyTovar(), nullptr);
    EXPECT_TRUE(retaz::TovarySedia(d));
}

// With sorting off the chain starts as C, A, B, D. Position 0 takes out "C"; position 1 is then
// counted along the shortened chain and means "B".
TEST(OddelenieTovary, RemovalInUnsortedChain)
{
    Oddelenie d;
    for (const char* n : {"C", "A", "B", "D"})
        Pridaj(d, n);
    d.OdoberTovar(d.TovarNaPozicii(0));
    EXPECT_EQ(retaz::Nazvy(d), (QStringList{"A", "B", "D"}));
    d.OdoberTovar(d.TovarNaPozicii(1));
    EXPECT_EQ(retaz::Nazvy(d), (QStringList{"A", "D"}));
    EXPECT_TRUE(retaz::TovarySedia(d));
}

TEST(OddelenieTovary, PositionsOutsideTheChain)
{
    Oddelenie d;
    d.NastavZoradenie(true);
    Pridaj(d, "B");
    Hudba* a = Pridaj(d, "A");
    // Negative positions are taken as the head, while positions past the tail give null. The
    // extreme values make sure that no arithmetic on the position overflows.
    EXPECT_EQ(d.TovarNaPozicii(-1), a);
    EXPECT_EQ(d.TovarNaPozicii(std::numeric_limits<std::int32_t>::min()), a);
    EXPECT_EQ(d.TovarNaPozicii(2), nullptr);
    EXPECT_EQ(d.TovarNaPozicii(std::numeric_limits<std::int32_t>::max()), nullptr);

    // A copy of an item, like the main window's working copy, is not on the chain.
    const Hudba kopia = *a;
    // The copy carries the same link as the original, so a matching Dalsi does not prove that an
    // item is on the chain. Both lookups must tell the copy from the original and report it as
    // absent.
    EXPECT_EQ(kopia.Dalsi, a->Dalsi);
    EXPECT_EQ(d.PoziciaTovaru(&kopia), -1);
    EXPECT_EQ(d.PredchodcaTovaru(&kopia), nullptr);
    EXPECT_EQ(d.PoziciaTovaru(nullptr), -1);
    EXPECT_EQ(d.PredchodcaTovaru(a), nullptr);
    // Asking for the predecessor of null gives the tail, the item whose Dalsi is null; here that
    // is "B" at position 1. The head has no predecessor and gives null, as does an empty chain.
    EXPECT_EQ(d.PredchodcaTovaru(nullptr), d.TovarNaPozicii(1));
}

TEST(OddelenieTovary, PositionOfAnItemJustAdded)
{
    Oddelenie d;
    d.NastavZoradenie(true);
    for (const char* n : {"E", "A", "C", "G"})
        Pridaj(d, n);
    // The chain A, C, E, G becomes A, C, D, E, G, so "D" is at 2. Then "0" takes the head, and "Z"
    // goes to the end of seven items, at 6.
    EXPECT_EQ(d.PoziciaTovaru(Pridaj(d, "D")), 2);
    EXPECT_EQ(d.PoziciaTovaru(Pridaj(d, "0")), 0);
    EXPECT_EQ(d.PoziciaTovaru(Pridaj(d, "Z")), 6);
    d.OdoberTovar(d.TovarNaPozicii(0));
    // Removing the head shifts the rest down by one, so "Z" moves from 6 to 5. A position
    // remembered from before the removal would be wrong here.
    EXPECT_EQ(d.PoziciaTovaru(d.TovarNaPozicii(5)), 5);
    EXPECT_TRUE(retaz::TovarySedia(d));
}

// ---- Goods: search --------------------------------------------------------------------------

TEST(OddelenieTovary, SearchIgnoresCaseAccentedLettersIncluded)
{
    Oddelenie d;
    d.NastavZoradenie(true);
    for (const char* n : {"Modrý - Nebo", "ŽLTÝ KÔŇ - Ária", "Červený - Mak", "Biely - Žltý ŠAL"})
        Pridaj(d, n);
    // Chain: Biely, Červený, Modrý, ŽLTÝ.
    EXPECT_EQ(d.NajdiTovar("žltý", 0), 0);
    // The start itself is included in the search: from 0 "žltý" is found in the second half of the
    // "Biely" title, and from 1 the next match is at 3.
    EXPECT_EQ(d.NajdiTovar("žltý", 1), 3);
    EXPECT_EQ(d.NajdiTovar("žltý", 4), -1);
    // A negative start means the head, the same as for TovarNaPozicii.
    EXPECT_EQ(d.NajdiTovar("ŽLTÝ kôň", -7), 3);
    EXPECT_EQ(d.NajdiTovar("šal", 0), 0);
    EXPECT_EQ(d.NajdiTovar("ária", 0), 3);
    // An unaccented fragment does not match the accented letter.
    EXPECT_EQ(d.NajdiTovar("zlty", 0), -1);
    // The separator can be found too, so the search covers the whole title and not each half on
    // its own.
    EXPECT_EQ(d.NajdiTovar(" - ", 0), 0);
    EXPECT_EQ(d.NajdiTovar("", 0), -1);
}

TEST(OddelenieTovary, SearchWalksDownAndNeverWraps)
{
    Oddelenie d;
    d.NastavZoradenie(true);
    for (const char* n : {"a1", "b", "a2", "c", "a3"})
        Pridaj(d, n);
    // Chain: a1, a2, a3, b, c.
    std::vector<std::int32_t> najdene;
    // Each search starts one past the last match; starting at the match itself would return it
    // again without end. The starts are 0, 1, 2 and 3, and the last one meets just "b" and "c" and
    // gives -1.
    for (std::int32_t i = d.NajdiTovar("A", 0); i >= 0; i = d.NajdiTovar("A", i + 1))
        najdene.push_back(i);
    EXPECT_EQ(najdene, (std::vector<std::int32_t>{0, 1, 2}));
    // "b" is at 3, so a search from 4 must not come round to it again.
    EXPECT_EQ(d.NajdiTovar("b", 4), -1);
    EXPECT_EQ(d.NajdiTovar("c", 4), 4);
    EXPECT_EQ(d.NajdiTovar("c", 5), -1);
    EXPECT_EQ(d.NajdiTovar("c", 6), -1);
    EXPECT_EQ(d.NajdiTovar("c", std::numeric_limits<std::int32_t>::max()), -1);
}

// ---- Purchases ------------------------------------------------------------------------------

TEST(OddelenieNakupy, FirstPurchaseIsTheWholeChain)
{
    Oddelenie d;
    EXPECT_EQ(d.NakupNaPozicii(0), nullptr);
    EXPECT_EQ(d.PredchodcaNakupu(nullptr), nullptr);
    Nakup* n = PridajNakup(d, 100, 5, 1);
    EXPECT_EQ(d.PrvyNakup(), n);
    EXPECT_EQ(n->Dalsi, nullptr);
    // Unlike goods, where a negative position gives the head, purchases give null on both sides of
    // the chain.
    EXPECT_EQ(d.NakupNaPozicii(-1), nullptr);
    EXPECT_EQ(d.NakupNaPozicii(1), nullptr);
    EXPECT_TRUE(retaz::NakupySedia(d));
}

TEST(OddelenieNakupy, ByDateThenByTotalAndBack)
{
    Oddelenie d;
    PridajNakup(d, 300.5, 20, 1);
    PridajNakup(d, 100.25, 30, 2);
    PridajNakup(d, 300.5, 10, 3);
    PridajNakup(d, 200, 20, 4);
    PridajNakup(d, 100.25, 10, 5);
    // By date; equal dates keep their order of addition.
    EXPECT_EQ(retaz::ZnackyNakupov(d), (std::vector<std::uint32_t>{2, 5, 4, 1, 3}));

    // By total; equal totals keep their order along the chain before the switch.
    d.NastavPoradieNakupov(1);
    EXPECT_EQ(retaz::ZnackyNakupov(d), (std::vector<std::uint32_t>{5, 3, 4, 1, 2}));
    PridajNakup(d, 50, 20, 6);
    EXPECT_EQ(retaz::ZnackyNakupov(d), (std::vector<std::uint32_t>{5, 3, 4, 1, 6, 2}));

    // The sort by date starts from the chain as ordered by total, not from the order of addition.
    // Equal dates therefore keep the places they had there: the pair 2, 5 is now 5, 2, and 1, 3 is
    // now 3, 1.
    d.NastavPoradieNakupov(0);
    EXPECT_EQ(retaz::ZnackyNakupov(d), (std::vector<std::uint32_t>{6, 5, 2, 4, 3, 1}));
    EXPECT_TRUE(retaz::NakupySedia(d));

    // The latest purchase goes to the end.
    PridajNakup(d, 1000, 0, 7);
    EXPECT_EQ(retaz::ZnackyNakupov(d).back(), 7u);
}

// Orders other than 0 and 1 are stored and reported but sort nothing. The chain keeps the date
// order it was built in, 2, 3, 1, and purchase 4 goes to the end although its date is the
// earliest. Order 1 then sorts by totals 0, 1, 2, 3 into 4, 1, 3, 2.
TEST(OddelenieNakupy, AnyOtherOrderLeavesTheChain)
{
    for (const std::int32_t poradie : {2, -1, 100}) {
        SCOPED_TRACE(poradie);
        Oddelenie d;
        PridajNakup(d, 3, 1, 1);
        PridajNakup(d, 1, 3, 2);
        PridajNakup(d, 2, 2, 3);
        d.NastavPoradieNakupov(poradie);
        EXPECT_EQ(d.PoradieNakupov(), poradie);
        EXPECT_EQ(retaz::ZnackyNakupov(d), (std::vector<std::uint32_t>{2, 3, 1}));
        PridajNakup(d, 0, 0, 4);
        d.ZoradNakupy();
        EXPECT_EQ(retaz::ZnackyNakupov(d), (std::vector<std::uint32_t>{2, 3, 1, 4}));
        EXPECT_TRUE(retaz::NakupySedia(d));
        d.NastavPoradieNakupov(1);
        EXPECT_EQ(retaz::ZnackyNakupov(d), (std::vector<std::uint32_t>{4, 1, 3, 2}));
    }
}

// NaN compares false with every number, so a plain less-than is not a valid ordering once NaN is
// among the keys and a sort built on it could give any order. The test fixes a place for each
// value instead and expects equal places to keep their order.
TEST(OddelenieNakupy, OddNumbersFromADamagedFileKeepTheChainWhole)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> hodnoty = {5, nan, -inf, 0.0, inf, -0.0, nan, 1, -2};
    // Place of each value in the order: numbers ascending with the two zeros equal, NaN last.
    const std::vector<int> miesto = {4, 6, 0, 2, 5, 2, 6, 3, 1};
    for (const std::int32_t poradie : {0, 1}) {
        // Each rotation starts the additions with another value, so ties also arrive in different
        // orders: unrotated, 0.0 (index 3) precedes -0.0 (index 5), while rotation 4 adds index 5
        // first.
        for (std::size_t posun = 0; posun < hodnoty.size(); ++posun) {
            SCOPED_TRACE(testing::Message() << "order " << poradie << ", rotation " << posun);
            Oddelenie d;
            d.NastavPoradieNakupov(poradie);
            std::vector<std::uint32_t> ocakavane;
            for (std::size_t i = 0; i < hodnoty.size(); ++i) {
                const auto z = static_cast<std::uint32_t>((i + posun) % hodnoty.size());
                // The same value serves as date and as total, so one expected order fits both ways
                // of sorting. The mark is the index into hodnoty, which also looks up the place in
                // miesto.
                PridajNakup(d, hodnoty[z], static_cast<float>(hodnoty[z]), z);
                ocakavane.push_back(z);
            }
            // Equal places keep their order of addition.
            std::stable_sort(ocakavane.begin(), ocakavane.end(),
                             [&](std::uint32_t a, std::uint32_t b) { return miesto[a] < miesto[b]; });
            EXPECT_TRUE(retaz::NakupySedia(d));
            EXPECT_EQ(retaz::ZnackyNakupov(d), ocakavane);
            // Switching back and forth sorts the same values the same way.
            d.NastavPoradieNakupov(1 - poradie);
            d.NastavPoradieNakupov(poradie);
            EXPECT_EQ(retaz::ZnackyNakupov(d), ocakavane);
        }
    }
}

TEST(OddelenieNakupy, AddingManyAtOnceMatchesAddingOneByOne)
{
    // Many equal keys, a department that already holds purchases, and every kind of order.
    for (const std::int32_t poradie : {0, 1, 2}) {
        SCOPED_TRACE(poradie);
        Oddelenie poJednom;
        Oddelenie naraz;
        poJednom.NastavPoradieNakupov(poradie);
        naraz.NastavPoradieNakupov(poradie);
        std::uint32_t znacka = 0;
        // Five dates and four totals spread over 30 purchases ensure ties within a batch and with
        // purchases already present, where a merge could put new ones on the wrong side.
        const auto datum = [](std::uint32_t z) { return static_cast<double>((z * 7) % 5); };
        const auto cena = [](std::uint32_t z) { return static_cast<float>((z * 3) % 4); };
        for (int davka = 0; davka < 4; ++davka) {
            std::vector<std::unique_ptr<Nakup>> nove;
            // The mark runs on across batches of 6, 7, 8 and 9, so it is unique in the whole test.
            // Just the first batch meets an empty department.
            for (int i = 0; i < 6 + davka; ++i, ++znacka) {
                poJednom.PridajNakup(NovyNakup(datum(znacka), cena(znacka), znacka));
                nove.push_back(NovyNakup(datum(znacka), cena(znacka), znacka));
            }
            naraz.PridajNakupy(std::move(nove));
            EXPECT_EQ(retaz::ZnackyNakupov(naraz), retaz::ZnackyNakupov(poJednom));
            ASSERT_TRUE(retaz::NakupySedia(naraz));
        }
        // The sizes must match before the loop, which indexes both lists by the same i. Marks are
        // compared because the two departments own different objects.
        ASSERT_EQ(naraz.Nakupy().size(), poJednom.Nakupy().size());
        for (std::size_t i = 0; i < naraz.Nakupy().size(); ++i)
            EXPECT_EQ(naraz.Nakupy()[i]->PoziciaZaznamu, poJednom.Nakupy()[i]->PoziciaZaznamu);
    }
}

// ---- Purchases of a month -------------------------------------------------------------------

class PurchaseOfMonth : public testing::Test {
protected:
    // The month search takes its year from the clock, so a fixed moment in March 2025 keeps the
    // results independent of the day the tests run.
    void SetUp() override { platform::Clock::set(QDateTime(QDate(2025, 3, 15), QTime(12, 0))); }
    // The clock is shared, so the fixed moment is cleared or it would carry over into later tests.
    void TearDown() override { platform::Clock::set(std::nullopt); }

    static double Datum(int rok, int mesiac, int den, QTime cas = QTime(10, 0))
    {
        return platform::toDateTimeValue(QDateTime(QDate(rok, mesiac, den), cas));
    }
};

TEST_F(PurchaseOfMonth, OnlyThisYearInOrderOfAddition)
{
    Oddelenie d;
    PridajNakup(d, Datum(2024, 3, 10), 1, 0);                    // same month a year before
    PridajNakup(d, Datum(2025, 3, 31, QTime(23, 59, 59)), 9, 1); // last moment of the month
    PridajNakup(d, Datum(2025, 4, 1, QTime(0, 0)), 1, 2);        // first moment of the next one
    PridajNakup(d, Datum(2025, 3, 1, QTime(0, 0)), 5, 3);
    PridajNakup(d, Datum(2026, 3, 5), 1, 4); // a later year
    PridajNakup(d, Datum(2025, 2, 28, QTime(23, 59, 59)), 1, 5);

    // The dialog's walk: each call leaves the position on the purchase it returns.
    const auto najdi = [&](std::int16_t mesiac) {
        std::vector<std::int32_t> pozicie;
        // NakupMesiaca moves i forward to the match and the loop's ++i steps past it. For March
        // the search from 0 stops at 1, from 2 at 3, and from 4 it gives null with i at 6, the
        // number of purchases.
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(d.Nakupy().size()); ++i) {
            Nakup* n = d.NakupMesiaca(mesiac, i);
            if (!n) {
                EXPECT_EQ(i, static_cast<std::int32_t>(d.Nakupy().size()));
                break;
            }
            // The position counts along the list in order of addition, not along the chain, which
            // is sorted by date here.
            EXPECT_EQ(n, d.Nakupy()[static_cast<std::size_t>(i)]);
            pozicie.push_back(i);
        }
        return pozicie;
    };
    // Positions 0 and 4 are also in March but in 2024 and 2026. The midnight that begins 1 April,
    // at position 2, belongs to April.
    EXPECT_EQ(najdi(3), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(najdi(4), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(najdi(2), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(najdi(5), (std::vector<std::int32_t>{}));

    // A start past a match finds only later ones.
    std::int32_t i = 2;
    EXPECT_EQ(d.NakupMesiaca(3, i), d.Nakupy()[3]);
    EXPECT_EQ(i, 3);
    i = 4;
    EXPECT_EQ(d.NakupMesiaca(3, i), nullptr);
    EXPECT_EQ(i, 6);
}

TEST_F(PurchaseOfMonth, TheYearFollowsTheClock)
{
    Oddelenie d;
    PridajNakup(d, Datum(2024, 3, 10), 1, 0);
    std::int32_t i = 0;
    EXPECT_EQ(d.NakupMesiaca(3, i), nullptr);
    platform::Clock::set(QDateTime(QDate(2024, 12, 31), QTime(23, 0)));
    // The failed search left i at the end of the list, so it has to be reset before the purchase
    // can be found in its own year.
    i = 0;
    EXPECT_EQ(d.NakupMesiaca(3, i), d.Nakupy()[0]);
    EXPECT_EQ(i, 0);
}

TEST_F(PurchaseOfMonth, EmptyDepartmentAndDamagedDates)
{
    Oddelenie prazdne;
    std::int32_t i = 0;
    EXPECT_EQ(prazdne.NakupMesiaca(3, i), nullptr);

    Oddelenie d;
    PridajNakup(d, std::numeric_limits<double>::quiet_NaN(), 1, 0);
    PridajNakup(d, std::numeric_limits<double>::infinity(), 1, 1);
    PridajNakup(d, Datum(2025, 3, 2), 1, 2);
    // Dates that are not finite numbers match no month, but they must not end the walk either: the
    // search passes positions 0 and 1 and stops at 2.
    i = 0;
    EXPECT_EQ(d.NakupMesiaca(3, i), d.Nakupy()[2]);
    EXPECT_EQ(i, 2);
}

} // namespace
