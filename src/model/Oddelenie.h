#pragma once

#include "Hudba.h"
#include "Nakup.h"

#include <QCollatorSortKey>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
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

    // One place of the goods chain. The sort key and the lower-cased name are made on demand from
    // `nazov`, a copy sharing the item's text: if the item's name is ever replaced, the text no
    // longer shares its data and both are made anew.
    struct ClanokTovaru {
        Hudba* tovar;
        QString nazov;
        std::optional<QCollatorSortKey> kluc;
        std::optional<QString> maly;
    };

    static void ObnovClanok(ClanokTovaru& clanok);
    static bool ClanokAktualny(const ClanokTovaru& clanok);
    static const QCollatorSortKey& Kluc(ClanokTovaru& clanok);
    static const QString& MalyNazov(ClanokTovaru& clanok);

    void ZoradCelyRetazTovarov();
    void PrepojRetazTovarov();
    void PrepojRetazNakupov();
    bool NakupPredchadza(const Nakup* a, const Nakup* b) const;
    // Chain index of the item, or -1 when it is not on the chain.
    std::int64_t IndexTovaru(const Hudba* tovar) const;
    void ZneplatniIndexyOd(std::size_t index);

    // The goods chain in order; element i is the item at position i.
    mutable std::vector<ClanokTovaru> retazTovarov_;
    std::vector<Nakup*> retazNakupov_;
    // Chain index of each item, correct for every index below indexyPlatneDo_; rebuilt lazily
    // from there, since an insertion or removal shifts everything behind it.
    mutable std::unordered_map<const Hudba*, std::size_t> indexTovarov_;
    mutable std::size_t indexyPlatneDo_ = 0;
};
