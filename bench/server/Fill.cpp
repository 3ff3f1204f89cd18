// Fills an empty shop database on a PostgreSQL server with N goods and N purchases of 1 to 3 lines,
// for timing the program's start on a server. The program itself prepares the tables (as its first
// start on an empty database does); the rows are then made by the server from generate_series, in
// a few statements, like the files bench_startup_generator writes: the same invented Slovak names,
// every carrier, genre and warranty period, prices with VAT, purchases over the opening hours of the
// ten years before the end day, each line naming an existing goods item at its selling price.
//
//   bench_server_fill CONNINFO N [--seed S] [--end YYYY-MM-DD]
#include "Shop.h"

#include "storage/ServerHome.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "bench_server_fill: %s\n", qPrintable(why));
    std::exit(1);
}

// A text[] literal of the words; an empty entry (none) is the empty text.
QByteArray textArray(const QStringList& words)
{
    QByteArray out = "{";
    for (const QString& w : words) {
        if (out.size() > 1)
            out += ',';
        QByteArray bytes = w.toUtf8();
        bytes.replace('\\', "\\\\").replace('"', "\\\"");
        out += '"' + bytes + '"';
    }
    return out + '}';
}

class Connection {
public:
    explicit Connection(const QString& conninfo) : conn_(PQconnectdb(conninfo.toUtf8().constData()))
    {
        if (PQstatus(conn_) != CONNECTION_OK)
            fail(QString::fromUtf8(PQerrorMessage(conn_)));
    }
    ~Connection() { PQfinish(conn_); }

    // Runs one statement and says how long it took; the first value of the answer, if any.
    QByteArray run(const char* what, const char* sql, const std::vector<QByteArray>& params = {})
    {
        QElapsedTimer timer;
        timer.start();
        std::vector<const char*> values;
        for (const QByteArray& p : params)
            values.push_back(p.constData());
        const std::unique_ptr<PGresult, decltype(&PQclear)> result(
            PQexecParams(conn_, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0),
            PQclear);
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            fail(QStringLiteral("%1: %2").arg(QString::fromUtf8(what),
                                              QString::fromUtf8(PQresultErrorMessage(result.get()))));
        if (what[0])
            std::fprintf(stderr, "  %s: %.1f s\n", what, timer.elapsed() / 1000.0);
        return PQntuples(result.get()) > 0 ? QByteArray(PQgetvalue(result.get(), 0, 0)) : QByteArray();
    }

private:
    PGconn* conn_;
};

// One of the words of an array, at random.
const char* const Pick = "CREATE FUNCTION pg_temp.pick(words text[]) RETURNS text VOLATILE LANGUAGE sql "
                         "AS 'SELECT words[1 + floor(random() * cardinality(words))::int]'";

// Goods item n is row n and id n, version 1. Candidates are drawn until N have artist and album
// together 20 to 45 characters long.
const char* const Goods = R"sql(
INSERT INTO goods_versions (row_id, id, version, name, artist, album, carrier, genre, vat,
                            purchase_price, selling_price, unit_price, stock, warranty_days, made, unit)
SELECT n, n, 1, artist || ' - ' || album, artist, album, carrier, genre, vat, purchase,
       round(purchase * (1 + vat / 100) * 100) / 100, round(purchase * (1 + vat / 100) * 100) / 100,
       stock, warranty, made, unit
FROM (
    SELECT row_number() OVER () AS n, *
    FROM (
        SELECT *
        FROM (
            SELECT CASE floor(random() * 3)::int
                       WHEN 0 THEN pg_temp.pick($1) || ' ' || pg_temp.pick($2) || pg_temp.pick($7)
                       WHEN 1 THEN pg_temp.pick($3) || ' ' || pg_temp.pick($4) || pg_temp.pick($7)
                       ELSE pg_temp.pick($5) || ' ' || pg_temp.pick($6)
                   END AS artist,
                   CASE WHEN random() < 0.2 THEN pg_temp.pick($10)
                        ELSE pg_temp.pick($8) || ' ' || pg_temp.pick($9)
                   END || pg_temp.pick($11) AS album,
                   floor(random() * 7)::smallint AS carrier,
                   floor(random() * 22)::smallint AS genre,
                   (ARRAY[20, 20, 19, 10])[1 + floor(random() * 4)::int]::float8 AS vat,
                   49 + floor(random() * 850) + (ARRAY[0, 0.5, 0.9])[1 + floor(random() * 3)::int]::float8
                       AS purchase,
                   floor(random() * 121) AS stock,
                   ($12::int[])[1 + floor(random() * cardinality($12::int[]))::int] AS warranty,
                   $13::float8 - $14::int + floor(random() * $14::int) AS made,
                   CASE WHEN random() < 0.25 THEN 'kus' ELSE 'ks' END AS unit
            FROM generate_series(1, 4 * $15::bigint)
        ) candidate
        WHERE length(artist) + length(album) BETWEEN 20 AND 45
        LIMIT $15::bigint
    ) chosen
) numbered
)sql";

// Each purchase p: how many lines it has (1 to 3) and when in the opening time (8:00 to 19:00) of
// the ten years it was made, in order: p falls in the p-th of N equal slices of all that time.
const char* const Baskets = R"sql(
CREATE TEMP TABLE baskets AS
SELECT p, 1 + floor(random() * 3)::int AS lines,
       ((p - 1) + random()) / $1::bigint * $2::int * (11.0 / 24) AS open_time
FROM generate_series(1, $1::bigint) p
)sql";

// Each line: a goods item and how many pieces (1, or 2 to 4 for a third of the lines).
const char* const Lines = R"sql(
CREATE TEMP TABLE plan AS
SELECT b.p, l.line, 1 + floor(random() * $1::bigint)::bigint AS goods,
       CASE WHEN random() < 1.0 / 3 THEN 2 + floor(random() * 3) ELSE 1 END AS quantity
FROM baskets b, generate_series(0, b.lines - 1) AS l(line)
)sql";

// The day numbers count from 30 December 1899; the time of day is the fraction.
const char* const Purchases = R"sql(
INSERT INTO purchases (row_id, basket, made, total)
SELECT b.p, gen_random_uuid(),
       $1::float8 + floor(b.open_time / (11.0 / 24)) + 8.0 / 24
           + (b.open_time - floor(b.open_time / (11.0 / 24)) * (11.0 / 24)),
       t.total
FROM baskets b
JOIN (SELECT plan.p, round(sum(plan.quantity * g.selling_price)::numeric, 2) AS total
      FROM plan JOIN goods_versions g ON g.row_id = plan.goods GROUP BY plan.p) t ON t.p = b.p
ORDER BY b.p
)sql";

const char* const PurchaseLines = R"sql(
INSERT INTO purchase_lines (purchase, line, name, quantity, price)
SELECT plan.p, plan.line, g.name, plan.quantity, g.selling_price
FROM plan JOIN goods_versions g ON g.row_id = plan.goods
ORDER BY plan.p, plan.line
)sql";

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Fills an empty shop database on a server with N goods and N purchases.");
    parser.addHelpOption();
    parser.addPositionalArgument("CONNINFO", "libpq connection string of the empty database");
    parser.addPositionalArgument("N", "number of goods items and of purchases");
    parser.addOption({"seed", "seed of the server's random numbers, 0 to 1", "S", "0.5"});
    parser.addOption({"end", "purchases cover the ten years before this day", "YYYY-MM-DD",
                      QDate::currentDate().toString(Qt::ISODate)});
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    bool pocetOk = false, seedOk = false;
    const qint64 pocet = args.size() == 2 ? args[1].toLongLong(&pocetOk) : 0;
    const double seed = parser.value("seed").toDouble(&seedOk);
    const QDate koniec = QDate::fromString(parser.value("end"), Qt::ISODate);
    if (!pocetOk || pocet < 1 || !seedOk || seed < 0 || seed > 1 || !koniec.isValid())
        parser.showHelp(2);
    const QString conninfo = args[0];

    // The tables as the program makes them on an empty database.
    {
        ServerHome home(conninfo);
        if (Result<QString> opened = home.open(); !opened)
            fail(opened.error());
    }

    Connection db(conninfo);
    if (db.run("", "SELECT (SELECT count(*) FROM goods_versions) + (SELECT count(*) FROM purchases)") != "0")
        fail(QStringLiteral("the database is not empty"));

    const QDate nulaDni(1899, 12, 30);
    const QDate zaciatok = koniec.addYears(-10);
    const QByteArray n = QByteArray::number(pocet);
    using namespace slovaObchodu;
    QByteArray zaruky = "{";
    for (const std::int32_t d : ZarucneDni)
        zaruky += (zaruky.size() > 1 ? "," : "") + QByteArray::number(d);
    zaruky += '}';

    QElapsedTimer all;
    all.start();
    std::fprintf(stderr, "filling %lld goods items and %lld purchases:\n", pocet, pocet);
    db.run("", "SELECT setseed($1)", {QByteArray::number(seed)});
    db.run("", Pick);
    db.run("goods", Goods,
           {textArray(MenaMuzov), textArray(PriezviskaMuzov), textArray(MenaZien), textArray(PriezviskaZien),
            textArray(PridavneMena), textArray(PodstatneMena), textArray(Zoskupenia), textArray(Predmety),
            textArray(Temy), textArray(Nazvy), textArray(Dodatky), zaruky,
            QByteArray::number(nulaDni.daysTo(koniec)), QByteArray::number(QDate(1965, 1, 1).daysTo(koniec)),
            n});
    if (db.run("", "SELECT count(*) FROM goods_versions") != n)
        fail(QStringLiteral("too few goods candidates had names of 20 to 45 characters"));
    db.run("baskets", Baskets, {n, QByteArray::number(zaciatok.daysTo(koniec))});
    db.run("lines", Lines, {n});
    db.run("purchases", Purchases, {QByteArray::number(nulaDni.daysTo(zaciatok))});
    db.run("purchase lines", PurchaseLines);
    // Later rows go on after these, as if the program had stored them all.
    db.run("",
           "SELECT setval(pg_get_serial_sequence('goods_versions', 'row_id'), $1), setval('goods_ids', $1), "
           "setval(pg_get_serial_sequence('purchases', 'row_id'), $1)",
           {n});
    // As a server that has been in use for a while would have them: vacuumed and analysed.
    db.run("vacuum and analyse", "VACUUM (ANALYZE) goods_versions, purchases, purchase_lines");
    db.run("checkpoint", "CHECKPOINT");
    const QByteArray lines = db.run("", "SELECT count(*) FROM purchase_lines");
    const QByteArray size = db.run("", "SELECT pg_size_pretty(pg_database_size(current_database()))");
    std::fprintf(stderr, "filled in %.1f s: %s purchase lines, database %s\n", all.elapsed() / 1000.0,
                 lines.constData(), size.constData());
    return 0;
}
