#pragma once

#include "model/Arena.h"
#include "model/Blocks.h"
#include "model/Hudba.h"
#include "model/Nakup.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The department: every goods item and every purchase, each held as a list in order of addition
// and as a chain through the items' `Dalsi` in the order the user sees. Positions are counted
// along the chain from 0; -1 means none.
//
// Built for a million items of each kind. The chain is mirrored in a vector, so positions are
// O(1); ordering is a stable O(n log n) sort that gives exactly the order a stable
// neighbour-swapping sort would, over collation keys that lie side by side in one block and are
// made once per name; adding keeps the order with one binary search. Items of a load stay in the
// block they were made in and are freed with it.
class Oddelenie {
public:
    using ZoznamTovarov = std::vector<Hudba*>;
    using ZoznamNakupov = std::vector<Nakup*>;

    Oddelenie();
    ~Oddelenie();
    Oddelenie(const Oddelenie&) = delete;
    Oddelenie& operator=(const Oddelenie&) = delete;

    // Goods.
    const ZoznamTovarov& Tovary() const { return Tovary_; }
    Hudba* PrvyTovar() const { return PrvyTovar_; }
    bool ZoraditTovar() const { return ZoraditTovar_; }

    void PridajTovar(std::unique_ptr<Hudba> tovar);
    // A whole load: the same result as PridajTovar for each item in file order.
    void PridajTovary(GoodsBlock blok);
    void OdoberTovar(Hudba* tovar);
    Hudba* TovarNaPozicii(std::int32_t pozicia) const;
    std::int32_t PoziciaTovaru(const Hudba* tovar) const;
    std::int32_t NajdiTovar(const QString& fragment, std::int32_t start) const;
    void ZoradTovar();
    void NastavZoradenie(bool zapnute);
    void VratPoradiePridania();
    Hudba* PredchodcaTovaru(const Hudba* tovar) const;
    // The item whose stored record has the key `kluc` (its PoziciaZaznamu), nullptr for none.
    Hudba* TovarSKlucom(std::uint32_t kluc) const;
    // The item of the department that stands for the same stored record as `kopia` (a copy of an
    // item, which carries its key), nullptr for none.
    Hudba* TovarZaznamu(const Hudba& kopia) const { return TovarSKlucom(kopia.PoziciaZaznamu); }

    // Makes the ordering keys of a load's items ahead of time, on any thread, so that switching
    // name ordering on after the load only sorts. Safe to call on a block no department holds.
    static void PripravKluce(GoodsBlock& blok);

    // Purchases.
    const ZoznamNakupov& Nakupy() const { return Nakupy_; }
    Nakup* PrvyNakup() const { return PrvyNakup_; }
    std::int32_t PoradieNakupov() const { return PoradieNakupov_; }

    void PridajNakup(std::unique_ptr<Nakup> nakup);
    // The same result as PridajNakup for each purchase in turn, with one sort at the end.
    void PridajNakupy(std::vector<std::unique_ptr<Nakup>> nakupy);
    void PridajNakupy(PurchaseBlock blok);
    Nakup* NakupNaPozicii(std::int32_t pozicia) const;
    void ZoradNakupy();
    void NastavPoradieNakupov(std::int32_t poradie);
    Nakup* PredchodcaNakupu(const Nakup* nakup) const;
    // Position of a purchase along the purchase chain, -1 when it is not on it.
    std::int32_t PoziciaNakupu(const Nakup* nakup) const;

    // The next purchase at or after `pozicia` in `Nakupy` (order of addition) dated in month
    // `mesiac` of the current year; `pozicia` is left on it, or on the count when there is none.
    Nakup* NakupMesiaca(std::int16_t mesiac, std::int32_t& pozicia) const;

private:
    // Goods.
    void Zarad(Hudba* tovar);
    void PrepojRetazTovarov();
    void ZoradCelyRetazTovarov();
    // Keys for every item of the chain that has none, or whose name changed since.
    void DoplnKluce();
    bool KlucPlatny(const Hudba* tovar) const;
    bool NazvySaMenili() const;
    std::int64_t IndexNaRetazi(const Hudba* tovar) const;

    // Purchases.
    void PrepojRetazNakupov();
    bool NakupPredchadza(const Nakup* a, const Nakup* b) const;
    void ZaradNakup(Nakup* nakup);

    ZoznamTovarov Tovary_;
    ZoznamNakupov Nakupy_;
    Hudba* PrvyTovar_ = nullptr;
    Nakup* PrvyNakup_ = nullptr;
    bool ZoraditTovar_ = false;
    std::int32_t PoradieNakupov_ = 0;

    // The goods chain in order; element i is the item at position i.
    std::vector<Hudba*> retazTovarov_;
    // True while the chain is in the order of valid keys (so a binary search may find a place).
    bool retazPodlaKlucov_ = false;
    // Names of items in a department changed since the keys were last checked.
    mutable std::uint64_t videneZmenyNazvov_ = 0;
    std::uint32_t dalsiePoradie_ = 0;
    ByteArena kluce_;
    // The chain in name order as it was when sorting was switched off: switching it on again
    // while the goods and their names are the same puts it back instead of sorting anew.
    std::vector<Hudba*> odlozenyZoradenyRetaz_;
    std::uint64_t odlozenyPriZmenach_ = 0;
    std::uint64_t zmenyTovarov_ = 0;
    // Items with equal names stand on the sorted chain in their order of addition, as a sort of
    // the list gives them; only a sort after a renamed item can leave them otherwise.
    bool rovnakeVPoradiPridania_ = true;

    std::vector<Nakup*> retazNakupov_;
    bool retazNakupovZoradena_ = true;
    std::uint64_t videneZmenyNakupov_ = 0;

    // What the department owns: the blocks of loads and the items added one by one.
    std::vector<std::unique_ptr<GoodsBlock>> blokyTovarov_;
    std::unordered_map<const Hudba*, std::unique_ptr<Hudba>> samostatneTovary_;
    std::vector<std::unique_ptr<PurchaseBlock>> blokyNakupov_;
    std::vector<std::unique_ptr<Nakup>> samostatneNakupy_;
};
