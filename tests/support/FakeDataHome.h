#pragma once

#include "storage/DataHome.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// A home of the data in memory, for tests of the window without files: what the window stores is
// kept under keys of this home's own, and a test stores, changes and deletes "elsewhere", as
// another till would, which the window then hears of. A change or a deletion is stored only while
// the version it was made from is the live one, as a home shared by several tills must do, and it
// tells who changed the item instead. A basket is one sale however often it is stored, as there.
class FakeDataHome final : public DataHome, public GoodsStore, public PurchaseStore {
    Q_OBJECT

public:
    FakeDataHome(const std::vector<Hudba>& tovary = {}, const std::vector<Nakup>& nakupy = {});
    ~FakeDataHome() override;

    // Who changes the goods: the seller of the other till, and of this one.
    struct Predajca {
        QString meno;
        QString pokladna;
        double kedy = 0;
    };
    Predajca inyPredajca{QStringLiteral("eva"), QStringLiteral("Pokladňa 2"), 37714.4375};
    Predajca tentoPredajca{QStringLiteral("jana"), QStringLiteral("Pokladňa 1"), 37714.5};

    // Whether the window hears of what another till does: at once (when the event loop runs
    // next), or only when it asks after a refusal (as before a server's bell rings).
    enum class Oznamenie { Hned, Nie };

    // As another till (`inyPredajca`): each gives the key of the version stored.
    std::uint32_t PridajInde(const Hudba& tovar);
    std::uint32_t ZmenInde(std::uint32_t kluc, const Hudba& tovar, Oznamenie oznam = Oznamenie::Hned);
    void ZmazInde(std::uint32_t kluc, Oznamenie oznam = Oznamenie::Hned);
    void PridajNakupInde(const Nakup& nakup);

    // The next purchase is stored but its answer lost: the window is told the server does not answer.
    bool stratOdpovedNakupu = false;
    // The purchase of the open basket, stored by a try whose answer was lost, heard of as a
    // catch-up finds it.
    void OznamNakupKosika();
    int PocetOtvorenychKosikov() const { return kosik_; }

    // The key of the live version of the goods item named `nazov` ("artist - album").
    std::optional<std::uint32_t> Kluc(const QString& nazov) const;
    // The live goods, by name, as stored.
    std::vector<Hudba> ZiveTovary() const;
    std::size_t PocetNakupov() const { return nakupy_.size(); }

    // DataHome
    QString home() const override;
    QString folder() const override;
    QString location(Databaza databaza) const override;
    QString name(Databaza databaza) const override;
    Result<QString> open() override;
    void close() override {}
    std::unique_ptr<DataLoad> load() override;
    Result<> finishLoad(Loaded<GoodsBlock>&) override { return {}; }
    Result<> finishLoad(Loaded<PurchaseBlock>&) override { return {}; }
    QString repairQuestion(Databaza) const override { return {}; }
    Result<> repair(Databaza, const Progress& = {}) override { return {}; }
    GoodsStore& goods() override { return *this; }
    PurchaseStore& purchases() override { return *this; }
    Result<std::unique_ptr<BackupSource>> backupSource(const Oddelenie::ZoznamTovarov& tovary) override;
    QString dailyFolder() const override;
    Result<std::unique_ptr<Restoration>> restoration() override
    {
        return Failure{QStringLiteral("Databázy v pamäti sa neobnovujú.")};
    }
    std::vector<ChangeElsewhere> takeChanges() override;

    // GoodsStore
    Result<std::unique_ptr<Hudba>> UlozNovyTovar(Hudba& pracovny) override;
    Result<std::unique_ptr<Hudba>> UlozZmenenyTovar(Hudba& pracovny) override;
    Result<> ZmazTovar(const Hudba& tovar) override;
    std::optional<TovarInyPredajca> KtoZmenilTovar(const Hudba& tovar) override;
    Result<> Vycisti(const Oddelenie::ZoznamTovarov& tovary, Hudba& pracovny,
                     const Progress& priebeh = {}) override;

    // PurchaseStore
    void KosikOtvoreny() override { ++kosik_; }
    Result<std::unique_ptr<Nakup>> UlozNakup(Nakup& kosik) override;
    Result<> NazovPolozkySaZmesti(const QString& nazov) const override;

private:
    std::uint32_t Uloz(const Hudba& tovar);
    void Oznam(ChangeElsewhere zmena);
    // The version keyed `kluc` gave way to `novy` (none: deleted), by `kto`.
    void Nahrad(std::uint32_t kluc, std::optional<std::uint32_t> novy, const Predajca& kto);

    std::uint32_t dalsiKluc_ = 100;
    // The live versions by key, in the order they were stored.
    std::map<std::uint32_t, Hudba> zive_;
    // Versions no longer live: what took their place, and who did it.
    struct Nahradenie {
        std::optional<std::uint32_t> novy;
        Predajca kto;
    };
    std::map<std::uint32_t, Nahradenie> nahradene_;
    // Versions the window was given: loaded, stored by it, or told of.
    std::set<std::uint32_t> dane_;
    std::vector<Nakup> nakupy_;
    std::vector<ChangeElsewhere> zmeny_;
    // The open basket, the purchase stored for each basket (by its place in `nakupy_`), and the
    // baskets whose purchase the window was given.
    int kosik_ = 0;
    std::map<int, std::size_t> nakupyKosikov_;
    std::set<int> daneKosiky_;
};
