#include "ServerHome.h"

#include "model/Oddelenie.h"
#include "platform/DateTime.h"
#include "platform/ReadFile.h"
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"
#include "storage/Outbox.h"
#include "storage/ServerChoice.h"
#include "storage/ServerCopy.h"
#include "storage/ServerTransfer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <iterator>
#include <map>

namespace {

// The tables are made as version 1 and brought up step by step, so that a database prepared by an
// earlier version is migrated the same way.
constexpr int SchemaVersion = 6;
constexpr auto CatchUpEvery = std::chrono::seconds(30);
// A broken line is tried again soon, then less often while the server stays away.
constexpr int FirstMendPauseMs = 250;
constexpr int LongestMendPauseMs = 5000;
// libpq's connect_timeout does not hold for a line made in the background: this does.
constexpr auto MendingLimit = std::chrono::seconds(10);
// An operation that waits longer than this for the server is shown as waiting.
constexpr auto ShowWaitingAfter = std::chrono::milliseconds(100);
// A wait for the socket is looked at again after this, whatever else happened meanwhile.
constexpr int WaitSliceMs = 250;
// The window's thread waits for the server without turning its event loop at most this long.
constexpr qint64 BlockAtMostMs = 50;

// The tables of one shop. A goods item is an id with versions; the live one is the single version
// not marked deleted. Who stored or deleted a version, and in which transaction, is kept with it.
const char* const Schema = R"sql(
CREATE TABLE oddelenie_schema (version integer NOT NULL);
CREATE TABLE goods_versions (
    row_id bigserial PRIMARY KEY,
    id bigint NOT NULL,
    version integer NOT NULL,
    deleted boolean NOT NULL DEFAULT false,
    name text NOT NULL,
    artist text NOT NULL,
    album text NOT NULL,
    carrier smallint NOT NULL,
    genre smallint NOT NULL,
    vat real NOT NULL,
    purchase_price real NOT NULL,
    selling_price real NOT NULL,
    unit_price real NOT NULL,
    stock real NOT NULL,
    warranty_days integer NOT NULL,
    made double precision NOT NULL,
    unit text NOT NULL,
    created_by text NOT NULL DEFAULT current_user,
    created_at timestamptz NOT NULL DEFAULT now(),
    created_xid xid8 NOT NULL DEFAULT pg_current_xact_id(),
    deleted_by text,
    deleted_at timestamptz,
    deleted_xid xid8,
    UNIQUE (id, version)
);
CREATE UNIQUE INDEX goods_live ON goods_versions (id) WHERE NOT deleted;
CREATE SEQUENCE goods_ids OWNED BY goods_versions.id;
CREATE TABLE purchases (
    row_id bigserial PRIMARY KEY,
    basket uuid NOT NULL UNIQUE,
    made double precision NOT NULL,
    total real NOT NULL,
    created_by text NOT NULL DEFAULT current_user,
    created_xid xid8 NOT NULL DEFAULT pg_current_xact_id()
);
CREATE TABLE purchase_lines (
    purchase bigint NOT NULL REFERENCES purchases,
    line integer NOT NULL,
    name text NOT NULL,
    quantity real NOT NULL,
    price real NOT NULL,
    PRIMARY KEY (purchase, line)
);
)sql";

// What brings the tables from version N to N + 1, at index N - 1.
const char* const Migrations[] = {
    // 2: a deleted record of a moved goods file whose fields cannot give its bytes back keeps them.
    "ALTER TABLE goods_versions ADD COLUMN file_record bytea",
    // 3: two roles, granted to the shop's users: a till adds goods versions, marks them deleted and
    // adds purchases, and never changes or deletes a purchase; an administrator also cleans up the
    // old versions and moves or restores a whole shop. Roles belong to the whole server, so another
    // shop's database may have made them already.
    R"sql(
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'oddelenie_pokladna') THEN
        CREATE ROLE oddelenie_pokladna NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'oddelenie_spravca') THEN
        CREATE ROLE oddelenie_spravca NOLOGIN IN ROLE oddelenie_pokladna;
    END IF;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
    NULL;
END
$$;
GRANT SELECT ON oddelenie_schema TO oddelenie_pokladna;
GRANT SELECT, INSERT ON goods_versions, purchases, purchase_lines TO oddelenie_pokladna;
GRANT UPDATE (deleted, deleted_by, deleted_at, deleted_xid) ON goods_versions TO oddelenie_pokladna;
GRANT USAGE ON SEQUENCE goods_ids, goods_versions_row_id_seq, purchases_row_id_seq TO oddelenie_pokladna;
GRANT UPDATE, DELETE, TRUNCATE ON goods_versions, purchases, purchase_lines TO oddelenie_spravca;
GRANT UPDATE ON SEQUENCE goods_ids, goods_versions_row_id_seq, purchases_row_id_seq TO oddelenie_spravca;
)sql",
    // 4: a catch-up reads what committed since a snapshot: by transaction, not the whole tables.
    R"sql(
CREATE INDEX goods_created ON goods_versions (created_xid);
CREATE INDEX goods_deleted ON goods_versions (deleted_xid) WHERE deleted_xid IS NOT NULL;
CREATE INDEX purchases_created ON purchases (created_xid);
)sql",
    // 5: the till that stored or deleted a version, by the name its connection gives
    // (application_name). Versions stored before are of a till not known.
    R"sql(
ALTER TABLE goods_versions ADD COLUMN created_till text, ADD COLUMN deleted_till text;
ALTER TABLE goods_versions ALTER COLUMN created_till SET DEFAULT current_setting('application_name');
GRANT UPDATE (deleted_till) ON goods_versions TO oddelenie_pokladna;
)sql",
    // 6: the shop's generation, which a restore moves on: what a till holds of an earlier one no
    // catch-up can bring up to date, so it loads the shop anew.
    R"sql(
CREATE TABLE oddelenie_generation (generation bigint NOT NULL);
INSERT INTO oddelenie_generation VALUES (1);
GRANT SELECT ON oddelenie_generation TO oddelenie_pokladna;
GRANT UPDATE ON oddelenie_generation TO oddelenie_spravca;
DO $$
BEGIN
    -- A restore keeps what the server held in a schema of its own.
    EXECUTE format('GRANT CREATE ON DATABASE %I TO oddelenie_spravca', current_database());
END
$$;
)sql",
};
static_assert(std::size(Migrations) == SchemaVersion - 1);

// The columns of a goods version in the order fromRow reads them.
#define GOODS_COLUMNS                                                                                        \
    "row_id, id, name, artist, album, carrier, genre, vat, purchase_price, selling_price, unit_price, "      \
    "stock, "                                                                                                \
    "warranty_days, made, unit"

QByteArray number(float v)
{
    // Nine digits give every float back bit for bit.
    return QByteArray::number(double(v), 'g', 9);
}

QByteArray number(double v)
{
    return QByteArray::number(v, 'g', 17);
}

QString serverReason(const pg_conn* conn)
{
    QString text = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return text.isEmpty() ? QStringLiteral("server neodpovedá") : text;
}

// Goods are changed only where every till sees the change at once: on the server.
Failure offlineRefusal()
{
    return Failure{
        QStringLiteral("bez spojenia so serverom sa tovar nedá pridať, zmeniť ani zmazať; skúste to znova, "
                       "keď sa spojenie obnoví")};
}

Failure changedMeanwhile()
{
    return Failure{QStringLiteral("Tovar medzitým zmenil alebo zmazal iný predajca.")};
}

// The till's name on the server unless the connection string gives one: the computer's.
QByteArray tillName()
{
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QByteArrayLiteral("oddelenie-hudba") : host.toUtf8();
}

// A moment the server gives as seconds since the epoch, as a date-time value of the local clock.
double localDateTime(double epochSeconds)
{
    return platform::toDateTimeValue(
        QDateTime::fromMSecsSinceEpoch(qint64(std::llround(epochSeconds * 1000))));
}

bool onWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Waits at most `ms` for a socket to be ready. Any thread but the window's just waits. So does the
// window's for a moment (most answers come within a few milliseconds, and nothing else should run
// in the middle of an operation); after that it turns its event loop while it waits, so that the
// window keeps painting and timers and other sockets are served. The user's input waits its turn,
// for it could start another operation in the middle of this one. `sinceTurn` counts from the last
// turn of the event loop.
bool awaitReady(int socket, bool forWrite, int ms, QElapsedTimer& sinceTurn)
{
    if (socket < 0)
        return true;
    pollfd watched{socket, short(forWrite ? POLLOUT : POLLIN), 0};
    if (!onWindowThread())
        return ::poll(&watched, 1, ms) != 0;
    if (!sinceTurn.isValid())
        sinceTurn.start();
    const int blockMs = int(std::clamp<qint64>(BlockAtMostMs - sinceTurn.elapsed(), 0, ms));
    if (::poll(&watched, 1, blockMs) != 0)
        return true;
    QSocketNotifier notifier(socket, forWrite ? QSocketNotifier::Write : QSocketNotifier::Read);
    bool ready = false;
    QObject::connect(&notifier, &QSocketNotifier::activated, &notifier, [&] {
        ready = true;
        notifier.setEnabled(false);
    });
    const int turnMs = std::max(ms - blockMs, 1);
    QDeadlineTimer deadline(turnMs);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(turnMs);
    while (!ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    sinceTurn.start();
    return ready;
}

// Finishes a line begun (or reset) without blocking: each step of libpq's when the socket is ready
// for it, within the limit a line is given.
bool finishConnecting(pg_conn* conn, bool reset, QElapsedTimer& sinceTurn)
{
    if (!conn || PQstatus(conn) == CONNECTION_BAD)
        return false;
    const QDeadlineTimer deadline(MendingLimit);
    PostgresPollingStatusType step = PGRES_POLLING_WRITING;
    while (step != PGRES_POLLING_OK) {
        if (step == PGRES_POLLING_FAILED)
            return false;
        const int waitMs = int(std::min<qint64>(deadline.remainingTime(), WaitSliceMs));
        if (deadline.hasExpired())
            return false;
        if (!awaitReady(PQsocket(conn), step == PGRES_POLLING_WRITING, waitMs, sinceTurn))
            continue;
        step = reset ? PQresetPoll(conn) : PQconnectPoll(conn);
    }
    return true;
}

// Whether a purchase stored is the basket as it is now.
bool sameSale(const Nakup& a, const Nakup& b)
{
    const auto pa = a.Polozky();
    const auto pb = b.Polozky();
    return a.DajDatumNakupu() == b.DajDatumNakupu() && a.DajCenuCelkom() == b.DajCenuCelkom() &&
           std::equal(pa.begin(), pa.end(), pb.begin(), pb.end(),
                      [](const PolozkaNakupu& x, const PolozkaNakupu& y) {
                          return x.DajNazovTovaru() == y.DajNazovTovaru() && x.Mnozstvo == y.Mnozstvo &&
                                 x.Cena == y.Cena;
                      });
}

} // namespace

// One answer of the server, released with it.
struct ServerHome::Answer {
    std::shared_ptr<pg_result> result;

    int rows() const { return PQntuples(result.get()); }
    bool null(int row, int column) const { return PQgetisnull(result.get(), row, column); }
    QString text(int row, int column) const
    {
        return QString::fromUtf8(PQgetvalue(result.get(), row, column));
    }
    QByteArray bytes(int row, int column) const
    {
        return QByteArray(PQgetvalue(result.get(), row, column), PQgetlength(result.get(), row, column));
    }
    std::int64_t integer(int row, int column) const { return bytes(row, column).toLongLong(); }
    float real(int row, int column) const { return bytes(row, column).toFloat(); }
    double dbl(int row, int column) const { return bytes(row, column).toDouble(); }
    bool boolean(int row, int column) const { return bytes(row, column) == "t"; }
};

namespace {

std::unique_ptr<Hudba> fromRow(const auto& answer, int row, int first = 0)
{
    auto tovar = std::make_unique<Hudba>();
    tovar->PoziciaZaznamu = std::uint32_t(answer.integer(row, first));
    tovar->NastavNazov(answer.text(row, first + 2));
    tovar->NastavInterpreta(answer.text(row, first + 3));
    tovar->NastavAlbum(answer.text(row, first + 4));
    tovar->NastavNosic(std::int8_t(answer.integer(row, first + 5)));
    tovar->NastavZaner(std::int8_t(answer.integer(row, first + 6)));
    tovar->NastavDPH(answer.real(row, first + 7));
    tovar->NastavNakupnuCenu(answer.real(row, first + 8));
    tovar->NastavPredajnuCenu(answer.real(row, first + 9));
    tovar->NastavJednotkovuCenu(answer.real(row, first + 10));
    tovar->NastavStavNaSklade(answer.real(row, first + 11));
    tovar->NastavZarucnuDobu(AkoDni, std::int32_t(answer.integer(row, first + 12)));
    tovar->NastavDatumVyroby(answer.dbl(row, first + 13));
    tovar->NastavMernuJednotku(answer.text(row, first + 14));
    return tovar;
}

// The fields of a goods version as parameters $2 … $15 (after the id).
std::vector<QByteArray> fields(const Hudba& tovar)
{
    std::int32_t dni = -1;
    tovar.DajZarucnuDobu(AkoDni, &dni);
    return {tovar.DajNazov().toUtf8(),
            tovar.DajInterpreta().toUtf8(),
            tovar.DajAlbum().toUtf8(),
            QByteArray::number(tovar.DajNosic()),
            QByteArray::number(tovar.DajZaner()),
            number(tovar.DajDPH()),
            number(tovar.DajNakupnuCenu()),
            number(tovar.DajPredajnuCenu()),
            number(tovar.DajJednotkovuCenu()),
            number(tovar.DajStavNaSklade()),
            QByteArray::number(dni),
            number(tovar.DajDatumVyroby()),
            tovar.DajMernuJednotku().toUtf8()};
}

// Both databases read from the server on a thread of its own, with a connection of its own, in one
// snapshot: the rows come in binary (exact bits) and become the bytes the files would hold, which
// the files' own readers then load; each item keeps its row on the server as its key.
class ServerLoad final : public DataLoad {
public:
    using Adopt = std::function<void(ServerHome::LoadedKeys&&)>;

    // `copy`: the till's copy of the shop, read first when `fromCopy`, and written anew from the
    // server otherwise; `online`: whether the server may be asked when the copy cannot serve.
    // `waiting`: the baskets of the sales that wait in the outbox.
    ServerLoad(QString conninfo, QByteArray basket, std::vector<QByteArray> waiting, const ServerCopy* copy,
               bool fromCopy, bool online, Adopt adopt, std::function<void()> taken)
        : basket_(std::move(basket)), waiting_(std::move(waiting)), copy_(copy), fromCopy_(fromCopy),
          online_(online), adopt_(std::move(adopt)), taken_(std::move(taken))
    {
        if (fromCopy_)
            total_ = copy_->size();
        done_ = std::async(std::launch::async, [this, conninfo = std::move(conninfo)] { run(conninfo); });
    }
    ~ServerLoad() override
    {
        if (done_.valid())
            done_.wait();
    }

    std::uint64_t total() const override { return std::max<std::uint64_t>(total_.load(), 1); }
    std::uint64_t read() const override { return std::uint64_t(read_.load()); }

    Result<Loaded<GoodsBlock>> takeGoods(const std::function<void()>& waiting) override
    {
        wait(waiting);
        if (!error_.isEmpty())
            return Failure{error_};
        // The till knows the rows of what it shows from the moment it takes them.
        if (adopt_)
            adopt_(std::move(keys_));
        return std::move(goods_);
    }
    Result<Loaded<PurchaseBlock>> takePurchases(const std::function<void()>& waiting) override
    {
        wait(waiting);
        if (!error_.isEmpty())
            return Failure{error_};
        if (taken_)
            taken_();
        return std::move(purchases_);
    }

private:
    void wait(const std::function<void()>& waiting)
    {
        if (!done_.valid())
            return;
        if (waiting) {
            waiting();
            while (done_.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
                waiting();
        }
        done_.get();
    }

    void run(const QString& conninfo)
    {
        if (fromCopy_) {
            Result<CopyContent> copied = copy_->read(&read_);
            if (copied) {
                goods_ = std::move(copied->goods);
                purchases_ = std::move(copied->purchases);
                keys_.snapshot = std::move(copied->snapshot);
                keys_.generation = copied->generation;
                keys_.held = std::move(copied->held);
                keys_.fromCopy = true;
                keys_.journal = std::move(copied->journal);
                keys_.journalName = std::move(copied->journalName);
                keys_.journalLength = copied->journalLength;
                return;
            }
            read_ = 0;
            if (!online_) {
                error_ =
                    QStringLiteral("Databázy sa nepodarilo načítať: server neodpovedá a z kópie databáz v "
                                   "priečinku programu sa čítať nedá (%1).")
                        .arg(copied.error());
                return;
            }
        }
        Result<> read = readAll(conninfo);
        if (!read)
            error_ = QStringLiteral("Databázy sa zo servera nepodarilo načítať: %1").arg(read.error());
    }

    Result<> readAll(const QString& conninfo)
    {
        Result<pg_conn*> made = ServerHome::connectPrepared(conninfo);
        if (!made)
            return Failure{made.error()};
        const std::unique_ptr<pg_conn, decltype(&PQfinish)> conn(*made, &PQfinish);
        const auto run = [&](const char* sql, ExecStatusType expected) -> Result<QByteArray> {
            const std::unique_ptr<pg_result, decltype(&PQclear)> result(PQexec(conn.get(), sql), &PQclear);
            if (PQresultStatus(result.get()) != expected)
                return Failure{serverReason(conn.get())};
            return expected == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(result.get(), 0, 0)) : QByteArray();
        };
        if (Result<QByteArray> begun =
                run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", PGRES_COMMAND_OK);
            !begun)
            return Failure{begun.error()};
        Result<QByteArray> snapshot = run("SELECT pg_current_snapshot()::text", PGRES_TUPLES_OK);
        if (!snapshot)
            return Failure{snapshot.error()};
        keys_.snapshot = *snapshot;
        Result<QByteArray> generation = run("SELECT generation FROM oddelenie_generation", PGRES_TUPLES_OK);
        if (!generation)
            return Failure{generation.error()};
        keys_.generation = generation->toLongLong();
        if (!basket_.isEmpty()) {
            const char* values[] = {basket_.constData()};
            const std::unique_ptr<pg_result, decltype(&PQclear)> mine(
                PQexecParams(conn.get(), "SELECT 1 FROM purchases WHERE basket = $1", 1, nullptr, values,
                             nullptr, nullptr, 0),
                &PQclear);
            if (PQresultStatus(mine.get()) != PGRES_TUPLES_OK)
                return Failure{serverReason(conn.get())};
            keys_.basketLoaded = PQntuples(mine.get()) > 0;
        }
        if (!waiting_.empty()) {
            // Waiting sales the server has already (their answer was lost with the line): in the
            // shop loaded now, and to be crossed off.
            const QByteArray list = '{' + QByteArrayList(waiting_.begin(), waiting_.end()).join(',') + '}';
            const char* values[] = {list.constData()};
            const std::unique_ptr<pg_result, decltype(&PQclear)> there(
                PQexecParams(conn.get(), "SELECT basket::text FROM purchases WHERE basket = ANY($1::uuid[])",
                             1, nullptr, values, nullptr, nullptr, 0),
                &PQclear);
            if (PQresultStatus(there.get()) != PGRES_TUPLES_OK)
                return Failure{serverReason(conn.get())};
            for (int r = 0; r < PQntuples(there.get()); ++r)
                keys_.storedBefore.emplace_back(PQgetvalue(there.get(), r, 0));
        }
        transfer::LiveShop shop;
        if (Result<> live = transfer::readLive(conn.get(), shop,
                                               [this](std::uint64_t done, std::uint64_t total) {
                                                   total_ = total;
                                                   read_ = std::int64_t(done);
                                               });
            !live)
            return live;
        (void)run("COMMIT", PGRES_COMMAND_OK);

        // A last item that is not complete is no torn append here: the mark behind it says so.
        FormatTovaru::PripojZmazany(shop.goods);
        // The copy is written while the records are read: the goods on a thread of their own, with
        // their ordering keys made, as the files load.
        std::future<Result<QString>> copied;
        if (copy_)
            copied = std::async(std::launch::async,
                                [&] { return copy_->replace(keys_.snapshot, keys_.generation, shop); });
        std::future<Result<Loaded<GoodsBlock>>> parsed = std::async(std::launch::async, [&] {
            Result<Loaded<GoodsBlock>> loaded = FormatTovaru::Rozober(shop.goods);
            if (loaded)
                Oddelenie::PripravKluce(loaded->records);
            return loaded;
        });
        Result<Loaded<PurchaseBlock>> purchases = FormatNakupov::Rozober(shop.purchases);
        // The till's index of the items by their ids, while the goods are still being read.
        keys_.held.reserve(qsizetype(shop.goodsRows.size()));
        for (std::size_t i = 0; i < shop.goodsRows.size(); ++i)
            keys_.held.insert(shop.goodsIds[i], std::uint32_t(shop.goodsRows[i]));
        Result<Loaded<GoodsBlock>> goods = parsed.get();
        if (copied.valid()) {
            // A copy that could not be written is not started from; the shop is on the server.
            Result<QString> journal = copied.get();
            if (journal)
                keys_.journalName = *journal;
        }
        if (!goods || goods->damage || goods->records.Zoznam.size() != shop.goodsRows.size() || !purchases ||
            purchases->damage || purchases->records.Zoznam.size() != shop.purchaseRows.size())
            return Failure{
                QStringLiteral("údaje na serveri sa nedajú načítať tak, ako by ich držali súbory")};
        for (std::size_t i = 0; i < shop.goodsRows.size(); ++i)
            goods->records.Zoznam[i]->PoziciaZaznamu = std::uint32_t(shop.goodsRows[i]);
        for (std::size_t i = 0; i < shop.purchaseRows.size(); ++i)
            purchases->records.Zoznam[i]->PoziciaZaznamu = std::uint32_t(shop.purchaseRows[i]);
        goods_ = std::move(*goods);
        purchases_ = std::move(*purchases);
        return {};
    }

    QByteArray basket_;
    std::vector<QByteArray> waiting_;
    const ServerCopy* copy_ = nullptr;
    bool fromCopy_ = false;
    bool online_ = true;
    Adopt adopt_;
    std::function<void()> taken_;
    std::atomic<std::uint64_t> total_{0};
    std::atomic<std::int64_t> read_{0};
    QString error_;
    ServerHome::LoadedKeys keys_;
    Loaded<GoodsBlock> goods_;
    Loaded<PurchaseBlock> purchases_;
    // Last: the thread ends before what it fills.
    std::future<void> done_;
};

} // namespace

ServerHome::ServerHome(const QString& conninfo, const QString& dataFolder)
    : conninfo_(conninfo), mendingLimit_(std::make_unique<QTimer>()), mendAgain_(std::make_unique<QTimer>())
{
    if (!dataFolder.isEmpty())
        copy_ = std::make_unique<ServerCopy>(dataFolder, conninfo);
    mendingLimit_->setSingleShot(true);
    mendAgain_->setSingleShot(true);
    connect(mendingLimit_.get(), &QTimer::timeout, this, [this] {
        // The server did not finish the new line in time: the attempt is given up.
        stopMending();
        if (starting_) {
            starting_ = false;
            lineLost();
            return;
        }
        mendLater();
    });
    connect(mendAgain_.get(), &QTimer::timeout, this, &ServerHome::startMending);
}

ServerHome::~ServerHome()
{
    close();
}

QString ServerHome::home() const
{
    // Told also before the first line holds, or while none does.
    const bool line = conn_ && PQstatus(conn_) == CONNECTION_OK;
    const QString host = line ? QString::fromUtf8(PQhost(conn_)) : ServerChoice::valueOf(conninfo_, "host");
    QString database = line ? QString::fromUtf8(PQdb(conn_)) : ServerChoice::valueOf(conninfo_, "dbname");
    if (database.isEmpty())
        database = ServerChoice::valueOf(conninfo_, "user");
    if (host.isEmpty() && database.isEmpty())
        return QStringLiteral("Databázový server");
    return QStringLiteral("Server %1, databáza %2").arg(host, database);
}

QString ServerHome::folder() const
{
    return QStringLiteral(".");
}

QString ServerHome::location(Databaza databaza) const
{
    return QStringLiteral("%1 (%2)").arg(name(databaza), home());
}

QString ServerHome::name(Databaza databaza) const
{
    return databaza == Databaza::Tovar ? QStringLiteral("tovar") : QStringLiteral("nákupy");
}

// An operation the window waits for: the window is told after a moment, and what fell due
// meanwhile is done once it is over.
class ServerHome::Busy {
public:
    explicit Busy(ServerHome& home) : home_(home)
    {
        if (home_.syncDepth_++ > 0 || !onWindowThread())
            return;
        home_.sinceTurn_.start();
        if (!home_.waitShown_) {
            home_.waitShown_ = std::make_unique<QTimer>();
            home_.waitShown_->setSingleShot(true);
            QObject::connect(home_.waitShown_.get(), &QTimer::timeout, &home_, [home = &home_] {
                if (home->syncDepth_ > 0 && !home->waitTold_) {
                    home->waitTold_ = true;
                    emit home->answerAwaited(true);
                }
            });
        }
        home_.waitShown_->start(ShowWaitingAfter);
    }
    ~Busy()
    {
        if (--home_.syncDepth_ > 0)
            return;
        if (home_.waitShown_)
            home_.waitShown_->stop();
        if (std::exchange(home_.waitTold_, false))
            emit home_.answerAwaited(false);
        home_.idleAgain();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    ServerHome& home_;
};

namespace {

Failure lineGone()
{
    return Failure{QStringLiteral("server neodpovedá")};
}

} // namespace

Result<ServerHome::Answer> ServerHome::exec(const char* sql, const std::vector<QByteArray>& params)
{
    if (!conn_)
        return lineGone();
    const Busy busy(*this);
    // What runs in the background (a catch-up) is on the line first.
    settle();
    std::optional<Result<Answer>> answer;
    send({sql, params}, [&answer](Result<Answer> got) { answer = std::move(got); });
    awaitUntil([&answer] { return answer.has_value(); });
    return answer ? std::move(*answer) : lineGone();
}

void ServerHome::send(const Statement& statement, std::function<void(Result<Answer>)> then)
{
    if (!conn_ || inFlight_) {
        then(lineGone());
        return;
    }
    std::vector<const char*> values;
    values.reserve(statement.params.size());
    // A null parameter is SQL's NULL.
    for (const QByteArray& p : statement.params)
        values.push_back(p.isNull() ? nullptr : p.constData());
    // Without parameters, a text may hold several commands (the schema does). The statements are
    // short: they go into the socket's buffer at once, even on a line that stalls.
    const int sent = values.empty() ? PQsendQuery(conn_, statement.sql)
                                    : PQsendQueryParams(conn_, statement.sql, int(values.size()), nullptr,
                                                        values.data(), nullptr, nullptr, 0);
    if (!sent) {
        if (PQstatus(conn_) != CONNECTION_OK) {
            // libpq closed the socket: its watcher must not watch a number the system may give out again.
            dropBell();
            then(lineGone());
        } else {
            then(Failure{serverReason(conn_)});
        }
        return;
    }
    inFlight_ = std::move(then);
}

void ServerHome::drive()
{
    if (!conn_)
        return;
    if (!PQconsumeInput(conn_) && PQstatus(conn_) != CONNECTION_OK) {
        // The line went, and with it the answer under way.
        dropBell();
        abandon();
        return;
    }
    while (inFlight_ && !PQisBusy(conn_)) {
        if (pg_result* result = PQgetResult(conn_)) {
            // Several commands in one text answer each; the last answer (or the failure that ended
            // them) is the one told. The end of the answers may come with a later read.
            answered_.reset(result, PQclear);
            continue;
        }
        auto then = std::exchange(inFlight_, {});
        Answer answer{std::exchange(answered_, {})};
        const ExecStatusType status = PQresultStatus(answer.result.get());
        // A bell that came in with the answer has been read off the socket already: it would never
        // wake the socket's watcher, so it is heard here.
        takeBells();
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            then(std::move(answer));
            continue;
        }
        const char* state = PQresultErrorField(answer.result.get(), PG_DIAG_SQLSTATE);
        if (state && QByteArrayView(state) == "42501") {
            then(Failure{QStringLiteral("nemáte právo na túto zmenu na serveri")});
        } else if (PQstatus(conn_) != CONNECTION_OK) {
            dropBell();
            then(lineGone());
        } else {
            then(Failure{QString::fromUtf8(PQresultErrorMessage(answer.result.get())).trimmed()});
        }
    }
    if (!inFlight_)
        takeBells();
}

// Several statements, one after another, the next sent from the answer of the one before.
struct ServerHome::InOrder {
    std::vector<Statement> statements;
    std::vector<Answer> answers;
    std::function<void(Result<std::vector<Answer>>)> done;
};

void ServerHome::sendInOrder(std::vector<Statement> statements,
                             std::function<void(Result<std::vector<Answer>>)> done)
{
    auto order = std::make_shared<InOrder>();
    order->statements = std::move(statements);
    order->done = std::move(done);
    sendNext(order);
}

void ServerHome::sendNext(const std::shared_ptr<InOrder>& order)
{
    if (order->answers.size() == order->statements.size()) {
        order->done(std::move(order->answers));
        return;
    }
    send(order->statements[order->answers.size()], [this, order](Result<Answer> answer) {
        if (!answer) {
            // A transaction begun in the background is ended; its answer is nobody's. One the window
            // waits for (transaction()) ends it itself.
            if (syncDepth_ == 0 && conn_ && PQstatus(conn_) == CONNECTION_OK &&
                PQtransactionStatus(conn_) != PQTRANS_IDLE)
                send({"ROLLBACK", {}}, [](Result<Answer>) {});
            order->done(Failure{answer.error()});
            return;
        }
        order->answers.push_back(std::move(*answer));
        sendNext(order);
    });
}

void ServerHome::abandon()
{
    answered_.reset();
    if (auto then = std::exchange(inFlight_, {}))
        then(lineGone());
}

void ServerHome::tellChanges()
{
    if (changes_.empty())
        return;
    if (syncDepth_ > 0)
        changesDue_ = true;
    else
        emit changedElsewhere();
}

void ServerHome::awaitUntil(const std::function<bool()>& done)
{
    // Closing the line tells what was under way too (abandon()).
    while (!done() && conn_) {
        awaitSocket(false);
        drive();
    }
}

void ServerHome::settle()
{
    awaitUntil([this] { return !inFlight_ && !catchingUp_ && !sending_; });
}

bool ServerHome::awaitSocket(bool forWrite)
{
    // The bell's watcher would read the answer off the socket in the middle of this wait.
    const bool ringing = bell_ && bell_->isEnabled();
    if (ringing)
        bell_->setEnabled(false);
    const bool ready = awaitReady(conn_ ? PQsocket(conn_) : -1, forWrite, WaitSliceMs, sinceTurn_);
    if (ringing && bell_)
        bell_->setEnabled(true);
    return ready;
}

bool ServerHome::finishLine(bool reset)
{
    const Busy busy(*this);
    return finishConnecting(conn_, reset, sinceTurn_);
}

void ServerHome::idleAgain()
{
    if (!reloadTellDue_ && !changesDue_ && !sendDue_ && !catchUpDue_)
        return;
    // When the event loop turns again, and only if nothing waits for the server by then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (syncDepth_ > 0)
                return;
            if (std::exchange(reloadTellDue_, false))
                emit reloadNeeded();
            if (std::exchange(changesDue_, false) && !changes_.empty())
                emit changedElsewhere();
            if (std::exchange(sendDue_, false))
                sendWaiting();
            if (catchUpDue_)
                onBell();
        },
        Qt::QueuedConnection);
}

Result<> ServerHome::command(const char* sql, const std::vector<QByteArray>& params)
{
    if (Result<Answer> done = exec(sql, params); !done)
        return Failure{done.error()};
    return {};
}

Result<> ServerHome::transaction(const std::function<Result<>()>& work, const char* begin)
{
    if (starting_)
        return lineGone();
    // Nothing else goes between its statements.
    const Busy busy(*this);
    const auto broken = [this] { return conn_ && PQstatus(conn_) != CONNECTION_OK; };
    // A line found broken before (or being mended now) is mended first.
    if (broken())
        if (Result<> back = reconnect(); !back) {
            lineLost();
            return back;
        }
    Result<> begun = command(begin);
    if (!begun && broken()) {
        // Broken while this till was idle (the server restarted, the line was cut): nothing of this
        // transaction reached the server, so it starts once more on a new line.
        if (Result<> back = reconnect(); !back) {
            lineLost();
            return back;
        }
        begun = command(begin);
    }
    if (!begun) {
        if (broken())
            lineLost();
        return begun;
    }
    Result<> done = work();
    if (!done) {
        // The failure is what the user must hear; a rollback that cannot reach the server ends
        // the transaction with the connection anyway.
        (void)command("ROLLBACK");
        if (broken())
            lineLost();
        return done;
    }
    Result<> committed = command("COMMIT");
    if (!committed && broken())
        lineLost();
    return committed;
}

Result<pg_conn*> ServerHome::connectPrepared(const QString& conninfo)
{
    ServerHome home(conninfo);
    if (Result<> connected = home.connectOnly(); !connected)
        return Failure{connected.error()};
    if (Result<> schema = home.createSchema(); !schema)
        return Failure{QStringLiteral("Databázu na serveri sa nepodarilo pripraviť: %1").arg(schema.error())};
    return std::exchange(home.conn_, nullptr);
}

namespace {

// `now`: made before this returns; otherwise only begun, to be finished by PQconnectPoll.
pg_conn* connectTill(const QString& conninfo, bool now = true)
{
    const QByteArray info = conninfo.toUtf8();
    // A server that does not answer is given up after a while, and a lost one is noticed within
    // seconds, also while the till waits for an answer (data not acknowledged for 5 s, or no
    // sign of the server for 5 + 3 × 2 s while idle). What the connection string says comes last
    // and wins.
    const char* keys[] = {"connect_timeout",     "keepalives",       "keepalives_idle",
                          "keepalives_interval", "keepalives_count", "tcp_user_timeout",
                          "application_name",    "dbname",           nullptr};
    const QByteArray till = tillName();
    const char* values[] = {"10", "1", "5", "2", "3", "5000", till.constData(), info.constData(), nullptr};
    return now ? PQconnectdbParams(keys, values, 1) : PQconnectStartParams(keys, values, 1);
}

} // namespace

Result<> ServerHome::tryConnect(const QString& conninfo, bool* needsPassword)
{
    pg_conn* conn = connectTill(conninfo, false);
    QElapsedTimer sinceTurn;
    const bool connected = finishConnecting(conn, false, sinceTurn) && PQstatus(conn) == CONNECTION_OK;
    if (needsPassword)
        *needsPassword = !connected && PQconnectionNeedsPassword(conn);
    const QString reason = connected ? QString() : serverReason(conn);
    PQfinish(conn);
    if (!connected)
        return Failure{QStringLiteral("K databázovému serveru sa nepodarilo pripojiť: %1").arg(reason)};
    return {};
}

Result<> ServerHome::connectOnly()
{
    close();
    conn_ = connectTill(conninfo_);
    if (PQstatus(conn_) != CONNECTION_OK) {
        const QString reason = serverReason(conn_);
        close();
        return Failure{QStringLiteral("K databázovému serveru sa nepodarilo pripojiť: %1").arg(reason)};
    }
    PQsetClientEncoding(conn_, "UTF8");
    return {};
}

Result<QString> ServerHome::open()
{
    (void)hasCopy();
    // Sales that wait for the server are nowhere else: a file of them that cannot be read stops the
    // start rather than leave them behind.
    if (copy_ && !outbox_) {
        auto outbox = std::make_unique<Outbox>(copy_->path());
        if (Result<> opened = outbox->open(); !opened)
            return Failure{
                QStringLiteral("Nákupy, ktoré čakajú na odoslanie na server, sa nepodarilo prečítať: %1\n"
                               "Súbor %2 nechajte tak, ako je, a privolajte správcu; nákupy v ňom "
                               "sa nesmú stratiť.")
                    .arg(opened.error(), QDir::toNativeSeparators(outbox->path()))};
        outbox_ = std::move(outbox);
    }
    close();
    // A till with a copy starts from it at once: the line to the server is made in the background
    // once the copy is loaded, and the window never waits for a server that does not answer.
    if (copyServesStart()) {
        early_ = load();
        startTimer();
        starting_ = true;
        lineDue_ = true;
        return QString();
    }
    conn_ = connectTill(conninfo_, false);
    if (!finishLine(false) || PQstatus(conn_) != CONNECTION_OK) {
        const QString reason = serverReason(conn_);
        // Without the server, a till starts from its copy and mends the line in the background.
        if (!copy_ || !copy_->exists()) {
            close();
            return Failure{QStringLiteral("K databázovému serveru sa nepodarilo pripojiť: %1").arg(reason)};
        }
        lineDown_ = true;
        mendPauseMs_ = 0;
        mendLater();
    } else {
        PQsetClientEncoding(conn_, "UTF8");
        if (Result<> schema = createSchema(); !schema) {
            close();
            return Failure{
                QStringLiteral("Databázu na serveri sa nepodarilo pripraviť: %1").arg(schema.error())};
        }
        prepared_ = true;
        if (Result<> listening = listen(); !listening) {
            close();
            return Failure{listening.error()};
        }
    }
    startTimer();
    return QString();
}

bool ServerHome::hasCopy()
{
    // A copy another till on this computer holds is not this one's: it keeps none then.
    if (copy_ && !copy_->isOpen() && !copy_->open())
        copy_.reset();
    return copy_ && copy_->exists();
}

bool ServerHome::copyServesStart() const
{
    // A copy due for renewal serves only while the server is away; a load later in the run is for
    // what the copy cannot bring.
    return copy_ && !loadedOnce_ && copy_->exists() && (lineDown_ || !copy_->wantsRenewal());
}

void ServerHome::startTimer()
{
    timer_ = std::make_unique<QTimer>();
    // While the line is being mended, the mending looks once it holds.
    connect(timer_.get(), &QTimer::timeout, this, [this] {
        if (!offline()) {
            // A sale the server refused once is tried again.
            sendWaiting();
            startCatchUp();
        }
    });
    timer_->start(CatchUpEvery);
}

Result<> ServerHome::createSchema()
{
    // Two tills preparing one empty database at once: one does it, the other waits and finds it.
    return transaction([this]() -> Result<> {
        if (Result<> locked = command("SELECT pg_advisory_xact_lock(7310001)"); !locked)
            return locked;
        Result<Answer> exists = exec("SELECT to_regclass('oddelenie_schema') IS NOT NULL");
        if (!exists)
            return Failure{exists.error()};
        std::int64_t found = 1;
        if (exists->boolean(0, 0)) {
            Result<Answer> version = exec("SELECT max(version) FROM oddelenie_schema");
            if (!version)
                return Failure{version.error()};
            found = version->integer(0, 0);
            if (found > SchemaVersion)
                return Failure{QStringLiteral("Databázu na serveri pripravila novšia verzia programu (%1); "
                                              "táto verzia s ňou pracovať nevie.")
                                   .arg(found)};
            return migrate(int(found));
        }
        if (Result<> made = command(Schema); !made)
            return made;
        if (Result<> noted = command("INSERT INTO oddelenie_schema VALUES (1)"); !noted)
            return noted;
        return migrate(1);
    });
}

Result<> ServerHome::migrate(int from)
{
    for (int version = from; version < SchemaVersion; ++version) {
        if (Result<> step = command(Migrations[version - 1]); !step)
            return step;
        if (Result<> noted =
                command("UPDATE oddelenie_schema SET version = $1", {QByteArray::number(version + 1)});
            !noted)
            return noted;
    }
    return {};
}

Result<> ServerHome::listen()
{
    PQsetClientEncoding(conn_, "UTF8");
    if (Result<> listening = command("LISTEN oddelenie"); !listening)
        return listening;
    bell_ = new QSocketNotifier(PQsocket(conn_), QSocketNotifier::Read, this);
    connect(bell_, &QSocketNotifier::activated, this, &ServerHome::onBell);
    return {};
}

Result<> ServerHome::reconnect()
{
    stopMending();
    dropBell();
    abandon();
    // Made without blocking: the window waits for it with its event loop turning.
    if (!PQresetStart(conn_) || !finishLine(true) || PQstatus(conn_) != CONNECTION_OK)
        return lineGone();
    if (Result<> listening = listen(); !listening)
        return listening;
    lineBack();
    return {};
}

void ServerHome::lineLost()
{
    // libpq closed the socket: its watcher must not watch a number the system may give out again.
    dropBell();
    if (!lineDown_) {
        lineDown_ = true;
        mendPauseMs_ = 0;
        emit reachableChanged(false);
    }
    stopMending();
    mendLater();
}

bool ServerHome::refusedForPassword()
{
    if (!conn_ || !PQconnectionNeedsPassword(conn_))
        return false;
    stopMending();
    dropBell();
    if (!lineDown_) {
        lineDown_ = true;
        emit reachableChanged(false);
    }
    if (!std::exchange(passwordAsked_, true))
        emit passwordNeeded();
    return true;
}

void ServerHome::usePassword(const QString& password)
{
    passwordAsked_ = false;
    conninfo_ = ServerChoice::withPassword(conninfo_, password);
    // libpq makes a line anew with the settings it was begun with: this one starts afresh.
    stopMending();
    dropBell();
    abandon();
    if (conn_)
        PQfinish(conn_);
    conn_ = nullptr;
    starting_ = true;
    beginLine();
}

void ServerHome::lineBack()
{
    stopMending();
    mendPauseMs_ = 0;
    // The sales that waited go first, in their order, a few at a time.
    QMetaObject::invokeMethod(this, &ServerHome::sendWaiting, Qt::QueuedConnection);
    // No bell rang while the line was down: what the others stored meanwhile is looked for now.
    catchUpDue_ = true;
    QMetaObject::invokeMethod(this, &ServerHome::onBell, Qt::QueuedConnection);
    if (lineDown_) {
        lineDown_ = false;
        emit reachableChanged(true);
    }
}

void ServerHome::mendLater()
{
    mendPauseMs_ = mendPauseMs_ == 0 ? FirstMendPauseMs : std::min(2 * mendPauseMs_, LongestMendPauseMs);
    mendAgain_->start(mendPauseMs_);
}

void ServerHome::startMending()
{
    if (!conn_ || !lineDown_)
        return;
    // An operation the window waits for is mending the line itself.
    if (syncDepth_ > 0) {
        mendLater();
        return;
    }
    // libpq makes the new line step by step, each step when the socket is ready for it; the
    // window's thread never waits for the server.
    if (!PQresetStart(conn_)) {
        mendLater();
        return;
    }
    mendingLimit_->start(MendingLimit);
    watchMending(false);
}

void ServerHome::watchMending(bool forReading)
{
    const int socket = PQsocket(conn_);
    if (socket < 0) {
        stopMending();
        mendLater();
        return;
    }
    mending_ = std::make_unique<QSocketNotifier>(socket,
                                                 forReading ? QSocketNotifier::Read : QSocketNotifier::Write);
    connect(mending_.get(), &QSocketNotifier::activated, this, &ServerHome::stepMending);
}

void ServerHome::stepMending()
{
    // The watcher is inside its own signal: it goes once that is over. The socket may differ for
    // the next step.
    mending_->setEnabled(false);
    mending_.release()->deleteLater();
    switch (starting_ ? PQconnectPoll(conn_) : PQresetPoll(conn_)) {
    case PGRES_POLLING_READING:
        watchMending(true);
        return;
    case PGRES_POLLING_WRITING:
        watchMending(false);
        return;
    case PGRES_POLLING_OK:
        mendingLimit_->stop();
        starting_ = false;
        // A till that started without the server has not looked at its tables yet.
        // A line that does not serve is one more attempt that failed (and told, after a start
        // from the copy).
        if (!prepared_) {
            PQsetClientEncoding(conn_, "UTF8");
            if (Result<> schema = createSchema(); !schema) {
                lineLost();
                return;
            }
            prepared_ = true;
        }
        if (Result<> listening = listen(); !listening) {
            lineLost();
            return;
        }
        lineBack();
        return;
    default:
        mendingLimit_->stop();
        const bool first = std::exchange(starting_, false);
        if (refusedForPassword())
            return;
        if (first) {
            lineLost();
            return;
        }
        mendLater();
        return;
    }
}

void ServerHome::stopMending()
{
    if (mending_) {
        mending_->setEnabled(false);
        mending_.release()->deleteLater();
    }
    mendingLimit_->stop();
    mendAgain_->stop();
}

void ServerHome::dropBell()
{
    if (!bell_)
        return;
    // It may be ringing right now: it goes once its ring is over.
    bell_->setEnabled(false);
    bell_->deleteLater();
    bell_ = nullptr;
}

void ServerHome::close()
{
    // Everything seen up to the last catch-up is in the copy: the next start goes on from there.
    if (copy_ && !seen_.isEmpty() && !reloadDue_ && !lineDown_ && conn_) {
        CopyEntry seen;
        seen.snapshot = seen_;
        remember({std::move(seen)});
    }
    early_.reset();
    starting_ = false;
    lineDue_ = false;
    ++era_;
    abandon();
    catchingUp_ = false;
    stopMending();
    dropBell();
    timer_.reset();
    if (conn_)
        PQfinish(conn_);
    conn_ = nullptr;
}

std::unique_ptr<DataLoad> ServerHome::load()
{
    // A catch-up under way is of what this load holds.
    ++era_;
    held_.clear();
    ownPurchases_.clear();
    seen_.clear();
    loading_ = true;
    if (early_)
        return std::move(early_);
    // What was heard of before is in the shop loaded now.
    changes_.clear();
    const bool fromCopy = copyServesStart();
    loadedOnce_ = true;
    std::vector<QByteArray> waiting;
    if (outbox_)
        for (const WaitingSale& sale : outbox_->waiting())
            waiting.push_back(sale.basket);
    return std::make_unique<ServerLoad>(
        conninfo_, basket_, std::move(waiting), copy_.get(), fromCopy, !lineDown_,
        [this](LoadedKeys&& keys) { adopt(std::move(keys)); }, [this] { loadTaken(); });
}

void ServerHome::adopt(LoadedKeys&& keys)
{
    loading_ = false;
    seen_ = std::move(keys.snapshot);
    generation_ = keys.generation;
    reloadDue_ = false;
    held_ = std::move(keys.held);
    // The open basket's purchase, stored already, came with the load.
    basketGiven_ = basketGiven_ || keys.basketLoaded;
    startedFromCopy_ = keys.fromCopy;
    if (copy_) {
        if (keys.journalName.isEmpty())
            copy_->drop();
        else
            (void)copy_->attach(keys.journalName, keys.fromCopy ? keys.journalLength : -1);
    }
    if (!keys.fromCopy) {
        if (outbox_)
            for (const QByteArray& basket : keys.storedBefore)
                (void)outbox_->sent(basket);
        giveWaiting({});
        return;
    }
    // What the copy learnt after its full load comes to the window as changes, in their order, as
    // a catch-up brings them.
    QSet<std::uint32_t> ownSinceSeen;
    // A sale stored again after a lost answer may be in the journal twice.
    QSet<std::uint32_t> purchasesGiven;
    for (CopyEntry& entry : keys.journal) {
        switch (entry.kind) {
        case CopyEntry::Kind::GoodsStored: {
            const auto was = held_.find(entry.id);
            if (was != held_.end() && *was == entry.row)
                break;
            ChangeElsewhere change;
            change.kind = ChangeElsewhere::Kind::GoodsStored;
            change.goods = std::make_unique<Hudba>();
            std::uint32_t length = 0;
            if (!FormatTovaru::Citaj(entry.record, 0, *change.goods, length))
                break;
            change.goods->PoziciaZaznamu = entry.row;
            if (was != held_.end())
                change.replaces = *was;
            held_.insert(entry.id, entry.row);
            changes_.push_back(std::move(change));
            break;
        }
        case CopyEntry::Kind::GoodsDeleted: {
            const auto was = held_.find(entry.id);
            if (was == held_.end())
                break;
            ChangeElsewhere change;
            change.kind = ChangeElsewhere::Kind::GoodsDeleted;
            change.replaces = *was;
            held_.erase(was);
            changes_.push_back(std::move(change));
            break;
        }
        case CopyEntry::Kind::PurchaseStored: {
            if (purchasesGiven.contains(entry.row))
                break;
            purchasesGiven.insert(entry.row);
            ChangeElsewhere change;
            change.kind = ChangeElsewhere::Kind::PurchaseStored;
            change.purchase = std::make_unique<Nakup>();
            std::uint32_t length = 0;
            if (!FormatNakupov::Citaj(entry.record, 0, *change.purchase, length))
                break;
            change.purchase->PoziciaZaznamu = entry.row;
            ownSinceSeen.insert(entry.row);
            changes_.push_back(std::move(change));
            break;
        }
        case CopyEntry::Kind::Seen:
            seen_ = entry.snapshot;
            ownSinceSeen.clear();
            break;
        }
    }
    // Stored after the last snapshot the copy saw: a catch-up from it finds them again.
    ownPurchases_ = std::move(ownSinceSeen);
    giveWaiting(keys.journal);
}

void ServerHome::giveWaiting(const std::vector<CopyEntry>& journal)
{
    if (!outbox_ || outbox_->count() == 0)
        return;
    // A sale sent and put in the copy by a run that ended before it was crossed off: it waits no
    // more.
    for (const CopyEntry& entry : journal)
        if (entry.kind == CopyEntry::Kind::PurchaseStored && outbox_->waits(entry.basket))
            (void)outbox_->sent(entry.basket);
    // The others are the till's sales as much as the stored ones.
    for (const WaitingSale& sale : outbox_->waiting()) {
        ChangeElsewhere change;
        change.kind = ChangeElsewhere::Kind::PurchaseStored;
        change.purchase = std::make_unique<Nakup>(*sale.nakup);
        change.purchase->PoziciaZaznamu = 0;
        changes_.push_back(std::move(change));
    }
}

void ServerHome::beginLine()
{
    conn_ = connectTill(conninfo_, false);
    if (!conn_ || PQstatus(conn_) == CONNECTION_BAD) {
        starting_ = false;
        if (!refusedForPassword())
            lineLost();
        return;
    }
    mendingLimit_->start(MendingLimit);
    watchMending(false);
}

void ServerHome::loadTaken()
{
    // The window has both databases when the event loop turns again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (std::exchange(lineDue_, false))
                beginLine();
            tellChanges();
            if (!offline() && conn_) {
                // What waits from a run without the server goes first, a few sales at a time.
                sendWaiting();
                catchUpDue_ = true;
                onBell();
            }
        },
        Qt::QueuedConnection);
}

void ServerHome::remember(std::vector<CopyEntry> entries)
{
    if (copy_)
        (void)copy_->record(entries);
}

void ServerHome::rememberGoods(std::int64_t id, const Hudba* tovar)
{
    CopyEntry entry;
    entry.id = id;
    if (tovar) {
        entry.kind = CopyEntry::Kind::GoodsStored;
        entry.row = tovar->PoziciaZaznamu;
        if (!FormatTovaru::Zloz(*tovar, entry.record)) {
            if (copy_)
                copy_->drop();
            return;
        }
    } else {
        entry.kind = CopyEntry::Kind::GoodsDeleted;
    }
    remember({std::move(entry)});
}

Result<std::unique_ptr<Hudba>> ServerHome::UlozNovyTovar(Hudba& pracovny)
{
    return storeVersion(pracovny, false);
}

Result<std::unique_ptr<Hudba>> ServerHome::UlozZmenenyTovar(Hudba& pracovny)
{
    return storeVersion(pracovny, true);
}

Result<std::unique_ptr<Hudba>> ServerHome::storeVersion(Hudba& pracovny, bool replacing)
{
    if (offline())
        return offlineRefusal();
    // What the goods file refuses, the server refuses too, so that every item can go back to it.
    QByteArray zaznam;
    if (Result<> zlozeny = FormatTovaru::Zloz(pracovny, zaznam); !zlozeny)
        return Failure{zlozeny.error()};
    std::unique_ptr<Hudba> ulozeny;
    std::int64_t id = 0;
    const Result<> done = transaction([&]() -> Result<> {
        // A new item gets an id of its own (a null $1); a change replaces the live version it was
        // made from, and only that one: one another till replaced or deleted meanwhile is not.
        std::vector<QByteArray> params = {QByteArray(), QByteArrayLiteral("1")};
        if (replacing) {
            Result<Answer> old = exec("UPDATE goods_versions SET deleted = true, deleted_by = current_user, "
                                      "deleted_till = current_setting('application_name'), "
                                      "deleted_at = now(), deleted_xid = pg_current_xact_id() "
                                      "WHERE row_id = $1 AND NOT deleted RETURNING id, version",
                                      {QByteArray::number(pracovny.PoziciaZaznamu)});
            if (!old)
                return Failure{old.error()};
            if (old->rows() != 1)
                return changedMeanwhile();
            params = {old->bytes(0, 0), QByteArray::number(old->integer(0, 1) + 1)};
        }
        for (QByteArray& field : fields(pracovny))
            params.push_back(std::move(field));
        Result<Answer> row =
            exec("INSERT INTO goods_versions (id, version, name, artist, album, carrier, genre, vat, "
                 "purchase_price, selling_price, unit_price, stock, warranty_days, made, unit) "
                 "VALUES (coalesce($1::bigint, nextval('goods_ids')), $2, $3, $4, $5, $6, $7, $8, "
                 "$9, $10, $11, $12, $13, $14, $15) RETURNING row_id, id",
                 params);
        if (!row)
            return Failure{row.error()};
        ulozeny = std::make_unique<Hudba>(pracovny);
        ulozeny->PoziciaZaznamu = std::uint32_t(row->integer(0, 0));
        id = row->integer(0, 1);
        return command("NOTIFY oddelenie");
    });
    if (!done)
        return Failure{done.error()};
    held_.insert(id, ulozeny->PoziciaZaznamu);
    ulozeny->Dalsi = nullptr;
    pracovny.PoziciaZaznamu = ulozeny->PoziciaZaznamu;
    rememberGoods(id, ulozeny.get());
    return ulozeny;
}

Result<> ServerHome::ZmazTovar(const Hudba& tovar)
{
    if (offline())
        return offlineRefusal();
    std::int64_t id = 0;
    const Result<> done = transaction([&]() -> Result<> {
        Result<Answer> old = exec("UPDATE goods_versions SET deleted = true, deleted_by = current_user, "
                                  "deleted_till = current_setting('application_name'), "
                                  "deleted_at = now(), deleted_xid = pg_current_xact_id() "
                                  "WHERE row_id = $1 AND NOT deleted RETURNING id",
                                  {QByteArray::number(tovar.PoziciaZaznamu)});
        if (!old)
            return Failure{old.error()};
        if (old->rows() != 1)
            return changedMeanwhile();
        id = old->integer(0, 0);
        return command("NOTIFY oddelenie");
    });
    if (done) {
        held_.remove(id);
        rememberGoods(id, nullptr);
    }
    return done;
}

std::optional<TovarInyPredajca> ServerHome::KtoZmenilTovar(const Hudba& tovar)
{
    // Refused for want of the server: nobody else is to blame, and nobody is asked.
    if (offline())
        return std::nullopt;
    std::optional<TovarInyPredajca> iny;
    std::int64_t id = 0;
    // The item's latest version, when the one the change was made from is live no more: the live
    // one, stored by the other till, or the one the other till deleted.
    const Result<> read = transaction(
        [&]() -> Result<> {
            Result<Answer> row =
                exec("SELECT deleted, created_by, created_till, extract(epoch FROM created_at)::float8, "
                     "deleted_by, deleted_till, extract(epoch FROM deleted_at)::float8, " GOODS_COLUMNS
                     " FROM goods_versions WHERE id = (SELECT id FROM goods_versions WHERE row_id = $1 AND "
                     "deleted) "
                     "ORDER BY version DESC LIMIT 1",
                     {QByteArray::number(tovar.PoziciaZaznamu)});
            if (!row)
                return Failure{row.error()};
            if (row->rows() == 0)
                return {};
            iny.emplace();
            const bool deleted = row->boolean(0, 0);
            const int who = deleted ? 4 : 1;
            iny->predajca = row->text(0, who);
            iny->pokladna = row->text(0, who + 1);
            iny->kedy = localDateTime(row->dbl(0, who + 2));
            id = row->integer(0, 8);
            if (!deleted)
                iny->tovar = *fromRow(*row, 0, 7);
            return {};
        },
        "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    if (!read || !iny)
        return std::nullopt;
    if (const auto given = held_.find(id); given != held_.end())
        iny->drzany = *given;
    // The window holds this version from now on.
    if (iny->tovar)
        held_.insert(id, iny->tovar->PoziciaZaznamu);
    else
        held_.remove(id);
    rememberGoods(id, iny->tovar ? &*iny->tovar : nullptr);
    return iny;
}

Result<> ServerHome::Vycisti(const Oddelenie::ZoznamTovarov&, Hudba&, const Progress&)
{
    // A line known to be down is mended in the background; the cleanup can wait for it.
    if (offline())
        return lineGone();
    // The old versions go; the live ones keep their rows. Only an administrator may (the server
    // refuses a till's role).
    return transaction([this]() -> Result<> {
        if (Result<> cleaned = command("DELETE FROM goods_versions WHERE deleted"); !cleaned)
            return cleaned;
        // A deletion whose versions went is told by no catch-up: every till and every copy that
        // may not have seen it loads the shop anew.
        if (Result<> next = command("UPDATE oddelenie_generation SET generation = generation + 1"); !next)
            return next;
        return command("NOTIFY oddelenie");
    });
}

void ServerHome::KosikOtvoreny()
{
    basket_ = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    basketGiven_ = false;
}

namespace {

// A sale's row, made once under its basket's key: a row under it is there from an earlier try,
// whose answer never came back (the line broke after the server had committed it).
const char* const SaleInsert = "INSERT INTO purchases (basket, made, total) VALUES ($1, $2, $3) "
                               "ON CONFLICT (basket) DO NOTHING RETURNING row_id";
const char* const SaleLineInsert = "INSERT INTO purchase_lines VALUES ($1, $2, $3, $4, $5)";
const char* const SaleStoredBefore =
    "SELECT p.row_id, p.made, p.total, l.name, l.quantity, l.price FROM purchases p "
    "LEFT JOIN purchase_lines l ON l.purchase = p.row_id WHERE p.basket = $1 ORDER BY l.line";

std::vector<QByteArray> saleParams(const QByteArray& basket, const Nakup& kosik)
{
    return {basket, number(kosik.DajDatumNakupu()), number(kosik.DajCenuCelkom())};
}

std::vector<QByteArray> lineParams(const QByteArray& purchase, int line, const PolozkaNakupu& polozka)
{
    return {purchase, QByteArray::number(line), polozka.DajNazovTovaru().toUtf8(), number(polozka.Mnozstvo),
            number(polozka.Cena)};
}

} // namespace

// The sale the server stored before under a basket, from the answer of SaleStoredBefore.
std::unique_ptr<Nakup> ServerHome::saleFrom(const Answer& bought)
{
    auto nakup = std::make_unique<Nakup>(bought.dbl(0, 1), 0);
    nakup->PoziciaZaznamu = std::uint32_t(bought.integer(0, 0));
    nakup->ZalozZoznamPoloziek();
    for (int r = 0; r < bought.rows(); ++r)
        if (!bought.null(r, 3))
            nakup->PridajPolozku(PolozkaNakupu(bought.text(r, 3), bought.real(r, 4), bought.real(r, 5)));
    nakup->NastavCenuCelkom(bought.real(0, 2));
    return nakup;
}

void ServerHome::rememberSale(const QByteArray& basket, Nakup& nakup)
{
    nakup.Dalsi = nullptr;
    // The copy holds it from now on, and a catch-up does not bring it again.
    ownPurchases_.insert(nakup.PoziciaZaznamu);
    CopyEntry entry;
    entry.kind = CopyEntry::Kind::PurchaseStored;
    entry.row = nakup.PoziciaZaznamu;
    entry.basket = basket;
    if (FormatNakupov::Zloz(nakup, entry.record))
        remember({std::move(entry)});
}

Result<ServerHome::SaleStored> ServerHome::storeSale(const QByteArray& basket, const Nakup& kosik)
{
    std::optional<Result<SaleStored>> stored;
    const Result<> done = transaction([&]() -> Result<> {
        sendSaleStatements(basket, kosik, [&stored](Result<SaleStored> got) { stored = std::move(got); });
        awaitUntil([&stored] { return stored.has_value(); });
        if (!stored)
            return lineGone();
        if (!*stored)
            return Failure{stored->error()};
        return {};
    });
    if (!done)
        return Failure{done.error()};
    rememberSale(basket, *(*stored)->nakup);
    return std::move(*stored);
}

void ServerHome::sendSaleStatements(const QByteArray& basket, const Nakup& kosik,
                                    std::function<void(Result<SaleStored>)> done)
{
    auto nakup = std::make_shared<Nakup>(kosik);
    sendInOrder({{SaleInsert, saleParams(basket, kosik)}}, [this, basket, nakup, done = std::move(done)](
                                                               Result<std::vector<Answer>> inserted) {
        if (!inserted)
            return done(Failure{inserted.error()});
        const Answer& row = (*inserted)[0];
        if (row.rows() == 0) {
            sendInOrder({{SaleStoredBefore, {basket}}}, [done](Result<std::vector<Answer>> bought) {
                if (!bought)
                    return done(Failure{bought.error()});
                if ((*bought)[0].rows() == 0)
                    return done(Failure{QStringLiteral("nákup tohto košíka sa na serveri nenašiel")});
                done(SaleStored{saleFrom((*bought)[0]), true});
            });
            return;
        }
        const QByteArray id = row.bytes(0, 0);
        std::vector<Statement> rest;
        int line = 0;
        for (const PolozkaNakupu& polozka : nakup->Polozky())
            rest.push_back({SaleLineInsert, lineParams(id, line++, polozka)});
        rest.push_back({"NOTIFY oddelenie", {}});
        sendInOrder(std::move(rest), [nakup, id, done](Result<std::vector<Answer>> lines) {
            if (!lines)
                return done(Failure{lines.error()});
            SaleStored stored{std::make_unique<Nakup>(*nakup), false};
            stored.nakup->PoziciaZaznamu = std::uint32_t(id.toLongLong());
            done(std::move(stored));
        });
    });
}

void ServerHome::sendSale(const QByteArray& basket, const Nakup& kosik,
                          std::function<void(Result<SaleStored>)> done)
{
    sendInOrder({{"BEGIN", {}}}, [this, basket, kosik,
                                  done = std::move(done)](Result<std::vector<Answer>> begun) {
        if (!begun)
            return done(Failure{begun.error()});
        sendSaleStatements(basket, kosik, [this, basket, done](Result<SaleStored> stored) {
            if (!stored)
                return done(std::move(stored));
            auto sale = std::make_shared<SaleStored>(std::move(*stored));
            sendInOrder({{"COMMIT", {}}}, [this, basket, sale, done](Result<std::vector<Answer>> committed) {
                if (!committed)
                    return done(Failure{committed.error()});
                // Only a sale committed is in the copy.
                rememberSale(basket, *sale->nakup);
                done(std::move(*sale));
            });
        });
    });
}

Result<std::unique_ptr<Nakup>> ServerHome::keepForLater(const Nakup& kosik)
{
    if (Result<> kept = outbox_->add(basket_, kosik); !kept)
        return Failure{
            QStringLiteral("server neodpovedá a nákup sa nepodarilo odložiť na neskoršie odoslanie: %1")
                .arg(kept.error())};
    basketGiven_ = true;
    emit waitingSalesChanged();
    auto ulozeny = std::make_unique<Nakup>(kosik);
    // No row yet: the window never looks a purchase up by its key.
    ulozeny->PoziciaZaznamu = 0;
    ulozeny->Dalsi = nullptr;
    return ulozeny;
}

Result<std::unique_ptr<Nakup>> ServerHome::UlozNakup(Nakup& kosik)
{
    // A basket stored without being opened here is one sale all the same.
    if (basket_.isEmpty())
        KosikOtvoreny();
    // Without the server the sale waits on this computer's disk, and goes when the line is back.
    if (offline() && outbox_)
        return keepForLater(kosik);
    Result<SaleStored> stored = storeSale(basket_, kosik);
    if (!stored) {
        // Whether the server committed before the line broke, nobody knows: sent again later under
        // its basket's key, it is stored once either way.
        if (conn_ && PQstatus(conn_) != CONNECTION_OK) {
            if (outbox_)
                return keepForLater(kosik);
            return Failure{QStringLiteral("server neodpovedá; keď nákup potvrdíte znova, uloží sa iba raz")};
        }
        return Failure{stored.error()};
    }
    if (stored->before) {
        // The lines added after that try are not in the sale stored: the user must hear of them.
        if (!sameSale(*stored->nakup, kosik))
            return Failure{QStringLiteral(
                "Server tento nákup uložil už pri predošlom potvrdení, ešte bez položiek pridaných potom. "
                "Zrušte ho a tie položky predajte v novom nákupe.")};
        // The window has it already, from this till's catch-up or an earlier answer.
        if (basketGiven_)
            return std::unique_ptr<Nakup>();
    }
    basketGiven_ = true;
    return std::move(stored->nakup);
}

void ServerHome::sendWaiting()
{
    // A sale sent while a load runs might be neither in the shop loaded nor told by a catch-up.
    if (!outbox_ || sending_ || loading_ || !conn_ || offline() || outbox_->count() == 0)
        return;
    // Not in the middle of what the window waits for, nor of a catch-up: once they are over.
    if (syncDepth_ > 0 || catchingUp_ || inFlight_) {
        sendDue_ = true;
        return;
    }
    // One sale at a time, in the background: the window's thread never waits for it. A sale the
    // server took before the line broke is not stored twice: its basket is known. The window shows
    // the sale already, as it was confirmed.
    sending_ = true;
    const WaitingSale& sale = outbox_->waiting().front();
    sendSale(sale.basket, *sale.nakup, [this, basket = sale.basket, era = era_](Result<SaleStored> stored) {
        sending_ = false;
        // A load begun meanwhile finds the sale on the server, or sends it again, once.
        if (era != era_)
            return;
        if (!stored) {
            // Tried again with the next look at the server, not at once.
            if (conn_ && PQstatus(conn_) != CONNECTION_OK && syncDepth_ == 0)
                lineLost();
        } else if (outbox_->sent(basket)) {
            emit waitingSalesChanged();
            // The next when the event loop turns again.
            if (outbox_->count() > 0)
                sendDue_ = true;
        }
        idleAgain();
    });
}

std::size_t ServerHome::waitingSales() const
{
    return outbox_ ? outbox_->count() : 0;
}

Result<> ServerHome::NazovPolozkySaZmesti(const QString& nazov) const
{
    // A line must fit the purchases file too: the server's data go back to it.
    if (const Result<QByteArray> bajty = FormatNakupov::ZakodujNazov(nazov); !bajty)
        return Failure{bajty.error()};
    return {};
}

namespace {

// The server's shop written as the usual pair, read in one snapshot on a connection of its own, so
// that the one-till program can open the copy.
class ServerBackup final : public BackupSource {
public:
    explicit ServerBackup(QString conninfo) : conninfo_(std::move(conninfo)) {}
    Result<> write(const QString& folder, const QString& goodsName, const QString& purchasesName,
                   const Progress& progress, const std::atomic<bool>* cancel) override
    {
        Result<transfer::Counts> written =
            transfer::exportToFolder(conninfo_, folder, goodsName, purchasesName, progress, cancel);
        if (!written)
            return Failure{written.error()};
        return {};
    }
    // Not known before the server is read.
    std::uint64_t size() const override { return 0; }

private:
    QString conninfo_;
};

} // namespace

Result<std::unique_ptr<BackupSource>> ServerHome::backupSource(const Oddelenie::ZoznamTovarov&)
{
    return std::unique_ptr<BackupSource>(std::make_unique<ServerBackup>(conninfo_));
}

namespace {

// A backup pair put in the place of the server's shop: read and checked first, then moved onto
// the server in one transaction, what the server held kept in a schema of its own. The till loads
// the restored shop from the server afterwards, as every other till does.
class ServerRestoration final : public Restoration {
public:
    explicit ServerRestoration(QString conninfo) : conninfo_(std::move(conninfo)) {}

    Result<> prepare(const QString& goodsBackup, const QString& purchasesBackup, const Progress& progress,
                     const std::atomic<bool>* cancel) override
    {
        const std::array<std::pair<const QString*, QByteArray*>, 2> files = {
            {{&goodsBackup, &goods_}, {&purchasesBackup, &purchases_}}};
        std::int64_t total = 0, done = 0;
        std::array<platform::ReadFile, 2> read;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (Result<> opened = read[i].open(*files[i].first); !opened)
                return opened;
            total += read[i].size();
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            QByteArray& bytes = *files[i].second;
            bytes.resize(qsizetype(read[i].size()));
            for (std::int64_t at = 0; at < read[i].size();) {
                if (cancel && cancel->load())
                    return Failure{QStringLiteral("Obnova bola zrušená.")};
                const Result<std::int64_t> got =
                    read[i].read(bytes.data() + at, std::min<std::int64_t>(1 << 20, read[i].size() - at), at);
                if (!got)
                    return Failure{got.error()};
                if (*got == 0) {
                    bytes.resize(qsizetype(at));
                    break;
                }
                at += *got;
                done += *got;
                if (progress)
                    progress(std::uint64_t(done), std::uint64_t(total));
            }
        }
        // A backup that would not load whole is refused before the server is touched.
        if (Result<> whole =
                transfer::readGoods(goods_, [](const transfer::GoodsVersion&) { return Result<>{}; });
            !whole)
            return Failure{QStringLiteral("Záloha „%1“: %2").arg(goodsBackup, whole.error())};
        if (Result<> whole =
                transfer::readPurchases(purchases_, [](const transfer::Purchase&) { return Result<>{}; });
            !whole)
            return Failure{QStringLiteral("Záloha „%1“: %2").arg(purchasesBackup, whole.error())};
        return {};
    }

    Result<> replace(const QString& keepStamp) override
    {
        // The stamp is the program's own (letters, digits and dashes): a schema's name of it.
        archive_ =
            QStringLiteral("oddelenie_") + QString(keepStamp).replace(QLatin1Char('-'), QLatin1Char('_'));
        Result<transfer::Counts> restored = transfer::restorePair(conninfo_, goods_, purchases_, archive_);
        if (!restored)
            return Failure{restored.error()};
        return {};
    }
    bool failedForGood() const override { return false; }
    QString keptGoods() const override { return archive_; }
    QString keptPurchases() const override { return archive_; }
    // The till loads the restored shop from the server, with its rows.
    bool givesData() const override { return false; }
    Loaded<GoodsBlock> takeGoods() override { return Loaded<GoodsBlock>(); }
    Loaded<PurchaseBlock> takePurchases() override { return Loaded<PurchaseBlock>(); }

private:
    QString conninfo_;
    QByteArray goods_, purchases_;
    QString archive_;
};

} // namespace

Result<std::unique_ptr<Restoration>> ServerHome::restoration()
{
    return std::unique_ptr<Restoration>(std::make_unique<ServerRestoration>(conninfo_));
}

std::vector<ChangeElsewhere> ServerHome::takeChanges()
{
    return std::exchange(changes_, {});
}

void ServerHome::takeBells()
{
    bool rang = false;
    while (PGnotify* notify = PQnotifies(conn_)) {
        rang = true;
        PQfreemem(notify);
    }
    if (rang && !catchUpDue_) {
        catchUpDue_ = true;
        QMetaObject::invokeMethod(this, &ServerHome::onBell, Qt::QueuedConnection);
    }
}

void ServerHome::onBell()
{
    if (!conn_ || offline())
        return;
    // An operation the window waits for reads the socket itself; the bell is heard once it is over.
    if (syncDepth_ > 0)
        return;
    // A line the server closed rings too: it is mended from now on.
    drive();
    if (!conn_)
        return;
    if (PQstatus(conn_) != CONNECTION_OK) {
        lineLost();
        return;
    }
    if (catchUpDue_)
        startCatchUp();
}

void ServerHome::catchUp()
{
    // Asked for now, a line that is down is mended now.
    if (lineDown_ && conn_ && !starting_)
        if (!reconnect()) {
            lineLost();
            return;
        }
    startCatchUp();
    settle();
}

void ServerHome::startCatchUp()
{
    if (!conn_ || seen_.isEmpty() || reloadDue_ || offline())
        return;
    // Never between the statements of what the window waits for, and one at a time.
    // What waits to be sent goes first: a catch-up between every two sales would halve the pace.
    if (syncDepth_ > 0 || catchingUp_ || sending_ || sendDue_ || inFlight_) {
        catchUpDue_ = true;
        return;
    }
    catchUpDue_ = false;
    catchingUp_ = true;
    // What committed since the snapshot last seen, whatever order the transactions committed in;
    // sent without waiting, the answers taken as the socket brings them.
    sendInOrder(
        {{"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}},
         {"SELECT pg_current_snapshot()::text, (SELECT generation FROM oddelenie_generation)::text", {}},
         // A transaction older than the snapshot's oldest is visible in it: only the newer ones
         // are looked at, through their indexes.
         {"SELECT deleted, " GOODS_COLUMNS " FROM goods_versions "
          "WHERE (created_xid >= pg_snapshot_xmin($1::pg_snapshot) "
          "AND NOT pg_visible_in_snapshot(created_xid, $1::pg_snapshot)) "
          "OR (deleted_xid >= pg_snapshot_xmin($1::pg_snapshot) "
          "AND NOT pg_visible_in_snapshot(deleted_xid, $1::pg_snapshot)) ORDER BY row_id",
          {seen_}},
         {"SELECT p.row_id, p.made, p.total, l.name, l.quantity, l.price, p.basket::text FROM "
          "purchases p "
          "LEFT JOIN purchase_lines l ON l.purchase = p.row_id "
          "WHERE p.created_xid >= pg_snapshot_xmin($1::pg_snapshot) "
          "AND NOT pg_visible_in_snapshot(p.created_xid, $1::pg_snapshot) ORDER BY p.row_id, l.line",
          {seen_}},
         {"COMMIT", {}}},
        [this, era = era_](Result<std::vector<Answer>> answers) {
            catchingUp_ = false;
            // A load or a close came meanwhile: this is of what the till held before.
            if (era == era_)
                caughtUp(std::move(answers));
            idleAgain();
        });
}

void ServerHome::caughtUp(Result<std::vector<Answer>> answers)
{
    // A server that did not answer is asked again at the next bell or turn of the timer.
    if (!answers) {
        if (conn_ && PQstatus(conn_) != CONNECTION_OK && syncDepth_ == 0)
            lineLost();
        return;
    }
    const Answer& snapshot = (*answers)[1];
    const QByteArray now = snapshot.bytes(0, 0);
    // The shop was restored: nothing of what this till holds is in it any more.
    if (snapshot.bytes(0, 1).toLongLong() != generation_) {
        reloadDue_ = true;
        if (syncDepth_ > 0)
            reloadTellDue_ = true;
        else
            emit reloadNeeded();
        return;
    }
    std::vector<ChangeElsewhere> found;
    std::vector<std::pair<std::int64_t, std::optional<std::uint32_t>>> held;
    bool basketHeard = false;
    const Answer& rows = (*answers)[2];
    // Each item touched: the version live now, if any.
    std::map<std::int64_t, int> live;
    for (int r = 0; r < rows.rows(); ++r) {
        const std::int64_t id = rows.integer(r, 2);
        if (!rows.boolean(r, 0))
            live[id] = r;
        else
            live.try_emplace(id, -1);
    }
    for (const auto& [id, r] : live) {
        const auto mine = held_.find(id);
        const std::optional<std::uint32_t> was =
            mine == held_.end() ? std::nullopt : std::optional<std::uint32_t>(*mine);
        const std::optional<std::uint32_t> is =
            r < 0 ? std::nullopt : std::optional<std::uint32_t>(std::uint32_t(rows.integer(r, 1)));
        if (was == is)
            continue;
        ChangeElsewhere change;
        change.replaces = was;
        if (is) {
            change.kind = ChangeElsewhere::Kind::GoodsStored;
            change.goods = fromRow(rows, r, 1);
        } else {
            change.kind = ChangeElsewhere::Kind::GoodsDeleted;
        }
        held.emplace_back(id, is);
        found.push_back(std::move(change));
    }
    const Answer& bought = (*answers)[3];
    for (int r = 0; r < bought.rows(); ++r) {
        const auto id = std::uint32_t(bought.integer(r, 0));
        if (ownPurchases_.contains(id))
            continue;
        // Sent before the line broke and still waiting here: the window shows it already.
        if (outbox_ && outbox_->waits(bought.bytes(r, 6)))
            continue;
        // The open basket, stored by a try whose answer was lost: given now, it is not
        // given again when the basket is confirmed once more.
        if (!basket_.isEmpty() && bought.bytes(r, 6) == basket_)
            basketHeard = true;
        if (found.empty() || found.back().kind != ChangeElsewhere::Kind::PurchaseStored ||
            found.back().purchase->PoziciaZaznamu != id) {
            ChangeElsewhere change;
            change.kind = ChangeElsewhere::Kind::PurchaseStored;
            change.purchase = std::make_unique<Nakup>(bought.dbl(r, 1), 0);
            change.purchase->PoziciaZaznamu = id;
            change.purchase->ZalozZoznamPoloziek();
            found.push_back(std::move(change));
        }
        Nakup& nakup = *found.back().purchase;
        if (!bought.null(r, 3))
            nakup.PridajPolozku(PolozkaNakupu(bought.text(r, 3), bought.real(r, 4), bought.real(r, 5)));
        nakup.NastavCenuCelkom(bought.real(r, 2));
    }
    seen_ = now;
    ownPurchases_.clear();
    basketGiven_ = basketGiven_ || basketHeard;
    for (const auto& [id, is] : held) {
        if (is)
            held_.insert(id, *is);
        else
            held_.remove(id);
    }
    if (found.empty())
        return;
    if (copy_) {
        std::vector<CopyEntry> entries;
        entries.reserve(found.size() + 1);
        for (std::size_t i = 0, goods = 0; i < found.size(); ++i) {
            const ChangeElsewhere& change = found[i];
            CopyEntry entry;
            if (change.kind == ChangeElsewhere::Kind::PurchaseStored) {
                entry.kind = CopyEntry::Kind::PurchaseStored;
                entry.row = change.purchase->PoziciaZaznamu;
                if (!FormatNakupov::Zloz(*change.purchase, entry.record))
                    copy_->drop();
            } else {
                // The goods changes come first, in the order of `held`.
                entry.id = held[goods++].first;
                entry.kind = change.goods ? CopyEntry::Kind::GoodsStored : CopyEntry::Kind::GoodsDeleted;
                if (change.goods) {
                    entry.row = change.goods->PoziciaZaznamu;
                    if (!FormatTovaru::Zloz(*change.goods, entry.record))
                        copy_->drop();
                }
            }
            entries.push_back(std::move(entry));
        }
        CopyEntry seen;
        seen.snapshot = seen_;
        entries.push_back(std::move(seen));
        remember(std::move(entries));
    }
    for (ChangeElsewhere& change : found)
        changes_.push_back(std::move(change));
    tellChanges();
}
