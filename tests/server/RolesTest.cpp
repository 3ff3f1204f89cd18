// The two roles a shop's users are given on the server: a till's work, and an administrator's.

#include "storage/ServerHome.h"
#include "storage/ServerTransfer.h"

#include "ServerDatabase.h"
#include "TestGoods.h"
#include "WorkDir.h"

#include <libpq-fe.h>

#include <gtest/gtest.h>

namespace {

// A user of the test's own, a member of `role`, dropped after the test.
class ServerUser {
public:
    ServerUser(const ServerDatabase& database, const char* role)
        : database_(database), name_(QStringLiteral("u_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        EXPECT_EQ(
            database.run(
                QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %2").arg(name_, QString::fromLatin1(role))),
            QString());
    }
    ~ServerUser() { database_.run(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name_)); }
    QString conninfo() const { return database_.conninfo() + QStringLiteral(" user=") + name_; }

private:
    const ServerDatabase& database_;
    QString name_;
};

// What a connection of `conninfo` is told when it runs `sql`; empty when it may.
QString refusal(const QString& conninfo, const char* sql)
{
    PGconn* conn = PQconnectdb(conninfo.toUtf8().constData());
    PGresult* result = PQexec(conn, sql);
    const ExecStatusType status = PQresultStatus(result);
    const QString said = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK
                             ? QString()
                             : QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    PQclear(result);
    PQfinish(conn);
    return said;
}

TEST(ServerRoles, ATillSellsAndKeepsTheCatalogueButNeverRewritesHistory)
{
    ServerDatabase database;
    // The administrator prepares the database (and the roles) at the first start.
    ASSERT_TRUE(transfer::importPair(database.conninfo(), SuborTovaru({TestGoods{}.build()}), QByteArray()));
    ServerUser till(database, "oddelenie_pokladna");
    ServerHome home(till.conninfo());
    ASSERT_TRUE(home.open());
    const std::unique_ptr<DataLoad> load = home.load();
    Result<Loaded<GoodsBlock>> goods = load->takeGoods({});
    ASSERT_TRUE(goods);
    ASSERT_EQ(goods->records.Zoznam.size(), 1u);

    Hudba novy = TestGoods{.interpret = QStringLiteral("Nový")}.build();
    EXPECT_TRUE(home.UlozNovyTovar(novy));
    Hudba zmeneny = *goods->records.Zoznam.front();
    zmeneny.NastavStavNaSklade(2);
    Result<std::unique_ptr<Hudba>> changed = home.UlozZmenenyTovar(zmeneny);
    ASSERT_TRUE(changed) << changed.error().toStdString();
    EXPECT_TRUE(home.ZmazTovar(**changed));
    Nakup kosik(40000, 120);
    kosik.ZalozZoznamPoloziek();
    kosik.PridajPolozku(PolozkaNakupu(QStringLiteral("AB - C"), 1, 120));
    EXPECT_TRUE(home.UlozNakup(kosik));

    // The old versions stay: cleaning up is the administrator's.
    Hudba pracovny;
    const Result<> cleaned = home.Vycisti({}, pracovny);
    ASSERT_FALSE(cleaned);
    EXPECT_EQ(cleaned.error(), QStringLiteral("nemáte právo na túto zmenu na serveri"));
    // A purchase is never changed or deleted, nor a version rewritten, whatever a till sends.
    const char* const forbidden[] = {
        "UPDATE purchases SET total = 0",       "DELETE FROM purchase_lines", "DELETE FROM purchases",
        "UPDATE goods_versions SET stock = 99", "DELETE FROM goods_versions", "TRUNCATE goods_versions",
    };
    for (const char* sql : forbidden)
        EXPECT_EQ(refusal(till.conninfo(), sql), QStringLiteral("42501")) << sql;
    // Nor does a till move a second shop in, or restore one.
    const Result<transfer::Counts> moved = transfer::importPair(till.conninfo(), QByteArray(), QByteArray());
    ASSERT_FALSE(moved);
    EXPECT_TRUE(moved.error().contains(QStringLiteral("nemáte právo"))) << moved.error().toStdString();
    const Result<transfer::Counts> restored =
        transfer::restorePair(till.conninfo(), QByteArray(), QByteArray(), QStringLiteral("oddelenie_pokus"));
    ASSERT_FALSE(restored);
    EXPECT_TRUE(restored.error().contains(QStringLiteral("nemáte právo"))) << restored.error().toStdString();
    EXPECT_EQ(database.value(QStringLiteral("SELECT count(*) FROM purchases")), QStringLiteral("1"));
}

TEST(ServerRoles, AnAdministratorCleansUpTheOldVersionsAndTheLiveOnesKeepTheirKeys)
{
    ServerDatabase database;
    const Hudba a = TestGoods{.interpret = QStringLiteral("A")}.build();
    const Hudba b = TestGoods{.interpret = QStringLiteral("B")}.build();
    QByteArray goods = SuborTovaru({a, b});
    goods = markedDeleted(goods, 5);
    ASSERT_TRUE(transfer::importPair(database.conninfo(), goods, QByteArray()));
    ServerUser admin(database, "oddelenie_spravca");
    ServerHome home(admin.conninfo());
    ASSERT_TRUE(home.open());
    const std::unique_ptr<DataLoad> load = home.load();
    Result<Loaded<GoodsBlock>> loaded = load->takeGoods({});
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->records.Zoznam.size(), 1u);
    Hudba zmeneny = *loaded->records.Zoznam.front();
    zmeneny.NastavStavNaSklade(1);
    Result<std::unique_ptr<Hudba>> changed = home.UlozZmenenyTovar(zmeneny);
    ASSERT_TRUE(changed);

    Hudba pracovny;
    const Result<> cleaned = home.Vycisti({}, pracovny);
    ASSERT_TRUE(cleaned) << cleaned.error().toStdString();
    EXPECT_EQ(database.value(QStringLiteral("SELECT count(*) FROM goods_versions")), QStringLiteral("1"));
    // The live version is still known by the key the till holds.
    Hudba znova = **changed;
    znova.NastavStavNaSklade(0.5f);
    EXPECT_TRUE(home.UlozZmenenyTovar(znova));
    // The server writes back what a cleanup of the file leaves: the live records alone.
    QByteArray goodsBack, purchasesBack;
    ASSERT_TRUE(transfer::exportPair(database.conninfo(), goodsBack, purchasesBack));
    EXPECT_EQ(database.value(QStringLiteral("SELECT count(*) FROM goods_versions WHERE NOT deleted")),
              QStringLiteral("1"));
    EXPECT_EQ(goodsBack.right(ZaznamTovaru(znova).size()), ZaznamTovaru(znova));

    // And restores a backup, the server's previous content kept aside.
    const Result<transfer::Counts> restored = transfer::restorePair(
        admin.conninfo(), goods, QByteArray(), QStringLiteral("oddelenie_spravca_obnovil"));
    ASSERT_TRUE(restored) << restored.error().toStdString();
    // The live version and the one it replaced after the cleanup.
    EXPECT_EQ(database.value(QStringLiteral("SELECT count(*) FROM oddelenie_spravca_obnovil.goods_versions")),
              QStringLiteral("2"));
    EXPECT_EQ(database.value(QStringLiteral("SELECT count(*) FROM goods_versions")), QStringLiteral("2"));
}

} // namespace
