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
    std::uint64_t total() const override { return 1; }
    std::uint64_t read() const override { return 1; }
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
    for (const Hudba& tovar : tovary)
        Uloz(tovar);
    nakupy_ = nakupy;
}

FakeDataHome::~FakeDataHome() = default;

std::uint32_t FakeDataHome::Uloz(const Hudba& tovar)
{
    const std::uint32_t kluc = dalsiKluc_++;
    Hudba ulozeny = tovar;
    ulozeny.PoziciaZaznamu = kluc;
    ulozeny.Dalsi = nullptr;
    zive_.emplace(kluc, std::move(ulozeny));
    return kluc;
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
    ChangeElsewhere zmena;
    zmena.kind = ChangeElsewhere::Kind::GoodsStored;
    zmena.goods = std::make_unique<Hudba>(zive_.at(kluc));
    Oznam(std::move(zmena));
    return kluc;
}

std::uint32_t FakeDataHome::ZmenInde(std::uint32_t kluc, const Hudba& tovar)
{
    zive_.erase(kluc);
    const std::uint32_t novy = Uloz(tovar);
    ChangeElsewhere zmena;
    zmena.kind = ChangeElsewhere::Kind::GoodsStored;
    zmena.goods = std::make_unique<Hudba>(zive_.at(novy));
    zmena.replaces = kluc;
    Oznam(std::move(zmena));
    return novy;
}

void FakeDataHome::ZmazInde(std::uint32_t kluc)
{
    zive_.erase(kluc);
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

std::optional<std::uint32_t> FakeDataHome::Kluc(const QString& nazov) const
{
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
    return std::exchange(zmeny_, {});
}

Result<std::unique_ptr<Hudba>> FakeDataHome::UlozNovyTovar(Hudba& pracovny)
{
    pracovny.PoziciaZaznamu = Uloz(pracovny);
    return std::make_unique<Hudba>(zive_.at(pracovny.PoziciaZaznamu));
}

Result<std::unique_ptr<Hudba>> FakeDataHome::UlozZmenenyTovar(Hudba& pracovny)
{
    if (!zive_.contains(pracovny.PoziciaZaznamu))
        return ineZmenil();
    zive_.erase(pracovny.PoziciaZaznamu);
    return UlozNovyTovar(pracovny);
}

Result<> FakeDataHome::ZmazTovar(const Hudba& tovar)
{
    if (zive_.erase(tovar.PoziciaZaznamu) == 0)
        return ineZmenil();
    return {};
}

Result<> FakeDataHome::Vycisti(const Oddelenie::ZoznamTovarov&, Hudba&, const Progress&)
{
    return {};
}

Result<std::unique_ptr<Nakup>> FakeDataHome::UlozNakup(Nakup& kosik)
{
    nakupy_.push_back(kosik);
    return std::make_unique<Nakup>(kosik);
}

Result<> FakeDataHome::NazovPolozkySaZmesti(const QString&) const
{
    return {};
}
