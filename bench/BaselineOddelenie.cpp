/*
 * Keeps goods in two orders at once: tovary_ owns the items in the order they were added, while
 * prvy_ and the Dalsi links give the order that positions and searches follow. Adding appends at
 * the chain's tail and then sorts, removing unlinks an item before destroying it, and sorting
 * changes only links. Both orders must hold the same items, since the vector's size bounds the
 * walks along the chain.
 */
#include "BaselineOddelenie.h"

#include "platform/Locale.h"

#include <algorithm>

void BaselineOddelenie::PridajTovar(std::unique_ptr<Hudba> tovar)
{
    Hudba* novy = tovar.get();
    if (tovary_.empty())
        prvy_ = novy;
    else
        PredchodcaTovaru(nullptr)->Dalsi = novy;
    novy->Dalsi = nullptr;
    tovary_.push_back(std::move(tovar));
    ZoradTovar();
}

void BaselineOddelenie::OdoberTovar(Hudba* tovar)
{
    if (tovar == prvy_)
        prvy_ = tovar->Dalsi;
    else if (Hudba* predchodca = PredchodcaTovaru(tovar))
        predchodca->Dalsi = tovar->Dalsi;
    tovary_.erase(std::find_if(tovary_.begin(), tovary_.end(),
                               [tovar](const std::unique_ptr<Hudba>& t) { return t.get() == tovar; }));
}

// For nullptr this gives the chain's last item, which PridajTovar relies on; for the head it gives
// nullptr.
Hudba* BaselineOddelenie::PredchodcaTovaru(const Hudba* tovar) const
{
    for (const auto& t : tovary_)
        if (t->Dalsi == tovar)
            return t.get();
    return nullptr;
}

Hudba* BaselineOddelenie::TovarNaPozicii(std::int32_t pozicia) const
{
    if (pozicia >= static_cast<std::int32_t>(tovary_.size()))
        return nullptr;
    Hudba* tovar = prvy_;
    for (std::int32_t i = 0; i < pozicia; ++i)
        tovar = tovar->Dalsi;
    return tovar;
}

std::int32_t BaselineOddelenie::PoziciaTovaru(const Hudba* tovar) const
{
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(tovary_.size()); ++i)
        if (TovarNaPozicii(i) == tovar)
            return i;
    return -1;
}

std::int32_t BaselineOddelenie::NajdiTovar(const QString& fragment, std::int32_t start) const
{
    if (tovary_.empty())
        return -1;
    for (std::int32_t i = std::max(start, 0); i < static_cast<std::int32_t>(tovary_.size()); ++i) {
        const QString f = platform::toLower(fragment);
        if (!f.isEmpty() && platform::toLower(TovarNaPozicii(i)->DajNazov()).contains(f))
            return i;
    }
    return -1;
}

void BaselineOddelenie::ZoradTovar()
{
    if (!zoradit_ || !prvy_)
        return;
    // Items from koniec on are in their final place. With C, A, B the first pass carries C past
    // both and sets koniec to C; the second swaps nothing and ends the sort.
    Hudba* koniec = nullptr;
    for (;;) {
        Hudba* p = prvy_;
        bool vymena = false;
        while (p->Dalsi != koniec) {
            Hudba* n = p->Dalsi;
            if (Tovar::NazovPredchadza(*n, *p)) {
                // Looked up before relinking: afterwards n points at p too, and the scan could
                // return n.
                Hudba* predchodca = PredchodcaTovaru(p);
                p->Dalsi = n->Dalsi;
                n->Dalsi = p;
                if (p == prvy_)
                    prvy_ = n;
                else
                    predchodca->Dalsi = n;
                vymena = true;
            } else {
                p = n;
            }
        }
        koniec = p;
        if (!vymena || koniec == prvy_)
            return;
    }
}

void BaselineOddelenie::NastavZoradenie(bool zapnute)
{
    zoradit_ = zapnute;
    ZoradTovar();
}

void BaselineOddelenie::PrepojZoradene(const std::vector<std::size_t>& poradie)
{
    zoradit_ = true;
    prvy_ = nullptr;
    // Built from the back: {2, 0, 1} links item 1, then 0, then 2, which ends as prvy_. Each index
    // must occur exactly once.
    for (auto it = poradie.rbegin(); it != poradie.rend(); ++it) {
        tovary_[*it]->Dalsi = prvy_;
        prvy_ = tovary_[*it].get();
    }
}
