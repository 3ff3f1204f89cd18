// The copy of the server's shop that a till keeps in its data folder: what it holds after a run,
// how a till starts from it with and without the server, and when it is loaded anew.

#include "storage/ServerCopy.h"
#include "storage/FormatNakupov.h"
#include "storage/ServerHome.h"

#include "Relay.h"
#include "ServerDatabase.h"
#include "TestGoods.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// ---- The journal's steps -------------------------------------------------------------------------

std::vector<CopyEntry> someSteps()
{
    std::vector<CopyEntry> steps(4);
    steps[0].kind = CopyEntry::Kind::GoodsStored;
    steps[0].id = 7;
    steps[0].row = 12;
    steps[0].record = ZaznamTovaru(TestGoods{.interpret = QStringLiteral("Elán")}.build());
    steps[1].kind = CopyEntry::Kind::GoodsDeleted;
    steps[1].id = 3;
    steps[2].kind = CopyEntry::Kind::PurchaseStored;
    steps[2].row = 40;
    steps[2].basket = QByteArrayLiteral("0d1f7c8e-3b9a-4c55-9f3e-2a6b1c0d9e11");
    steps[2].record = QByteArrayLiteral("whatever the purchases file holds");
    steps[3].kind = CopyEntry::Kind::Seen;
    steps[3].snapshot = QByteArrayLiteral("750:752:750");
    return steps;
}

bool same(const CopyEntry& a, const CopyEntry& b)
{
    return a.kind == b.kind && a.id == b.id && a.row == b.row && a.record == b.record &&
           a.basket == b.basket && a.snapshot == b.snapshot;
}

TEST(CopyJournal, ATornStepAtAnyByteLeavesTheWholeOnesBeforeIt)
{
    const std::vector<CopyEntry> steps = someSteps();
    QByteArray journal;
    std::vector<qsizetype> ends;
    for (const CopyEntry& step : steps) {
        journal += ServerCopy::encode(step);
        ends.push_back(journal.size());
    }
    for (qsizetype cut = 0; cut <= journal.size(); ++cut) {
        std::int64_t sound = -1;
        const std::vector<CopyEntry> read = ServerCopy::decode(QByteArrayView(journal).first(cut), sound);
        std::size_t whole = 0;
        while (whole < ends.size() && ends[whole] <= cut)
            ++whole;
        ASSERT_EQ(read.size(), whole) << "cut at " << cut;
        EXPECT_EQ(sound, whole == 0 ? 0 : ends[whole - 1]) << "cut at " << cut;
        for (std::size_t i = 0; i < whole; ++i)
            EXPECT_TRUE(same(read[i], steps[i])) << "cut at " << cut << ", step " << i;
    }
    // A byte changed inside a step ends the journal there, as a torn one would.
    QByteArray changed = journal;
    changed[ends[1] + 6] = char(changed[ends[1] + 6] ^ 0x20);
    std::int64_t sound = 0;
    EXPECT_EQ(ServerCopy::decode(changed, sound).size(), 2u);
    EXPECT_EQ(sound, ends[1]);
}

// ---- A till and its copy on a real server ---------------------------------------------------------

// The shop as a till sees it: each goods item's record by its key, and the purchases' records.
struct Seen {
    std::map<std::uint32_t, QByteArray> goods;
    std::multiset<QByteArray> purchases;

    bool operator==(const Seen&) const = default;
};

QByteArray purchaseRecord(const Nakup& nakup)
{
    QByteArray out;
    EXPECT_TRUE(FormatNakupov::Zloz(nakup, out));
    return out;
}

void take(Seen& seen, std::vector<ChangeElsewhere> changes)
{
    for (ChangeElsewhere& change : changes) {
        if (change.replaces) {
            EXPECT_EQ(seen.goods.erase(*change.replaces), 1u) << "no item keyed " << *change.replaces;
        }
        if (change.goods)
            seen.goods[change.goods->PoziciaZaznamu] = ZaznamTovaru(*change.goods);
        if (change.purchase)
            seen.purchases.insert(purchaseRecord(*change.purchase));
    }
}

Nakup sale(const QString& nazov, float cena)
{
    Nakup kosik(45000.5, 0);
    kosik.ZalozZoznamPoloziek();
    kosik.PridajPolozku(PolozkaNakupu(nazov, 1, cena));
    kosik.NastavCenuCelkom(cena);
    return kosik;
}

class TillCopy : public ::testing::Test {
protected:
    // A till on the test's database (through `conninfo` when given), with the copy in `folder_`
    // unless `copy` is false.
    std::unique_ptr<ServerHome> start(bool copy = true, const QString& conninfo = {})
    {
        auto home = std::make_unique<ServerHome>(conninfo.isEmpty() ? database_.conninfo() : conninfo,
                                                 copy ? folder_.path() : QString());
        const Result<QString> opened = home->open();
        EXPECT_TRUE(opened) << opened.error().toStdString();
        return home;
    }

    // Loads the till's shop, and takes what the copy and the first look at the server bring.
    static Seen load(ServerHome& home)
    {
        Seen seen;
        const std::unique_ptr<DataLoad> load = home.load();
        Result<Loaded<GoodsBlock>> goods = load->takeGoods({});
        Result<Loaded<PurchaseBlock>> purchases = load->takePurchases({});
        EXPECT_TRUE(goods) << goods.error().toStdString();
        EXPECT_TRUE(purchases) << purchases.error().toStdString();
        if (!goods || !purchases)
            return seen;
        for (const Hudba* t : goods->records)
            seen.goods[t->PoziciaZaznamu] = ZaznamTovaru(*t);
        for (const Nakup* n : purchases->records)
            seen.purchases.insert(purchaseRecord(*n));
        // The changes and the catch-up come when the event loop turns.
        QTest::qWait(200);
        take(seen, home.takeChanges());
        return seen;
    }

    Seen onServer()
    {
        const std::unique_ptr<ServerHome> fresh = start(false);
        return load(*fresh);
    }

    static Hudba stored(ServerHome& home, const Hudba& tovar)
    {
        Hudba pracovny = tovar;
        Result<std::unique_ptr<Hudba>> done = home.UlozNovyTovar(pracovny);
        EXPECT_TRUE(done) << done.error().toStdString();
        return done ? **done : pracovny;
    }

    static void sold(ServerHome& home, const Nakup& kosik)
    {
        home.KosikOtvoreny();
        Nakup k = kosik;
        const Result<std::unique_ptr<Nakup>> done = home.UlozNakup(k);
        EXPECT_TRUE(done) << done.error().toStdString();
    }

    // The copy's only journal, and the steps it holds; the last one a look at the server.
    static std::vector<CopyEntry> journalSteps(const QString& journal)
    {
        QFile file(journal);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::int64_t sound = 0;
        // Behind the journal's header.
        std::vector<CopyEntry> steps = ServerCopy::decode(file.readAll().mid(9), sound);
        EXPECT_FALSE(steps.empty());
        EXPECT_TRUE(!steps.empty() && steps.back().kind == CopyEntry::Kind::Seen);
        return steps;
    }

    // The files of the copy whose names begin with `prefix`.
    QStringList copyFiles(const QString& prefix) const
    {
        QStringList found;
        for (const QString& copy :
             QDir(folder_.path()).entryList({QStringLiteral("kopia-servera-*")}, QDir::Dirs))
            for (const QString& name :
                 QDir(folder_.filePath(copy)).entryList({prefix + u'*'}, QDir::AllEntries))
                found.append(folder_.filePath(copy + u'/' + name));
        return found;
    }

    ServerDatabase database_;
    QTemporaryDir folder_;
};

// How the run before the start ended.
enum class Koniec { Zatvorena, ZmenyNatrhnute };

class TillCopyAfter : public TillCopy, public ::testing::WithParamInterface<Koniec> {};

TEST_P(TillCopyAfter, AStartFromTheCopyShowsWhatTheServerHolds)
{
    const std::unique_ptr<ServerHome> other = start(false);
    stored(*other, TestGoods{.interpret = QStringLiteral("Pred")}.build());
    {
        // The first start loads the shop from the server and keeps it; what the till does after
        // goes to the copy too.
        const std::unique_ptr<ServerHome> till = start();
        Seen seen = load(*till);
        EXPECT_FALSE(till->startedFromCopy());
        const Hudba a = stored(*till, TestGoods{.interpret = QStringLiteral("A")}.build());
        const Hudba b = stored(*till, TestGoods{.interpret = QStringLiteral("B")}.build());
        ASSERT_TRUE(till->ZmazTovar(b));
        Hudba zmena = a;
        zmena.NastavStavNaSklade(9);
        ASSERT_TRUE(till->UlozZmenenyTovar(zmena));
        sold(*till, sale(QStringLiteral("A - C"), 120));
        // And what another till did, once heard of.
        stored(*other, TestGoods{.interpret = QStringLiteral("Inde")}.build());
        sold(*other, sale(QStringLiteral("Inde - C"), 80));
        till->catchUp();
        if (GetParam() == Koniec::ZmenyNatrhnute) {
            // Killed while it wrote its last step (the copy's look at the server): a part of it stays.
            // Closed, it adds one more: that one goes whole, of the one before only five bytes.
            till->close();
            const QStringList journal = copyFiles(QStringLiteral("zmeny-"));
            ASSERT_EQ(journal.size(), 1);
            const std::vector<CopyEntry> steps = journalSteps(journal[0]);
            ASSERT_GE(steps.size(), 2u);
            QFile file(journal[0]);
            ASSERT_TRUE(file.resize(file.size() - ServerCopy::encode(steps.back()).size() - 5));
        }
    }
    // Done elsewhere while the till was off.
    stored(*other, TestGoods{.interpret = QStringLiteral("Potom")}.build());
    sold(*other, sale(QStringLiteral("Potom - C"), 60));

    const std::unique_ptr<ServerHome> till = start();
    const Seen seen = load(*till);
    EXPECT_TRUE(till->startedFromCopy());
    const Seen server = onServer();
    EXPECT_EQ(seen.goods.size(), 4u);
    EXPECT_EQ(seen.purchases.size(), 3u);
    EXPECT_TRUE(seen == server);
    // Nothing more comes in: every change was told once.
    till->catchUp();
    EXPECT_TRUE(till->takeChanges().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TillCopyAfter, ::testing::Values(Koniec::Zatvorena, Koniec::ZmenyNatrhnute),
                         [](const auto& info) {
                             return std::string(info.param == Koniec::Zatvorena ? "Zatvorena"
                                                                                : "ZmenyNatrhnute");
                         });

TEST_F(TillCopy, WithoutTheServerATillStartsFromItsCopyAndChangesNoGoods)
{
    QTemporaryDir relayFolder(QDir::tempPath() + QStringLiteral("/relay-XXXXXX"));
    ASSERT_TRUE(relayFolder.isValid());
    const QString serverFolder = QString::fromUtf8(ODDELENIE_TEST_PG).section(u' ', 0, 0).mid(5);
    Relay relay(relayFolder.path(), serverFolder);
    const QString throughRelay =
        QStringLiteral("host=%1 user=postgres dbname=%2").arg(relayFolder.path(), database_.name());
    Seen before;
    {
        const std::unique_ptr<ServerHome> till = start(true, throughRelay);
        load(*till);
        stored(*till, TestGoods{.interpret = QStringLiteral("A")}.build());
        sold(*till, sale(QStringLiteral("A - C"), 120));
        before = onServer();
    }

    relay.setDown(true);
    const std::unique_ptr<ServerHome> till = start(true, throughRelay);
    EXPECT_EQ(load(*till), before);
    EXPECT_TRUE(till->startedFromCopy());
    // The line was tried in the background meanwhile; the status bar names the server all the same.
    EXPECT_FALSE(till->reachable());
    EXPECT_EQ(till->home(),
              QStringLiteral("Server %1, databáza %2").arg(relayFolder.path(), database_.name()));
    Hudba novy = TestGoods{.interpret = QStringLiteral("B")}.build();
    const Result<std::unique_ptr<Hudba>> refused = till->UlozNovyTovar(novy);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(QStringLiteral("bez spojenia so serverom")))
        << refused.error().toStdString();

    // The line is mended in the background once the server takes lines again.
    QSignalSpy back(till.get(), &DataHome::reachableChanged);
    relay.setDown(false);
    ASSERT_TRUE(back.wait(15000));
    EXPECT_TRUE(till->reachable());
    EXPECT_TRUE(till->UlozNovyTovar(novy));
}

// A till whose line to the test's server passes a relay that the test can take down.
class TillBehindRelay : public TillCopy {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(relayFolder_.isValid());
        const QString serverFolder = QString::fromUtf8(ODDELENIE_TEST_PG).section(u' ', 0, 0).mid(5);
        relay_ = std::make_unique<Relay>(relayFolder_.path(), serverFolder);
    }

    std::unique_ptr<ServerHome> startBehind()
    {
        return start(true, QStringLiteral("host=%1 user=postgres dbname=%2 application_name=zaRelay")
                               .arg(relayFolder_.path(), database_.name()));
    }

    // The totals of the server's purchases in the order they were stored, and their lines.
    QString purchasesOnServer() const
    {
        return database_.value(QStringLiteral(
            "SELECT coalesce(string_agg(p.total::text || ':' || (SELECT count(*) FROM purchase_lines l "
            "WHERE l.purchase = p.row_id)::text, ' ' ORDER BY p.row_id), '') FROM purchases p"));
    }

    // A sale the server commits while the line breaks before the till hears so, the server staying
    // away for a while: the till is told it is stored, and it waits.
    void sellLosingTheAnswer(ServerHome& till, float cena)
    {
        relay_->loseNextCommitAnswer();
        relay_->setDown(true);
        till.KosikOtvoreny();
        Nakup kosik = sale(QStringLiteral("A - C"), cena);
        const Result<std::unique_ptr<Nakup>> done = till.UlozNakup(kosik);
        ASSERT_TRUE(relay_->commitAnswerLost());
        ASSERT_TRUE(done) << done.error().toStdString();
        ASSERT_TRUE(*done);
        EXPECT_EQ(till.waitingSales(), 1u);
    }

    QTemporaryDir relayFolder_{QDir::tempPath() + QStringLiteral("/relay-XXXXXX")};
    std::unique_ptr<Relay> relay_;
};

TEST_F(TillBehindRelay, SalesMadeWithoutTheServerWaitOnTheDiskAndArriveOnceInTheirOrder)
{
    {
        const std::unique_ptr<ServerHome> till = startBehind();
        load(*till);
        stored(*till, TestGoods{.interpret = QStringLiteral("A")}.build());
    }
    relay_->setDown(true);
    {
        const std::unique_ptr<ServerHome> till = startBehind();
        load(*till);
        ASSERT_FALSE(till->reachable());
        QSignalSpy waiting(till.get(), &DataHome::waitingSalesChanged);
        for (const float cena : {10.f, 20.f}) {
            till->KosikOtvoreny();
            Nakup kosik = sale(QStringLiteral("A - C"), cena);
            const Result<std::unique_ptr<Nakup>> done = till->UlozNakup(kosik);
            ASSERT_TRUE(done) << done.error().toStdString();
            ASSERT_TRUE(*done);
            EXPECT_EQ((*done)->DajCenuCelkom(), cena);
        }
        EXPECT_EQ(till->waitingSales(), 2u);
        EXPECT_EQ(waiting.count(), 2);
        // Ended without a word, as a killed till would be.
    }
    EXPECT_EQ(purchasesOnServer(), QString());
    {
        // Started again, still without the server: the waiting sales are the till's, and it makes
        // one more.
        const std::unique_ptr<ServerHome> till = startBehind();
        const Seen seen = load(*till);
        EXPECT_EQ(seen.purchases.size(), 2u);
        EXPECT_EQ(till->waitingSales(), 2u);
        till->KosikOtvoreny();
        Nakup kosik = sale(QStringLiteral("A - C"), 30);
        ASSERT_TRUE(till->UlozNakup(kosik));
        EXPECT_EQ(till->waitingSales(), 3u);

        // The server is back: they go in their order, once, and nothing comes back as news.
        QSignalSpy waiting(till.get(), &DataHome::waitingSalesChanged);
        relay_->setDown(false);
        for (int i = 0; i < 150 && till->waitingSales() > 0; ++i)
            QTest::qWait(100);
        EXPECT_EQ(till->waitingSales(), 0u);
        EXPECT_GE(waiting.count(), 1);
        EXPECT_EQ(purchasesOnServer(), QStringLiteral("10:1 20:1 30:1"));
        till->catchUp();
        QTest::qWait(100);
        for (const ChangeElsewhere& change : till->takeChanges())
            EXPECT_FALSE(change.purchase) << "a sent sale came back as news";
    }
    // The next start holds each sale once, from its copy, and nothing waits.
    const std::unique_ptr<ServerHome> till = startBehind();
    const Seen seen = load(*till);
    EXPECT_EQ(till->waitingSales(), 0u);
    EXPECT_EQ(seen, onServer());
    EXPECT_EQ(seen.purchases.size(), 3u);
}

TEST_F(TillBehindRelay, ASaleWhoseAnswerIsLostWaitsAndIsStoredOnce)
{
    const std::unique_ptr<ServerHome> till = startBehind();
    load(*till);
    sellLosingTheAnswer(*till, 50);
    EXPECT_EQ(purchasesOnServer(), QStringLiteral("50:1"));

    relay_->setDown(false);
    for (int i = 0; i < 150 && till->waitingSales() > 0; ++i)
        QTest::qWait(100);
    EXPECT_EQ(till->waitingSales(), 0u);
    EXPECT_EQ(purchasesOnServer(), QStringLiteral("50:1"));
    QTest::qWait(300);
    for (const ChangeElsewhere& change : till->takeChanges())
        EXPECT_FALSE(change.purchase) << "the sale came back as news";
}

TEST_F(TillBehindRelay, WaitingSalesAreSentInTheBackgroundAndASaleMadeMeanwhileWaitsItsTurn)
{
    const std::unique_ptr<ServerHome> till = startBehind();
    load(*till);
    relay_->setDown(true);
    database_.value(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                   "WHERE application_name = 'zaRelay' AND datname = current_database()"));
    QTRY_VERIFY_WITH_TIMEOUT(!till->reachable(), 10000);
    for (const float cena : {10.f, 20.f, 30.f}) {
        till->KosikOtvoreny();
        Nakup kosik = sale(QStringLiteral("A - C"), cena);
        ASSERT_TRUE(till->UlozNakup(kosik));
    }
    ASSERT_EQ(till->waitingSales(), 3u);

    // The line stalls once the first sale has gone: the rest wait in the background, and the
    // till's thread goes on turning its event loop with nothing waiting for an answer.
    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++turns; });
    tick.start(5);
    bool stalled = false;
    QObject::connect(till.get(), &DataHome::waitingSalesChanged, till.get(), [&] {
        if (!stalled && till->waitingSales() == 2) {
            stalled = true;
            relay_->stall(std::chrono::seconds(20));
        }
    });
    relay_->setDown(false);
    QTRY_VERIFY_WITH_TIMEOUT(stalled, 15000);
    const int turnsWhenStalled = turns;
    QTest::qWait(500);
    EXPECT_GT(turns, turnsWhenStalled);
    EXPECT_FALSE(till->busy());
    EXPECT_EQ(till->waitingSales(), 2u);

    // A sale confirmed now goes after the one under way; the stall ends while the till waits.
    QTimer::singleShot(300, [&] { relay_->resume(); });
    till->KosikOtvoreny();
    Nakup kosik = sale(QStringLiteral("A - C"), 40);
    const Result<std::unique_ptr<Nakup>> done = till->UlozNakup(kosik);
    ASSERT_TRUE(done) << done.error().toStdString();
    EXPECT_FALSE(relay_->stallRanOut());
    QTRY_COMPARE_WITH_TIMEOUT(till->waitingSales(), 0u, 15000);
    EXPECT_EQ(purchasesOnServer(), QStringLiteral("10:1 20:1 40:1 30:1"));
}

TEST_F(TillBehindRelay, AWaitingSaleTheServerHasIsCrossedOffByAFullLoad)
{
    {
        const std::unique_ptr<ServerHome> till = startBehind();
        load(*till);
        sellLosingTheAnswer(*till, 70);
    }
    // The copy is gone (as after a cleanup): the next start loads the shop from the server, which
    // holds the sale already.
    const QStringList state = copyFiles(QStringLiteral("stav"));
    ASSERT_EQ(state.size(), 1);
    ASSERT_TRUE(QFile::remove(state[0]));
    relay_->setDown(false);
    const std::unique_ptr<ServerHome> till = startBehind();
    const Seen seen = load(*till);
    EXPECT_FALSE(till->startedFromCopy());
    EXPECT_EQ(till->waitingSales(), 0u);
    EXPECT_EQ(seen.purchases.size(), 1u);
    EXPECT_EQ(purchasesOnServer(), QStringLiteral("70:1"));
}

TEST_F(TillCopy, ATillWhoseServerWantsAPasswordStartsFromItsCopyAndAsksForItThen)
{
    const QString bezHesla = database_.conninfo() + ServerDatabase::passwordRole();
    {
        const std::unique_ptr<ServerHome> till = start(true, bezHesla + QStringLiteral(" password=tajne"));
        load(*till);
        stored(*till, TestGoods{.interpret = QStringLiteral("A")}.build());
    }
    EXPECT_FALSE(ServerHome::tryConnect(bezHesla));

    // Whether it may start without the password is told by the copy, which the till takes: a
    // second program in the folder has none to start from and is asked at its start.
    {
        ServerHome druhy(bezHesla, folder_.path());
        ServerHome treti(bezHesla, folder_.path());
        EXPECT_TRUE(druhy.hasCopy());
        EXPECT_FALSE(treti.hasCopy());
    }
    const std::unique_ptr<ServerHome> till = start(true, bezHesla);
    QSignalSpy asked(till.get(), &DataHome::passwordNeeded);
    const Seen seen = load(*till);
    EXPECT_TRUE(till->startedFromCopy());
    EXPECT_EQ(seen.goods.size(), 1u);
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 10000);
    EXPECT_FALSE(till->reachable());
    // Asked once: the till does not go on knocking meanwhile.
    QTest::qWait(1500);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_FALSE(till->reachable());

    till->usePassword(QStringLiteral("tajne"));
    QTRY_VERIFY_WITH_TIMEOUT(till->reachable(), 10000);
    stored(*till, TestGoods{.interpret = QStringLiteral("B")}.build());
    EXPECT_EQ(onServer().goods.size(), 2u);
}

TEST_F(TillCopy, WithoutTheServerOrACopyATillDoesNotStart)
{
    ServerHome till(QStringLiteral("host=/nonexistent-folder dbname=nikde"), folder_.path());
    const Result<QString> opened = till.open();
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().startsWith(QStringLiteral("K databázovému serveru sa nepodarilo pripojiť")))
        << opened.error().toStdString();
}

TEST_F(TillCopy, AJournalGrownLongIsRenewedByAFullLoad)
{
    {
        const std::unique_ptr<ServerHome> till = start();
        load(*till);
        stored(*till, TestGoods{.interpret = QStringLiteral("A")}.build());
    }
    // Months of looks at the server: the journal outgrows the shop loaded in full.
    const QStringList journal = copyFiles(QStringLiteral("zmeny-"));
    ASSERT_EQ(journal.size(), 1);
    const std::vector<CopyEntry> steps = journalSteps(journal[0]);
    ASSERT_FALSE(steps.empty());
    QFile file(journal[0]);
    ASSERT_TRUE(file.open(QIODevice::Append));
    const QByteArray look = ServerCopy::encode(steps.back());
    ASSERT_TRUE(file.write(look.repeated(int((9 << 20) / look.size()))) > 0);
    file.close();

    const std::unique_ptr<ServerHome> till = start();
    const Seen seen = load(*till);
    EXPECT_FALSE(till->startedFromCopy());
    EXPECT_EQ(seen, onServer());
    // A new copy, with a journal of its own.
    const QStringList renewed = copyFiles(QStringLiteral("zmeny-"));
    ASSERT_EQ(renewed.size(), 1);
    EXPECT_NE(renewed[0], journal[0]);
    EXPECT_LT(QFileInfo(renewed[0]).size(), 1024);
}

TEST_F(TillCopy, ACleanupOnTheServerHasTheCopyLoadedAnew)
{
    {
        const std::unique_ptr<ServerHome> till = start();
        load(*till);
        const Hudba a = stored(*till, TestGoods{.interpret = QStringLiteral("A")}.build());
        stored(*till, TestGoods{.interpret = QStringLiteral("B")}.build());
        // Deleted at another till after this one last looked, and then cleaned up: no catch-up
        // can tell of it any more.
        const std::unique_ptr<ServerHome> other = start(false);
        load(*other);
        ASSERT_TRUE(other->ZmazTovar(a));
    }
    {
        const std::unique_ptr<ServerHome> admin = start(false);
        Hudba pracovny;
        ASSERT_TRUE(admin->Vycisti({}, pracovny));
    }
    const std::unique_ptr<ServerHome> till = start();
    QSignalSpy reload(till.get(), &DataHome::reloadNeeded);
    Seen stale = load(*till);
    EXPECT_TRUE(till->startedFromCopy());
    EXPECT_EQ(stale.goods.size(), 2u);
    ASSERT_EQ(reload.count(), 1);
    // Loaded anew, from the server.
    const Seen seen = load(*till);
    EXPECT_FALSE(till->startedFromCopy());
    EXPECT_EQ(seen.goods.size(), 1u);
    EXPECT_EQ(seen, onServer());
}

} // namespace
