/*
 * Keeps goods and purchases in memory behind the interface of a data home, and lets a test play
 * another seller. Uloz() stores a version of an item under a fresh key, kept in PoziciaZaznamu;
 * Nahrad() takes a key out of zive_ and notes in nahradene_ what followed it and who did it.
 * Changes made elsewhere wait in zmeny_, are signalled from the event loop and collected with
 * takeChanges(). dane_ and daneKosiky_ remember which versions and baskets the program has been
 * given, which decides what later calls answer.
 */
#include "FakeDataHome.h"

#include <QTimer>

namespace {

// Both loads are ready at once: the home's data as blocks, as a load of files makes them.
class HotoveNacitanie final : public DataLoad {
public:
    HotoveNacitanie(Loaded<GoodsBlock> tovary, Loaded<PurchaseBlock> nakupy)
        : tovary_(std::move(tovary)), nakupy_(std::move(nakupy))
    {
    }
    // Total and read are equal from the start, so progress shows as finished.
    std::uint64_t total() const override { return 1; }
    std::uint64_t read() const override { return 1; }
    // The block is moved out, so each kind can be taken once; the callback is not called because
    // there is nothing to wait for.
    Result<Loaded<GoodsBlock>> takeGoods(const std::function<void()>&) override { return std::move(tovary_); }
    Result<Loaded<PurchaseBlock>> takePurchases(const std::function<void()>&) override
    {
        return std::move(nakupy_);
    }

private:
    Loaded<GoodsBlock> tovary_;
    Loaded<PurchaseBlock> nakupy_;
};

Failure ineZmenil()
{
    return Failure{QStringLiteral("Tovar medzitým zmenil alebo zmazal iný predajca.")};
}

} // namespace

FakeDataHome::FakeDataHome(const std::vector<Hudba>& tovary, const std::vector<Nakup>& nakupy)
{
    // The program starts out knowing these goods, so their keys count as given.
    for (const Hudba& tovar : tovary)
        dane_.insert(Uloz(tovar));
    nakupy_ = nakupy;
}

FakeDataHome::~FakeDataHome() = default;

std::uint32_t FakeDataHome::Uloz(const Hudba& tovar)
{
    // Keys count upwards and a changed item gets a new one, so an old key keeps meaning the
    // version it was made for.
    const std::uint32_t kluc = dalsiKluc_++;
    Hudba ulozeny = tovar;
    ulozeny.PoziciaZaznamu = kluc;
    // The link belongs to the list the caller's item stands in and means nothing for the stored
    // copy.
    ulozeny.Dalsi = nullptr;
    zive_.emplace(kluc, std::move(ulozeny));
    return kluc;
}

// Leaves a trail from each version to the next: if key 2 became 5, nahradene_[2] holds 5. An empty
// novy says that the item was deleted and ends the trail.
void FakeDataHome::Nahrad(std::uint32_t kluc, std::optional<std::uint32_t> novy, const Predajca& kto)
{
    zive_.erase(kluc);
    nahradene_[kluc] = Nahradenie{novy, kto};
}

void FakeDataHome::Oznam(ChangeElsewhere zmena)
{
    zmeny_.push_back(std::move(zmena));
    // Heard of as a socket's bell would be: when the event loop runs next.
    QTimer::singleShot(0, this, [this] { emit changedElsewhere(); });
}

std::uint32_t FakeDataHome::PridajInde(const Hudba& tovar)
{
    const std::uint32_t kluc = Uloz(tovar);
    dane_.insert(kluc);
    ChangeElsewhere zmena;
    zmena.kind = ChangeElsewhere::Kind::GoodsStored;
    zmena.goods = std::make_unique<Hudba>(zive_.at(kluc));
    Oznam(std::move(zmena));
    return kluc;
}

std::uint32_t FakeDataHome::ZmenInde(std::uint32_t kluc, const Hudba& tovar, Oznamenie oznam)
{
    const std::uint32_t novy = Uloz(tovar);
    Nahrad(kluc, novy, inyPredajca);
    // Without a notice the new key stays out of dane_, so the program still holds the old version
    // and learns of the change when its own save is refused.
    if (oznam == Oznamenie::Nie)
        return novy;
    dane_.insert(novy);
    ChangeElsewhere zmena;
    zmena.kind = ChangeElsewhere::Kind::GoodsStored;
    zmena.goods = std::make_unique<Hudba>(zive_.at(novy));
    // Names the key that the program holds, so it can find the item to exchange.
    zmena.replaces = kluc;
    Oznam(std::move(zmena));
    return novy;
}

void FakeDataHome::ZmazInde(std::uint32_t kluc, Oznamenie oznam)
{
    Nahrad(kluc, std::nullopt, inyPredajca);
    if (oznam == Oznamenie::Nie)
        return;
    ChangeElsewhere zmena;
    zmena.kind = ChangeElsewhere::Kind::GoodsDeleted;
    zmena.replaces = kluc;
    Oznam(std::move(zmena));
}

void FakeDataHome::PridajNakupInde(const Nakup& nakup)
{
    nakupy_.push_back(nakup);
    ChangeElsewhere zmena;
    zmena.kind = ChangeElsewhere::Kind::PurchaseStored;
    zmena.purchase = std::make_unique<Nakup>(nakup);
    Oznam(std::move(zmena));
}

void FakeDataHome::OznamNakupKosika()
{
    const auto nakup = nakupyKosikov_.find(kosik_);
    // Nothing to announce unless the basket was stored and its purchase has not been handed over
    // yet.
    if (nakup == nakupyKosikov_.end() || daneKosiky_.contains(kosik_))
        return;
    // Noted as given, so a later UlozNakup() for the same basket returns no second copy.
    daneKosiky_.insert(kosik_);
    ChangeElsewhere zmena;
    zmena.kind = ChangeElsewhere::Kind::PurchaseStored;
    zmena.purchase = std::make_unique<Nakup>(nakupy_[nakup->second]);
    Oznam(std::move(zmena));
}

std::optional<std::uint32_t> FakeDataHome::Kluc(const QString& nazov) const
{
    // If several live goods share a name, the first one met in zive_ is returned.
    for (const auto& [kluc, tovar] : zive_)
        if (tovar.DajNazov() == nazov)
            return kluc;
    return std::nullopt;
}

std::vector<Hudba> FakeDataHome::ZiveTovary() const
{
    std::vector<Hudba> tovary;
    for (const auto& [kluc, tovar] : zive_)
        tovary.push_back(tovar);
    return tovary;
}

QString FakeDataHome::home() const
{
    return QStringLiteral("Databázy v pamäti");
}

QString FakeDataHome::folder() const
{
    return QStringLiteral(".");
}

QString FakeDataHome::location(Databaza databaza) const
{
    return name(databaza);
}

QString FakeDataHome::name(Databaza databaza) const
{
    return databaza == Databaza::Tovar ? QStringLiteral("tovar") : QStringLiteral("nákupy");
}

Result<QString> FakeDataHome::open()
{
    return QString();
}

std::unique_ptr<DataLoad> FakeDataHome::load()
{
    Loaded<GoodsBlock> tovary;
    // The list points to items made inside the same block, so both have to travel together.
    for (const auto& [kluc, tovar] : zive_)
        tovary.records.Zoznam.push_back(tovary.records.Tovary.make(tovar));
    Loaded<PurchaseBlock> nakupy;
    for (const Nakup& nakup : nakupy_)
        nakupy.records.Zoznam.push_back(nakupy.records.Nakupy.make(nakup));
    return std::make_unique<HotoveNacitanie>(std::move(tovary), std::move(nakupy));
}

Result<std::unique_ptr<BackupSource>> FakeDataHome::backupSource(const Oddelenie::ZoznamTovarov&)
{
    return Failure{QStringLiteral("Databázy v pamäti sa nezálohujú.")};
}

QString FakeDataHome::dailyFolder() const
{
    return QString();
}

std::vector<ChangeElsewhere> FakeDataHome::takeChanges()
{
    // Hands the queue over and leaves it empty, so each change is delivered once.
    return std::exchange(zmeny_, {});
}

Result<std::unique_ptr<Hudba>> FakeDataHome::UlozNovyTovar(Hudba& pracovny)
{
    pracovny.PoziciaZaznamu = Uloz(pracovny);
    dane_.insert(pracovny.PoziciaZaznamu);
    // The caller gets its own copy, so changing it does not alter the stored version.
    return std::make_unique<Hudba>(zive_.at(pracovny.PoziciaZaznamu));
}

Result<std::unique_ptr<Hudba>> FakeDataHome::UlozZmenenyTovar(Hudba& pracovny)
{
    // A key that is no longer live means that somebody replaced or deleted the item; nothing is
    // stored and the working item stays as it was.
    if (!zive_.contains(pracovny.PoziciaZaznamu))
        return ineZmenil();
    // Read before UlozNovyTovar() overwrites it with the new key, because Nahrad() needs the old
    // one.
    const std::uint32_t stary = pracovny.PoziciaZaznamu;
    Result<std::unique_ptr<Hudba>> novy = UlozNovyTovar(pracovny);
    Nahrad(stary, pracovny.PoziciaZaznamu, tentoPredajca);
    return novy;
}

Result<> FakeDataHome::ZmazTovar(const Hudba& tovar)
{
    if (!zive_.contains(tovar.PoziciaZaznamu))
        return ineZmenil();
    Nahrad(tovar.PoziciaZaznamu, std::nullopt, tentoPredajca);
    return {};
}

std::optional<TovarInyPredajca> FakeDataHome::KtoZmenilTovar(const Hudba& tovar)
{
    // Along the versions that followed the one the change was made from, to the last.
    std::uint32_t kluc = tovar.PoziciaZaznamu;
    const Nahradenie* posledne = nullptr;
    TovarInyPredajca iny;
    if (dane_.contains(kluc))
        iny.drzany = kluc;
    // Each new key is higher than the one it replaces, so the walk ends. If 2 became 5 and then 8,
    // and the program was given 2 and 5, it stops at 8 with drzany at 5.
    for (auto dalsie = nahradene_.find(kluc); dalsie != nahradene_.end(); dalsie = nahradene_.find(kluc)) {
        posledne = &dalsie->second;
        if (!posledne->novy)
            break;
        kluc = *posledne->novy;
        if (dane_.contains(kluc))
            iny.drzany = kluc;
    }
    // No successor means that the version asked about is still the current one.
    if (!posledne)
        return std::nullopt;
    iny.predajca = posledne->kto.meno;
    iny.pokladna = posledne->kto.pokladna;
    iny.kedy = posledne->kto.kedy;
    if (posledne->novy) {
        // The lookup finds the item, because a key leaves zive_ only in Nahrad(), which also gives
        // it a successor or marks it deleted. For a deleted item tovar stays unset.
        iny.tovar = zive_.at(kluc);
        // Marked as given after the walk, so drzany tells what the program held before this
        // answer.
        dane_.insert(kluc);
    }
    return iny;
}

Result<> FakeDataHome::Vycisti(const Oddelenie::ZoznamTovarov&, Hudba&, const Progress&)
{
    // Replaced versions are already out of zive_, so nothing needs moving and the keys of the list
    // and the working item stay valid.
    return {};
}

Result<std::unique_ptr<Nakup>> FakeDataHome::UlozNakup(Nakup& kosik)
{
    // A basket is stored once. A repeated call returns the stored purchase if the first answer was
    // lost, or an empty pointer, still a success, if the program already has it.
    if (const auto ulozeny = nakupyKosikov_.find(kosik_); ulozeny != nakupyKosikov_.end()) {
        if (daneKosiky_.contains(kosik_))
            return std::unique_ptr<Nakup>();
        daneKosiky_.insert(kosik_);
        return std::make_unique<Nakup>(nakupy_[ulozeny->second]);
    }
    // An index rather than a pointer, because nakupy_ may move its elements as it grows; taken
    // before push_back, it is the place of the new purchase.
    nakupyKosikov_[kosik_] = nakupy_.size();
    nakupy_.push_back(kosik);
    // The flag works for one call. The purchase is stored but the basket is left out of
    // daneKosiky_, so a repeat or OznamNakupKosika() can still deliver it.
    if (std::exchange(stratOdpovedNakupu, false))
        return Failure{QStringLiteral("server neodpovedá")};
    daneKosiky_.insert(kosik_);
    return std::make_unique<Nakup>(kosik);
}

Result<> FakeDataHome::NazovPolozkySaZmesti(const QString&) const
{
    return {};
}
