#pragma once

#include "storage/DataHome.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Outbox;
class QSocketNotifier;
class QTimer;
class ServerCopy;
struct CopyEntry;
struct pg_conn;
struct pg_result;

// The data on a PostgreSQL server that several tills share, reached through libpq. Goods keep
// every version, as the goods file keeps its old records: a change adds a version and marks the
// one it was made from deleted, only while that one is still the live one. What other tills stored
// is found by the transactions that committed since this till last looked (their snapshots), when
// the server rings (NOTIFY) and every 30 seconds. A line that broke is mended in the background,
// without holding up the window, or at the next transaction if that comes first; what others
// stored meanwhile is looked for then.
//
// A sale is keyed by its basket (a UUID made when the basket opens), so however often a basket is
// stored, as after an answer lost with the line, it is one purchase on the server.
//
// The till is known on the server by the connection's application_name: the computer's name unless
// the connection string gives another.
//
// The key the window carries is the row of a goods version (or of a purchase).
//
// A till with a data folder keeps a copy of the shop there (ServerCopy): it starts from it and
// catches up in the background, and it starts from it when the server cannot be reached. While
// the server is away, a confirmed sale waits in an outbox file of the copy, on the disk before
// the window is told it is stored, and is sent when the line is back, once (its basket's key);
// goods cannot be changed meanwhile.
class ServerHome final : public DataHome, public GoodsStore, public PurchaseStore {
    Q_OBJECT

public:
    // `conninfo`: a libpq connection string; libpq's PG* variables and password file apply.
    // `dataFolder`: where the copy of the shop and the sales waiting for the server are kept; none
    // without one.
    explicit ServerHome(const QString& conninfo, const QString& dataFolder = QString());
    ~ServerHome() override;

    QString home() const override;
    bool shared() const override { return true; }
    QString folder() const override;
    QString location(Databaza databaza) const override;
    QString name(Databaza databaza) const override;

    // Connects, creates the tables on an empty database and listens for the other tills.
    Result<QString> open() override;
    void close() override;

    // A connection of its own (the caller finishes it), made as a till's is, to a server whose
    // tables are ready: made on an empty database, brought up to this version's otherwise.
    static Result<pg_conn*> connectPrepared(const QString& conninfo);
    // Whether a till can connect with `conninfo`; when it cannot, whether a password would help.
    static Result<> tryConnect(const QString& conninfo, bool* needsPassword = nullptr);

    std::unique_ptr<DataLoad> load() override;
    Result<> finishLoad(Loaded<GoodsBlock>&) override { return {}; }
    Result<> finishLoad(Loaded<PurchaseBlock>&) override { return {}; }
    // The server keeps its tables whole: nothing is ever found damaged.
    QString repairQuestion(Databaza) const override { return {}; }
    Result<> repair(Databaza, const Progress& = {}) override { return {}; }

    GoodsStore& goods() override { return *this; }
    PurchaseStore& purchases() override { return *this; }

    Result<std::unique_ptr<BackupSource>> backupSource(const Oddelenie::ZoznamTovarov& tovary) override;
    QString dailyFolder() const override { return {}; }
    Result<std::unique_ptr<Restoration>> restoration() override;

    std::vector<ChangeElsewhere> takeChanges() override;

    // GoodsStore
    Result<std::unique_ptr<Hudba>> UlozNovyTovar(Hudba& pracovny) override;
    Result<std::unique_ptr<Hudba>> UlozZmenenyTovar(Hudba& pracovny) override;
    Result<> ZmazTovar(const Hudba& tovar) override;
    std::optional<TovarInyPredajca> KtoZmenilTovar(const Hudba& tovar) override;
    Result<> Vycisti(const Oddelenie::ZoznamTovarov& tovary, Hudba& pracovny,
                     const Progress& priebeh = {}) override;

    // PurchaseStore
    void KosikOtvoreny() override;
    Result<std::unique_ptr<Nakup>> UlozNakup(Nakup& kosik) override;
    Result<> NazovPolozkySaZmesti(const QString& nazov) const override;

    // Begins looking for what other tills stored, as the bell and the timer do: the statements go
    // at once, their answers are taken as the socket brings them, and nothing waits for them.
    void startCatchUp();
    // Looks for what other tills stored now and waits for the answer; a line that is down is
    // mended first.
    void catchUp();
    // A till making its first line in the background counts as reachable: it will be, mostly.
    bool reachable() const override { return !lineDown_; }
    std::size_t waitingSales() const override;
    bool busy() const override { return syncDepth_ > 0; }
    // A till that started from its copy without asking for a password is given one: the line is
    // made anew with it.
    void usePassword(const QString& password) override;
    // Whether this run started from the copy kept in the data folder.
    bool startedFromCopy() const { return startedFromCopy_; }
    // Whether the till has a copy of the shop to start from; the copy is taken for this run, so no
    // other program on this computer starts from it meanwhile.
    bool hasCopy();

    // What a load tells the till besides the data: the snapshot it was read in, and the row of
    // the live version of each item (item id → row), made on the load's thread.
    struct LoadedKeys {
        QByteArray snapshot;
        QHash<std::int64_t, std::uint32_t> held;
        // Whether the purchase of the open basket was stored before.
        bool basketLoaded = false;
        // The waiting sales the server had in the snapshot loaded (their baskets).
        std::vector<QByteArray> storedBefore;
        // The shop's generation: a restore or a cleanup on the server makes a new one.
        std::int64_t generation = 0;
        // Read from the copy: what came after its full load, to be taken in order; where its
        // journal goes on. Read from the server: the journal of the copy just written.
        bool fromCopy = false;
        std::vector<CopyEntry> journal;
        QString journalName;
        std::int64_t journalLength = 0;
    };

private:
    struct Answer;
    class Busy;
    struct Statement {
        const char* sql;
        std::vector<QByteArray> params;
    };
    struct InOrder;
    // A statement and its answer, which the window's thread waits for with its event loop turning.
    Result<Answer> exec(const char* sql, const std::vector<QByteArray>& params = {});
    // Sends a statement; `then` hears its answer when the socket brings it (drive()), or at once
    // when it cannot be sent.
    void send(const Statement& statement, std::function<void(Result<Answer>)> then);
    // Statements sent one after another, each when the one before is answered: `done` hears all
    // their answers, or the first failure.
    void sendInOrder(std::vector<Statement> statements,
                     std::function<void(Result<std::vector<Answer>>)> done);
    void sendNext(const std::shared_ptr<InOrder>& order);
    // Reads what the socket brought: the answer under way, the bells.
    void drive();
    // Reads what the socket brings until `done` holds, or the line is closed.
    void awaitUntil(const std::function<bool()>& done);
    // Waits until nothing is under way on the line.
    void settle();
    // Waits a while for the line's socket; the event loop turns meanwhile. Gives whether it is ready.
    bool awaitSocket(bool forWrite);
    // Finishes a line begun or reset without blocking, each step when the socket is ready for it.
    bool finishLine(bool reset);
    // What is due once no operation waits for the server any more.
    void idleAgain();
    // The answer under way will not come: whoever waits for it hears that the line is gone.
    void abandon();
    // Tells the window of what others stored, once it waits for nothing.
    void tellChanges();
    void caughtUp(Result<std::vector<Answer>> answers);
    Result<> command(const char* sql, const std::vector<QByteArray>& params = {});
    // Runs `work` in one transaction; it is rolled back when `work` fails.
    Result<> transaction(const std::function<Result<>()>& work, const char* begin = "BEGIN");
    Result<> connectOnly();
    Result<> createSchema();
    // Brings tables of version `from` up to this program's.
    Result<> migrate(int from);
    // Listens for the other tills on the connection, with a watcher of its socket.
    Result<> listen();
    void startTimer();
    // Whether this start is made from the copy.
    bool copyServesStart() const;
    // Begins the first line of a till that started from its copy; it is finished in the background.
    void beginLine();
    // Whether nothing can be asked of the server now: the line is down, or still being made.
    bool offline() const { return lineDown_ || starting_; }
    // A new line in place of a broken one, made now.
    Result<> reconnect();
    // The line broke: it is mended in the background, tried again and again until it holds.
    void lineLost();
    // A line refused for want of a password: not tried again until one is given.
    bool refusedForPassword();
    void lineBack();
    void startMending();
    void watchMending(bool forReading);
    void stepMending();
    void mendLater();
    void stopMending();
    void dropBell();
    void onBell();
    // Bells read off the socket with an answer: a catch-up is due.
    void takeBells();
    // A new item (`replacing` false) or a new version of the live one the working item was made from.
    Result<std::unique_ptr<Hudba>> storeVersion(Hudba& pracovny, bool replacing);
    // A sale stored under `basket`; `before` when the server had it already, and then the sale as
    // it was stored.
    struct SaleStored {
        std::unique_ptr<Nakup> nakup;
        bool before = false;
    };
    Result<SaleStored> storeSale(const QByteArray& basket, const Nakup& kosik);
    // The sale of the open basket kept in the outbox until the server is back.
    Result<std::unique_ptr<Nakup>> keepForLater(const Nakup& kosik);
    // The statements of a sale within a transaction begun: `done` hears it, stored now or before.
    void sendSaleStatements(const QByteArray& basket, const Nakup& kosik,
                            std::function<void(Result<SaleStored>)> done);
    // Stores a sale in the background, statement by statement, in a transaction of its own: `done`
    // hears it, stored now or before, once committed.
    void sendSale(const QByteArray& basket, const Nakup& kosik, std::function<void(Result<SaleStored>)> done);
    static std::unique_ptr<Nakup> saleFrom(const Answer& bought);
    // A sale this till stored: no news when a catch-up finds it, and in the copy from now on.
    void rememberSale(const QByteArray& basket, Nakup& nakup);
    // Sends the first sale that waits in the outbox in the background; the next follows it.
    void sendWaiting();
    // A load was taken: the copy's journal is taken in as changes, the copy goes on from there.
    void adopt(LoadedKeys&& keys);
    void loadTaken();
    // The sales waiting in the outbox, given to the window with what was loaded.
    void giveWaiting(const std::vector<CopyEntry>& journal);
    // What the copy must hold from now on.
    void remember(std::vector<CopyEntry> entries);
    void rememberGoods(std::int64_t id, const Hudba* tovar);

    QString conninfo_;
    pg_conn* conn_ = nullptr;
    // Whether the tables were found ready on this server in this run.
    bool prepared_ = false;
    std::unique_ptr<ServerCopy> copy_;
    // The sales confirmed while the server was away, beside the copy.
    std::unique_ptr<Outbox> outbox_;
    bool loadedOnce_ = false;
    // The copy's load, begun while the line to the server is made.
    std::unique_ptr<DataLoad> early_;
    bool startedFromCopy_ = false;
    // A waiting sale is being sent.
    bool sending_ = false;
    // The first line of a till that started from its copy is being made.
    bool starting_ = false;
    // A load is under way and not yet taken.
    bool loading_ = false;
    // The first line is to be begun once the copy's load is taken.
    bool lineDue_ = false;
    // The watcher of the connection's socket (a child of this home).
    QSocketNotifier* bell_ = nullptr;
    std::unique_ptr<QTimer> timer_;
    // Mending a broken line: the socket watched while libpq makes the new line, the attempt's
    // limit, and the pause before the next attempt (growing while the server stays away).
    bool lineDown_ = false;
    // The server wants a password this till was not given; the user has been asked.
    bool passwordAsked_ = false;
    std::unique_ptr<QSocketNotifier> mending_;
    std::unique_ptr<QTimer> mendingLimit_;
    std::unique_ptr<QTimer> mendAgain_;
    int mendPauseMs_ = 0;
    // The snapshot of the server as this till last saw it.
    QByteArray seen_;
    // The version of each goods item this till holds (item id → version row).
    QHash<std::int64_t, std::uint32_t> held_;
    // Purchases this till stored itself: heard of again, they are no news.
    QSet<std::uint32_t> ownPurchases_;
    std::vector<ChangeElsewhere> changes_;
    bool catchUpDue_ = false;
    // The answer awaited now, and the catch-up under way (in the background, statement by statement).
    std::function<void(Result<Answer>)> inFlight_;
    std::shared_ptr<pg_result> answered_;
    bool catchingUp_ = false;
    // Counts the loads and closes, so that a catch-up begun before one is not taken after it.
    std::uint64_t era_ = 0;
    // Operations that wait for the server now (nested), and whether the window was told of it.
    int syncDepth_ = 0;
    std::unique_ptr<QTimer> waitShown_;
    bool waitTold_ = false;
    // Since the window's event loop last turned during such an operation.
    QElapsedTimer sinceTurn_;
    // Due once nothing waits: telling the window of changes, or of a restore elsewhere; sending.
    bool changesDue_ = false;
    bool reloadTellDue_ = false;
    bool sendDue_ = false;
    // The generation of the shop this till holds, and whether the server has a newer one that the
    // till must load anew.
    std::int64_t generation_ = 0;
    bool reloadDue_ = false;
    // The key of the basket open now, and whether its purchase was given to the window already
    // (stored, loaded or heard of).
    QByteArray basket_;
    bool basketGiven_ = false;
};
