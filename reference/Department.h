#pragma once

#include "Chain.h"
#include "model/Hudba.h"
#include "model/Nakup.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace reference {

// The goods side of the department over a plain chain, with the department's member names so
// that one benchmark or test can drive either. It owns its items, so its chain never touches the
// one of a department it is compared with.
class Goods {
public:
    void PridajTovar(std::unique_ptr<Hudba> tovar);
    void OdoberTovar(const Hudba* tovar);
    Hudba* TovarNaPozicii(std::int32_t pozicia) const { return chain_.At(pozicia); }
    std::int32_t PoziciaTovaru(const Hudba* tovar) const { return chain_.PositionOf(tovar); }
    // From `start` (below 0 counts as 0) along the chain, the first name that holds the fragment
    // whatever its case; -1 for none or for an empty fragment.
    std::int32_t NajdiTovar(const QString& fragment, std::int32_t start) const;
    bool ZoraditTovar() const { return zoradit_; }
    void NastavZoradenie(bool zapnute);
    void ZoradTovar();
    // Sorting off, the chain in the order of addition.
    void VratPoradiePridania();
    // Links the chain in the given order of addition indices and turns sorting on, for setting
    // up a sorted chain where the bubble sort itself would take too long.
    void PrepojZoradene(const std::vector<std::size_t>& poradie);

    // In the order of addition.
    std::size_t Pocet() const { return tovary_.size(); }
    Hudba* Tovar(std::size_t index) const { return tovary_[index].get(); }
    std::vector<Hudba*> Retaz() const { return chain_.Items(); }

private:
    std::vector<std::unique_ptr<Hudba>> tovary_;
    Chain<Hudba> chain_;
    bool zoradit_ = false;
};

// The purchase side: the chain sorted after every change by the chosen order (0 the newest
// first, 1 the cheapest first, anything else the order of addition).
class Purchases {
public:
    void PridajNakup(std::unique_ptr<Nakup> nakup);
    std::int32_t PoradieNakupov() const { return poradie_; }
    void NastavPoradieNakupov(std::int32_t poradie);
    void ZoradNakupy();

    std::vector<Nakup*> Retaz() const { return chain_.Items(); }

private:
    std::vector<std::unique_ptr<Nakup>> nakupy_;
    Chain<Nakup> chain_;
    std::int32_t poradie_ = 0;
};

} // namespace reference
