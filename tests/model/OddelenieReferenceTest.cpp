#include "ChainChecks.h"
#include "model/Bloky.h"
#include "model/Oddelenie.h"
#include "platform/Locale.h"
#include "platform/Windows1250.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

// Random operations on small departments, compared step by step with a plain transcription of
// the department's rules: the chain as a list sorted by passes of neighbour swaps, positions and
// the search by walking along it.
namespace {

// One pass after another: p is compared with its successor and, when the successor must go
// first, the two swap and p goes on one place further; each pass ends one place earlier.
template <typename T, typename Predchadza>
void BublinkoveTriedenie(std::vector<T>& retaz, Predchadza predchadza)
{
    if (retaz.empty())
        return;
    std::size_t koniec = retaz.size();
    for (;;) {
        bool vymena = false;
        std::size_t p = 0;
        while (p + 1 < koniec) {
            if (predchadza(retaz[p + 1], retaz[p])) {
                std::swap(retaz[p], retaz[p + 1]);
                vymena = true;
            }
            ++p;
        }
        koniec = p;
        if (!vymena || koniec == 0)
            return;
    }
}

// Names with many equals and near-equals: "ch" after "h", "č" after "c", case and accents.
QStringList MenaPreTest()
{
    QStringList mena;
    for (const char* prva : {"c", "č", "h", "ch", "C", "Č", "H", "Ch"})
        for (const char* druha : {"a", "á", "A", ""})
            mena << QString::fromUtf8(prva) + QString::fromUtf8(druha);
    return mena;
}

class Nahoda {
public:
    explicit Nahoda(unsigned seed) : rng_(seed) {}
    std::uint32_t operator()(std::uint32_t pocet) { return static_cast<std::uint32_t>(rng_() % pocet); }

private:
    std::mt19937 rng_;
};

struct ReferencneTovary {
    std::vector<std::uint32_t> zoznam;
    std::vector<std::uint32_t> retaz;
    std::map<std::uint32_t, Hudba*> tovar;
    bool zoradit = false;

    void Zorad()
    {
        if (!zoradit)
            return;
        BublinkoveTriedenie(retaz, [this](std::uint32_t n, std::uint32_t p) {
            return Hudba::NazovPredchadza(*tovar.at(n), *tovar.at(p));
        });
    }

    std::int32_t Najdi(const QString& fragment, std::int32_t start) const
    {
        if (zoznam.empty())
            return -1;
        const QString f = platform::toLower(fragment);
        for (std::int32_t i = std::max(start, 0); i < static_cast<std::int32_t>(retaz.size()); ++i) {
            const QString meno = platform::toLower(tovar.at(retaz[static_cast<std::size_t>(i)])->DajNazov());
            if (!f.isEmpty() && meno.contains(f))
                return i;
        }
        return -1;
    }
};

std::vector<std::uint32_t> Znacky(const Oddelenie::ZoznamTovarov& zoznam)
{
    std::vector<std::uint32_t> r;
    for (const auto& h : zoznam)
        r.push_back(h->PoziciaZaznamu);
    return r;
}

TEST(ChainReference, GoodsFollowTheNeighbourSwappingRules)
{
    const QStringList mena = MenaPreTest();
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Nahoda nahoda(seed);
        Oddelenie d;
        ReferencneTovary ref;
        std::uint32_t dalsiaZnacka = 1;
        // Most departments start with a load: items whose texts lie in the load's block (and are
        // searched and ordered from there), some with their keys made ahead as at start.
        if (seed % 4 != 0) {
            BlokTovarov blok;
            for (std::uint32_t i = nahoda(25); i > 0; --i) {
                const QString interpret =
                    mena[static_cast<int>(nahoda(static_cast<std::uint32_t>(mena.size())))];
                const QString album = mena[static_cast<int>(nahoda(static_cast<std::uint32_t>(mena.size())))];
                const QByteArray a = *platform::windows1250::encode(interpret);
                const QByteArray b = *platform::windows1250::encode(album);
                char* texty = blok.Texty.allocate(std::size_t(a.size() + 3 + b.size()));
                std::memcpy(texty, (a + " - " + b).constData(), std::size_t(a.size() + 3 + b.size()));
                Hudba* h = blok.Tovary.make(texty, std::uint8_t(a.size()), std::uint8_t(b.size()),
                                            std::uint8_t(0), 0.0);
                h->PoziciaZaznamu = dalsiaZnacka;
                ref.tovar[dalsiaZnacka] = h;
                ref.zoznam.push_back(dalsiaZnacka);
                ref.retaz.push_back(dalsiaZnacka);
                ++dalsiaZnacka;
                blok.Zoznam.push_back(h);
            }
            if (seed % 2 == 0)
                Oddelenie::PripravKluce(blok);
            d.PridajTovary(std::move(blok));
            if (seed % 3 == 0) {
                d.NastavZoradenie(true);
                ref.zoradit = true;
                ref.Zorad();
            }
        }
        for (int krok = 0; krok < 200; ++krok) {
            SCOPED_TRACE(testing::Message() << "step " << krok);
            const std::uint32_t akcia = nahoda(100);
            if ((akcia < 45 && ref.zoznam.size() < 30) || ref.zoznam.empty()) {
                auto h = retaz::NovyTovar(
                    mena[static_cast<int>(nahoda(static_cast<std::uint32_t>(mena.size())))], dalsiaZnacka);
                ref.tovar[dalsiaZnacka] = h.get();
                ref.zoznam.push_back(dalsiaZnacka);
                ref.retaz.push_back(dalsiaZnacka);
                ++dalsiaZnacka;
                d.PridajTovar(std::move(h));
                ref.Zorad();
            } else if (akcia < 65) {
                const std::uint32_t z = ref.zoznam[nahoda(static_cast<std::uint32_t>(ref.zoznam.size()))];
                d.OdoberTovar(ref.tovar.at(z));
                ref.tovar.erase(z);
                ref.zoznam.erase(std::find(ref.zoznam.begin(), ref.zoznam.end(), z));
                ref.retaz.erase(std::find(ref.retaz.begin(), ref.retaz.end(), z));
            } else if (akcia < 73) {
                // Not something the pages do, but the order must still follow the current names.
                const std::uint32_t z = ref.zoznam[nahoda(static_cast<std::uint32_t>(ref.zoznam.size()))];
                ref.tovar.at(z)->NastavNazov(
                    mena[static_cast<int>(nahoda(static_cast<std::uint32_t>(mena.size())))]);
            } else if (akcia < 83) {
                const bool zapnut = nahoda(3) != 0;
                d.NastavZoradenie(zapnut);
                ref.zoradit = zapnut;
                ref.Zorad();
            } else if (akcia < 90) {
                d.ObnovPoradieTovaru();
                ref.zoradit = false;
                ref.retaz = ref.zoznam;
            } else if (akcia < 95) {
                d.ZoradTovar();
                ref.Zorad();
            }

            ASSERT_EQ(retaz::Znacky(d), ref.retaz);
            ASSERT_EQ(Znacky(d.Tovary()), ref.zoznam);
            ASSERT_EQ(d.ZoraditTovar(), ref.zoradit);
            ASSERT_TRUE(retaz::TovarySedia(d, false));

            const QString meno = mena[static_cast<int>(nahoda(static_cast<std::uint32_t>(mena.size())))];
            const QString fragment = nahoda(2) ? meno : meno.toUpper().left(1);
            const auto start =
                static_cast<std::int32_t>(nahoda(static_cast<std::uint32_t>(ref.retaz.size() + 4))) - 2;
            ASSERT_EQ(d.NajdiTovar(fragment, start), ref.Najdi(fragment, start))
                << fragment.toStdString() << " from " << start;
        }
    }
}

TEST(ChainReference, PurchasesFollowTheNeighbourSwappingRules)
{
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Nahoda nahoda(seed);
        Oddelenie d;
        std::vector<std::uint32_t> retazRef;
        std::map<std::uint32_t, Nakup*> nakup;
        std::int32_t poradie = 0;
        const auto zorad = [&] {
            BublinkoveTriedenie(retazRef, [&](std::uint32_t n, std::uint32_t p) {
                if (poradie == 0)
                    return nakup.at(p)->DajDatumNakupu() > nakup.at(n)->DajDatumNakupu();
                if (poradie == 1)
                    return nakup.at(n)->DajCenuCelkom() < nakup.at(p)->DajCenuCelkom();
                return false;
            });
        };
        std::uint32_t dalsiaZnacka = 1;
        const auto novy = [&] {
            auto n = retaz::NovyNakup(static_cast<double>(nahoda(5)) * 0.5 - 1.0,
                                      static_cast<float>(nahoda(4)) * 2.5f, dalsiaZnacka);
            nakup[dalsiaZnacka] = n.get();
            retazRef.push_back(dalsiaZnacka);
            ++dalsiaZnacka;
            zorad();
            return n;
        };
        for (int krok = 0; krok < 200; ++krok) {
            SCOPED_TRACE(testing::Message() << "step " << krok);
            const std::uint32_t akcia = nahoda(100);
            if (akcia < 40 && retazRef.size() < 60) {
                d.PridajNakup(novy());
            } else if (akcia < 55 && retazRef.size() < 60) {
                std::vector<std::unique_ptr<Nakup>> davka;
                for (std::uint32_t i = nahoda(5); i > 0; --i)
                    davka.push_back(novy());
                d.PridajNakupy(std::move(davka));
            } else if (akcia < 80) {
                const std::int32_t nove[] = {0, 1, 2, -1};
                poradie = nove[nahoda(4)];
                d.NastavPoradieNakupov(poradie);
                zorad();
            } else if (akcia < 90) {
                d.ZoradNakupy();
                zorad();
            } else if (akcia < 95 && !retazRef.empty()) {
                // Not something the pages do; the next sort must still go by the current values.
                Nakup* n = nakup.at(retazRef[nahoda(static_cast<std::uint32_t>(retazRef.size()))]);
                n->NastavDatumNakupu(static_cast<double>(nahoda(5)) * 0.5 - 1.0);
                n->NastavCenuCelkom(static_cast<float>(nahoda(4)) * 2.5f);
            }
            ASSERT_EQ(retaz::ZnackyNakupov(d), retazRef);
            ASSERT_EQ(d.PoradieNakupov(), poradie);
            ASSERT_TRUE(retaz::NakupySedia(d));
        }
    }
}

} // namespace
