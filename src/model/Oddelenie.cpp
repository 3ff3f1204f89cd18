#include "Oddelenie.h"

#include "Clock.h"
#include "DateTime.h"
#include "Locale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// NaN (only a damaged file holds one) goes after every number, so the order stays a strict weak
// order and the numbers keep their usual order among themselves; -0 equals 0.
template <typename T> bool CisloPredchadza(T a, T b)
{
    if (std::isnan(b))
        return !std::isnan(a);
    return a < b;
}

std::int32_t NaPoziciu(std::size_t index) { return static_cast<std::int32_t>(index); }

} // namespace

Oddelenie::Oddelenie() = default;
Oddelenie::~Oddelenie() = default;

// ---- Name keys ------------------------------------------------------------------------------

bool Oddelenie::ClanokAktualny(const ClanokTovaru& clanok)
{
    // A replaced name never shares the data of the copy held here: that copy keeps the old text
    // alive, so a write to the item's name detaches it.
    const QString& nazov = clanok.tovar->DajNazov();
    return nazov.size() == clanok.nazov.size() &&
           (nazov.isEmpty() || nazov.constData() == clanok.nazov.constData());
}

void Oddelenie::ObnovClanok(ClanokTovaru& clanok)
{
    if (ClanokAktualny(clanok))
        return;
    clanok.nazov = clanok.tovar->DajNazov();
    clanok.kluc.reset();
    clanok.maly.reset();
}

const QCollatorSortKey& Oddelenie::Kluc(ClanokTovaru& clanok)
{
    ObnovClanok(clanok);
    if (!clanok.kluc)
        clanok.kluc = platform::sortKey(clanok.nazov);
    return *clanok.kluc;
}

const QString& Oddelenie::MalyNazov(ClanokTovaru& clanok)
{
    ObnovClanok(clanok);
    if (!clanok.maly)
        clanok.maly = platform::toLower(clanok.nazov);
    return *clanok.maly;
}

// ---- Goods chain ----------------------------------------------------------------------------

void Oddelenie::PrepojRetazTovarov()
{
    Hudba* dalsi = nullptr;
    for (auto it = retazTovarov_.rbegin(); it != retazTovarov_.rend(); ++it) {
        it->tovar->Dalsi = dalsi;
        dalsi = it->tovar;
    }
    PrvyTovar_ = dalsi;
    ZneplatniIndexyOd(0);
}

void Oddelenie::ZneplatniIndexyOd(std::size_t index) { indexyPlatneDo_ = std::min(indexyPlatneDo_, index); }

std::int64_t Oddelenie::IndexTovaru(const Hudba* tovar) const
{
    if (!tovar)
        return -1;
    for (int pokus = 0; pokus < 2; ++pokus) {
        const auto najdeny = indexTovarov_.find(tovar);
        if (najdeny != indexTovarov_.end() && najdeny->second < indexyPlatneDo_ &&
            retazTovarov_[najdeny->second].tovar == tovar)
            return static_cast<std::int64_t>(najdeny->second);
        if (indexyPlatneDo_ == retazTovarov_.size())
            return -1;
        for (std::size_t i = indexyPlatneDo_; i < retazTovarov_.size(); ++i)
            indexTovarov_[retazTovarov_[i].tovar] = i;
        indexyPlatneDo_ = retazTovarov_.size();
    }
    return -1;
}

void Oddelenie::ZoradCelyRetazTovarov()
{
    for (ClanokTovaru& clanok : retazTovarov_)
        Kluc(clanok);
    std::stable_sort(
        retazTovarov_.begin(), retazTovarov_.end(),
        [](const ClanokTovaru& a, const ClanokTovaru& b) { return a.kluc->compare(*b.kluc) < 0; });
    PrepojRetazTovarov();
}

void Oddelenie::PridajTovar(std::unique_ptr<Hudba> tovar)
{
    if (!tovar)
        return;
    Hudba* novy = tovar.get();
    Tovary_.push_back(std::move(tovar));
    ClanokTovaru clanok{novy, {}, {}, {}};

    // The chain is in name order whenever sorting is on, so the new item goes behind every item
    // that does not sort after it. Only when a name on the chain was replaced meanwhile can the
    // order be off, and then the whole chain is sorted, which gives what sorting it anew would.
    if (ZoraditTovar_ && std::all_of(retazTovarov_.begin(), retazTovarov_.end(), [](const ClanokTovaru& c) {
            return c.kluc.has_value() && ClanokAktualny(c);
        })) {
        const QCollatorSortKey& kluc = Kluc(clanok);
        const auto miesto = std::upper_bound(
            retazTovarov_.begin(), retazTovarov_.end(), kluc,
            [](const QCollatorSortKey& k, const ClanokTovaru& c) { return k.compare(*c.kluc) < 0; });
        const auto vlozeny = retazTovarov_.insert(miesto, std::move(clanok));
        const std::size_t index = static_cast<std::size_t>(vlozeny - retazTovarov_.begin());
        novy->Dalsi = index + 1 < retazTovarov_.size() ? retazTovarov_[index + 1].tovar : nullptr;
        if (index == 0)
            PrvyTovar_ = novy;
        else
            retazTovarov_[index - 1].tovar->Dalsi = novy;
        ZneplatniIndexyOd(index);
        return;
    }

    if (retazTovarov_.empty())
        PrvyTovar_ = novy;
    else
        retazTovarov_.back().tovar->Dalsi = novy;
    novy->Dalsi = nullptr;
    retazTovarov_.push_back(std::move(clanok));
    ZoradTovar();
}

void Oddelenie::OdoberTovar(Hudba* tovar)
{
    const std::int64_t index = IndexTovaru(tovar);
    if (index < 0)
        return;
    const auto i = static_cast<std::size_t>(index);
    if (i == 0)
        PrvyTovar_ = tovar->Dalsi;
    else
        retazTovarov_[i - 1].tovar->Dalsi = tovar->Dalsi;
    retazTovarov_.erase(retazTovarov_.begin() + static_cast<std::ptrdiff_t>(i));
    indexTovarov_.erase(tovar);
    ZneplatniIndexyOd(i);

    const auto vZozname = std::find_if(Tovary_.begin(), Tovary_.end(),
                                       [tovar](const std::unique_ptr<Hudba>& t) { return t.get() == tovar; });
    if (vZozname != Tovary_.end())
        Tovary_.erase(vZozname);
}

Hudba* Oddelenie::TovarNaPozicii(std::int32_t pozicia) const
{
    if (pozicia < 0)
        return PrvyTovar_;
    if (static_cast<std::size_t>(pozicia) >= retazTovarov_.size())
        return nullptr;
    return retazTovarov_[static_cast<std::size_t>(pozicia)].tovar;
}

std::int32_t Oddelenie::PoziciaTovaru(const Hudba* tovar) const
{
    return static_cast<std::int32_t>(IndexTovaru(tovar));
}

std::int32_t Oddelenie::NajdiTovar(const QString& fragment, std::int32_t start) const
{
    if (retazTovarov_.empty() || fragment.isEmpty())
        return -1;
    const QString hladany = platform::toLower(fragment);
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < retazTovarov_.size(); ++i) {
        if (MalyNazov(retazTovarov_[i]).contains(hladany))
            return NaPoziciu(i);
    }
    return -1;
}

void Oddelenie::ZoradTovar()
{
    if (!ZoraditTovar_ || retazTovarov_.empty())
        return;
    ZoradCelyRetazTovarov();
}

void Oddelenie::NastavZoradenie(bool zapnute)
{
    ZoraditTovar_ = zapnute;
    if (zapnute)
        ZoradTovar();
}

void Oddelenie::ObnovPoradieTovaru()
{
    ZoraditTovar_ = false;
    // Keep what was worked out for each item; only the order changes.
    std::vector<ClanokTovaru> retaz;
    retaz.reserve(Tovary_.size());
    for (const auto& tovar : Tovary_) {
        const std::int64_t index = IndexTovaru(tovar.get());
        retaz.push_back(index >= 0 ? std::move(retazTovarov_[static_cast<std::size_t>(index)])
                                   : ClanokTovaru{tovar.get(), {}, {}, {}});
    }
    retazTovarov_ = std::move(retaz);
    PrepojRetazTovarov();
}

Hudba* Oddelenie::PredchodcaTovaru(const Hudba* tovar) const
{
    if (!tovar)
        return retazTovarov_.empty() ? nullptr : retazTovarov_.back().tovar;
    const std::int64_t index = IndexTovaru(tovar);
    return index > 0 ? retazTovarov_[static_cast<std::size_t>(index - 1)].tovar : nullptr;
}

// ---- Purchase chain -------------------------------------------------------------------------

bool Oddelenie::NakupPredchadza(const Nakup* a, const Nakup* b) const
{
    switch (PoradieNakupov_) {
    case 0:
        return CisloPredchadza(a->DajDatumNakupu(), b->DajDatumNakupu());
    case 1:
        return CisloPredchadza(a->DajCenuCelkom(), b->DajCenuCelkom());
    default:
        return false;
    }
}

void Oddelenie::PrepojRetazNakupov()
{
    Nakup* dalsi = nullptr;
    for (auto it = retazNakupov_.rbegin(); it != retazNakupov_.rend(); ++it) {
        (*it)->Dalsi = dalsi;
        dalsi = *it;
    }
    PrvyNakup_ = dalsi;
}

void Oddelenie::PridajNakup(std::unique_ptr<Nakup> nakup)
{
    if (!nakup)
        return;
    Nakup* novy = nakup.get();
    Nakupy_.push_back(std::move(nakup));
    const auto predchadza = [this](const Nakup* a, const Nakup* b) { return NakupPredchadza(a, b); };

    if (std::is_sorted(retazNakupov_.begin(), retazNakupov_.end(), predchadza)) {
        // Behind every purchase that does not sort after it; with no order that is the end.
        const auto miesto = std::upper_bound(retazNakupov_.begin(), retazNakupov_.end(), novy, predchadza);
        const auto vlozeny = retazNakupov_.insert(miesto, novy);
        const std::size_t index = static_cast<std::size_t>(vlozeny - retazNakupov_.begin());
        novy->Dalsi = index + 1 < retazNakupov_.size() ? retazNakupov_[index + 1] : nullptr;
        if (index == 0)
            PrvyNakup_ = novy;
        else
            retazNakupov_[index - 1]->Dalsi = novy;
        return;
    }
    retazNakupov_.push_back(novy);
    ZoradNakupy();
}

void Oddelenie::PridajNakupy(std::vector<std::unique_ptr<Nakup>> nakupy)
{
    for (auto& nakup : nakupy) {
        if (!nakup)
            continue;
        retazNakupov_.push_back(nakup.get());
        Nakupy_.push_back(std::move(nakup));
    }
    // A stable sort of the chain with the new purchases behind it places each of them behind
    // every equal one, exactly as adding them one by one does.
    if (PoradieNakupov_ == 0 || PoradieNakupov_ == 1)
        ZoradNakupy();
    else
        PrepojRetazNakupov();
}

Nakup* Oddelenie::NakupNaPozicii(std::int32_t pozicia) const
{
    if (pozicia < 0 || static_cast<std::size_t>(pozicia) >= retazNakupov_.size())
        return nullptr;
    return retazNakupov_[static_cast<std::size_t>(pozicia)];
}

void Oddelenie::ZoradNakupy()
{
    if (retazNakupov_.empty() || (PoradieNakupov_ != 0 && PoradieNakupov_ != 1))
        return;
    std::stable_sort(retazNakupov_.begin(), retazNakupov_.end(),
                     [this](const Nakup* a, const Nakup* b) { return NakupPredchadza(a, b); });
    PrepojRetazNakupov();
}

void Oddelenie::NastavPoradieNakupov(std::int32_t poradie)
{
    PoradieNakupov_ = poradie;
    ZoradNakupy();
}

Nakup* Oddelenie::PredchodcaNakupu(const Nakup* nakup) const
{
    if (!nakup)
        return retazNakupov_.empty() ? nullptr : retazNakupov_.back();
    const auto najdeny = std::find(retazNakupov_.begin(), retazNakupov_.end(), nakup);
    if (najdeny == retazNakupov_.end() || najdeny == retazNakupov_.begin())
        return nullptr;
    return *(najdeny - 1);
}

Nakup* Oddelenie::NakupMesiaca(std::int16_t mesiac, std::int32_t& pozicia) const
{
    if (Nakupy_.empty())
        return nullptr;
    const int rok = platform::Clock::now().date().year();
    const auto pocet = static_cast<std::int32_t>(std::min<std::size_t>(
        Nakupy_.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
    for (pozicia = std::max(pozicia, 0); pozicia < pocet; ++pozicia) {
        const platform::DateParts datum =
            platform::decodeDate(Nakupy_[static_cast<std::size_t>(pozicia)]->DajDatumNakupu());
        if (datum.month == mesiac && datum.year == rok)
            return Nakupy_[static_cast<std::size_t>(pozicia)].get();
    }
    return nullptr;
}
