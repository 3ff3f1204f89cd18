#pragma once

#include "model/Arena.h"
#include "model/Hudba.h"
#include "model/Nakup.h"

#include <QString>

#include <vector>

// What one load makes: the items in file order, kept side by side in an arena with the block
// of their texts. The department takes a block over as a whole; its items never move.
struct GoodsBlock {
    // The items as a list: the block reads like the list of its items.
    std::size_t size() const { return Zoznam.size(); }
    bool empty() const { return Zoznam.empty(); }
    Hudba* operator[](std::size_t i) const { return Zoznam[i]; }
    Hudba* back() const { return Zoznam.back(); }
    auto begin() const { return Zoznam.begin(); }
    auto end() const { return Zoznam.end(); }

    ObjectArena<Hudba> Tovary;
    ByteArena Texty;
    // The items in file order.
    std::vector<Hudba*> Zoznam;
    // Ordering keys made ahead of time (Oddelenie::PripravKluce), for the locale named here.
    ByteArena Kluce;
    QString LokalitaKlucov;
};

struct PurchaseBlock {
    std::size_t size() const { return Zoznam.size(); }
    bool empty() const { return Zoznam.empty(); }
    Nakup* operator[](std::size_t i) const { return Zoznam[i]; }
    auto begin() const { return Zoznam.begin(); }
    auto end() const { return Zoznam.end(); }

    ObjectArena<Nakup> Nakupy;
    ObjectArena<PolozkaNakupu> Polozky;
    ByteArena Texty;
    // The purchases in file order.
    std::vector<Nakup*> Zoznam;
};
