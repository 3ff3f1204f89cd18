#pragma once

#include <cstdint>
#include <vector>

// The department's chain rules written the straightforward way. It is the yardstick of the
// department twice over: its tests compare what the department does with what these give, and
// its benchmarks compare what the department costs with what these cost.
namespace reference {

// A chain through the items' `Dalsi`, handled plainly: every position is a walk from the head,
// a predecessor is found by walking, and sorting is passes of neighbour swaps that relink the
// chain. It does not own its items.
template <typename T> class Chain {
public:
    void Append(T* item)
    {
        item->Dalsi = nullptr;
        if (!first_)
            first_ = item;
        else
            Predecessor(nullptr)->Dalsi = item;
    }

    void Remove(const T* item)
    {
        if (item == first_)
            first_ = item->Dalsi;
        else if (T* predchodca = Predecessor(item))
            predchodca->Dalsi = item->Dalsi;
    }

    // The item whose `Dalsi` is `item` (for nullptr, the last one); null when there is none.
    T* Predecessor(const T* item) const
    {
        for (T* t = first_; t; t = t->Dalsi)
            if (t->Dalsi == item)
                return t;
        return nullptr;
    }

    // Null past the end.
    T* At(std::int32_t position) const
    {
        T* item = first_;
        for (std::int32_t i = 0; item && i < position; ++i)
            item = item->Dalsi;
        return position < 0 ? nullptr : item;
    }

    // Each position counted by its own walk from the head, as the plain code does it.
    std::int32_t PositionOf(const T* item) const
    {
        for (std::int32_t i = 0; T* t = At(i); ++i)
            if (t == item)
                return i;
        return -1;
    }

    std::vector<T*> Items() const
    {
        std::vector<T*> items;
        for (T* t = first_; t; t = t->Dalsi)
            items.push_back(t);
        return items;
    }

    // Links the items in this order.
    void Link(const std::vector<T*>& order)
    {
        first_ = nullptr;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            (*it)->Dalsi = first_;
            first_ = *it;
        }
    }

    // One pass after another: p is compared with its successor and, when the successor must go
    // first (`precedes(successor, p)`), the two swap and p goes on one place further; each pass
    // ends where the last one's last comparison was.
    template <typename Precedes> void BubbleSort(Precedes precedes)
    {
        if (!first_)
            return;
        T* koniec = nullptr;
        for (;;) {
            T* p = first_;
            bool vymena = false;
            while (p->Dalsi != koniec) {
                T* n = p->Dalsi;
                if (precedes(*n, *p)) {
                    T* predchodca = Predecessor(p);
                    p->Dalsi = n->Dalsi;
                    n->Dalsi = p;
                    if (p == first_)
                        first_ = n;
                    else
                        predchodca->Dalsi = n;
                    vymena = true;
                } else {
                    p = n;
                }
            }
            koniec = p;
            if (!vymena || koniec == first_)
                return;
        }
    }

private:
    T* first_ = nullptr;
};

} // namespace reference
