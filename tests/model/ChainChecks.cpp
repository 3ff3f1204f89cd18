/*
 * Makes goods and purchases for the tests and compares a department's two chains with its lists
 * and its position lookups. One walk along a chain is the basis: names and marks are read from it,
 * and each check takes it as the reference for the lookups. The checks go from the head and the
 * length to the single items and then to positions outside the chain, and the first disagreement
 * is returned with its text.
 */
#include "ChainChecks.h"

#include <set>

namespace retaz {

// The mark is kept in PoziciaZaznamu, so a test can tell items apart even when their names are
// equal.
std::unique_ptr<Hudba> NovyTovar(const QString& nazov, std::uint32_t znacka)
{
    auto h = std::make_unique<Hudba>();
    h->NastavNazov(nazov);
    h->PoziciaZaznamu = znacka;
    return h;
}

std::unique_ptr<::Nakup> NovyNakup(double datum, float cena, std::uint32_t znacka)
{
    auto n = std::make_unique<::Nakup>();
    n->NastavDatumNakupu(datum);
    n->NastavCenuCelkom(cena);
    n->PoziciaZaznamu = znacka;
    return n;
}

std::vector<Hudba*> Tovary(const Oddelenie& d)
{
    std::vector<Hudba*> r;
    // The size is tested before each step with <=, so 3 listed items allow a walk of 4. With < a
    // chain that is too long, or runs in a circle, would be cut to 3 and look right.
    for (Hudba* p = d.PrvyTovar(); p && r.size() <= d.Tovary().size(); p = p->Dalsi)
        r.push_back(p);
    return r;
}

std::vector<::Nakup*> Nakupy(const Oddelenie& d)
{
    std::vector<::Nakup*> r;
    for (::Nakup* p = d.PrvyNakup(); p && r.size() <= d.Nakupy().size(); p = p->Dalsi)
        r.push_back(p);
    return r;
}

QStringList Nazvy(const Oddelenie& d)
{
    QStringList r;
    for (const Hudba* h : Tovary(d))
        r << h->DajNazov();
    return r;
}

// Reads the list and never follows `Dalsi`, so a wrong link shows in Nazvy but not here.
QStringList NazvyZoznamu(const Oddelenie& d)
{
    QStringList r;
    for (const auto& h : d.Tovary())
        r << h->DajNazov();
    return r;
}

std::vector<std::uint32_t> Znacky(const Oddelenie& d)
{
    std::vector<std::uint32_t> r;
    for (const Hudba* h : Tovary(d))
        r.push_back(h->PoziciaZaznamu);
    return r;
}

std::vector<std::uint32_t> ZnackyNakupov(const Oddelenie& d)
{
    std::vector<std::uint32_t> r;
    for (const ::Nakup* n : Nakupy(d))
        r.push_back(n->PoziciaZaznamu);
    return r;
}

testing::AssertionResult TovarySedia(const Oddelenie& d, bool kontrolujPoradie)
{
    const std::size_t pocet = d.Tovary().size();
    std::set<const Hudba*> vZozname;
    for (const auto& h : d.Tovary())
        vZozname.insert(h);
    // Both sides are truth values: the head must be missing exactly when the list is empty.
    if ((d.PrvyTovar() == nullptr) != (pocet == 0))
        return testing::AssertionFailure() << "head does not match the count " << pocet;
    const std::vector<Hudba*> walk = Tovary(d);
    // Must come before the loop: once the lengths agree, distinct items that are all in the list
    // can only be the whole list, so no listed item needs a separate search.
    if (walk.size() != pocet)
        return testing::AssertionFailure() << "chain has " << walk.size() << " items, list " << pocet;
    std::set<const Hudba*> navstivene;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const Hudba* h = walk[i];
        const auto pozicia = static_cast<std::int32_t>(i);
        if (!vZozname.count(h))
            return testing::AssertionFailure() << "chain item " << i << " is not in the list";
        if (!navstivene.insert(h).second)
            return testing::AssertionFailure() << "chain visits item " << i << " twice";
        if (d.TovarNaPozicii(pozicia) != h)
            return testing::AssertionFailure() << "TovarNaPozicii(" << i << ") is not the chain item";
        if (d.PoziciaTovaru(h) != pozicia)
            return testing::AssertionFailure()
                   << "PoziciaTovaru gives " << d.PoziciaTovaru(h) << " for " << i;
        // The first item has no predecessor, and the test of `i` also keeps walk[i - 1] from
        // reaching before the start.
        if (d.PredchodcaTovaru(h) != (i ? walk[i - 1] : nullptr))
            return testing::AssertionFailure() << "PredchodcaTovaru wrong at " << i;
        // Only an item that sorts strictly before its predecessor fails. Names "A", "A", "B" pass,
        // since equal names may stand in either order; "B", "A" fails at 1.
        if (kontrolujPoradie && d.ZoraditTovar() && i && Hudba::NazovPredchadza(*h, *walk[i - 1]))
            return testing::AssertionFailure()
                   << "sorting is on but " << i << " sorts before its predecessor";
    }
    // Positions count from 0, so the count itself is the first one past the end: with 3 items, 2
    // is the last and 3 gives none.
    if (d.TovarNaPozicii(static_cast<std::int32_t>(pocet)) != nullptr)
        return testing::AssertionFailure() << "TovarNaPozicii(count) is not none";
    if (d.TovarNaPozicii(-1) != d.PrvyTovar())
        return testing::AssertionFailure() << "TovarNaPozicii(-1) is not the head";
    // Asking for the predecessor of none means asking for the end of the chain. The empty case is
    // split off because back() on an empty vector is undefined.
    if (d.PredchodcaTovaru(nullptr) != (walk.empty() ? nullptr : walk.back()))
        return testing::AssertionFailure() << "PredchodcaTovaru(none) is not the last item";
    return testing::AssertionSuccess();
}

testing::AssertionResult NakupySedia(const Oddelenie& d)
{
    const std::size_t pocet = d.Nakupy().size();
    std::set<const ::Nakup*> vZozname;
    for (const auto& n : d.Nakupy())
        vZozname.insert(n);
    if ((d.PrvyNakup() == nullptr) != (pocet == 0))
        return testing::AssertionFailure() << "head does not match the count " << pocet;
    const std::vector<::Nakup*> walk = Nakupy(d);
    if (walk.size() != pocet)
        return testing::AssertionFailure() << "chain has " << walk.size() << " purchases, list " << pocet;
    std::set<const ::Nakup*> navstivene;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const ::Nakup* n = walk[i];
        if (!vZozname.count(n))
            return testing::AssertionFailure() << "chain purchase " << i << " is not in the list";
        if (!navstivene.insert(n).second)
            return testing::AssertionFailure() << "chain visits purchase " << i << " twice";
        if (d.NakupNaPozicii(static_cast<std::int32_t>(i)) != n)
            return testing::AssertionFailure() << "NakupNaPozicii(" << i << ") is not the chain purchase";
        if (d.PredchodcaNakupu(n) != (i ? walk[i - 1] : nullptr))
            return testing::AssertionFailure() << "PredchodcaNakupu wrong at " << i;
    }
    // Unlike goods, where -1 gives the head, a purchase position of -1 gives none. On an empty
    // chain the loop above does nothing, and this line still checks positions 0 and -1.
    if (d.NakupNaPozicii(static_cast<std::int32_t>(pocet)) != nullptr || d.NakupNaPozicii(-1) != nullptr)
        return testing::AssertionFailure() << "NakupNaPozicii outside the chain is not none";
    if (d.PredchodcaNakupu(nullptr) != (walk.empty() ? nullptr : walk.back()))
        return testing::AssertionFailure() << "PredchodcaNakupu(none) is not the last purchase";
    return testing::AssertionSuccess();
}

} // namespace retaz
