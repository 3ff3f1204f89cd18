#pragma once

#include "Hudba.h"
#include "Nakup.h"

#include <QCollatorSortKey>

#include <cstdint>
#include <memory>
#include <vector>

// The department: every goods item and every purchase, each held as a list in order of addition
// and as a chain through the items' `Dalsi` in the order the user sees. Positions are counted
// along the chain from 0; -1 means none.
//
// The chain is mirrored in a vector, so positions are O(1) and sorting is a stable O(n log n)
// sort that gives exactly the order a stable neighbour-swapping sort would.
class Oddelenie {
public:
    using ZoznamTovarov = std::vector<std::unique_ptr<Hudba>>;
    using ZoznamNakupov = std::vector<std::unique_ptr<Nakup>>;

    Oddelenie();
    ~Oddelenie();
    Oddelenie(const Oddelenie&) = delete;
    Oddelenie& operator=(const Oddelenie&) = delete;

    // Goods.
    const ZoznamTovarov& Tovary() const { return Tovary_; }
    Hudba* PrvyTovar() const { return PrvyTovar_; }
    bool ZoraditTovar() const { return ZoraditTovar_; }

    void PridajTovar(std::unique_ptr<Hudba> tovar);
    void OdoberTovar(Hudba* tovar);
    Hudba* TovarNaPozicii(std::int32_t pozicia) const;
    std::int32_t PoziciaTovaru(const Hudba* tovar) const;
    std::int32_t NajdiTovar(const QString& fragment, std::int32_t start) const;
    void ZoradTovar();
    void NastavZoradenie(bool zapnute);
    void ObnovPoradieTovaru();
    Hudba* PredchodcaTovaru(const Hudba* tovar) const;

    // Purchases.
    const ZoznamNakupov& Nakupy() const { return Nakupy_; }
    Nakup* PrvyNakup() const { return PrvyNakup_; }
    std::int32_t PoradieNakupov() const { return PoradieNakupov_; }

    void PridajNakup(std::unique_ptr<Nakup> nakup);
    // The same result as PridajNakup for each purchase in turn, with one sort at the end.
    void PridajNakupy(std::vector<std::unique_ptr<Nakup>> nakupy);
    Nakup* NakupNaPozicii(std::int32_t pozicia) const;
    void ZoradNakupy();
    void NastavPoradieNakupov(std::int32_t poradie);
    Nakup* PredchodcaNakupu(const Nakup* nakup) const;

    // The next purchase at or after `pozicia` in `Nakupy` (order of addition) dated in month
    // `mesiac` of the current year; `pozicia` is left on it, or on the count when there is none.
    Nakup* NakupMesiaca(std::int16_t mesiac, std::int32_t& pozicia) const;

private:
    ZoznamTovarov Tovary_;
    ZoznamNakupov Nakupy_;
    Hudba* PrvyTovar_ = nullptr;
    Nakup* PrvyNakup_ = nullptr;
    bool ZoraditTovar_ = false;
    std::int32_t PoradieNakupov_ = 0;

    // Implementation state: the chains in order, plus what makes lookups cheap.
    struct ClanokTovaru {
        Hudba* tovar;
        QCollatorSortKey kluc;
    };
    std::vector<Hudba*> retazTovarov_;
    std::vector<Nakup*> retazNakupov_;
};
