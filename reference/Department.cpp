/*
 * Each class holds its items twice: a vector owns them in the order of addition, and a chain of
 * plain pointers gives the order they are read in. Additions go to both and then re-sort the chain
 * alone, so the vector can still restore the order of addition.
 */
#include "Department.h"

#include "platform/Locale.h"

#include <algorithm>

namespace reference {

void Goods::PridajTovar(std::unique_ptr<Hudba> tovar)
{
    // Linked before the move, which leaves `tovar` null.
    chain_.Append(tovar.get());
    tovary_.push_back(std::move(tovar));
    ZoradTovar();
}

void Goods::OdoberTovar(const Hudba* tovar)
{
    // Unlinked first, because erasing destroys the item whose `Dalsi` the chain still has to read.
    chain_.Remove(tovar);
    tovary_.erase(std::find_if(tovary_.begin(), tovary_.end(),
                               [tovar](const std::unique_ptr<Hudba>& t) { return t.get() == tovar; }));
}

std::int32_t Goods::NajdiTovar(const QString& fragment, std::int32_t start) const
{
    if (tovary_.empty())
        return -1;
    // Each position is walked to from the head, so a full search takes quadratic time.
    for (std::int32_t i = std::max(start, 0); i < static_cast<std::int32_t>(tovary_.size()); ++i) {
        const QString f = platform::toLower(fragment);
        if (!f.isEmpty() && platform::toLower(TovarNaPozicii(i)->DajNazov()).contains(f))
            return i;
    }
    return -1;
}

void Goods::NastavZoradenie(bool zapnute)
{
    zoradit_ = zapnute;
    ZoradTovar();
}

void Goods::ZoradTovar()
{
    if (zoradit_)
        chain_.BubbleSort(Tovar::NazovPredchadza);
}

void Goods::VratPoradiePridania()
{
    zoradit_ = false;
    std::vector<Hudba*> poradie;
    for (const auto& t : tovary_)
        poradie.push_back(t.get());
    chain_.Link(poradie);
}

void Goods::PrepojZoradene(const std::vector<std::size_t>& poradie)
{
    // Every index must occur exactly once: {2, 0, 1} puts the third added first, while an omitted
    // item would drop out of the chain.
    zoradit_ = true;
    std::vector<Hudba*> retaz;
    for (std::size_t i : poradie)
        retaz.push_back(tovary_[i].get());
    chain_.Link(retaz);
}

void Purchases::PridajNakup(std::unique_ptr<Nakup> nakup)
{
    chain_.Append(nakup.get());
    nakupy_.push_back(std::move(nakup));
    ZoradNakupy();
}

void Purchases::NastavPoradieNakupov(std::int32_t poradie)
{
    poradie_ = poradie;
    ZoradNakupy();
}

void Purchases::ZoradNakupy()
{
    // Both comparisons are strict, so equal purchases keep their relative order.
    if (poradie_ == 0)
        chain_.BubbleSort(
            [](const Nakup& n, const Nakup& p) { return p.DajDatumNakupu() > n.DajDatumNakupu(); });
    else if (poradie_ == 1)
        chain_.BubbleSort(
            [](const Nakup& n, const Nakup& p) { return n.DajCenuCelkom() < p.DajCenuCelkom(); });
}

} // namespace reference
