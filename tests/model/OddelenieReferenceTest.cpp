/*
 * Drives a department and a plain reference model through the same random operations and compares
 * the two after each step. One generator per seed picks an operation and its arguments once and
 * both sides receive them, so a difference points to how they keep their chains and lists. The two
 * sides own separate copies of each item, matched by a mark stored in PoziciaZaznamu rather than
 * by address. The seed and the step are added to the trace of a failure.
 */
#include "ChainChecks.h"
#include "Department.h"
#include "model/Blocks.h"
#include "model/Oddelenie.h"
#include "platform/Locale.h"
#include "platform/Windows1250.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

// Random operations on small departments, compared step by step with the plain chain rules of
// reference/: the chain sorted by passes of neighbour swaps, positions and the search by walking
// along it.
namespace {

// Names with many equals and near-equals: "ch" after "h", "č" after "c", case and accents.
QStringList MenaPreTest()
{
    QStringList mena;
    for (const char* prva : {"c", "č", "h", "ch", "C", "Č", "H", "Ch"})
        for (const char* druha : {"a", "á", "A", ""})
            mena << QString::fromUtf8(prva) + QString::fromUtf8(druha);
    return mena;
}

// Gives the same sequence of numbers for the same seed, so a failing seed can be run again. The
// result lies in 0 to pocet - 1, and pocet must not be zero because it is the divisor.
class Nahoda {
public:
    explicit Nahoda(unsigned seed) : rng_(seed) {}
    std::uint32_t operator()(std::uint32_t pocet) { return static_cast<std::uint32_t>(rng_() % pocet); }

private:
    std::mt19937 rng_;
};

// Reduces a chain or list to its marks, in order, because the pointers on the two sides differ
// even when the contents agree.
template <typename T> std::vector<std::uint32_t> Znacky(const std::vector<T*>& polozky)
{
    std::vector<std::uint32_t> r;
    for (const T* p : polozky)
        r.push_back(p->PoziciaZaznamu);
    return r;
}

// Collects the reference goods by index, for comparison with the department's list; the chain
// order comes separately from Retaz.
std::vector<Hudba*> ZoznamReferencie(const reference::Goods& ref)
{
    std::vector<Hudba*> r;
    for (std::size_t i = 0; i < ref.Pocet(); ++i)
        r.push_back(ref.Tovar(i));
    return r;
}

TEST(ChainReference, GoodsFollowTheNeighbourSwappingRules)
{
    const QStringList mena = MenaPreTest();
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Nahoda nahoda(seed);
        Oddelenie d;
        reference::Goods ref;
        // Marks are not reused within a seed, so goods with equal names can still be told apart.
        std::uint32_t dalsiaZnacka = 1;
        // Most departments start with a load: items whose texts lie in the load's block (and are
        // searched and ordered from there), some with their keys made ahead as at start.
        if (seed % 4 != 0) {
            GoodsBlock blok;
            // The count is drawn once, when the loop starts, and lies between 0 and 24, so a load
            // may also be empty.
            for (std::uint32_t i = nahoda(25); i > 0; --i) {
                const QString interpret =
                    mena[static_cast<int>(nahoda(static_cast<std::uint32_t>(mena.size())))];
                const QString album = mena[static_cast<int>(nahoda(static_cast<std::uint32_t>(mena.size())))];
                const QByteArray a = *platform::windows1250::encode(interpret);
                const QByteArray b = *platform::windows1250::encode(album);
                // Room for both names and the three characters between them, with no terminating
                // zero: "c" and "ch" take 1 + 3 + 2 = 6 bytes. The item is given the two lengths
                // instead.
                char* texty = blok.Texty.allocate(std::size_t(a.size() + 3 + b.size()));
                std::memcpy(texty, (a + " - " + b).constData(), std::size_t(a.size() + 3 + b.size()));
                Hudba* h = blok.Tovary.make(texty, std::uint8_t(a.size()), std::uint8_t(b.size()),
                                            std::uint8_t(0), 0.0);
                h->PoziciaZaznamu = dalsiaZnacka;
                // The mark has to be set before this copy is made, or the reference item would
                // carry a different one.
                ref.PridajTovar(std::make_unique<Hudba>(*h));
                ++dalsiaZnacka;
                blok.Zoznam.push_back(h);
            }
            // Keys are made while the block is still in hand, since the next call moves it into
            // the department. Among the loaded seeds this picks 2, 6, 10 and so on.
            if (seed % 2 == 0)
                Oddelenie::PripravKluce(blok);
            d.PridajTovary(std::move(blok));
            if (seed % 3 == 0) {
                d.NastavZoradenie(true);
                ref.NastavZoradenie(true);
            }
        }
        for (int krok = 0; krok < 200; ++krok) {
            SCOPED_TRACE(testing::Message() << "step " << krok);
            const std::uint32_t akcia = nahoda(100);
            // An empty department gets an addition whatever the draw, which also keeps the
            // branches below from calling nahoda with zero. At 30 goods a draw under 45 falls
            // through to removal, so removal then gets 65 draws in 100 instead of 20.
            if ((akcia < 45 && ref.Pocet() < 30) || ref.Pocet() == 0) {
                auto h = retaz::NovyTovar(
                    mena[static_cast<int>(nahoda(static_cast<std::uint32_t>(mena.size())))], dalsiaZnacka);
                ++dalsiaZnacka;
                ref.PridajTovar(std::make_unique<Hudba>(*h));
                d.PridajTovar(std::move(h));
            } else if (akcia < 65) {
                const std::size_t i = nahoda(static_cast<std::uint32_t>(ref.Pocet()));
                // Both lists hold the goods in the same order, so index i names the same item on
                // both sides.
                d.OdoberTovar(d.Tovary()[i]);
                ref.OdoberTovar(ref.Tovar(i));
            } else if (akcia < 73) {
                // Not something the pages do, but the order must still follow the current names.
                const std::size_t i = nahoda(static_cast<std::uint32_t>(ref.Pocet()));
                const QString meno = mena[static_cast<int>(nahoda(static_cast<std::uint32_t>(mena.size())))];
                d.Tovary()[i]->NastavNazov(meno);
                ref.Tovar(i)->NastavNazov(meno);
            } else if (akcia < 83) {
                const bool zapnut = nahoda(3) != 0;
                d.NastavZoradenie(zapnut);
                ref.NastavZoradenie(zapnut);
            } else if (akcia < 90) {
                d.VratPoradiePridania();
                ref.VratPoradiePridania();
            } else if (akcia < 95) {
                d.ZoradTovar();
                ref.ZoradTovar();
            }

            // Draws of 95 and above change nothing; such a step just repeats the checks and tries
            // another search.
            ASSERT_EQ(retaz::Znacky(d), Znacky(ref.Retaz()));
            ASSERT_EQ(Znacky(d.Tovary()), Znacky(ZoznamReferencie(ref)));
            ASSERT_EQ(d.ZoraditTovar(), ref.ZoraditTovar());
            ASSERT_TRUE(retaz::TovarySedia(d, false));

            const QString meno = mena[static_cast<int>(nahoda(static_cast<std::uint32_t>(mena.size())))];
            const QString fragment = nahoda(2) ? meno : meno.toUpper().left(1);
            // Starts run from -2 to one past the count: with 5 goods, nahoda(9) - 2 gives -2 to 6.
            // The two sides must also agree on starts before the head and beyond the tail.
            const auto start =
                static_cast<std::int32_t>(nahoda(static_cast<std::uint32_t>(ref.Pocet() + 4))) - 2;
            ASSERT_EQ(d.NajdiTovar(fragment, start), ref.NajdiTovar(fragment, start))
                << fragment.toStdString() << " from " << start;
        }
    }
}

TEST(ChainReference, PurchasesFollowTheNeighbourSwappingRules)
{
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Nahoda nahoda(seed);
        reference::Purchases ref;
        Oddelenie d;
        std::uint32_t dalsiaZnacka = 1;
        const auto novy = [&] {
            // Five dates from -1.0 to 1.0 and four totals from 0 to 7.5 give 20 combinations, so
            // ties are frequent and their order gets tested.
            auto n = retaz::NovyNakup(static_cast<double>(nahoda(5)) * 0.5 - 1.0,
                                      static_cast<float>(nahoda(4)) * 2.5f, dalsiaZnacka);
            ++dalsiaZnacka;
            // The reference gets its copy at once, so the caller has to pass the returned
            // purchases to the department in the order they were made.
            ref.PridajNakup(std::make_unique<Nakup>(*n));
            return n;
        };
        for (int krok = 0; krok < 200; ++krok) {
            SCOPED_TRACE(testing::Message() << "step " << krok);
            const std::uint32_t akcia = nahoda(100);
            const std::size_t pocet = ref.Retaz().size();
            // This test removes no purchases, so the limit is what stops the growth: a batch of up
            // to 4 added to 59 ends at 63.
            if (akcia < 40 && pocet < 60) {
                d.PridajNakup(novy());
            } else if (akcia < 55 && pocet < 60) {
                std::vector<std::unique_ptr<Nakup>> davka;
                for (std::uint32_t i = nahoda(5); i > 0; --i)
                    davka.push_back(novy());
                // The reference has already added these one by one, so the single call must lead
                // to the same chain as separate additions.
                d.PridajNakupy(std::move(davka));
            } else if (akcia < 80) {
                const std::int32_t nove[] = {0, 1, 2, -1};
                const std::int32_t poradie = nove[nahoda(4)];
                d.NastavPoradieNakupov(poradie);
                ref.NastavPoradieNakupov(poradie);
            } else if (akcia < 90) {
                d.ZoradNakupy();
                ref.ZoradNakupy();
            } else if (akcia < 95 && pocet > 0) {
                // Not something the pages do; the next sort must still go by the current values.
                const std::size_t k = nahoda(static_cast<std::uint32_t>(pocet));
                const double datum = static_cast<double>(nahoda(5)) * 0.5 - 1.0;
                const float cena = static_cast<float>(nahoda(4)) * 2.5f;
                // Position k holds the same purchase in both chains, as the marks matched after
                // the previous step.
                for (Nakup* n : {retaz::Nakupy(d)[k], ref.Retaz()[k]}) {
                    n->NastavDatumNakupu(datum);
                    n->NastavCenuCelkom(cena);
                }
            }
            ASSERT_EQ(retaz::ZnackyNakupov(d), Znacky(ref.Retaz()));
            ASSERT_EQ(d.PoradieNakupov(), ref.PoradieNakupov());
            ASSERT_TRUE(retaz::NakupySedia(d));
        }
    }
}

} // namespace
