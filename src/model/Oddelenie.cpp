#include "Oddelenie.h"

#include "platform/Clock.h"
#include "platform/CollationKeys.h"
#include "platform/DateTime.h"
#include "platform/Locale.h"
#include "platform/Windows1250.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// NaN (only a damaged file holds one) goes after every number, so the order stays a strict weak
// order and the numbers keep their usual order among themselves; -0 equals 0.
template <typename T> bool CisloPredchadza(T a, T b)
{
    if (std::isnan(b))
        return !std::isnan(a);
    return a < b;
}

std::int32_t NaPoziciu(std::size_t index)
{
    return static_cast<std::int32_t>(index);
}

// Large sorts use both halves of a two-core machine: each half is sorted on a thread of its own
// and the two are merged, which keeps equal elements in their order as one stable sort does.
template <class T, class Menej> void StabilneZorad(std::vector<T>& v, Menej menej)
{
    constexpr std::size_t Prah = 1u << 16;
    if (v.size() < Prah || std::thread::hardware_concurrency() < 2) {
        std::stable_sort(v.begin(), v.end(), menej);
        return;
    }
    const auto stred = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::thread druha([&] { std::stable_sort(stred, v.end(), menej); });
    std::stable_sort(v.begin(), stred, menej);
    druha.join();
    std::inplace_merge(v.begin(), stred, v.end(), menej);
}

QString LokalitaKlucov()
{
    return QLocale().bcp47Name();
}

// The name of an item as UTF-16 without a heap string when it is still the block's.
class NazovPreKluc {
public:
    QStringView Daj(const Hudba& tovar)
    {
        const QByteArrayView bajty = tovar.NazovVBloku();
        if (bajty.isNull()) {
            vlastny_ = tovar.DajNazov();
            return vlastny_;
        }
        for (qsizetype i = 0; i < bajty.size(); ++i)
            znaky_[std::size_t(i)] = platform::windows1250::character(uchar(bajty[i]));
        return QStringView(znaky_.data(), bajty.size());
    }

private:
    std::array<char16_t, 256> znaky_{};
    QString vlastny_;
};

// Lower case of each windows-1250 character under the current locale, for the search: a name
// kept as the file's bytes is searched without making a lower-cased copy of it. Zero marks a
// character whose lower case is not one character; a name holding one is lower-cased whole.
struct MaleZnaky {
    QString lokalita;
    std::array<char16_t, 256> male{};
    // Every character has a one-character lower case (the usual case): no name needs a check first.
    bool jednoduche = false;
};

const MaleZnaky& Male()
{
    static MaleZnaky tabulka;
    const QString lokalita = QLocale().name();
    if (tabulka.lokalita != lokalita || tabulka.male[uchar('A')] == 0) {
        tabulka.lokalita = lokalita;
        tabulka.jednoduche = true;
        for (int b = 0; b < 256; ++b) {
            const QString maly =
                platform::toLower(QString(QChar(platform::windows1250::character(uchar(b)))));
            tabulka.male[std::size_t(b)] = maly.size() == 1 ? char16_t(maly[0].unicode()) : char16_t(0);
            // The zero byte never stands in a name.
            tabulka.jednoduche = tabulka.jednoduche && (b == 0 || tabulka.male[std::size_t(b)] != 0);
        }
    }
    return tabulka;
}

// 1: the name contains the fragment, 0: it does not, -1: the table cannot tell.
int ObsahujeMale(QByteArrayView nazov, QStringView fragment, const MaleZnaky& tabulka)
{
    const auto& male = tabulka.male;
    const qsizetype n = nazov.size();
    const qsizetype m = fragment.size();
    const auto* b = reinterpret_cast<const uchar*>(nazov.data());
    if (!tabulka.jednoduche)
        for (qsizetype i = 0; i < n; ++i)
            if (male[b[i]] == 0)
                return -1;
    if (m > n)
        return 0;
    const char16_t prvy = fragment[0].unicode();
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (male[b[i]] != prvy)
            continue;
        qsizetype j = 1;
        while (j < m && male[b[i + j]] == fragment[j].unicode())
            ++j;
        if (j == m)
            return 1;
    }
    return 0;
}

} // namespace

Oddelenie::Oddelenie() = default;

Oddelenie::~Oddelenie()
{
    // Items and purchases go with their blocks; the chains only point at them.
    retazTovarov_.clear();
    retazNakupov_.clear();
}

// ---- Ordering keys --------------------------------------------------------------------------

namespace {

void VyrobKluc(platform::CollationKeyMaker& tvorca, NazovPreKluc& nazov, ByteArena& kluce, const Hudba& tovar,
               const char*& kluc, std::uint32_t& dlzka)
{
    const QByteArrayView k = tvorca.key(nazov.Daj(tovar));
    kluc = kluce.copy(k.data(), std::size_t(k.size()));
    dlzka = std::uint32_t(k.size());
}

} // namespace

bool Oddelenie::KlucPlatny(const Hudba* tovar) const
{
    return tovar->miesto_.kluc && tovar->miesto_.verziaKluca == tovar->verziaNazvu_;
}

bool Oddelenie::NazvySaMenili() const
{
    return Tovar::zmenyNazvovVOddeleni_.load() != videneZmenyNazvov_;
}

void Oddelenie::PripravKluce(GoodsBlock& blok)
{
    blok.LokalitaKlucov = LokalitaKlucov();
    std::vector<Hudba*>& zoznam = blok.Zoznam;
    const auto urob = [&zoznam](std::size_t od, std::size_t po, ByteArena& kluce) {
        platform::CollationKeyMaker tvorca;
        NazovPreKluc nazov;
        for (std::size_t i = od; i < po; ++i) {
            Hudba& t = *zoznam[i];
            VyrobKluc(tvorca, nazov, kluce, t, t.miesto_.kluc, t.miesto_.dlzkaKluca);
            t.miesto_.verziaKluca = t.verziaNazvu_;
        }
    };
    if (zoznam.size() < (1u << 14) || std::thread::hardware_concurrency() < 2) {
        urob(0, zoznam.size(), blok.Kluce);
        return;
    }
    ByteArena druhe;
    const std::size_t stred = zoznam.size() / 2;
    std::thread vlakno([&] { urob(stred, zoznam.size(), druhe); });
    urob(0, stred, blok.Kluce);
    vlakno.join();
    blok.Kluce.adopt(std::move(druhe));
}

void Oddelenie::DoplnKluce()
{
    std::vector<Hudba*> bezKluca;
    for (Hudba* t : retazTovarov_)
        if (!KlucPlatny(t))
            bezKluca.push_back(t);
    if (bezKluca.empty())
        return;
    GoodsBlock docasny;
    docasny.Zoznam = std::move(bezKluca);
    PripravKluce(docasny);
    kluce_.adopt(std::move(docasny.Kluce));
}

// ---- Goods chain ----------------------------------------------------------------------------

void Oddelenie::PrepojRetazTovarov()
{
    Hudba* dalsi = nullptr;
    for (std::size_t i = retazTovarov_.size(); i-- > 0;) {
        Hudba* t = retazTovarov_[i];
        t->Dalsi = dalsi;
        t->miesto_.pozicia = std::uint32_t(i);
        dalsi = t;
    }
    PrvyTovar_ = dalsi;
}

void Oddelenie::ZoradCelyRetazTovarov()
{
    if (!odlozenyZoradenyRetaz_.empty() && odlozenyPriZmenach_ == zmenyTovarov_ && !NazvySaMenili() &&
        odlozenyZoradenyRetaz_.size() == retazTovarov_.size()) {
        retazTovarov_ = std::move(odlozenyZoradenyRetaz_);
        odlozenyZoradenyRetaz_ = {};
        PrepojRetazTovarov();
        retazPodlaKlucov_ = true;
        return;
    }
    odlozenyZoradenyRetaz_ = {};
    // Sorting a chain that is not in the order of addition leaves equal names in its order.
    if (NazvySaMenili())
        rovnakeVPoradiPridania_ = false;
    DoplnKluce();
    // What the comparisons need lies in the element itself: the first bytes of the key as a number,
    // and where the rest is, so that an equal start costs one look at the key and none at the item.
    struct Prvok {
        std::uint64_t predpona;
        const char* kluc;
        std::uint32_t dlzka;
        Hudba* tovar;
    };
    std::vector<Prvok> prvky;
    prvky.reserve(retazTovarov_.size());
    for (Hudba* t : retazTovarov_) {
        const QByteArrayView kluc(t->miesto_.kluc, t->miesto_.dlzkaKluca);
        prvky.push_back({platform::keyPrefix(kluc), kluc.data(), std::uint32_t(kluc.size()), t});
    }
    StabilneZorad(prvky, [](const Prvok& a, const Prvok& b) {
        if (a.predpona != b.predpona)
            return a.predpona < b.predpona;
        return platform::compareKeys(QByteArrayView(a.kluc, a.dlzka), QByteArrayView(b.kluc, b.dlzka)) < 0;
    });
    for (std::size_t i = 0; i < prvky.size(); ++i)
        retazTovarov_[i] = prvky[i].tovar;
    PrepojRetazTovarov();
    retazPodlaKlucov_ = true;
    videneZmenyNazvov_ = Tovar::zmenyNazvovVOddeleni_.load();
}

void Oddelenie::Zarad(Hudba* tovar)
{
    ++zmenyTovarov_;
    tovar->vOddeleni_ = true;
    tovar->miesto_.poradie = dalsiePoradie_++;
    Tovary_.push_back(tovar);

    // The chain is in name order whenever sorting is on, so the new item goes behind every item
    // that does not sort after it. Only when a name on the chain was replaced meanwhile can the
    // order be off, and then the whole chain is sorted, which gives what sorting it anew would.
    if (ZoraditTovar_ && retazPodlaKlucov_ && !NazvySaMenili()) {
        if (!KlucPlatny(tovar)) {
            thread_local std::unique_ptr<platform::CollationKeyMaker> tvorca;
            thread_local QString lokalitaTvorcu;
            if (!tvorca || lokalitaTvorcu != LokalitaKlucov()) {
                tvorca = std::make_unique<platform::CollationKeyMaker>();
                lokalitaTvorcu = LokalitaKlucov();
            }
            NazovPreKluc nazov;
            VyrobKluc(*tvorca, nazov, kluce_, *tovar, tovar->miesto_.kluc, tovar->miesto_.dlzkaKluca);
            tovar->miesto_.verziaKluca = tovar->verziaNazvu_;
        }
        const QByteArrayView kluc(tovar->miesto_.kluc, tovar->miesto_.dlzkaKluca);
        const auto miesto = std::upper_bound(
            retazTovarov_.begin(), retazTovarov_.end(), kluc, [](QByteArrayView k, const Hudba* c) {
                return platform::compareKeys(k, QByteArrayView(c->miesto_.kluc, c->miesto_.dlzkaKluca)) < 0;
            });
        const auto vlozeny = retazTovarov_.insert(miesto, tovar);
        const std::size_t index = static_cast<std::size_t>(vlozeny - retazTovarov_.begin());
        tovar->Dalsi = index + 1 < retazTovarov_.size() ? retazTovarov_[index + 1] : nullptr;
        if (index == 0)
            PrvyTovar_ = tovar;
        else
            retazTovarov_[index - 1]->Dalsi = tovar;
        tovar->miesto_.pozicia = std::uint32_t(index);
        return;
    }

    if (retazTovarov_.empty())
        PrvyTovar_ = tovar;
    else
        retazTovarov_.back()->Dalsi = tovar;
    tovar->Dalsi = nullptr;
    tovar->miesto_.pozicia = std::uint32_t(retazTovarov_.size());
    retazTovarov_.push_back(tovar);
    retazPodlaKlucov_ = false;
    ZoradTovar();
}

void Oddelenie::PridajTovar(std::unique_ptr<Hudba> tovar)
{
    if (!tovar)
        return;
    Hudba* novy = tovar.get();
    samostatneTovary_.emplace(novy, std::move(tovar));
    Zarad(novy);
}

void Oddelenie::PridajTovary(GoodsBlock blok)
{
    auto vlastny = std::make_unique<GoodsBlock>(std::move(blok));
    if (vlastny->Zoznam.empty())
        return;
    if (vlastny->LokalitaKlucov == LokalitaKlucov())
        kluce_.adopt(std::move(vlastny->Kluce));
    else
        for (Hudba* t : vlastny->Zoznam)
            t->miesto_.kluc = nullptr;

    ++zmenyTovarov_;
    Tovary_.reserve(Tovary_.size() + vlastny->Zoznam.size());
    retazTovarov_.reserve(retazTovarov_.size() + vlastny->Zoznam.size());
    const bool podlaKlucov = retazPodlaKlucov_ || retazTovarov_.empty();
    for (Hudba* t : vlastny->Zoznam) {
        t->vOddeleni_ = true;
        t->miesto_.poradie = dalsiePoradie_++;
        Tovary_.push_back(t);
        retazTovarov_.push_back(t);
    }
    // Adding one by one with sorting on puts each item behind the equal ones before it, which is
    // what one stable sort of the extended chain gives.
    PrepojRetazTovarov();
    retazPodlaKlucov_ = false;
    (void)podlaKlucov;
    blokyTovarov_.push_back(std::move(vlastny));
    ZoradTovar();
}

std::int64_t Oddelenie::IndexNaRetazi(const Hudba* tovar) const
{
    if (!tovar || !tovar->vOddeleni_)
        return -1;
    const std::size_t pocet = retazTovarov_.size();
    const std::uint32_t naposledy = tovar->miesto_.pozicia;
    if (naposledy < pocet && retazTovarov_[naposledy] == tovar)
        return naposledy;

    auto zapamataj = [tovar](std::size_t i) {
        const_cast<Hudba*>(tovar)->miesto_.pozicia = std::uint32_t(i);
        return std::int64_t(i);
    };
    if (retazPodlaKlucov_ && !NazvySaMenili() && KlucPlatny(tovar)) {
        const QByteArrayView kluc(tovar->miesto_.kluc, tovar->miesto_.dlzkaKluca);
        const auto kluceRetaze = [](const Hudba* c) {
            return QByteArrayView(c->miesto_.kluc, c->miesto_.dlzkaKluca);
        };
        auto it = std::lower_bound(
            retazTovarov_.begin(), retazTovarov_.end(), kluc,
            [&](const Hudba* c, QByteArrayView k) { return platform::compareKeys(kluceRetaze(c), k) < 0; });
        for (; it != retazTovarov_.end() && platform::compareKeys(kluceRetaze(*it), kluc) == 0; ++it)
            if (*it == tovar)
                return zapamataj(std::size_t(it - retazTovarov_.begin()));
    }
    const auto najdeny = std::find(retazTovarov_.begin(), retazTovarov_.end(), tovar);
    if (najdeny == retazTovarov_.end())
        return -1;
    return zapamataj(std::size_t(najdeny - retazTovarov_.begin()));
}

void Oddelenie::OdoberTovar(Hudba* tovar)
{
    const std::int64_t index = IndexNaRetazi(tovar);
    if (index < 0)
        return;
    ++zmenyTovarov_;
    const auto i = static_cast<std::size_t>(index);
    if (i == 0)
        PrvyTovar_ = tovar->Dalsi;
    else
        retazTovarov_[i - 1]->Dalsi = tovar->Dalsi;
    retazTovarov_.erase(retazTovarov_.begin() + static_cast<std::ptrdiff_t>(i));

    // The list is in order of addition, which is the order of `poradie`.
    auto vZozname = std::lower_bound(Tovary_.begin(), Tovary_.end(), tovar->miesto_.poradie,
                                     [](const Hudba* t, std::uint32_t p) { return t->miesto_.poradie < p; });
    if (vZozname == Tovary_.end() || *vZozname != tovar)
        vZozname = std::find(Tovary_.begin(), Tovary_.end(), tovar);
    if (vZozname != Tovary_.end())
        Tovary_.erase(vZozname);

    tovar->vOddeleni_ = false;
    tovar->Dalsi = nullptr;
    // An item added on its own is destroyed here; one of a load stays in its block until the
    // block goes, and gives back what it holds of its own now.
    if (samostatneTovary_.erase(tovar) == 0)
        *tovar = Hudba();
}

Hudba* Oddelenie::TovarNaPozicii(std::int32_t pozicia) const
{
    if (pozicia < 0)
        return PrvyTovar_;
    if (static_cast<std::size_t>(pozicia) >= retazTovarov_.size())
        return nullptr;
    return retazTovarov_[static_cast<std::size_t>(pozicia)];
}

std::int32_t Oddelenie::PoziciaTovaru(const Hudba* tovar) const
{
    return static_cast<std::int32_t>(IndexNaRetazi(tovar));
}

std::int32_t Oddelenie::NajdiTovar(const QString& fragment, std::int32_t start) const
{
    if (retazTovarov_.empty() || fragment.isEmpty())
        return -1;
    const QString hladany = platform::toLower(fragment);
    const MaleZnaky& male = Male();
    const std::size_t pocet = retazTovarov_.size();
    // The chain is in name order, the items and their texts in file order: the walk asks for the
    // item some steps ahead and for its name a few steps later, so that memory keeps up.
    constexpr std::size_t Predstih = 16;
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < pocet; ++i) {
        if (i + Predstih < pocet)
            __builtin_prefetch(retazTovarov_[i + Predstih]);
        if (i + Predstih / 2 < pocet)
            __builtin_prefetch(retazTovarov_[i + Predstih / 2]->NazovVBloku().data());
        const Hudba* t = retazTovarov_[i];
        const QByteArrayView bajty = t->NazovVBloku();
        const int najdene = bajty.isNull() ? -1 : ObsahujeMale(bajty, hladany, male);
        if (najdene == 1 || (najdene < 0 && platform::toLower(t->DajNazov()).contains(hladany)))
            return NaPoziciu(i);
    }
    return -1;
}

void Oddelenie::ZoradTovar()
{
    if (!ZoraditTovar_ || retazTovarov_.empty())
        return;
    // A chain in the order of its keys stays as it is under a stable sort.
    if (retazPodlaKlucov_ && !NazvySaMenili())
        return;
    ZoradCelyRetazTovarov();
}

void Oddelenie::NastavZoradenie(bool zapnute)
{
    ZoraditTovar_ = zapnute;
    if (zapnute)
        ZoradTovar();
}

void Oddelenie::VratPoradiePridania()
{
    ZoraditTovar_ = false;
    // Sorting the list would give this chain again while nothing changes meanwhile.
    if (retazPodlaKlucov_ && !NazvySaMenili() && rovnakeVPoradiPridania_) {
        odlozenyZoradenyRetaz_ = std::move(retazTovarov_);
        odlozenyPriZmenach_ = zmenyTovarov_;
    }
    rovnakeVPoradiPridania_ = true;
    retazTovarov_ = Tovary_;
    PrepojRetazTovarov();
    retazPodlaKlucov_ = false;
}

Hudba* Oddelenie::PredchodcaTovaru(const Hudba* tovar) const
{
    if (!tovar)
        return retazTovarov_.empty() ? nullptr : retazTovarov_.back();
    const std::int64_t index = IndexNaRetazi(tovar);
    return index > 0 ? retazTovarov_[static_cast<std::size_t>(index - 1)] : nullptr;
}

Hudba* Oddelenie::TovarSKlucom(std::uint32_t kluc) const
{
    // Asked only when someone else changed an item, so a walk is enough.
    const auto najdeny = std::find_if(Tovary_.begin(), Tovary_.end(),
                                      [kluc](const Hudba* tovar) { return tovar->PoziciaZaznamu == kluc; });
    return najdeny == Tovary_.end() ? nullptr : *najdeny;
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

void Oddelenie::ZaradNakup(Nakup* novy)
{
    novy->vOddeleni_ = true;
    Nakupy_.push_back(novy);
    const bool zoradena = retazNakupovZoradena_ && Nakup::zmenyVOddeleni_.load() == videneZmenyNakupov_;
    if (zoradena || (PoradieNakupov_ != 0 && PoradieNakupov_ != 1)) {
        // Behind every purchase that does not sort after it; with no order that is the end.
        const auto miesto =
            std::upper_bound(retazNakupov_.begin(), retazNakupov_.end(), novy,
                             [this](const Nakup* a, const Nakup* b) { return NakupPredchadza(a, b); });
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

void Oddelenie::PridajNakup(std::unique_ptr<Nakup> nakup)
{
    if (!nakup)
        return;
    Nakup* novy = nakup.get();
    samostatneNakupy_.push_back(std::move(nakup));
    ZaradNakup(novy);
}

void Oddelenie::PridajNakupy(std::vector<std::unique_ptr<Nakup>> nakupy)
{
    for (auto& nakup : nakupy) {
        if (!nakup)
            continue;
        nakup->vOddeleni_ = true;
        retazNakupov_.push_back(nakup.get());
        Nakupy_.push_back(nakup.get());
        samostatneNakupy_.push_back(std::move(nakup));
    }
    // A stable sort of the chain with the new purchases behind it places each of them behind
    // every equal one, exactly as adding them one by one does.
    if (PoradieNakupov_ == 0 || PoradieNakupov_ == 1)
        ZoradNakupy();
    else
        PrepojRetazNakupov();
}

void Oddelenie::PridajNakupy(PurchaseBlock blok)
{
    auto vlastny = std::make_unique<PurchaseBlock>(std::move(blok));
    Nakupy_.reserve(Nakupy_.size() + vlastny->Zoznam.size());
    retazNakupov_.reserve(retazNakupov_.size() + vlastny->Zoznam.size());
    for (Nakup* n : vlastny->Zoznam) {
        n->vOddeleni_ = true;
        Nakupy_.push_back(n);
        retazNakupov_.push_back(n);
    }
    blokyNakupov_.push_back(std::move(vlastny));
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

std::int32_t Oddelenie::PoziciaNakupu(const Nakup* nakup) const
{
    // Asked only when someone else stored a purchase, so a walk is enough.
    const auto najdeny = std::find(retazNakupov_.begin(), retazNakupov_.end(), nakup);
    return najdeny == retazNakupov_.end() ? -1 : std::int32_t(najdeny - retazNakupov_.begin());
}

void Oddelenie::ZoradNakupy()
{
    if (retazNakupov_.empty() || (PoradieNakupov_ != 0 && PoradieNakupov_ != 1))
        return;
    // The keys side by side, so the sort does not chase a pointer for every comparison.
    struct Prvok {
        double kluc;
        Nakup* nakup;
    };
    std::vector<Prvok> prvky;
    prvky.reserve(retazNakupov_.size());
    for (Nakup* n : retazNakupov_)
        prvky.push_back({PoradieNakupov_ == 0 ? n->DajDatumNakupu() : double(n->DajCenuCelkom()), n});
    const auto menej = [](const Prvok& a, const Prvok& b) { return CisloPredchadza(a.kluc, b.kluc); };
    if (!std::is_sorted(prvky.begin(), prvky.end(), menej)) {
        StabilneZorad(prvky, menej);
        for (std::size_t i = 0; i < prvky.size(); ++i)
            retazNakupov_[i] = prvky[i].nakup;
    }
    PrepojRetazNakupov();
    retazNakupovZoradena_ = true;
    videneZmenyNakupov_ = Nakup::zmenyVOddeleni_.load();
}

void Oddelenie::NastavPoradieNakupov(std::int32_t poradie)
{
    PoradieNakupov_ = poradie;
    if (poradie != 0 && poradie != 1)
        retazNakupovZoradena_ = false;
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
            return Nakupy_[static_cast<std::size_t>(pozicia)];
    }
    return nullptr;
}
