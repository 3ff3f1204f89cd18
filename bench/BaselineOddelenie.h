#pragma once

#include "model/Hudba.h"

#include <cstdint>
#include <memory>
#include <vector>

// The goods side of the department written the straightforward way, as the yardstick for the
// benchmarks: every position is a walk from the head along `Dalsi`, a predecessor is found by
// scanning the list, and sorting is a bubble sort that relinks neighbours. It owns its own items,
// so its chain never touches the one of the department it is compared with.
class BaselineOddelenie {
public:
    void PridajTovar(std::unique_ptr<Hudba> tovar);
    void OdoberTovar(Hudba* tovar);
    Hudba* TovarNaPozicii(std::int32_t pozicia) const;
    std::int32_t PoziciaTovaru(const Hudba* tovar) const;
    std::int32_t NajdiTovar(const QString& fragment, std::int32_t start) const;
    void ZoradTovar();
    void NastavZoradenie(bool zapnute);
    Hudba* PredchodcaTovaru(const Hudba* tovar) const;

    // Links the chain in the given order of list indices and turns sorting on, for setting up a
    // sorted chain where the bubble sort itself would take too long.
    void PrepojZoradene(const std::vector<std::size_t>& poradie);

    std::size_t Pocet() const { return tovary_.size(); }
    Hudba* Tovar(std::size_t index) const { return tovary_[index].get(); }

private:
    std::vector<std::unique_ptr<Hudba>> tovary_;
    Hudba* prvy_ = nullptr;
    bool zoradit_ = false;
};
