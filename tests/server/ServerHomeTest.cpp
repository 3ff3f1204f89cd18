// The shared home of several tills against a real PostgreSQL server: each test has a database of
// its own on the throwaway cluster the test run starts.

#include "storage/ServerHome.h"
#include "platform/DateTime.h"
#include "storage/BackupFolder.h"
#include "storage/ServerTransfer.h"
#include "ui/Main.h"

#include "ItemViews.h"
#include "MainWindowControls.h"
#include "Relay.h"
#include "ResultCheck.h"
#include "ScriptedDialogs.h"
#include "ScriptedFileChoices.h"
#include "ServerDatabase.h"
#include "TestGoods.h"
#include "WorkDir.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct BothLoaded {
    Loaded<GoodsBlock> goods;
    Loaded<PurchaseBlock> purchases;

    // Every goods item as the goods file would hold its record.
    QList<QByteArray> records() const
    {
        QList<QByteArray> out;
        for (const Hudba* t : goods.records)
            out.append(ZaznamTovaru(*t));
        return out;
    }
};

class ServerTill : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_ = QStringLiteral(ODDELENIE_TEST_PG);
        database_ = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
        admin(QStringLiteral("CREATE DATABASE %1").arg(database_));
    }

    void TearDown() override
    {
        tills_.clear();
        admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database_));
    }

    void admin(const QString& sql) const
    {
        PGconn* conn = PQconnectdb((server_ + QStringLiteral(" dbname=postgres")).toUtf8().constData());
        ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
        PGresult* result = PQexec(conn, sql.toUtf8().constData());
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQresultErrorMessage(result);
        PQclear(result);
        PQfinish(conn);
    }

    // One answer of the test's database, as text; empty for none.
    QString sql(const QString& query) const
    {
        PGconn* conn = PQconnectdb(conninfo().toUtf8().constData());
        EXPECT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
        PGresult* result = PQexec(conn, query.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        EXPECT_TRUE(status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) << PQresultErrorMessage(result);
        const QString answer = status == PGRES_TUPLES_OK && PQntuples(result) > 0
                                   ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                                   : QString();
        PQclear(result);
        PQfinish(conn);
        return answer;
    }

    QString conninfo() const { return server_ + QStringLiteral(" dbname=") + database_; }

    // The folder of the test server's socket.
    QString serverFolder() const
    {
        for (const QString& cast : server_.split(QLatin1Char(' ')))
            if (cast.startsWith(QStringLiteral("host=")))
                return cast.mid(5);
        return {};
    }

    // A relay between tills and the test's server that the test can stall, cut and take down; made
    // when first asked for.
    Relay& relay()
    {
        if (!relay_) {
            EXPECT_TRUE(relayFolder_.isValid());
            relay_ = std::make_unique<Relay>(relayFolder_.path(), serverFolder());
        }
        return *relay_;
    }

    // The connection of a till to the test's database through the relay.
    QString behindRelay()
    {
        relay();
        return QStringLiteral("host=%1 user=postgres dbname=%2").arg(relayFolder_.path(), database_);
    }

    // A till started on the test's database; `name` names it on the server (its application_name).
    ServerHome& till(const QString& name = {}) { return tillOn(conninfo(), name); }

    ServerHome& tillOn(const QString& conninfo, const QString& name = {})
    {
        const QString info =
            name.isEmpty() ? conninfo : conninfo + QStringLiteral(" application_name=") + name;
        tills_.push_back(std::make_unique<ServerHome>(info));
        const Result<QString> opened = tills_.back()->open();
        EXPECT_TRUE(opened) << opened.error().toStdString();
        return *tills_.back();
    }

    static BothLoaded load(ServerHome& home)
    {
        const std::unique_ptr<DataLoad> load = home.load();
        Result<Loaded<GoodsBlock>> goods = load->takeGoods({});
        Result<Loaded<PurchaseBlock>> purchases = load->takePurchases({});
        EXPECT_TRUE(goods) << goods.error().toStdString();
        EXPECT_TRUE(purchases) << purchases.error().toStdString();
        BothLoaded out;
        if (goods)
            out.goods = std::move(*goods);
        if (purchases)
            out.purchases = std::move(*purchases);
        return out;
    }

    // Waits for the server's bell to bring what another till stored.
    static std::vector<ChangeElsewhere> heard(ServerHome& home)
    {
        QSignalSpy bell(&home, &DataHome::changedElsewhere);
        EXPECT_TRUE(bell.wait(10000)) << "no change heard of";
        return home.takeChanges();
    }

    static Hudba stored(ServerHome& home, const Hudba& tovar)
    {
        Hudba pracovny = tovar;
        Result<std::unique_ptr<Hudba>> done = home.UlozNovyTovar(pracovny);
        EXPECT_TRUE(done) << done.error().toStdString();
        return done ? **done : pracovny;
    }

    QString server_;
    QString database_;
    QTemporaryDir relayFolder_{QDir::tempPath() + QStringLiteral("/relay-XXXXXX")};
    std::unique_ptr<Relay> relay_;
    std::vector<std::unique_ptr<ServerHome>> tills_;
};

TEST_F(ServerTill, AnEmptyDatabaseIsPreparedOnceAndLoadsEmpty)
{
    ServerHome& a = till();
    // A second till finds the tables the first made.
    ServerHome& b = till();
    EXPECT_TRUE(load(a).goods.records.empty());
    EXPECT_TRUE(load(b).purchases.records.empty());
    EXPECT_TRUE(b.home().contains(database_)) << b.home().toStdString();
}

TEST_F(ServerTill, AServerThatCannotBeReachedIsToldInSlovak)
{
    ServerHome home(QStringLiteral("host=/nonexistent-folder dbname=obchod connect_timeout=2"));
    const Result<QString> opened = home.open();
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().startsWith(QStringLiteral("K databázovému serveru sa nepodarilo pripojiť: ")))
        << opened.error().toStdString();
}

TEST_F(ServerTill, GoodsComeBackBitForBitAsTheFileWouldHoldThem)
{
    ServerHome& a = till();
    load(a);
    const std::vector<Hudba> tovary = {
        TestGoods{.interpret = QStringLiteral("Elán"), .album = QStringLiteral("Ôsmy svetadiel – živé")}
            .build(),
        TestGoods{.interpret = QString(40, QLatin1Char('x')),
                  .album = QStringLiteral("ľščťžýáíéúäňô"),
                  .dph = 19.999998f,
                  .nakupnaCena = 0.1f,
                  .predajnaCena = 7.2727275f,
                  .jednotkovaCena = 12.916667f,
                  .stav = 1e-7f,
                  .zarukaDni = -1,
                  .datumVyroby = 37714.123456789012,
                  .jednotka = QStringLiteral("balenie")}
            .build(),
    };
    for (const Hudba& t : tovary)
        stored(a, t);

    ServerHome& b = till();
    const BothLoaded loaded = load(b);
    QList<QByteArray> expected;
    for (const Hudba& t : tovary)
        expected.append(ZaznamTovaru(t));
    EXPECT_EQ(loaded.records(), expected);
}

TEST_F(ServerTill, WhatTheGoodsFileCannotHoldIsRefusedAsThere)
{
    ServerHome& a = till();
    load(a);
    Hudba tovar = TestGoods{.interpret = QStringLiteral("東京")}.build();
    const Result<std::unique_ptr<Hudba>> done = a.UlozNovyTovar(tovar);
    ASSERT_FALSE(done);
    EXPECT_TRUE(done.error().contains(QStringLiteral("nedá uložiť"))) << done.error().toStdString();
    EXPECT_TRUE(load(a).goods.records.empty());
}

TEST_F(ServerTill, AChangeIsStoredOnlyFromTheLiveVersion)
{
    ServerHome& a = till();
    ServerHome& b = till();
    load(a);
    load(b);
    const Hudba povodny = stored(a, TestGoods{.interpret = QStringLiteral("A"), .stav = 5}.build());
    std::vector<ChangeElsewhere> zmeny = heard(b);
    ASSERT_EQ(zmeny.size(), 1u);
    EXPECT_EQ(zmeny[0].kind, ChangeElsewhere::Kind::GoodsStored);
    EXPECT_FALSE(zmeny[0].replaces);
    ASSERT_TRUE(zmeny[0].goods);
    EXPECT_EQ(zmeny[0].goods->PoziciaZaznamu, povodny.PoziciaZaznamu);

    // Till A changes it; till B, still holding the old version, may neither change nor delete it.
    Hudba uA = povodny;
    uA.NastavStavNaSklade(4);
    ASSERT_TRUE(a.UlozZmenenyTovar(uA));
    EXPECT_NE(uA.PoziciaZaznamu, povodny.PoziciaZaznamu);

    Hudba uB = povodny;
    uB.NastavStavNaSklade(9);
    const Result<std::unique_ptr<Hudba>> odmietnuta = b.UlozZmenenyTovar(uB);
    ASSERT_FALSE(odmietnuta);
    EXPECT_EQ(odmietnuta.error(), QStringLiteral("Tovar medzitým zmenil alebo zmazal iný predajca."));
    EXPECT_EQ(uB.PoziciaZaznamu, povodny.PoziciaZaznamu);
    EXPECT_FALSE(b.ZmazTovar(povodny));

    // B hears of A's version, which replaces the one it held, and changes that one.
    zmeny = heard(b);
    ASSERT_EQ(zmeny.size(), 1u);
    EXPECT_EQ(zmeny[0].kind, ChangeElsewhere::Kind::GoodsStored);
    EXPECT_EQ(zmeny[0].replaces, std::optional<std::uint32_t>(povodny.PoziciaZaznamu));
    ASSERT_TRUE(zmeny[0].goods);
    EXPECT_EQ(zmeny[0].goods->DajStavNaSklade(), 4.0f);
    Hudba znova = *zmeny[0].goods;
    znova.NastavStavNaSklade(9);
    ASSERT_TRUE(b.UlozZmenenyTovar(znova));

    const BothLoaded loaded = load(till());
    ASSERT_EQ(loaded.goods.records.size(), 1u);
    EXPECT_EQ(loaded.goods.records[0]->DajStavNaSklade(), 9.0f);
    EXPECT_EQ(loaded.goods.records[0]->PoziciaZaznamu, znova.PoziciaZaznamu);
}

TEST_F(ServerTill, ATillDoesNotHearOfItsOwnWrites)
{
    ServerHome& a = till();
    ServerHome& b = till();
    load(a);
    load(b);
    Hudba t = stored(a, TestGoods{}.build());
    t.NastavStavNaSklade(1);
    ASSERT_TRUE(a.UlozZmenenyTovar(t));
    Nakup nakup(37714.5, 240);
    nakup.ZalozZoznamPoloziek();
    nakup.PridajPolozku(PolozkaNakupu(QStringLiteral("AB - C"), 2, 120));
    ASSERT_TRUE(a.UlozNakup(nakup));
    ASSERT_TRUE(a.ZmazTovar(t));

    // B hears all of it: the item came and went, so only the purchase is news.
    const std::vector<ChangeElsewhere> zmeny = heard(b);
    ASSERT_EQ(zmeny.size(), 1u);
    EXPECT_EQ(zmeny[0].kind, ChangeElsewhere::Kind::PurchaseStored);
    // A, asked now, has nothing new.
    a.catchUp();
    EXPECT_TRUE(a.takeChanges().empty());
}

TEST_F(ServerTill, APurchaseComesBackWithItsLines)
{
    ServerHome& a = till();
    ServerHome& b = till();
    load(a);
    load(b);
    Nakup nakup(37714.999988425923, 0);
    nakup.ZalozZoznamPoloziek();
    nakup.PridajPolozku(PolozkaNakupu(QStringLiteral("Elán - Detektívka"), 2.5f, 249.5f));
    nakup.PridajPolozku(PolozkaNakupu(QStringLiteral("Team - Voda"), 1, 459));
    ASSERT_TRUE(a.UlozNakup(nakup));

    const auto check = [&](const Nakup& n) {
        EXPECT_EQ(n.DajDatumNakupu(), nakup.DajDatumNakupu());
        EXPECT_EQ(n.DajCenuCelkom(), nakup.DajCenuCelkom());
        ASSERT_EQ(n.Polozky().size(), 2u);
        EXPECT_EQ(n.Polozky()[0].DajNazovTovaru(), QStringLiteral("Elán - Detektívka"));
        EXPECT_EQ(n.Polozky()[0].Mnozstvo, 2.5f);
        EXPECT_EQ(n.Polozky()[0].Cena, 249.5f);
        EXPECT_EQ(n.Polozky()[1].DajNazovTovaru(), QStringLiteral("Team - Voda"));
    };
    const std::vector<ChangeElsewhere> zmeny = heard(b);
    ASSERT_EQ(zmeny.size(), 1u);
    ASSERT_TRUE(zmeny[0].purchase);
    check(*zmeny[0].purchase);

    const BothLoaded loaded = load(till());
    ASSERT_EQ(loaded.purchases.records.size(), 1u);
    check(*loaded.purchases.records[0]);
}

TEST_F(ServerTill, MakesNoDailyCopies)
{
    ServerHome& a = till();
    const BothLoaded loaded = load(a);
    EXPECT_TRUE(a.dailyFolder().isEmpty());
}

// ---- Two tills changing one item -----------------------------------------------------------------

// Now by the local clock, as a date-time value.
double now()
{
    return platform::toDateTimeValue(QDateTime::currentDateTime());
}

constexpr double Second = 1.0 / 86400;

TEST_F(ServerTill, ARefusedChangeTellsWhoChangedTheItemWhenAndToWhat)
{
    ServerHome& a = till(QStringLiteral("PokladnaA"));
    ServerHome& b = till(QStringLiteral("PokladnaB"));
    load(a);
    load(b);
    const Hudba povodny = stored(a, TestGoods{.interpret = QStringLiteral("A"), .stav = 5}.build());
    ASSERT_EQ(heard(b).size(), 1u);
    // The version B holds is the live one: there is nothing to tell.
    EXPECT_FALSE(b.KtoZmenilTovar(povodny));

    const double pred = now();
    Hudba uA = povodny;
    uA.NastavStavNaSklade(4);
    ASSERT_TRUE(a.UlozZmenenyTovar(uA));
    const double po = now();

    Hudba uB = povodny;
    uB.NastavStavNaSklade(9);
    ASSERT_FALSE(b.UlozZmenenyTovar(uB));
    const std::optional<TovarInyPredajca> iny = b.KtoZmenilTovar(uB);
    ASSERT_TRUE(iny);
    EXPECT_EQ(iny->predajca, QStringLiteral("postgres"));
    EXPECT_EQ(iny->pokladna, QStringLiteral("PokladnaA"));
    EXPECT_GE(iny->kedy, pred - Second);
    EXPECT_LE(iny->kedy, po + Second);
    ASSERT_TRUE(iny->tovar);
    EXPECT_EQ(iny->tovar->PoziciaZaznamu, uA.PoziciaZaznamu);
    EXPECT_EQ(ZaznamTovaru(*iny->tovar), ZaznamTovaru(uA));
    EXPECT_EQ(iny->drzany, std::optional<std::uint32_t>(povodny.PoziciaZaznamu));

    // Given with the answer, A's version is no news to B when it looks next.
    b.catchUp();
    EXPECT_TRUE(b.takeChanges().empty());

    // Written over A's version, B's values are the item's.
    uB.PoziciaZaznamu = iny->tovar->PoziciaZaznamu;
    ASSERT_TRUE(b.UlozZmenenyTovar(uB));
    BothLoaded loaded = load(till());
    ASSERT_EQ(loaded.goods.records.size(), 1u);
    EXPECT_EQ(loaded.goods.records[0]->DajStavNaSklade(), 9.0f);

    // A, holding its own version still, is refused in turn, for deleting as for changing, and
    // told of B's.
    EXPECT_FALSE(a.ZmazTovar(uA));
    const std::optional<TovarInyPredajca> spat = a.KtoZmenilTovar(uA);
    ASSERT_TRUE(spat);
    EXPECT_EQ(spat->pokladna, QStringLiteral("PokladnaB"));
    ASSERT_TRUE(spat->tovar);
    EXPECT_EQ(spat->tovar->DajStavNaSklade(), 9.0f);
    EXPECT_EQ(spat->drzany, std::optional<std::uint32_t>(uA.PoziciaZaznamu));

    // Deleted by B: A hears there is no live version, and who deleted it.
    ASSERT_TRUE(b.ZmazTovar(uB));
    const std::optional<TovarInyPredajca> zmazany = a.KtoZmenilTovar(uA);
    ASSERT_TRUE(zmazany);
    EXPECT_FALSE(zmazany->tovar);
    EXPECT_EQ(zmazany->pokladna, QStringLiteral("PokladnaB"));
    // The version A was given last is B's, with the answer before.
    EXPECT_EQ(zmazany->drzany, std::optional<std::uint32_t>(uB.PoziciaZaznamu));
    EXPECT_TRUE(load(till()).goods.records.empty());
}

TEST_F(ServerTill, ADatabaseOfTheFirstVersionIsBroughtUpToDate)
{
    ServerHome& a = till();
    load(a);
    const Hudba t = stored(a, TestGoods{.interpret = QStringLiteral("A")}.build());
    a.close();
    // The tables as the first version of the program made them.
    sql(QStringLiteral("ALTER TABLE goods_versions DROP COLUMN created_till, DROP COLUMN deleted_till, "
                       "DROP COLUMN file_record; "
                       "DROP INDEX goods_created, goods_deleted, purchases_created; "
                       "DROP TABLE oddelenie_generation; "
                       "UPDATE oddelenie_schema SET version = 1"));

    ServerHome& b = till(QStringLiteral("PokladnaB"));
    EXPECT_EQ(sql(QStringLiteral("SELECT max(version) FROM oddelenie_schema")), QStringLiteral("6"));
    const BothLoaded loaded = load(b);
    ASSERT_EQ(loaded.records(), QList<QByteArray>{ZaznamTovaru(t)});

    // A version stored before names no till; one stored now names its own.
    ServerHome& c = till();
    load(c);
    Hudba zmena = *loaded.goods.records[0];
    zmena.NastavStavNaSklade(1);
    ASSERT_TRUE(b.UlozZmenenyTovar(zmena));
    Hudba stara = *loaded.goods.records[0];
    ASSERT_FALSE(c.ZmazTovar(stara));
    const std::optional<TovarInyPredajca> iny = c.KtoZmenilTovar(stara);
    ASSERT_TRUE(iny);
    EXPECT_EQ(iny->pokladna, QStringLiteral("PokladnaB"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM goods_versions WHERE created_till IS NULL")),
              QStringLiteral("1"));
}

// ---- A sale made once ----------------------------------------------------------------------------

Nakup predaj(const QString& nazov, float cena)
{
    Nakup nakup(37714.5, 0);
    nakup.ZalozZoznamPoloziek();
    nakup.PridajPolozku(PolozkaNakupu(nazov, 1, cena));
    return nakup;
}

TEST_F(ServerTill, ABasketIsOneSaleHoweverOftenItIsStored)
{
    ServerHome& a = till();
    load(a);
    Nakup kosik = predaj(QStringLiteral("Elán - Detektívka"), 249.5f);
    a.KosikOtvoreny();
    Result<std::unique_ptr<Nakup>> prvy = a.UlozNakup(kosik);
    ASSERT_TRUE(prvy) << prvy.error().toStdString();
    ASSERT_TRUE(*prvy);

    // Stored again, as a retry would: the same sale, which the window holds already.
    const Result<std::unique_ptr<Nakup>> znova = a.UlozNakup(kosik);
    ASSERT_TRUE(znova) << znova.error().toStdString();
    EXPECT_FALSE(*znova);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM purchases")), QStringLiteral("1"));

    // A new basket is a new sale, though it holds the same lines.
    a.KosikOtvoreny();
    const Result<std::unique_ptr<Nakup>> druhy = a.UlozNakup(kosik);
    ASSERT_TRUE(druhy) << druhy.error().toStdString();
    ASSERT_TRUE(*druhy);
    EXPECT_NE((*druhy)->PoziciaZaznamu, (*prvy)->PoziciaZaznamu);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM purchases")), QStringLiteral("2"));
    EXPECT_EQ(load(till()).purchases.records.size(), 2u);
}

TEST_F(ServerTill, ASaleAfterTheLineWasCutGoesOnANewLine)
{
    ServerHome& a = till(QStringLiteral("PokladnaA"));
    ServerHome& b = till();
    load(a);
    load(b);
    a.KosikOtvoreny();
    Nakup prvy = predaj(QStringLiteral("A - 1"), 10);
    ASSERT_TRUE(a.UlozNakup(prvy));

    // The server ends A's line, as its restart or a cut cable would. A may mend it in the
    // background meanwhile: the old line is the one waited for.
    const QString linka =
        sql(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = 'PokladnaA'"));
    ASSERT_FALSE(linka.isEmpty());
    sql(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(linka));
    const QString zostala = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(linka);
    for (int i = 0; i < 100 && sql(zostala) != QStringLiteral("0"); ++i)
        QTest::qWait(50);
    ASSERT_EQ(sql(zostala), QStringLiteral("0"));

    a.KosikOtvoreny();
    Nakup druhy = predaj(QStringLiteral("A - 2"), 20);
    const Result<std::unique_ptr<Nakup>> ulozeny = a.UlozNakup(druhy);
    ASSERT_TRUE(ulozeny) << ulozeny.error().toStdString();
    ASSERT_TRUE(*ulozeny);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM purchases")), QStringLiteral("2"));

    // On its new line A listens again: what B sells reaches it, first by the catch-up a new line
    // makes, then by the bell alone (the catch-up is done and heard of before).
    for (const float cena : {30.0f, 40.0f}) {
        QTest::qWait(200);
        (void)a.takeChanges();
        b.KosikOtvoreny();
        Nakup inde = predaj(QStringLiteral("B"), cena);
        ASSERT_TRUE(b.UlozNakup(inde));
        const std::vector<ChangeElsewhere> zmeny = heard(a);
        ASSERT_EQ(zmeny.size(), 1u) << cena;
        ASSERT_TRUE(zmeny[0].purchase);
        EXPECT_EQ(zmeny[0].purchase->DajCenuCelkom(), cena);
    }
}

// What happens after the answer to a sale's COMMIT was lost on its way back.
enum class PoStrate { PotvrdenyZnova, NajprvPocuty, SPolozkouNavyse };

const char* nazov(PoStrate p)
{
    switch (p) {
    case PoStrate::PotvrdenyZnova:
        return "ConfirmedAgain";
    case PoStrate::NajprvPocuty:
        return "HeardOfFirst";
    case PoStrate::SPolozkouNavyse:
        return "WithALineAdded";
    }
    return "";
}

void PrintTo(PoStrate p, std::ostream* os)
{
    *os << nazov(p);
}

class AnAnswerLost : public ServerTill, public ::testing::WithParamInterface<PoStrate> {};

TEST_P(AnAnswerLost, StillMakesTheSaleOnce)
{
    ServerHome& a = tillOn(behindRelay(), "PokladnaA");
    load(a);
    a.KosikOtvoreny();
    Nakup kosik = predaj(QStringLiteral("Elán - Detektívka"), 249.5f);
    const QString pocet = QStringLiteral("SELECT count(*) FROM purchases");

    relay().loseNextCommitAnswer();
    const Result<std::unique_ptr<Nakup>> strateny = a.UlozNakup(kosik);
    ASSERT_TRUE(relay().commitAnswerLost());
    ASSERT_FALSE(strateny);
    EXPECT_EQ(strateny.error(),
              QStringLiteral("server neodpovedá; keď nákup potvrdíte znova, uloží sa iba raz"));
    // The server has it all the same.
    EXPECT_EQ(sql(pocet), QStringLiteral("1"));

    // While the server cannot be reached, a retry says so and stores nothing.
    relay().setDown(true);
    const Result<std::unique_ptr<Nakup>> bezServera = a.UlozNakup(kosik);
    ASSERT_FALSE(bezServera);
    EXPECT_TRUE(bezServera.error().startsWith(QStringLiteral("server neodpovedá")))
        << bezServera.error().toStdString();
    relay().setDown(false);

    switch (GetParam()) {
    case PoStrate::PotvrdenyZnova: {
        // The retry is answered with the purchase stored before, which the window takes.
        const Result<std::unique_ptr<Nakup>> znova = a.UlozNakup(kosik);
        ASSERT_TRUE(znova) << znova.error().toStdString();
        ASSERT_TRUE(*znova);
        EXPECT_EQ(QString::number((*znova)->PoziciaZaznamu),
                  sql(QStringLiteral("SELECT row_id FROM purchases")));
        ASSERT_EQ((*znova)->Polozky().size(), 1u);
        EXPECT_EQ((*znova)->Polozky()[0].DajNazovTovaru(), QStringLiteral("Elán - Detektívka"));
        EXPECT_EQ((*znova)->DajCenuCelkom(), kosik.DajCenuCelkom());
        // Its own sale is no news to the till.
        a.catchUp();
        EXPECT_TRUE(a.takeChanges().empty());
        break;
    }
    case PoStrate::NajprvPocuty: {
        // The till's catch-up finds the sale first and gives it to the window; the retry then
        // gives nothing more.
        a.catchUp();
        const std::vector<ChangeElsewhere> zmeny = a.takeChanges();
        ASSERT_EQ(zmeny.size(), 1u);
        ASSERT_TRUE(zmeny[0].purchase);
        const Result<std::unique_ptr<Nakup>> znova = a.UlozNakup(kosik);
        ASSERT_TRUE(znova) << znova.error().toStdString();
        EXPECT_FALSE(*znova);
        break;
    }
    case PoStrate::SPolozkouNavyse: {
        // A line added after the lost answer is not in the sale stored: the user hears of it.
        kosik.PridajPolozku(PolozkaNakupu(QStringLiteral("Team - Voda"), 1, 459));
        const Result<std::unique_ptr<Nakup>> znova = a.UlozNakup(kosik);
        ASSERT_FALSE(znova);
        EXPECT_TRUE(znova.error().contains(QStringLiteral("bez položiek pridaných potom")))
            << znova.error().toStdString();
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM purchase_lines")), QStringLiteral("1"));
        break;
    }
    }
    EXPECT_EQ(sql(pocet), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Cases, AnAnswerLost,
                         ::testing::Values(PoStrate::PotvrdenyZnova, PoStrate::NajprvPocuty,
                                           PoStrate::SPolozkouNavyse),
                         [](const auto& info) { return std::string(nazov(info.param)); });

// Counts the turns of the event loop while it lives (a timer that ticks as often as it can).
class LoopTurns {
public:
    LoopTurns()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { ++turns; });
        timer_.start(5);
    }
    int turns = 0;

private:
    QTimer timer_;
};

TEST_F(ServerTill, WhileAnAnswerIsLongInComingTheEventLoopTurnsAndTheWaitIsTold)
{
    ServerHome& a = tillOn(behindRelay());
    load(a);
    Hudba tovar = stored(a, TestGoods{.interpret = QStringLiteral("A")}.build());
    QSignalSpy told(&a, &DataHome::answerAwaited);
    const LoopTurns loop;

    // Only a turn of the event loop during the store ends the stall in time.
    relay().stall(std::chrono::seconds(20));
    int turnsBeforeResume = -1;
    bool busyMeanwhile = false;
    QTimer::singleShot(600, [&] {
        turnsBeforeResume = loop.turns;
        busyMeanwhile = a.busy();
        relay().resume();
    });
    tovar.NastavStavNaSklade(4);
    const Result<std::unique_ptr<Hudba>> zmeneny = a.UlozZmenenyTovar(tovar);
    ASSERT_TRUE(zmeneny) << zmeneny.error().toStdString();
    EXPECT_FALSE(relay().stallRanOut());
    EXPECT_GT(turnsBeforeResume, 0);
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_FALSE(a.busy());
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0][0].toBool());
    EXPECT_FALSE(told[1][0].toBool());
    EXPECT_EQ(sql(QStringLiteral("SELECT stock FROM goods_versions WHERE NOT deleted")), QStringLiteral("4"));

    // An answer that comes at once is not told as awaited.
    tovar = **zmeneny;
    tovar.NastavStavNaSklade(5);
    ASSERT_TRUE(a.UlozZmenenyTovar(tovar));
    EXPECT_EQ(told.size(), 2);
}

TEST_F(ServerTill, ACatchUpWaitsForNothingAndIsTakenWhenItsAnswerComes)
{
    ServerHome& a = tillOn(behindRelay());
    load(a);

    relay().stall(std::chrono::seconds(20));
    a.startCatchUp();
    // Begun on a line that passes nothing: had it waited for its answer, the stall would have run out.
    EXPECT_FALSE(relay().stallRanOut());
    EXPECT_FALSE(a.busy());
    // What another till stores before the statements reach the server is in their answer.
    ServerHome& b = till();
    stored(b, TestGoods{.interpret = QStringLiteral("B")}.build());
    relay().resume();
    const std::vector<ChangeElsewhere> zmeny = heard(a);
    ASSERT_EQ(zmeny.size(), 1u);
    ASSERT_TRUE(zmeny[0].goods);
    EXPECT_EQ(zmeny[0].goods->DajNazov(), QStringLiteral("B - C"));

    // A store asked for while a catch-up is under way waits for it, and then goes.
    relay().stall(std::chrono::seconds(20));
    stored(b, TestGoods{.interpret = QStringLiteral("C")}.build());
    a.startCatchUp();
    QTimer::singleShot(300, [&] { relay().resume(); });
    const Hudba d = stored(a, TestGoods{.interpret = QStringLiteral("D")}.build());
    EXPECT_NE(d.PoziciaZaznamu, 0u);
    EXPECT_FALSE(relay().stallRanOut());
    QTest::qWait(0);
    const std::vector<ChangeElsewhere> potom = a.takeChanges();
    ASSERT_EQ(potom.size(), 1u);
    EXPECT_EQ(potom[0].goods->DajNazov(), QStringLiteral("C - C"));
}

} // namespace

// ---- The window over the server ------------------------------------------------------------------

class TillWindow : public ServerTill {
protected:
    void TearDown() override
    {
        controls.reset();
        window.reset();
        ServerTill::TearDown();
    }

    void start(const QString& conninfo, const QString& folder = {})
    {
        window = std::make_unique<TMainForm>(std::make_unique<ServerHome>(conninfo, folder));
        ASSERT_TRUE(window->Spustene());
        controls = std::make_unique<MainWindowControls>(*window);
        window->show();
    }

    void start()
    {
        window = std::make_unique<TMainForm>(std::make_unique<ServerHome>(conninfo()));
        ASSERT_TRUE(window->Spustene());
        controls = std::make_unique<MainWindowControls>(*window);
        window->show();
    }

    // A window whose line passes the relay, with its copy in a folder of its own, on a shop of one
    // album at 50.
    void startWithCopyOnOneAlbum()
    {
        stored(till(), TestGoods{.interpret = QStringLiteral("A"), .jednotkovaCena = 50}.build());
        start(behindRelay() + QStringLiteral(" application_name=PokladnaOkno"), data_.path());
        ASSERT_TRUE(shows(1));
    }

    // The first album, `mnozstvo` of it, into the basket.
    void toBasket(int mnozstvo)
    {
        controls->PageControl->setCurrentWidget(controls->TabSheetZoznamTovaru);
        itemViews::clickRow(controls->ListBoxZoznamTovaru, 0);
        controls->EditNakupovaneMnozstvo->selectAll();
        QTest::keyClicks(controls->EditNakupovaneMnozstvo, QString::number(mnozstvo));
        QTest::mouseClick(controls->ButtonPridajDoNakupu, Qt::LeftButton);
    }

    // The server ends the window's line and takes no new one through the relay until it is up.
    void cutWindowsLine()
    {
        relay().setDown(true);
        sql(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                           "WHERE application_name = 'PokladnaOkno' AND datname = current_database()"));
    }

    // Waits for the window to show `rows` goods items.
    bool shows(int rows) const
    {
        for (int i = 0; i < 100 && itemViews::rowCount(controls->ListBoxZoznamTovaru) != rows; ++i)
            QTest::qWait(100);
        return itemViews::rowCount(controls->ListBoxZoznamTovaru) == rows;
    }

    QTemporaryDir data_;
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> window;
    std::unique_ptr<MainWindowControls> controls;
};

TEST_F(TillWindow, ShowsWhatAnotherTillStoresAndDeletesWhatItShows)
{
    ServerHome& other = till();
    stored(other, TestGoods{.interpret = QStringLiteral("M")}.build());
    start();
    ASSERT_TRUE(shows(1));
    load(other);

    // Stored at the other till: the window's list takes it in its place.
    stored(other, TestGoods{.interpret = QStringLiteral("A")}.build());
    ASSERT_TRUE(shows(2));
    EXPECT_EQ(itemViews::columnTexts(controls->ListBoxZoznamTovaru), (QStringList{"A - C", "M - C"}));
    EXPECT_EQ(controls->LabelTovarPocet->text(), QStringLiteral("2"));

    // Deleted here: gone from the server, and the other till hears of it.
    itemViews::clickRow(controls->ListBoxZoznamTovaru, 1);
    dialogs.answerNext(platform::Dialogs::Answer::Yes);
    QTest::mouseClick(controls->ButtonZmazTovar, Qt::LeftButton);
    ASSERT_TRUE(shows(1));
    const std::vector<ChangeElsewhere> zmeny = heard(other);
    ASSERT_EQ(zmeny.size(), 1u);
    EXPECT_EQ(zmeny[0].kind, ChangeElsewhere::Kind::GoodsDeleted);
    const BothLoaded now = load(till());
    ASSERT_EQ(now.goods.records.size(), 1u);
    EXPECT_EQ(now.goods.records[0]->DajNazov(), QStringLiteral("A - C"));
}

TEST_F(TillWindow, AChangeRefusedForAnotherTillsIsWrittenOverItWhenTheUserSaysSo)
{
    ServerHome& other = till(QStringLiteral("PokladnaB"));
    stored(other, TestGoods{.interpret = QStringLiteral("M"), .stav = 5}.build());
    start();
    ASSERT_TRUE(shows(1));
    // Active, so that the field typed in is left as a user leaves it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // The window changes the artist while the other till changes the stock.
    itemViews::clickRow(controls->ListBoxZoznamTovaru, 0);
    QTest::mouseClick(controls->ButtonUpravit, Qt::LeftButton);
    controls->EditInterpret->selectAll();
    QTest::keyClicks(controls->EditInterpret, QStringLiteral("N"));
    Hudba ich = *load(other).goods.records[0];
    ich.NastavStavNaSklade(7);
    ASSERT_TRUE(other.UlozZmenenyTovar(ich));

    dialogs.answerNext(platform::Dialogs::Answer::Yes);
    QTest::mouseClick(controls->ButtonUpravZapis, Qt::LeftButton);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const QString otazka = dialogs.shown[0].text;
    EXPECT_TRUE(otazka.contains(QStringLiteral("predajca „postgres“ na pokladni „PokladnaB“")))
        << otazka.toStdString();
    EXPECT_TRUE(otazka.contains(QStringLiteral("Interprét: M → N"))) << otazka.toStdString();
    EXPECT_TRUE(otazka.contains(QStringLiteral("Stav na sklade: 7,00 → 5,00"))) << otazka.toStdString();

    // Written over the other till's version: the server holds the window's values, and the
    // window shows the one item once, also after it has looked for news.
    const BothLoaded now = load(till());
    ASSERT_EQ(now.goods.records.size(), 1u);
    EXPECT_EQ(now.goods.records[0]->DajNazov(), QStringLiteral("N - C"));
    EXPECT_EQ(now.goods.records[0]->DajStavNaSklade(), 5.0f);
    QTest::qWait(500);
    controls->PageControl->setCurrentWidget(controls->TabSheetZoznamTovaru);
    EXPECT_EQ(itemViews::columnTexts(controls->ListBoxZoznamTovaru), QStringList{"N - C"});
    EXPECT_EQ(window->DajOddelenie().Tovary().size(), 1u);
}

TEST_F(TillWindow, ALineThatBreaksIsToldAndMendedWithoutAnyoneAsking)
{
    start(behindRelay() + QStringLiteral(" application_name=PokladnaOkno"));
    auto* spojenie = window->statusBar()->findChild<QLabel*>(QStringLiteral("SpojenieSoServerom"));
    ASSERT_TRUE(spojenie);
    EXPECT_TRUE(spojenie->isHidden());

    // The server ends the line and takes no new one for a while, as a server restarting would.
    cutWindowsLine();
    QTRY_VERIFY_WITH_TIMEOUT(spojenie->isVisible(), 10000);
    EXPECT_EQ(spojenie->text(), QStringLiteral("Bez spojenia so serverom"));
    // Several attempts fail meanwhile; the window goes on as it was.
    QTest::qWait(1500);
    EXPECT_TRUE(spojenie->isVisible());
    EXPECT_TRUE(window->isEnabled());

    // Back: the line is mended with nothing done at the till, and the till hears the bell again,
    // well before its half-minute look for news.
    relay().setDown(false);
    QTRY_VERIFY_WITH_TIMEOUT(spojenie->isHidden(), 10000);
    ServerHome& other = till();
    stored(other, TestGoods{.interpret = QStringLiteral("A")}.build());
    QTRY_COMPARE_WITH_TIMEOUT(itemViews::rowCount(controls->ListBoxZoznamTovaru), 1, 10000);
}

TEST_F(TillWindow, SalesMadeWithoutTheServerAreCountedAndQuittingAsksAboutThem)
{
    startWithCopyOnOneAlbum();
    auto* spojenie = window->statusBar()->findChild<QLabel*>(QStringLiteral("SpojenieSoServerom"));
    auto* cakajuce = window->statusBar()->findChild<QLabel*>(QStringLiteral("NakupyNaOdoslanie"));
    ASSERT_TRUE(spojenie && cakajuce);
    EXPECT_TRUE(cakajuce->isHidden());

    cutWindowsLine();
    QTRY_VERIFY_WITH_TIMEOUT(spojenie->isVisible(), 10000);

    // Sold without the server: the sale is on the list, and the status bar counts it.
    for (int predaj = 1; predaj <= 2; ++predaj) {
        toBasket(predaj);
        QTest::mouseClick(controls->ButtonNovyNakupOK, Qt::LeftButton);
        ASSERT_EQ(window->DajOddelenie().Nakupy().size(), std::size_t(predaj));
    }
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(cakajuce->isVisible());
    EXPECT_EQ(cakajuce->text(), QStringLiteral("Nákupy na odoslanie: 2"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM purchases")), QStringLiteral("0"));

    // Quitting now asks; the answer No keeps the window.
    dialogs.answerNext(platform::Dialogs::Answer::No);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Nákupy na odoslanie"));
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("Na odoslanie na server čakajú nákupy: 2.")))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(window->isVisible());

    // The server is back: both go, and the status bar is clear again.
    relay().setDown(false);
    QTRY_VERIFY_WITH_TIMEOUT(cakajuce->isHidden() && spojenie->isHidden(), 15000);
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(total::text, ' ' ORDER BY row_id) FROM purchases")),
              QStringLiteral("50 100"));
    EXPECT_EQ(window->DajOddelenie().Nakupy().size(), 2u);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(TillWindow, ASaleLongInComingIsShownAsAwaitedAndKeptWhenTheLineIsCut)
{
    startWithCopyOnOneAlbum();
    auto* caka = window->statusBar()->findChild<QLabel*>(QStringLiteral("CakaNaServer"));
    auto* cakajuce = window->statusBar()->findChild<QLabel*>(QStringLiteral("NakupyNaOdoslanie"));
    ASSERT_TRUE(caka && cakajuce);
    EXPECT_TRUE(caka->isHidden());

    toBasket(2);

    // The line stalls as the sale is confirmed. While the window waits, it says so; then the
    // system gives the line up, as it does when nothing is acknowledged for seconds.
    relay().stall(std::chrono::seconds(20));
    relay().setDown(true);
    bool shownMeanwhile = false;
    bool waitCursorMeanwhile = false;
    QTimer::singleShot(700, [&] {
        shownMeanwhile = caka->isVisible();
        waitCursorMeanwhile = QApplication::overrideCursor() != nullptr;
        relay().cutLines();
        relay().resume();
    });
    QTest::mouseClick(controls->ButtonNovyNakupOK, Qt::LeftButton);
    EXPECT_FALSE(relay().stallRanOut());
    EXPECT_TRUE(shownMeanwhile);
    EXPECT_TRUE(waitCursorMeanwhile);
    EXPECT_TRUE(caka->isHidden());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Whether the server got it, nobody knows: the sale waits on the disk, shown as stored.
    EXPECT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(window->DajOddelenie().Nakupy().size(), 1u);
    EXPECT_TRUE(cakajuce->isVisible());
    EXPECT_EQ(cakajuce->text(), QStringLiteral("Nákupy na odoslanie: 1"));

    // Back: it goes once.
    relay().setDown(false);
    QTRY_VERIFY_WITH_TIMEOUT(cakajuce->isHidden(), 15000);
    EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(total::text, ' ') FROM purchases")),
              QStringLiteral("100"));
    EXPECT_EQ(window->DajOddelenie().Nakupy().size(), 1u);
}

TEST_F(TillWindow, AServerThatWantsAPasswordIsGivenItOnceTheWindowIsUp)
{
    const QString bezHesla = conninfo() + ServerDatabase::passwordRole();
    stored(till(), TestGoods{.interpret = QStringLiteral("A")}.build());
    {
        // The till's first start, with the password, leaves its copy.
        ServerHome prvy(bezHesla + QStringLiteral(" password=tajne"), data_.path());
        ASSERT_TRUE(prvy.open());
        load(prvy);
    }

    dialogs.passwords.push_back(QStringLiteral("tajne"));
    start(bezHesla, data_.path());
    ASSERT_TRUE(shows(1));
    auto* spojenie = window->statusBar()->findChild<QLabel*>(QStringLiteral("SpojenieSoServerom"));
    ASSERT_TRUE(spojenie);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.passwordQuestions.size(), 1, 10000);
    EXPECT_EQ(dialogs.passwordQuestions[0],
              QStringLiteral("Heslo: Databázový server žiada heslo používateľa:"));
    QTRY_VERIFY_WITH_TIMEOUT(spojenie->isHidden(), 10000);

    // Reached with it: what another till stores shows.
    stored(till(), TestGoods{.interpret = QStringLiteral("B")}.build());
    EXPECT_TRUE(shows(2));
    EXPECT_EQ(dialogs.passwordQuestions.size(), 1);
}

// ---- A restore on the server -------------------------------------------------------------------

namespace {

// A backup pair of two albums and no purchase, under a backup's names in `folder`.
QString backupOfTwo(const WorkDir& folder)
{
    const QString stamp = QStringLiteral("2026-12-01-1200");
    folder.write(BackupFolder::goodsName(stamp),
                 SuborTovaru({TestGoods{.interpret = QStringLiteral("Prvy")}.build(),
                              TestGoods{.interpret = QStringLiteral("Druhy")}.build()}));
    folder.write(BackupFolder::purchasesName(stamp), transfer::purchasesHeader());
    return folder.path(BackupFolder::goodsName(stamp));
}

} // namespace

TEST_F(TillWindow, ARestoreElsewhereIsLoadedWhenNothingOpenRefersToTheShopBefore)
{
    stored(till(), TestGoods{.interpret = QStringLiteral("M")}.build());
    start();
    ASSERT_TRUE(shows(1));
    // An album being changed: the restore does not take it away.
    itemViews::clickRow(controls->ListBoxZoznamTovaru, 0);
    QTest::mouseClick(controls->ButtonUpravit, Qt::LeftButton);
    QTest::keyClicks(controls->EditAlbum, QStringLiteral("x"));
    const QString typed = controls->EditAlbum->text();

    WorkDir folder;
    const QString goods = backupOfTwo(folder);
    QFile goodsFile(goods), purchasesFile(BackupFolder::purchasesFor(goods));
    ASSERT_TRUE(goodsFile.open(QIODevice::ReadOnly) && purchasesFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(transfer::restorePair(conninfo(), goodsFile.readAll(), purchasesFile.readAll(),
                                      QStringLiteral("oddelenie_inde")));
    QTest::qWait(1500);
    EXPECT_EQ(controls->EditAlbum->text(), typed);
    EXPECT_EQ(window->DajOddelenie().Tovary().size(), 1u);

    // The change given up: the restored shop comes in.
    QTest::mouseClick(controls->ButtonZmazZrus, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window->DajOddelenie().Tovary().size(), std::size_t(2), 10000);
    controls->PageControl->setCurrentWidget(controls->TabSheetZoznamTovaru);
    EXPECT_EQ(itemViews::columnTexts(controls->ListBoxZoznamTovaru),
              (QStringList{QStringLiteral("Druhy - C"), QStringLiteral("Prvy - C")}));
    // And news of it come in again as before.
    stored(till(), TestGoods{.interpret = QStringLiteral("Treti")}.build());
    QTRY_COMPARE_WITH_TIMEOUT(itemViews::rowCount(controls->ListBoxZoznamTovaru), 3, 10000);
}

TEST_F(TillWindow, ARestoreFromTheMenuReplacesTheServersShopAndLoadsItWithItsRows)
{
    stored(till(), TestGoods{.interpret = QStringLiteral("M")}.build());
    start();
    ASSERT_TRUE(shows(1));
    WorkDir folder;
    ScriptedFileChoices files;
    files.answerNext(backupOfTwo(folder));
    dialogs.answerNext(platform::Dialogs::Answer::Yes);
    const auto before = dialogs.shown.size();
    controls->Obnovitzozalohy->trigger();
    ASSERT_EQ(dialogs.shown.size(), before + 2);
    EXPECT_TRUE(dialogs.shown[before].text.contains(QStringLiteral("na serveri")))
        << dialogs.shown[before].text.toStdString();
    EXPECT_EQ(dialogs.shown[before].buttons, platform::Dialogs::Buttons::YesNoDefaultNo);
    const QString done = dialogs.shown[before + 1].text;
    EXPECT_TRUE(done.startsWith(QStringLiteral("Databázy na serveri sú obnovené zo zálohy")))
        << done.toStdString();
    EXPECT_EQ(itemViews::columnTexts(controls->ListBoxZoznamTovaru),
              (QStringList{QStringLiteral("Druhy - C"), QStringLiteral("Prvy - C")}));

    // The rows the window holds are the server's: a change of a restored album is stored.
    itemViews::clickRow(controls->ListBoxZoznamTovaru, 0);
    QTest::mouseClick(controls->ButtonUpravit, Qt::LeftButton);
    QTest::keyClicks(controls->EditAlbum, QStringLiteral("2"));
    QTest::mouseClick(controls->ButtonUpravZapis, Qt::LeftButton);
    EXPECT_EQ(dialogs.shown.size(), before + 2) << dialogs.shown.back().text.toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT album FROM goods_versions WHERE NOT deleted AND artist = 'Druhy'")),
              QStringLiteral("C2"));
}
