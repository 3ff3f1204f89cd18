// Tills sharing one PostgreSQL server through ServerHome, on the server that bench/server/run.sh
// starts (its connection string without a database in ODDELENIE_BENCH_PG); each benchmark makes a
// database of its own there and drops it afterwards.
//
// - ZmenaVidnaNaInejPokladni: how long a goods change stored at one till takes to be seen at
//   another. Till A works on a thread of its own, till B on this one; each of 50 changes (new items
//   and changes of items A stored) is timed from the call at A until B has emitted changedElsewhere
//   and its takeChanges() holds that version. With ODDELENIE_BENCH_PG_FILLED naming a database
//   filled by bench_server_fill, the same runs there too (/naplnena), on a shop's worth of data.
// - DesatPokladnic: 10 tills at once, each on its own thread with its own ServerHome, each making
//   1,000 sales of 1 to 3 lines and, between them, 100 attempts to change one of the same 10
//   albums from the version it last saw. Afterwards plain SQL checks that every sale is there
//   exactly once with its lines and that every change either is a version or was refused.
//
// - KopiaDobehne/naplnena (with ODDELENIE_BENCH_PG_FILLED only): a till that keeps a copy of the
//   filled shop in a folder of its own starts from it after another till stored 1,000 new albums:
//   the time until both databases are read from the copy (open() and load()), and from then until
//   its catch-up has told all 1,000 as changes. Three times, each after 1,000 more.
// - OdoslanieCakajucich: 10,000 sales of 1 to 3 lines waiting in a till's outbox (as a till without
//   its server leaves them; writing them, each on the disk before the next, is timed too); the
//   till then starts on its server from its copy and sends them, a few at a time between turns of
//   its event loop: the time from the load taken until none waits, and sales per second. Plain SQL
//   checks afterwards that the server holds each exactly once with its lines, in their order.
//
// - OknoNecaka: the longest time the event loop of a till's thread (the window's, in the program)
//   goes without turning while the till works, measured by a timer that ticks every millisecond.
//   The till reaches the server through a relay (the tests' own) that can stall a line and cut it,
//   and keeps a copy in a folder. Five cases: 200 sales on a sound line; 5 changes of an album on a
//   line that stalls for 2 s and then goes on; a sale on a line that stalls for 2 s and is then cut
//   (as the system gives a line up when nothing is acknowledged), kept in the outbox, until the
//   line is mended and the sale sent; and catch-ups of 1,000 and of 10,000 albums that another
//   till stored in one transaction (plain SQL), from the bell until all are told. The goal is at
//   most 100 ms in every case.
//
// Every figure is a wall time on a shared machine; a failed check is a benchmark error and makes
// the program end with code 1.
#include "GoodsSample.h"

#include "Relay.h"

#include "storage/Outbox.h"
#include "storage/ServerCopy.h"
#include "storage/ServerHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <libpq-fe.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const QString Odmietnutie = QStringLiteral("Tovar medzitým zmenil alebo zmazal iný predajca.");

bool niecoZlyhalo = false;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The value below which `p` per cent of the values lie (nearest rank).
double percentil(std::vector<double> hodnoty, double p)
{
    if (hodnoty.empty())
        return NAN;
    std::sort(hodnoty.begin(), hodnoty.end());
    const auto poradie = std::size_t(std::ceil(p / 100 * double(hodnoty.size())));
    return hodnoty[std::clamp<std::size_t>(poradie, 1, hodnoty.size()) - 1];
}

// Ends the benchmark with an error that the program's exit code carries too.
void zlyhaj(benchmark::State& state, const QString& preco)
{
    niecoZlyhalo = true;
    std::fprintf(stderr, "FAILED: %s\n", qPrintable(preco));
    state.SkipWithError(qPrintable(preco));
}

QString server()
{
    return qEnvironmentVariable("ODDELENIE_BENCH_PG");
}

// Plain SQL on the server, without ServerHome: the check of what the tills stored.
class Spojenie {
public:
    explicit Spojenie(const QString& conninfo) : conn_(PQconnectdb(conninfo.toUtf8().constData())) {}
    ~Spojenie() { PQfinish(conn_); }
    Spojenie(const Spojenie&) = delete;
    Spojenie& operator=(const Spojenie&) = delete;

    // The answer's rows, each a list of its values; the reason in `chyba` when there is none.
    std::vector<std::vector<QByteArray>> dotaz(const char* sql, QString& chyba) const
    {
        std::vector<std::vector<QByteArray>> riadky;
        if (PQstatus(conn_) != CONNECTION_OK) {
            chyba = QString::fromUtf8(PQerrorMessage(conn_));
            return riadky;
        }
        PGresult* r = PQexec(conn_, sql);
        if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
            chyba = QStringLiteral("%1: %2").arg(QString::fromUtf8(sql),
                                                 QString::fromUtf8(PQresultErrorMessage(r)));
        for (int i = 0; i < PQntuples(r); ++i) {
            riadky.emplace_back();
            for (int j = 0; j < PQnfields(r); ++j)
                riadky.back().emplace_back(PQgetvalue(r, i, j), PQgetlength(r, i, j));
        }
        PQclear(r);
        return riadky;
    }

private:
    PGconn* conn_;
};

// A database of the benchmark's own on the server, dropped with this.
class Databaza {
public:
    Databaza() : meno_(QStringLiteral("b_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        spravca(QStringLiteral("CREATE DATABASE %1").arg(meno_));
    }
    ~Databaza() { spravca(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(meno_)); }
    QString conninfo() const { return server() + QStringLiteral(" dbname=") + meno_; }
    const QString& chyba() const { return chyba_; }

private:
    void spravca(const QString& sql)
    {
        Spojenie s(server() + QStringLiteral(" dbname=postgres"));
        s.dotaz(sql.toUtf8().constData(), chyba_);
    }

    QString meno_;
    QString chyba_;
};

// Reads both databases as the program does at start, and lets go of them.
Result<> nacitaj(ServerHome& home)
{
    const std::unique_ptr<DataLoad> load = home.load();
    if (Result<Loaded<GoodsBlock>> goods = load->takeGoods({}); !goods)
        return Failure{goods.error()};
    if (Result<Loaded<PurchaseBlock>> purchases = load->takePurchases({}); !purchases)
        return Failure{purchases.error()};
    return {};
}

// A till's first start with a copy in `priecinok`: the shop loaded from the server and kept.
Result<> zapisKopiu(const QString& conninfo, const QString& priecinok)
{
    ServerHome a(conninfo, priecinok);
    if (Result<QString> otvorena = a.open(); !otvorena)
        return Failure{otvorena.error()};
    return nacitaj(a);
}

Hudba album(int i, int pocet)
{
    Hudba t = goodsSample(i, pocet);
    t.NastavNazov(t.DajInterpreta() + QStringLiteral(" - ") + t.DajAlbum());
    return t;
}

// A thread with an event loop of its own, and work done on it while the caller waits.
class Vlakno {
public:
    Vlakno()
    {
        kontext_.moveToThread(&thread_);
        thread_.start();
    }
    ~Vlakno()
    {
        thread_.quit();
        thread_.wait();
    }
    void urob(const std::function<void()>& praca)
    {
        QMetaObject::invokeMethod(&kontext_, praca, Qt::BlockingQueuedConnection);
    }

private:
    QThread thread_;
    QObject kontext_;
};

// ---- A change seen at another till ---------------------------------------------------------------

constexpr int PocetZmien = 50;
// Longer than the catch-up timer's 30 s: a change heard only by the timer shows as such.
constexpr int CakajNaZmenuMs = 45'000;

void ZmenaVidnaNaInejPokladni(benchmark::State& state, bool naplnena)
{
    std::unique_ptr<Databaza> vlastna;
    QString conninfo;
    if (naplnena) {
        conninfo = server() + QStringLiteral(" dbname=") + qEnvironmentVariable("ODDELENIE_BENCH_PG_FILLED");
    } else {
        vlastna = std::make_unique<Databaza>();
        if (!vlastna->chyba().isEmpty())
            return zlyhaj(state, vlastna->chyba());
        conninfo = vlastna->conninfo();
    }

    // Till A on its thread, as another computer's till would be: its own bells are heard there.
    Vlakno vlaknoA;
    std::unique_ptr<ServerHome> a;
    QString chyba;
    vlaknoA.urob([&] {
        a = std::make_unique<ServerHome>(conninfo);
        if (Result<QString> otvorena = a->open(); !otvorena)
            chyba = otvorena.error();
        else if (Result<> nacitana = nacitaj(*a); !nacitana)
            chyba = nacitana.error();
    });
    ServerHome b(conninfo);
    if (chyba.isEmpty()) {
        if (Result<QString> otvorena = b.open(); !otvorena)
            chyba = otvorena.error();
        else if (Result<> nacitana = nacitaj(b); !nacitana)
            chyba = nacitana.error();
    }
    if (!chyba.isEmpty()) {
        vlaknoA.urob([&] { a.reset(); });
        return zlyhaj(state, chyba);
    }

    std::vector<double> ulozenie, potom, spolu;
    std::vector<Hudba> ulozene;
    std::mt19937 nahoda(7);
    for (auto _ : state) {
        for (int i = 0; i < PocetZmien && chyba.isEmpty(); ++i) {
            // New items and changes of them by turns: a change of an item A stored before.
            const bool nova = i % 2 == 0;
            Hudba pracovny =
                nova ? album(i, PocetZmien)
                     : ulozene[std::uniform_int_distribution<std::size_t>(0, ulozene.size() - 1)(nahoda)];
            std::optional<std::uint32_t> nahradza;
            if (!nova) {
                nahradza = pracovny.PoziciaZaznamu;
                pracovny.NastavStavNaSklade(pracovny.DajStavNaSklade() + 1);
                pracovny.NastavPredajnuCenu(pracovny.DajPredajnuCenu() + 1);
            }

            const Clock::time_point zaciatok = Clock::now();
            std::uint32_t kluc = 0;
            vlaknoA.urob([&] {
                Result<std::unique_ptr<Hudba>> hotovo =
                    nova ? a->UlozNovyTovar(pracovny) : a->UlozZmenenyTovar(pracovny);
                if (hotovo)
                    kluc = (*hotovo)->PoziciaZaznamu;
                else
                    chyba = hotovo.error();
            });
            const Clock::time_point potvrdena = Clock::now();
            if (!chyba.isEmpty())
                break;
            if (nova)
                ulozene.push_back(pracovny);
            else
                *std::find_if(ulozene.begin(), ulozene.end(),
                              [&](const Hudba& t) { return t.PoziciaZaznamu == *nahradza; }) = pracovny;

            // B's event loop until its changes hold this version, in place of the one it replaced.
            QEventLoop slucka;
            std::optional<Clock::time_point> videna;
            QObject::connect(&b, &DataHome::changedElsewhere, &slucka, [&] {
                for (const ChangeElsewhere& zmena : b.takeChanges())
                    if (zmena.kind == ChangeElsewhere::Kind::GoodsStored && zmena.goods &&
                        zmena.goods->PoziciaZaznamu == kluc && zmena.replaces == nahradza)
                        videna = Clock::now();
                if (videna)
                    slucka.quit();
            });
            QTimer::singleShot(CakajNaZmenuMs, &slucka, &QEventLoop::quit);
            slucka.exec();
            if (!videna) {
                chyba = QStringLiteral("till B did not see change %1 within %2 s")
                            .arg(i)
                            .arg(CakajNaZmenuMs / 1000);
                break;
            }
            ulozenie.push_back(ms(potvrdena - zaciatok));
            potom.push_back(ms(*videna - potvrdena));
            spolu.push_back(ms(*videna - zaciatok));
        }
    }
    vlaknoA.urob([&] { a.reset(); });
    if (!chyba.isEmpty())
        return zlyhaj(state, chyba);

    state.counters["changes"] = double(spolu.size());
    state.counters["seen_p50_ms"] = percentil(spolu, 50);
    state.counters["seen_p95_ms"] = percentil(spolu, 95);
    state.counters["seen_max_ms"] = percentil(spolu, 100);
    state.counters["store_p50_ms"] = percentil(ulozenie, 50);
    state.counters["store_p95_ms"] = percentil(ulozenie, 95);
    state.counters["after_p50_ms"] = percentil(potom, 50);
    state.counters["after_p95_ms"] = percentil(potom, 95);
    std::fprintf(stderr, "%s: from the call at A until B holds the change, ms, in order:\n ",
                 naplnena ? "filled database" : "empty database");
    for (double t : spolu)
        std::fprintf(stderr, " %.1f", t);
    std::fprintf(stderr, "\n");
}

// ---- Ten tills at once ---------------------------------------------------------------------------

constexpr int PocetPokladnic = 10;
constexpr int NakupovNaPokladnu = 1'000;
constexpr int PokusovNaPokladnu = 100;
constexpr int PocetAlbumov = 10;

// One till: its ServerHome is made, used and ended on the till's thread. Its steps are queued one
// after the other, so the server's bells and the catch-ups they bring run between them, as in the
// program's window.
class Pokladna : public QObject {
public:
    Pokladna(int cislo, QString conninfo) : cislo_(cislo), conninfo_(std::move(conninfo)), nahoda_(cislo) {}

    // On the till's thread, before the clock runs.
    void priprav()
    {
        home_ = std::make_unique<ServerHome>(conninfo_);
        connect(home_.get(), &DataHome::changedElsewhere, this, &Pokladna::prevezmi);
        if (Result<QString> otvorena = home_->open(); !otvorena)
            return skonci(otvorena.error());
        const std::unique_ptr<DataLoad> load = home_->load();
        Result<Loaded<GoodsBlock>> tovary = load->takeGoods({});
        if (!tovary)
            return skonci(tovary.error());
        for (const Hudba* t : tovary->records)
            albumy_.insert(t->DajAlbum(), *t);
        if (albumy_.size() != PocetAlbumov)
            return skonci(QStringLiteral("till %1 loaded %2 albums").arg(cislo_).arg(albumy_.size()));
    }

    // One sale or, every eleventh step, one attempt at a change; then the next step is queued.
    void krok()
    {
        if (!chyba.isEmpty())
            return;
        if (krok_ == NakupovNaPokladnu + PokusovNaPokladnu) {
            home_.reset();
            QThread::currentThread()->quit();
            return;
        }
        if (krok_++ % 11 == 10)
            zmen();
        else
            predaj();
        if (chyba.isEmpty())
            QMetaObject::invokeMethod(this, &Pokladna::krok, Qt::QueuedConnection);
    }

    // What the check needs: each sale's key and number of lines, each confirmed change's key and mark.
    std::map<std::uint32_t, int> nakupy;
    std::map<std::uint32_t, int> zmeny;
    std::vector<double> trvanieNakupov;
    int pokusy = 0;
    int odmietnute = 0;
    int zmenyInde = 0;
    QString chyba;

private:
    void predaj()
    {
        const QList<QString> mena = albumy_.keys();
        // Each sale is a basket of its own, opened as the window opens one.
        home_->purchases().KosikOtvoreny();
        Nakup kosik(45000 + cislo_ + krok_ / 100000.0, 0);
        kosik.ZalozZoznamPoloziek();
        const int riadkov = 1 + int(nahoda_() % 3);
        double spolu = 0;
        for (int r = 0; r < riadkov; ++r) {
            const Hudba& t = albumy_[mena[int(nahoda_() % std::uint32_t(mena.size()))]];
            const float kusov = float(1 + nahoda_() % 2);
            kosik.PridajPolozku(PolozkaNakupu(t.DajNazov(), kusov, t.DajPredajnuCenu()));
            spolu += kusov * t.DajPredajnuCenu();
        }
        kosik.NastavCenuCelkom(float(spolu));
        const Clock::time_point zaciatok = Clock::now();
        Result<std::unique_ptr<Nakup>> ulozeny = home_->purchases().UlozNakup(kosik);
        trvanieNakupov.push_back(ms(Clock::now() - zaciatok));
        if (!ulozeny)
            return skonci(ulozeny.error());
        if (!nakupy.emplace((*ulozeny)->PoziciaZaznamu, riadkov).second)
            return skonci(QStringLiteral("till %1 was given the key of a sale twice").arg(cislo_));
    }

    // A change of the stock, to a mark no other attempt uses, from the version this till last saw.
    void zmen()
    {
        const QList<QString> mena = albumy_.keys();
        const QString meno = mena[int(nahoda_() % std::uint32_t(mena.size()))];
        Hudba pracovny = albumy_[meno];
        const int znacka = cislo_ * 1000 + pokusy++;
        pracovny.NastavStavNaSklade(float(znacka));
        Result<std::unique_ptr<Hudba>> ulozeny = home_->goods().UlozZmenenyTovar(pracovny);
        if (ulozeny) {
            zmeny.emplace((*ulozeny)->PoziciaZaznamu, znacka);
            albumy_[meno] = **ulozeny;
        } else if (ulozeny.error() == Odmietnutie) {
            // Someone was quicker: the live version comes with what the catch-up finds.
            ++odmietnute;
            home_->catchUp();
        } else {
            skonci(ulozeny.error());
        }
    }

    void prevezmi()
    {
        ++zmenyInde;
        for (ChangeElsewhere& zmena : home_->takeChanges())
            if (zmena.kind == ChangeElsewhere::Kind::GoodsStored && zmena.goods)
                albumy_[zmena.goods->DajAlbum()] = *zmena.goods;
    }

    void skonci(const QString& preco)
    {
        chyba = QStringLiteral("till %1: %2").arg(cislo_).arg(preco);
        home_.reset();
        QThread::currentThread()->quit();
    }

    int cislo_;
    QString conninfo_;
    std::mt19937 nahoda_;
    std::unique_ptr<ServerHome> home_;
    QHash<QString, Hudba> albumy_;
    int krok_ = 0;
};

// What the server holds after the run, against what the tills were told: an empty text when all
// agrees, else every disagreement.
QString skontroluj(const QString& conninfo, const std::vector<std::unique_ptr<Pokladna>>& pokladne,
                   int& pokusy, int& potvrdene, int& odmietnute)
{
    QStringList chyby;
    std::map<std::uint32_t, int> nakupy, zmeny;
    pokusy = potvrdene = odmietnute = 0;
    for (const auto& p : pokladne) {
        for (const auto& [kluc, riadkov] : p->nakupy)
            if (!nakupy.emplace(kluc, riadkov).second)
                chyby << QStringLiteral("sale %1 was confirmed to two tills").arg(kluc);
        for (const auto& [kluc, znacka] : p->zmeny)
            if (!zmeny.emplace(kluc, znacka).second)
                chyby << QStringLiteral("version %1 was confirmed to two tills").arg(kluc);
        pokusy += p->pokusy;
        odmietnute += p->odmietnute;
    }
    potvrdene = int(zmeny.size());

    const Spojenie db(conninfo);
    QString chyba;
    const auto kusy = db.dotaz("SELECT count(*), count(DISTINCT basket) FROM purchases", chyba);
    if (!chyba.isEmpty())
        return chyba;
    if (kusy[0][0].toInt() != PocetPokladnic * NakupovNaPokladnu || kusy[0][1].toInt() != kusy[0][0].toInt())
        chyby << QStringLiteral("the server holds %1 purchases with %2 distinct baskets, not %3")
                     .arg(QString::fromLatin1(kusy[0][0]), QString::fromLatin1(kusy[0][1]))
                     .arg(PocetPokladnic * NakupovNaPokladnu);
    std::map<std::uint32_t, int> naServeri;
    for (const auto& r : db.dotaz("SELECT p.row_id, count(l.line) FROM purchases p "
                                  "LEFT JOIN purchase_lines l ON l.purchase = p.row_id GROUP BY p.row_id",
                                  chyba))
        naServeri.emplace(r[0].toUInt(), r[1].toInt());
    if (naServeri != nakupy) {
        int chybaju = 0, navyse = 0, inePolozky = 0;
        for (const auto& [kluc, riadkov] : nakupy) {
            const auto tam = naServeri.find(kluc);
            chybaju += tam == naServeri.end();
            inePolozky += tam != naServeri.end() && tam->second != riadkov;
        }
        for (const auto& [kluc, riadkov] : naServeri)
            navyse += !nakupy.contains(kluc);
        chyby << QStringLiteral("purchases: %1 confirmed but missing, %2 not confirmed, %3 with other lines")
                     .arg(chybaju)
                     .arg(navyse)
                     .arg(inePolozky);
    }

    // The albums: one live version each, versions 1, 2, … without a gap, and every version after
    // the first is a change a till was told it made, with that till's mark.
    const auto albumy = db.dotaz("SELECT id, count(*), max(version), count(*) FILTER (WHERE NOT deleted), "
                                 "count(*) FILTER (WHERE deleted AND deleted_xid IS NULL) "
                                 "FROM goods_versions GROUP BY id ORDER BY id",
                                 chyba);
    if (int(albumy.size()) != PocetAlbumov)
        chyby
            << QStringLiteral("the server holds %1 goods items, not %2").arg(albumy.size()).arg(PocetAlbumov);
    for (const auto& r : albumy)
        if (r[1] != r[2] || r[3] != "1" || r[4] != "0")
            chyby << QStringLiteral(
                         "item %1: %2 versions up to %3, %4 live, %5 deleted without a transaction")
                         .arg(QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromLatin1(r[2]),
                              QString::fromLatin1(r[3]), QString::fromLatin1(r[4]));
    std::map<std::uint32_t, int> verzie;
    for (const auto& r : db.dotaz("SELECT row_id, stock FROM goods_versions WHERE version > 1", chyba))
        verzie.emplace(r[0].toUInt(), r[1].toInt());
    if (verzie != zmeny)
        chyby << QStringLiteral(
                     "the server holds %1 changed versions, the tills were told of %2 (or other marks)")
                     .arg(verzie.size())
                     .arg(zmeny.size());
    if (potvrdene + odmietnute != pokusy)
        chyby << QStringLiteral("%1 confirmed + %2 refused changes are not the %3 attempted")
                     .arg(potvrdene)
                     .arg(odmietnute)
                     .arg(pokusy);
    if (!chyba.isEmpty())
        chyby << chyba;
    return chyby.join(QStringLiteral("; "));
}

void DesatPokladnic(benchmark::State& state)
{
    Databaza databaza;
    if (!databaza.chyba().isEmpty())
        return zlyhaj(state, databaza.chyba());
    const QString conninfo = databaza.conninfo();
    {
        ServerHome home(conninfo);
        if (Result<QString> otvorena = home.open(); !otvorena)
            return zlyhaj(state, otvorena.error());
        for (int i = 0; i < PocetAlbumov; ++i) {
            Hudba t = album(i, PocetAlbumov);
            if (Result<std::unique_ptr<Hudba>> ulozeny = home.UlozNovyTovar(t); !ulozeny)
                return zlyhaj(state, ulozeny.error());
        }
    }

    std::vector<std::unique_ptr<QThread>> vlakna;
    std::vector<std::unique_ptr<Pokladna>> pokladne;
    double sekund = 0;
    for (auto _ : state) {
        for (int i = 0; i < PocetPokladnic; ++i) {
            vlakna.push_back(std::make_unique<QThread>());
            pokladne.push_back(std::make_unique<Pokladna>(i, conninfo));
            pokladne.back()->moveToThread(vlakna.back().get());
            vlakna.back()->start();
            QMetaObject::invokeMethod(pokladne.back().get(), &Pokladna::priprav,
                                      Qt::BlockingQueuedConnection);
        }
        const Clock::time_point zaciatok = Clock::now();
        for (const auto& p : pokladne)
            QMetaObject::invokeMethod(p.get(), &Pokladna::krok, Qt::QueuedConnection);
        for (const auto& v : vlakna)
            v->wait();
        sekund = ms(Clock::now() - zaciatok) / 1000;
    }
    for (const auto& p : pokladne)
        if (!p->chyba.isEmpty())
            return zlyhaj(state, p->chyba);

    int pokusy = 0, potvrdene = 0, odmietnute = 0;
    if (const QString chyby = skontroluj(conninfo, pokladne, pokusy, potvrdene, odmietnute); !chyby.isEmpty())
        return zlyhaj(state, chyby);
    std::vector<double> trvanie;
    double zmenyInde = 0;
    for (const auto& p : pokladne) {
        trvanie.insert(trvanie.end(), p->trvanieNakupov.begin(), p->trvanieNakupov.end());
        zmenyInde += p->zmenyInde;
    }
    state.counters["sales"] = double(trvanie.size());
    state.counters["sales_per_s"] = double(trvanie.size()) / sekund;
    state.counters["sale_p50_ms"] = percentil(trvanie, 50);
    state.counters["sale_p95_ms"] = percentil(trvanie, 95);
    state.counters["attempts"] = pokusy;
    state.counters["confirmed"] = potvrdene;
    state.counters["refused"] = odmietnute;
    state.counters["news_per_till"] = zmenyInde / PocetPokladnic;
}

// ---- A till's copy, caught up ---------------------------------------------------------------------

constexpr int ZmienInde = 1000;

void KopiaDobehne(benchmark::State& state)
{
    const QString conninfo =
        server() + QStringLiteral(" dbname=") + qEnvironmentVariable("ODDELENIE_BENCH_PG_FILLED");
    QTemporaryDir priecinok;
    if (Result<> kopia = zapisKopiu(conninfo, priecinok.path()); !kopia)
        return zlyhaj(state, kopia.error());
    std::vector<double> zKopie, dobehnutie;
    int kolo = 0;
    for (auto _ : state) {
        {
            ServerHome b(conninfo);
            if (Result<QString> otvorena = b.open(); !otvorena)
                return zlyhaj(state, otvorena.error());
            for (int i = 0; i < ZmienInde; ++i) {
                Hudba t = album(kolo * ZmienInde + i, 3 * ZmienInde);
                if (Result<std::unique_ptr<Hudba>> ulozeny = b.UlozNovyTovar(t); !ulozeny)
                    return zlyhaj(state, ulozeny.error());
            }
        }
        ++kolo;
        const Clock::time_point zaciatok = Clock::now();
        ServerHome a(conninfo, priecinok.path());
        if (Result<QString> otvorena = a.open(); !otvorena)
            return zlyhaj(state, otvorena.error());
        if (Result<> nacitana = nacitaj(a); !nacitana)
            return zlyhaj(state, nacitana.error());
        if (!a.startedFromCopy())
            return zlyhaj(state, QStringLiteral("the till did not start from its copy"));
        const Clock::time_point nacitane = Clock::now();
        std::size_t nove = 0;
        QEventLoop slucka;
        QObject::connect(&a, &DataHome::changedElsewhere, &slucka, [&] {
            for (const ChangeElsewhere& zmena : a.takeChanges())
                nove += zmena.kind == ChangeElsewhere::Kind::GoodsStored && !zmena.replaces ? 1 : 0;
            if (nove >= std::size_t(ZmienInde))
                slucka.quit();
        });
        QTimer::singleShot(CakajNaZmenuMs, &slucka, &QEventLoop::quit);
        slucka.exec();
        if (nove < std::size_t(ZmienInde))
            return zlyhaj(
                state,
                QStringLiteral("only %1 of %2 new albums came with the catch-up").arg(nove).arg(ZmienInde));
        zKopie.push_back(ms(nacitane - zaciatok));
        dobehnutie.push_back(ms(Clock::now() - nacitane));
        std::fprintf(stderr, "from the copy %.0f ms, caught up with %d new albums %.0f ms later\n",
                     zKopie.back(), ZmienInde, dobehnutie.back());
    }
    state.counters["copy_load_ms"] = percentil(zKopie, 50);
    state.counters["caught_up_ms"] = percentil(dobehnutie, 50);
}

// ---- An outbox sent ------------------------------------------------------------------------------

constexpr int CakajucichNakupov = 10'000;

void OdoslanieCakajucich(benchmark::State& state)
{
    Databaza databaza;
    if (!databaza.chyba().isEmpty())
        return zlyhaj(state, databaza.chyba());
    const QString conninfo = databaza.conninfo();
    QTemporaryDir priecinok;
    if (Result<> kopia = zapisKopiu(conninfo, priecinok.path()); !kopia)
        return zlyhaj(state, kopia.error());
    double zapisSekund = 0, odoslanieSekund = 0;
    std::mt19937 nahoda(7);
    for (auto _ : state) {
        {
            Outbox odoslat(ServerCopy(priecinok.path(), conninfo).path());
            if (Result<> otvorena = odoslat.open(); !otvorena)
                return zlyhaj(state, otvorena.error());
            const Clock::time_point zaciatok = Clock::now();
            for (int i = 0; i < CakajucichNakupov; ++i) {
                Nakup kosik(46000 + i / 1000.0, 0);
                kosik.ZalozZoznamPoloziek();
                float spolu = 0;
                for (int r = 0, riadkov = 1 + int(nahoda() % 3); r < riadkov; ++r) {
                    const Hudba t = album(int(nahoda() % 1000), 1000);
                    kosik.PridajPolozku(PolozkaNakupu(t.DajNazov(), 1 + float(r), t.DajJednotkovuCenu()));
                    spolu += (1 + float(r)) * t.DajJednotkovuCenu();
                }
                // The total marks the sale's place in the order.
                kosik.NastavCenuCelkom(float(i));
                (void)spolu;
                if (Result<> pridany =
                        odoslat.add(QUuid::createUuid().toByteArray(QUuid::WithoutBraces), kosik);
                    !pridany)
                    return zlyhaj(state, pridany.error());
            }
            zapisSekund = ms(Clock::now() - zaciatok) / 1000;
        }
        ServerHome a(conninfo, priecinok.path());
        if (Result<QString> otvorena = a.open(); !otvorena)
            return zlyhaj(state, otvorena.error());
        if (Result<> nacitana = nacitaj(a); !nacitana)
            return zlyhaj(state, nacitana.error());
        const Clock::time_point nacitane = Clock::now();
        QEventLoop slucka;
        QObject::connect(&a, &DataHome::waitingSalesChanged, &slucka, [&] {
            if (a.waitingSales() == 0)
                slucka.quit();
        });
        QTimer::singleShot(std::chrono::minutes(10), &slucka, &QEventLoop::quit);
        slucka.exec();
        if (a.waitingSales() != 0)
            return zlyhaj(state, QStringLiteral("%1 sales still wait").arg(a.waitingSales()));
        odoslanieSekund = ms(Clock::now() - nacitane) / 1000;
    }
    QString chyba;
    const Spojenie s(conninfo);
    const auto riadky = s.dotaz("SELECT count(*), count(DISTINCT basket), "
                                "bool_and(total = rn - 1), "
                                "(SELECT count(*) FROM purchases p WHERE NOT EXISTS "
                                "(SELECT 1 FROM purchase_lines l WHERE l.purchase = p.row_id)) "
                                "FROM (SELECT basket, total, row_number() OVER (ORDER BY row_id) AS rn "
                                "FROM purchases) o",
                                chyba);
    if (!chyba.isEmpty())
        return zlyhaj(state, chyba);
    const QByteArray ocakavane = QByteArray::number(CakajucichNakupov);
    if (riadky.size() != 1 || riadky[0][0] != ocakavane || riadky[0][1] != ocakavane || riadky[0][2] != "t" ||
        riadky[0][3] != "0")
        return zlyhaj(
            state,
            QStringLiteral("the server does not hold each waiting sale once, in order, with its lines"));
    state.counters["outbox_write_s"] = zapisSekund;
    state.counters["send_s"] = odoslanieSekund;
    state.counters["sent_per_s"] = CakajucichNakupov / odoslanieSekund;
}

// ---- The till's thread while the server is slow -------------------------------------------------

// The longest time the event loop of this thread went without turning while it lived.
class NajdlhsiaPrestavka {
public:
    NajdlhsiaPrestavka()
    {
        casovac_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&casovac_, &QTimer::timeout, [this] { zapis(); });
        posledne_.start();
        casovac_.start(1);
    }
    double ms()
    {
        zapis();
        return najdlhsia_;
    }

private:
    void zapis()
    {
        najdlhsia_ = std::max(najdlhsia_, double(posledne_.nsecsElapsed()) / 1e6);
        posledne_.start();
    }
    QTimer casovac_;
    QElapsedTimer posledne_;
    double najdlhsia_ = 0;
};

// Turns the event loop until `hotovo` holds, at most `najviacMs`; gives whether it holds.
bool pockaj(const std::function<bool()>& hotovo, int najviacMs)
{
    QElapsedTimer cas;
    cas.start();
    while (!hotovo() && cas.elapsed() < najviacMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return hotovo();
}

Nakup predaj(int i)
{
    const Hudba t = album(i % 1000, 1000);
    Nakup kosik(46000 + i / 1000.0, 0);
    kosik.ZalozZoznamPoloziek();
    kosik.PridajPolozku(PolozkaNakupu(t.DajNazov(), 1, t.DajJednotkovuCenu()));
    kosik.NastavCenuCelkom(t.DajJednotkovuCenu());
    return kosik;
}

void OknoNecaka(benchmark::State& state)
{
    Databaza databaza;
    if (!databaza.chyba().isEmpty())
        return zlyhaj(state, databaza.chyba());
    QString priecinokServera;
    for (const QString& cast : server().split(QLatin1Char(' ')))
        if (cast.startsWith(QStringLiteral("host=")))
            priecinokServera = cast.mid(5);
    // The relay's socket lies in a short folder, as a server's does.
    QTemporaryDir priecinokRelay(QStringLiteral("/tmp/odr-XXXXXX"));
    QTemporaryDir data;
    Relay relay(priecinokRelay.path(), priecinokServera);
    const QString cezRelay =
        QStringLiteral("host=%1 user=postgres dbname=%2")
            .arg(priecinokRelay.path(), databaza.conninfo().section(QStringLiteral("dbname="), 1));
    std::map<std::string, double> prestavky;
    for (auto _ : state) {
        ServerHome a(cezRelay, data.path());
        if (Result<QString> otvorena = a.open(); !otvorena)
            return zlyhaj(state, otvorena.error());
        if (Result<> nacitana = nacitaj(a); !nacitana)
            return zlyhaj(state, nacitana.error());
        pockaj([] { return false; }, 300);
        int cislo = 0;

        {
            NajdlhsiaPrestavka prestavka;
            for (int i = 0; i < 200; ++i) {
                a.KosikOtvoreny();
                Nakup kosik = predaj(cislo++);
                if (Result<std::unique_ptr<Nakup>> ulozeny = a.UlozNakup(kosik); !ulozeny)
                    return zlyhaj(state, ulozeny.error());
                QCoreApplication::processEvents();
            }
            prestavky["sales_gap_ms"] = prestavka.ms();
        }

        {
            Hudba t = album(0, 1);
            Result<std::unique_ptr<Hudba>> ulozeny = a.UlozNovyTovar(t);
            if (!ulozeny)
                return zlyhaj(state, ulozeny.error());
            NajdlhsiaPrestavka prestavka;
            for (int i = 0; i < 5; ++i) {
                relay.stall(std::chrono::seconds(30));
                QTimer::singleShot(2000, [&] { relay.resume(); });
                t.NastavStavNaSklade(float(i));
                ulozeny = a.UlozZmenenyTovar(t);
                if (!ulozeny)
                    return zlyhaj(state, ulozeny.error());
                t = **ulozeny;
            }
            prestavky["stalled_store_gap_ms"] = prestavka.ms();
        }

        {
            NajdlhsiaPrestavka prestavka;
            relay.stall(std::chrono::seconds(30));
            relay.setDown(true);
            QTimer::singleShot(2000, [&] {
                relay.cutLines();
                relay.resume();
            });
            a.KosikOtvoreny();
            Nakup kosik = predaj(cislo++);
            if (Result<std::unique_ptr<Nakup>> ulozeny = a.UlozNakup(kosik); !ulozeny)
                return zlyhaj(state, ulozeny.error());
            if (a.waitingSales() != 1)
                return zlyhaj(state, QStringLiteral("the sale cut off with the line does not wait"));
            pockaj([] { return false; }, 1000);
            relay.setDown(false);
            if (!pockaj([&] { return a.waitingSales() == 0 && a.reachable(); }, 30'000))
                return zlyhaj(state, QStringLiteral("the waiting sale was not sent"));
            prestavky["cut_store_gap_ms"] = prestavka.ms();
        }

        for (const int albumov : {1000, 10'000}) {
            a.takeChanges();
            QString chyba;
            const Spojenie s(databaza.conninfo());
            const QByteArray sql =
                QStringLiteral(
                    "INSERT INTO goods_versions (id, version, name, artist, album, carrier, genre, "
                    "vat, purchase_price, selling_price, unit_price, stock, warranty_days, made, "
                    "unit) SELECT nextval('goods_ids'), 1, 'Interpret ' || g || ' - Album', "
                    "'Interpret ' || g, 'Album', 2, 1, 20, 10, 12, 12, 5, 730, 40000, 'ks' FROM "
                    "generate_series(1, %1) g; NOTIFY oddelenie")
                    .arg(albumov)
                    .toUtf8();
            s.dotaz(sql.constData(), chyba);
            if (!chyba.isEmpty())
                return zlyhaj(state, chyba);
            // From the bell on: the statement above waited for its own answer, as another till would.
            NajdlhsiaPrestavka prestavka;
            std::size_t pocut = 0;
            const bool vsetky = pockaj(
                [&] {
                    pocut += a.takeChanges().size();
                    return pocut >= std::size_t(albumov);
                },
                60'000);
            if (!vsetky)
                return zlyhaj(
                    state,
                    QStringLiteral("only %1 of %2 albums came with the catch-up").arg(pocut).arg(albumov));
            prestavky["catchup_" + std::to_string(albumov) + "_gap_ms"] = prestavka.ms();
        }
    }
    for (const auto& [nazov, ms] : prestavky) {
        state.counters[nazov] = ms;
        std::fprintf(stderr, "%s %.1f\n", nazov.c_str(), ms);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    if (server().isEmpty()) {
        std::fprintf(stderr, "ODDELENIE_BENCH_PG must hold the connection string of a server, without a "
                             "database (bench/server/run.sh starts one and sets it)\n");
        return 2;
    }
    benchmark::RegisterBenchmark("ZmenaVidnaNaInejPokladni/prazdna", ZmenaVidnaNaInejPokladni, false)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    if (!qEnvironmentVariableIsEmpty("ODDELENIE_BENCH_PG_FILLED")) {
        benchmark::RegisterBenchmark("ZmenaVidnaNaInejPokladni/naplnena", ZmenaVidnaNaInejPokladni, true)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("KopiaDobehne/naplnena", KopiaDobehne)
            ->Iterations(3)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("OdoslanieCakajucich", OdoslanieCakajucich)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("OknoNecaka", OknoNecaka)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("DesatPokladnic", DesatPokladnic)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return niecoZlyhalo ? 1 : 0;
}
