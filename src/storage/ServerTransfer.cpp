/*
 * Moves a shop's goods and purchases between a pair of binary record files and a PostgreSQL
 * server, using libpq and binary COPY. On the way in, both files are checked whole, then one
 * transaction makes room, copies the rows, exports them again and compares the bytes, so a shop
 * that would not come back the same is rolled back. On the way out, rows are parsed from the COPY
 * stream and rebuilt into records by the same append functions the comparison relies on. Once a
 * COPY has started it has to be drained to its end, even after a failure, before the connection
 * can take another command. Failures travel upwards as Result values carrying text for the user.
 */
#include "ServerTransfer.h"

#include "platform/NewFile.h"
#include "platform/Windows1250.h"
#include "storage/ByteStream.h"
#include "storage/FileHeader.h"
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"
#include "storage/LittleEndian.h"
#include "storage/ServerHome.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <QtEndian>

#include <libpq-fe.h>

#include <cstring>
#include <memory>

namespace transfer {

namespace {

// Stands right after a goods record's length; a live record has a zero byte in the same place.
constexpr char DeletedMark = char(0xFF);
// Data go to the server in pieces of about this size.
constexpr qsizetype Piece = 1 << 20;

QString decode(QByteArrayView bytes)
{
    return platform::windows1250::decode(bytes);
}

// A character outside Windows-1250 is a failure, not a replacement, because a replaced character
// would silently change the shop's data. The field's name in `what` goes into the message so the
// user can find the text.
Result<QByteArray> encode(const QString& text, const QString& what)
{
    std::optional<QByteArray> bytes = platform::windows1250::encode(text);
    if (!bytes)
        return Failure{
            QStringLiteral("%1 „%2“ obsahuje znak, ktorý sa do databázy nedá uložiť.").arg(what, text)};
    return std::move(*bytes);
}

// Decodes the texts into strings of their own and leaves fileRecord untouched, so appendGoods
// later builds the record from these fields. The deleted flag comes from the caller, since
// eachGoods also parses deleted records through a copy marked live.
GoodsVersion fromFields(const FormatTovaru::Polia& polia, bool deleted)
{
    GoodsVersion version;
    version.deleted = deleted;
    version.artist = decode(polia.Interpret);
    version.album = decode(polia.Album);
    version.unit = decode(polia.MernaJednotka);
    version.carrier = polia.Nosic;
    version.genre = polia.Zaner;
    version.vat = polia.DPH;
    version.purchasePrice = polia.NakupnaCena;
    version.sellingPrice = polia.PredajnaCena;
    version.unitPrice = polia.JednotkovaCena;
    version.stock = polia.StavNaSklade;
    version.warrantyDays = polia.ZarucnaDoba;
    version.made = polia.DatumVyroby;
    return version;
}

Failure damaged(const QString& database, const MiestoPoskodenia& damage)
{
    return Failure{QStringLiteral("Databáza %1 je poškodená (%2). Najprv ju opravte: otvorte ju v programe "
                                  "bez servera a potvrďte opravu.")
                       .arg(database, damage.Popis)};
}

// Numbers as binary COPY and libpq's binary results hold them: big-endian, floats as their bits.
template <class T> void appendBig(QByteArray& out, T value)
{
    // The bytes are built here and appended with an explicit size, as they may well contain zeros.
    char p[sizeof(T)];
    // Floats go out as their bit pattern, so the exact value survives the trip, where a decimal
    // text could round it. For example, 1.0f becomes 3F 80 00 00.
    if constexpr (std::is_floating_point_v<T>) {
        using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        Bits bits;
        std::memcpy(&bits, &value, sizeof(T));
        qToBigEndian(bits, p);
    } else {
        qToBigEndian(value, p);
    }
    out.append(p, sizeof(T));
}

// The caller must have made sure that sizeof(T) bytes are there; nothing is checked here. The
// pointer need not be aligned.
template <class T> T readBig(const char* p)
{
    if constexpr (std::is_floating_point_v<T>) {
        using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        const Bits bits = qFromBigEndian<Bits>(p);
        T value;
        std::memcpy(&value, &bits, sizeof(T));
        return value;
    } else {
        return qFromBigEndian<T>(p);
    }
}

// A COPY field is a 32-bit length followed by that many bytes, so the int32 value 1 becomes 00 00
// 00 04 00 00 00 01. The server does not convert binary values: T must have the width of the
// column's type, and changing the type of a variable passed here changes what is sent.
template <class T> void field(QByteArray& out, T value)
{
    appendBig(out, std::int32_t(sizeof(T)));
    appendBig(out, value);
}

// Takes bytes as they are. A length of zero sends an empty value, which is different from the null
// that nullField sends.
void field(QByteArray& out, QByteArrayView bytes)
{
    appendBig(out, std::int32_t(bytes.size()));
    out.append(bytes);
}

// A length of -1 means null, and no bytes follow it.
void nullField(QByteArray& out)
{
    appendBig(out, std::int32_t(-1));
}

// The server expects text in the connection's client encoding, so this relies on that being UTF-8,
// as does the fromUtf8 on the way back.
void textField(QByteArray& out, const QString& text)
{
    field(out, QByteArrayView(text.toUtf8()));
}

// The length must match T exactly. A null, or a column whose type has another width, ends as a
// failure instead of being read as a wrong number.
template <class T> Result<T> number(const QByteArray& bytes)
{
    if (bytes.isNull() || bytes.size() != qsizetype(sizeof(T)))
        return Failure{QStringLiteral("server poslal číslo v neočakávanom tvare")};
    return readBig<T>(bytes.constData());
}

// A connection that ends with its owner.
using Connection = std::unique_ptr<pg_conn, decltype(&PQfinish)>;

Result<Connection> connectTo(const QString& conninfo)
{
    // The raw connection has no owner until it is wrapped below; from then on PQfinish runs on
    // whichever path the caller leaves by.
    Result<pg_conn*> made = ServerHome::connectPrepared(conninfo);
    if (!made)
        return Failure{made.error()};
    return Connection(*made, &PQfinish);
}

// Picks the most useful explanation in order: a missing right, a lost connection, then the
// server's own words. `result` may be null, as it is when sending COPY data fails and there is no
// result to ask.
QString reasonOf(pg_conn* conn, const pg_result* result)
{
    if (result) {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        // 42501 is PostgreSQL's code for insufficient privilege. It is compared by code because
        // the message text depends on the server's language.
        if (state && QByteArrayView(state) == "42501")
            return QStringLiteral("nemáte právo na túto zmenu na serveri");
    }
    if (PQstatus(conn) != CONNECTION_OK)
        return QStringLiteral("server neodpovedá");
    const QString text =
        QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
    return text.isEmpty() ? QStringLiteral("server neodpovedá") : text;
}

using Answer = std::unique_ptr<pg_result, decltype(&PQclear)>;

Result<Answer> run(pg_conn* conn, const char* sql, ExecStatusType expected = PGRES_COMMAND_OK)
{
    // PQexec can return null when it fails badly; PQresultStatus reports that as a fatal error, so
    // the comparison below covers it too. If `sql` holds several statements, they stop at the
    // first error and otherwise the last one's result is judged.
    Answer answer(PQexec(conn, sql), &PQclear);
    if (PQresultStatus(answer.get()) != expected)
        return Failure{reasonOf(conn, answer.get())};
    return answer;
}

// For queries that give one row with one number, such as count(*) or nextval. The answer is in
// text form here, unlike the binary fields of COPY.
Result<std::int64_t> integer(pg_conn* conn, const char* sql)
{
    Result<Answer> answer = run(conn, sql, PGRES_TUPLES_OK);
    if (!answer)
        return Failure{answer.error()};
    return QByteArray(PQgetvalue(answer->get(), 0, 0)).toLongLong();
}

// Sends rows to a COPY … FROM STDIN that `sql` starts; `rows` calls `send` with each piece and
// returns how it ended.
Result<> copyIn(pg_conn* conn, const char* sql,
                const std::function<Result<>(const std::function<Result<>(QByteArray&)>&)>& rows)
{
    // From here on the connection is in COPY mode. If the start itself fails there is nothing to
    // end or drain, so leaving at once is right.
    if (Result<Answer> started = run(conn, sql, PGRES_COPY_IN); !started)
        return Failure{started.error()};
    // Empties the piece once it is handed over, so callers can go on filling the same buffer. An
    // empty piece counts as sent.
    const auto send = [conn](QByteArray& piece) -> Result<> {
        if (piece.isEmpty())
            return {};
        if (PQputCopyData(conn, piece.constData(), int(piece.size())) != 1)
            return Failure{reasonOf(conn, nullptr)};
        piece.clear();
        return {};
    };
    Result<> sent = rows(send);
    // The trailer goes out only after `rows` has succeeded; it goes through `send` like other
    // data, so its failure is noted the same way.
    if (sent) {
        QByteArray end = copy::trailer();
        sent = send(end);
    }
    // Passing a text instead of null makes the server fail the COPY, so rows already sent are not
    // kept. This is called even after a failure, because otherwise the connection would stay in
    // COPY mode and refuse the ROLLBACK. The first failure is kept, as later ones are its
    // consequences.
    if (PQputCopyEnd(conn, sent ? nullptr : "zrušené") != 1 && sent)
        sent = Failure{reasonOf(conn, nullptr)};
    // Results must be fetched until null before another command can run. Errors in the rows
    // themselves, such as a broken constraint, show up only here, after the data was accepted for
    // sending.
    while (pg_result* result = PQgetResult(conn)) {
        const Answer answer(result, &PQclear);
        if (sent && PQresultStatus(result) != PGRES_COMMAND_OK)
            sent = Failure{reasonOf(conn, result)};
    }
    return sent;
}

// Takes the rows of a COPY … TO STDOUT (FORMAT binary) that `sql` starts, one by one.
Result<> copyOut(pg_conn* conn, const char* sql,
                 const std::function<Result<>(const std::vector<QByteArray>&)>& each,
                 const std::atomic<bool>* cancel)
{
    if (Result<Answer> started = run(conn, sql, PGRES_COPY_OUT); !started)
        return Failure{started.error()};
    copy::Reader reader;
    std::vector<QByteArray> fields;
    Result<> taken;
    // Reads to the end of the stream whatever happens to the rows. Leaving early would keep the
    // connection in COPY mode and the ROLLBACK after it would not run.
    for (;;) {
        char* data = nullptr;
        const int size = PQgetCopyData(conn, &data, 0);
        // A negative size is either the end of the data or an error. The results fetched after the
        // loop tell which.
        if (size < 0)
            break;
        // The reader copies the bytes into its buffer, so libpq's memory can be freed straight
        // away, before any of the exits below.
        const bool fed = reader.feed(QByteArrayView(data, size));
        PQfreemem(data);
        // After a failure the remaining data is only received and thrown away.
        if (!taken)
            continue;
        if (!fed) {
            taken = Failure{QStringLiteral("server poslal údaje v neočakávanom tvare")};
            continue;
        }
        // Checked once for each piece of data received, so cancelling takes effect between pieces
        // and the rest of the stream is still drained.
        if (cancel && cancel->load()) {
            taken = Failure{QStringLiteral("Zrušené.")};
            continue;
        }
        // A piece may complete no row, one or several. The loop stops when the reader needs more
        // bytes or when `each` fails.
        while (taken && reader.next(fields))
            taken = each(fields);
    }
    while (pg_result* result = PQgetResult(conn)) {
        const Answer answer(result, &PQclear);
        if (taken && PQresultStatus(result) != PGRES_COMMAND_OK)
            taken = Failure{reasonOf(conn, result)};
    }
    // The command can report success only for a stream that was finished, and a finished binary
    // stream closes with the trailer. Without it the rows cannot be taken as complete.
    if (taken && !reader.ended())
        taken = Failure{QStringLiteral("server neodpovedá")};
    return taken;
}

// The goods rows of `sql` (row_id, id, then the columns goodsFromRow reads) appended to `goods` as
// records; the row and id of each beside it when asked for.
Result<> copyGoods(pg_conn* conn, const char* sql, QByteArray& goods, std::vector<std::int64_t>* rows,
                   std::vector<std::int64_t>* ids, const std::function<void()>& step,
                   const std::atomic<bool>* cancel)
{
    // Kept outside the callback so its storage is used again from row to row.
    std::vector<QByteArray> rest;
    return copyOut(
        conn, sql,
        [&](const std::vector<QByteArray>& fields) -> Result<> {
            // row_id and id, then the 14 columns goodsFromRow expects: deleted, file_record and
            // the 12 of GOODS_EXPORT_COLUMNS. A change to either list must change this number as
            // well.
            if (fields.size() != 16)
                return Failure{QStringLiteral("server poslal údaje tovaru v neočakávanom tvare")};
            const Result<std::int64_t> row = number<std::int64_t>(fields[0]);
            const Result<std::int64_t> id = number<std::int64_t>(fields[1]);
            if (!row || !id)
                return Failure{QStringLiteral("server poslal číslo v neočakávanom tvare")};
            rest.assign(fields.begin() + 2, fields.end());
            Result<GoodsVersion> version = copy::goodsFromRow(rest);
            if (!version)
                return Failure{version.error()};
            // Rows and ids are pushed in the order the records are appended, so the n-th entry
            // belongs to the n-th record. If the append below fails the vectors are one ahead, but
            // then the whole read has failed.
            if (rows)
                rows->push_back(*row);
            if (ids)
                ids->push_back(*id);
            step();
            return appendGoods(*version, goods);
        },
        cancel);
}

// Every purchase with its lines appended to `purchases` as records; the row of each beside it
// when asked for.
Result<> copyPurchases(pg_conn* conn, QByteArray& purchases, std::vector<std::int64_t>* rows,
                       const std::function<void()>& step, const std::atomic<bool>* cancel)
{
    // Negative means that no purchase has been begun, so row ids are taken to be zero or more.
    std::int64_t last = -1;
    Purchase purchase;
    // Writes out the purchase gathered so far. A purchase is finished only when a row of another
    // one arrives or the rows end, hence the calls from two places.
    const auto flush = [&]() -> Result<> {
        if (last < 0)
            return {};
        if (rows)
            rows->push_back(last);
        step();
        return appendPurchase(purchase, purchases);
    };
    // Sorting by row_id keeps the lines of one purchase together, which the grouping below depends
    // on, and l.line restores their order. The left join keeps purchases that have no lines: they
    // come as a single row with null line columns.
    Result<> read = copyOut(
        conn,
        "COPY (SELECT p.row_id, p.made, p.total, l.name, l.quantity, l.price FROM purchases p "
        "LEFT JOIN purchase_lines l ON l.purchase = p.row_id ORDER BY p.row_id, l.line) "
        "TO STDOUT (FORMAT binary)",
        [&](const std::vector<QByteArray>& fields) -> Result<> {
            if (fields.size() != 6)
                return Failure{QStringLiteral("server poslal údaje v neočakávanom tvare")};
            const Result<std::int64_t> id = number<std::int64_t>(fields[0]);
            if (!id)
                return Failure{id.error()};
            // For rows (7, A), (7, B), (9, null) the first begins purchase 7 and adds A, the
            // second only adds B, and the third writes out 7 and begins 9 with no lines. The flush
            // after the loop then writes 9.
            if (*id != last) {
                if (Result<> flushed = flush(); !flushed)
                    return flushed;
                last = *id;
                const Result<double> made = number<double>(fields[1]);
                const Result<float> total = number<float>(fields[2]);
                if (!made || !total)
                    return Failure{QStringLiteral("server poslal číslo v neočakávanom tvare")};
                // A fresh Purchase also drops the lines of the previous one, which has been
                // written by now.
                purchase = Purchase{*made, *total, {}};
            }
            // A null name is the left join's sign for a purchase without lines. A line with an
            // empty name is not null, because Reader keeps the two apart.
            if (fields[3].isNull())
                return {};
            const Result<float> quantity = number<float>(fields[4]);
            const Result<float> price = number<float>(fields[5]);
            if (!quantity || !price)
                return Failure{QStringLiteral("server poslal číslo v neočakávanom tvare")};
            purchase.lines.push_back({QString::fromUtf8(fields[3]), *quantity, *price});
            return {};
        },
        cancel);
    // A failed read must not flush, since the purchase in hand may lack some of its lines.
    if (!read)
        return read;
    // No later row announces the end of the last purchase, so it is written here. With no
    // purchases at all this does nothing.
    return flush();
}

// The order must follow goodsFromRow, which reads these as its fields 2 to 13 by position. It is a
// macro so that it can be joined to the SQL literals around it.
#define GOODS_EXPORT_COLUMNS                                                                                 \
    "artist, album, unit, carrier, genre, vat, purchase_price, selling_price, unit_price, stock, "           \
    "warranty_days, made"

// The shop's content as the pair holds it, read within the transaction open on `conn`.
Result<Counts> exportWithin(pg_conn* conn, QByteArray& goods, QByteArray& purchases, const Progress& progress,
                            const std::atomic<bool>* cancel)
{
    // The counts are separate queries from the copies below, so they agree only if the transaction
    // sees one unchanging state. exportPair gets that from its isolation level, moveIn from the
    // table locks taken before it.
    Result<std::int64_t> versions = integer(conn, "SELECT count(*) FROM goods_versions");
    if (!versions)
        return Failure{versions.error()};
    Result<std::int64_t> live = integer(conn, "SELECT count(*) FROM goods_versions WHERE NOT deleted");
    if (!live)
        return Failure{live.error()};
    Result<std::int64_t> bought = integer(conn, "SELECT count(*) FROM purchases");
    if (!bought)
        return Failure{bought.error()};
    const Counts counts{std::uint64_t(*versions), std::uint64_t(*live), std::uint64_t(*bought)};
    const std::uint64_t total = counts.goodsVersions + counts.purchases;
    std::uint64_t done = 0;
    const auto step = [&] {
        // The low 14 bits are zero once in 16384 steps, so progress is told at 16384, 32768 and so
        // on, and calling it does not slow down the rows between.
        if (progress && (++done & 0x3FFF) == 0)
            progress(done, total);
    };
    if (progress)
        progress(0, total);

    // Assigning the header also discards whatever the caller's buffer held. The records follow in
    // row_id order, which is the order they were copied in, and so the file's order is restored.
    goods = goodsHeader();
    if (Result<> read = copyGoods(conn,
                                  "COPY (SELECT row_id, id, deleted, file_record, " GOODS_EXPORT_COLUMNS
                                  " FROM goods_versions ORDER BY row_id) TO STDOUT (FORMAT binary)",
                                  goods, nullptr, nullptr, step, cancel);
        !read)
        return Failure{read.error()};
    purchases = purchasesHeader();
    if (Result<> read = copyPurchases(conn, purchases, nullptr, step, cancel); !read)
        return Failure{read.error()};
    // The steps seldom end on a multiple of 16384, so the full amount is told separately.
    if (progress)
        progress(total, total);
    return counts;
}

// A file that does not exist yet or was never written holds what its bare header does.
bool sameContent(QByteArrayView source, QByteArrayView exported, QByteArrayView header)
{
    return source == exported || (source.isEmpty() && exported == header);
}

} // namespace

namespace {

// Refuses what the program would find damaged or foreign, which is what may not move.
Result<> loadsWhole(QByteArrayView file, const auto& load, const QString& database)
{
    // An empty file is a shop with nothing in it yet, not a damaged one.
    if (file.isEmpty())
        return {};
    const auto whole = load(file);
    if (!whole)
        return Failure{QStringLiteral("Databáza %1 %2.").arg(database, whole.error())};
    // The loader can succeed and still report damage it would know how to repair. Such a file is
    // refused as well, because only part of it may have been read.
    if (whole->damage)
        return damaged(database, *whole->damage);
    return {};
}

// Each record of a goods file that loads whole, in file order.
Result<> eachGoods(QByteArrayView file, const std::function<Result<>(const GoodsVersion&)>& each)
{
    if (file.isEmpty())
        return {};
    // The header is skipped unchecked, because the callers have passed the file through loadsWhole
    // before.
    qsizetype at = FormatTovaru::Hlavicka.size();
    FormatTovaru::Polia polia;
    while (at < file.size()) {
        std::uint32_t length = 0;
        // `length` comes back as the size of the whole record and moves `at` to the next one. The
        // fields in `polia` are used up before the next round overwrites them.
        const Result<FormatTovaru::DruhZaznamu> kind =
            FormatTovaru::Rozloz(file.sliced(at), std::uint32_t(at), polia, length);
        if (!kind)
            return Failure{kind.error()};
        const QByteArrayView record = file.sliced(at, length);
        GoodsVersion version;
        if (*kind == FormatTovaru::DruhZaznamu::Zivy) {
            version = fromFields(polia, false);
        } else {
            // A deleted record kept whole is a version like any other; one whose bytes its fields
            // would not give back is kept as those bytes.
            QByteArray asLive = record.toByteArray();
            // With the deleted mark cleared the same parser reads the record as a live one and
            // gives its fields. Only this copy is changed; `record` keeps the original bytes for
            // the comparison.
            asLive[FormatTovaru::PoziciaZnackyZmazania] = 0;
            std::uint32_t same = 0;
            const Result<FormatTovaru::DruhZaznamu> fields =
                FormatTovaru::Rozloz(asLive, std::uint32_t(at), polia, same);
            // Stays empty, or is emptied again, when the fields do not reproduce the record; the
            // check further down relies on that.
            QByteArray again;
            if (fields && *fields == FormatTovaru::DruhZaznamu::Zivy) {
                version = fromFields(polia, true);
                // Builds the record anew from its fields and compares all of its bytes, including
                // the deleted mark. Anything the fields do not carry would make the two differ.
                if (!appendGoods(version, again) || again != record)
                    again.clear();
            }
            if (again.isEmpty()) {
                // Starts from an empty version so that no half-fitting fields remain beside the
                // raw bytes. appendGoods will give those bytes back unchanged, which the
                // comparison after the move needs.
                version = GoodsVersion{};
                version.deleted = true;
                version.fileRecord = record.toByteArray();
            }
        }
        if (Result<> taken = each(version); !taken)
            return taken;
        at += length;
    }
    return {};
}

// Each record of a purchases file that loads whole, in file order.
Result<> eachPurchase(QByteArrayView file, const std::function<Result<>(const Purchase&)>& each)
{
    if (file.isEmpty())
        return {};
    ByteStream stream(file);
    bool newFile = false;
    std::optional<MiestoPoskodenia> damage;
    // Moves the stream past the header to the first record. Only a failure matters here; newness
    // and damage were dealt with when the file was loaded whole.
    if (Result<bool> records = readHeader(stream, FormatNakupov::Hlavicka, newFile, damage); !records)
        return Failure{records.error()};
    // Both objects are reused for the whole file, so `each` must copy what it wants to keep.
    FormatNakupov::Zaznam record;
    Purchase purchase;
    while (!stream.atEnd()) {
        if (Result<> read = FormatNakupov::Rozloz(stream, record); !read)
            return read;
        purchase.made = record.DatumNakupu;
        purchase.total = record.CenaCelkom;
        // Without this the lines of earlier purchases would pile up in later ones.
        purchase.lines.clear();
        for (const FormatNakupov::Zaznam::Riadok& line : record.Riadky)
            purchase.lines.push_back({decode(record.Nazov(line)), line.Mnozstvo, line.Cena});
        if (Result<> taken = each(purchase); !taken)
            return taken;
    }
    return {};
}

} // namespace

Result<> readGoods(QByteArrayView file, const std::function<Result<>(const GoodsVersion&)>& each)
{
    // The check covers the whole file first, so `each` is not called for the early records of a
    // file that turns out to be damaged further on.
    if (Result<> whole = loadsWhole(
            file, [](QByteArrayView f) { return FormatTovaru::Rozober(f); }, QStringLiteral("tovaru"));
        !whole)
        return whole;
    return eachGoods(file, each);
}

Result<> readPurchases(QByteArrayView file, const std::function<Result<>(const Purchase&)>& each)
{
    // The same order as in readGoods: check to the end, then hand out the records.
    if (Result<> whole = loadsWhole(
            file, [](QByteArrayView f) { return FormatNakupov::Rozober(f); }, QStringLiteral("nákupov"));
        !whole)
        return whole;
    return eachPurchase(file, each);
}

Result<> appendGoods(const GoodsVersion& version, QByteArray& out)
{
    // The kept bytes already include the length and the deleted mark, so nothing is added and the
    // other fields are ignored.
    if (!version.fileRecord.isEmpty()) {
        out.append(version.fileRecord);
        return {};
    }
    // The three texts are encoded, and the length checked, before the first byte is appended. That
    // way a failure leaves `out` as it was and nothing needs to be undone.
    const Result<QByteArray> artist = encode(version.artist, QStringLiteral("Interpret"));
    if (!artist)
        return Failure{artist.error()};
    const Result<QByteArray> album = encode(version.album, QStringLiteral("Album"));
    if (!album)
        return Failure{album.error()};
    const Result<QByteArray> unit = encode(version.unit, QStringLiteral("Merná jednotka"));
    if (!unit)
        return Failure{unit.error()};
    // The shortest record is one with three empty texts, so only their encoded bytes are added to
    // it. The sizes are bytes in Windows-1250, not those of the strings.
    const qsizetype body = FormatTovaru::NajkratsiZaznam + artist->size() + album->size() + unit->size();
    if (body > qsizetype(FormatTovaru::NajdlhsiZaznam))
        return Failure{QStringLiteral("Interpret, album a merná jednotka „%1 - %2“ sú spolu príliš dlhé pre "
                                      "záznam tovaru.")
                           .arg(version.artist, version.album)};
    // From here the order and width of the fields are the file format, and eachGoods compares
    // records rebuilt here byte for byte. Note that the unit comes last, after the numbers, and
    // that texts end with a zero byte.
    littleEndian::append(out, std::uint32_t(body));
    out.append(version.deleted ? DeletedMark : '\0');
    out.append(*artist).append('\0');
    out.append(*album).append('\0');
    littleEndian::append(out, version.carrier);
    littleEndian::append(out, version.genre);
    littleEndian::append(out, version.vat);
    littleEndian::append(out, version.purchasePrice);
    littleEndian::append(out, version.sellingPrice);
    littleEndian::append(out, version.unitPrice);
    littleEndian::append(out, version.stock);
    littleEndian::append(out, version.warrantyDays);
    littleEndian::append(out, version.made);
    out.append(*unit).append('\0');
    return {};
}

Result<> appendPurchase(const Purchase& purchase, QByteArray& out)
{
    // Marks where this record begins, both for filling in its length later and for cutting it off
    // again if a line fails.
    const qsizetype start = out.size();
    // Holds the place of the length, which is known only after the lines have been written.
    littleEndian::append(out, std::uint32_t(0));
    littleEndian::append(out, purchase.made);
    littleEndian::append(out, purchase.total);
    littleEndian::append(out, std::int32_t(purchase.lines.size()));
    for (const PurchaseLine& line : purchase.lines) {
        Result<QByteArray> name = encode(line.name, QStringLiteral("Názov tovaru"));
        if (name && name->size() > FormatNakupov::NajdlhsiNazov)
            name =
                Failure{QStringLiteral("Názov tovaru „%1“ je pre záznam nákupu príliš dlhý.").arg(line.name)};
        if (!name) {
            // Removes the part already written, so `out` again ends with the last whole record.
            out.truncate(start);
            return Failure{name.error()};
        }
        // The line's length is a single byte, so the limit on the name checked above has to keep
        // this sum within 255.
        littleEndian::append(out, std::uint8_t(name->size() + FormatNakupov::NajkratsiaPolozka));
        out.append(*name).append('\0');
        littleEndian::append(out, line.quantity);
        littleEndian::append(out, line.price);
    }
    // The length does not count its own four bytes. For a purchase without lines begun at 100, the
    // output ends at 120: 4 for the length, 8 for the date, 4 for the total and 4 for the line
    // count, which gives 16.
    const qsizetype body = out.size() - start - 4;
    if (body > qsizetype(std::numeric_limits<std::uint32_t>::max())) {
        out.truncate(start);
        return Failure{QStringLiteral("Nákup má priveľa položiek.")};
    }
    littleEndian::overwrite(out, start, std::uint32_t(body));
    return {};
}

QByteArray goodsHeader()
{
    return FormatTovaru::Hlavicka.toByteArray();
}

QByteArray purchasesHeader()
{
    return FormatNakupov::Hlavicka.toByteArray();
}

namespace copy {

namespace {
// PostgreSQL's binary COPY signature is 11 bytes long. The literal spells ten of them, and the
// eleventh is its own terminating zero.
constexpr char Signature[] = "PGCOPY\n\377\r\n";
constexpr qsizetype SignatureSize = 11;
} // namespace

// Gives 19 bytes: the signature and two 32-bit zeros. It must come once at the start of a COPY,
// before the first row.
QByteArray header()
{
    QByteArray out(Signature, SignatureSize);
    appendBig(out, std::int32_t(0)); // flags
    appendBig(out, std::int32_t(0)); // no header extension
    return out;
}

// Where a row would give its number of fields, -1 says that no more rows follow.
QByteArray trailer()
{
    QByteArray out;
    appendBig(out, std::int16_t(-1));
    return out;
}

// Writes one row for the COPY in moveIn. The fields have no names in the stream, so their number,
// order and types must match that statement's column list exactly.
void appendGoods(const GoodsVersion& version, std::int64_t id, QByteArray& out)
{
    appendBig(out, std::int16_t(17));
    field(out, id);
    // A moved record starts as the first version of goods with an id of its own.
    field(out, std::int32_t(1));
    // A boolean column takes a single byte.
    field(out, std::int8_t(version.deleted ? 1 : 0));
    // The name is put together from the other two texts: artist "A" and album "B" give "A - B".
    // The export does not read it back.
    textField(out, version.artist + QStringLiteral(" - ") + version.album);
    textField(out, version.artist);
    textField(out, version.album);
    // The server has no one-byte integer that fits, so carrier and genre travel as 16-bit numbers;
    // goodsFromRow narrows them again.
    field(out, std::int16_t(version.carrier));
    field(out, std::int16_t(version.genre));
    field(out, version.vat);
    field(out, version.purchasePrice);
    field(out, version.sellingPrice);
    field(out, version.unitPrice);
    field(out, version.stock);
    field(out, version.warrantyDays);
    field(out, version.made);
    textField(out, version.unit);
    // Null tells goodsFromRow to use the separate columns. A value here makes it take the raw
    // record and skip them.
    if (version.fileRecord.isEmpty())
        nullField(out);
    else
        field(out, QByteArrayView(version.fileRecord));
}

bool Reader::feed(QByteArrayView piece)
{
    // Once the stream has proved malformed, no later bytes can put the reader back in step.
    if (broken_)
        return false;
    // Rows already read are dropped only after they exceed a piece in size. Removing them on each
    // call would move the rest of the buffer every time.
    if (at_ > Piece) {
        buffer_.remove(0, at_);
        at_ = 0;
    }
    buffer_.append(piece);
    if (!headerRead_) {
        // The signature, flags and extension length need 19 bytes. Returning true with fewer means
        // that nothing is wrong yet and more data is awaited.
        if (buffer_.size() - at_ < SignatureSize + 8)
            return true;
        if (QByteArrayView(buffer_).sliced(at_, SignatureSize) != QByteArrayView(Signature, SignatureSize)) {
            broken_ = true;
            return false;
        }
        // The extension's length follows the four bytes of flags, so it lies at offset 15.
        const auto extension = readBig<std::int32_t>(buffer_.constData() + at_ + SignatureSize + 4);
        if (extension < 0) {
            broken_ = true;
            return false;
        }
        // An extension is skipped without being read, but only when it has arrived whole. With
        // none, reading goes on at offset 19.
        if (buffer_.size() - at_ < SignatureSize + 8 + extension)
            return true;
        at_ += SignatureSize + 8 + extension;
        headerRead_ = true;
    }
    return true;
}

// False can mean that the row is incomplete, that the trailer came or that the stream is
// malformed; copyOut tells these apart through ended() and the next feed(). After false, `fields`
// may be partly overwritten and must not be used.
bool Reader::next(std::vector<QByteArray>& fields)
{
    if (broken_ || ended_ || !headerRead_)
        return false;
    const char* data = buffer_.constData();
    // Works on a copy of the position. at_ moves only after a whole row, so a row cut off by the
    // end of the buffer is read again from its start when more data has come.
    qsizetype p = at_;
    const qsizetype size = buffer_.size();
    if (size - p < 2)
        return false;
    const auto count = readBig<std::int16_t>(data + p);
    p += 2;
    // The trailer. The position moves past it and later calls return at once.
    if (count == -1) {
        ended_ = true;
        at_ = p;
        return false;
    }
    if (count < 0) {
        broken_ = true;
        return false;
    }
    fields.resize(std::size_t(count));
    for (std::int16_t i = 0; i < count; ++i) {
        if (size - p < 4)
            return false;
        const auto length = readBig<std::int32_t>(data + p);
        p += 4;
        // A negative length is a null; no bytes follow, so the position stays where it is.
        if (length < 0) {
            fields[std::size_t(i)] = QByteArray();
            continue;
        }
        if (size - p < length)
            return false;
        // A field of no bytes is an empty value, not a null one.
        fields[std::size_t(i)] = length == 0 ? QByteArray("") : QByteArray(data + p, length);
        p += length;
    }
    at_ = p;
    return true;
}

Result<GoodsVersion> goodsFromRow(const std::vector<QByteArray>& fields)
{
    const Failure odd{QStringLiteral("server poslal údaje tovaru v neočakávanom tvare")};
    // A null field has size zero, so the second condition also refuses a null in place of the
    // deleted flag.
    if (fields.size() != 14 || fields[0].size() != 1)
        return odd;
    GoodsVersion version;
    version.deleted = fields[0][0] != 0;
    // A kept record overrides the columns: only the deleted flag is set beside it and the rest
    // stay at their defaults, as eachGoods made them.
    if (!fields[1].isNull()) {
        version.fileRecord = fields[1];
        return version;
    }
    version.artist = QString::fromUtf8(fields[2]);
    version.album = QString::fromUtf8(fields[3]);
    version.unit = QString::fromUtf8(fields[4]);
    const Result<std::int16_t> carrier = number<std::int16_t>(fields[5]);
    const Result<std::int16_t> genre = number<std::int16_t>(fields[6]);
    const Result<float> vat = number<float>(fields[7]);
    const Result<float> purchasePrice = number<float>(fields[8]);
    const Result<float> sellingPrice = number<float>(fields[9]);
    const Result<float> unitPrice = number<float>(fields[10]);
    const Result<float> stock = number<float>(fields[11]);
    const Result<std::int32_t> warranty = number<std::int32_t>(fields[12]);
    const Result<double> made = number<double>(fields[13]);
    if (!carrier || !genre || !vat || !purchasePrice || !sellingPrice || !unitPrice || !stock || !warranty ||
        !made)
        return odd;
    // Undoes the widening done for the server, so that appendGoods writes one byte for each again.
    version.carrier = std::int8_t(*carrier);
    version.genre = std::int8_t(*genre);
    version.vat = *vat;
    version.purchasePrice = *purchasePrice;
    version.sellingPrice = *sellingPrice;
    version.unitPrice = *unitPrice;
    version.stock = *stock;
    version.warrantyDays = *warranty;
    version.made = *made;
    return version;
}

} // namespace copy

namespace {

// Copies the pair onto the server within the transaction open on `conn`, into tables that hold no
// shop, and reads it back: the shop comes back from the server as it went in, or it does not move.
Result<Counts> moveIn(pg_conn* conn, QByteArrayView goods, QByteArrayView purchases, std::uint64_t goodsCount,
                      std::uint64_t purchaseCount, const std::function<void()>& step)
{
    // Takes the first number from the sequence itself and counts on from it locally, which saves
    // asking the server for each row. The locks taken before keep other writers out meanwhile.
    Result<std::int64_t> firstId = integer(conn, "SELECT nextval('goods_ids')");
    if (!firstId)
        return Failure{firstId.error()};
    std::int64_t id = *firstId;
    Result<> copied =
        copyIn(conn,
               "COPY goods_versions (id, version, deleted, name, artist, album, carrier, genre, vat, "
               "purchase_price, selling_price, unit_price, stock, warranty_days, made, unit, file_record) "
               "FROM STDIN (FORMAT binary)",
               [&](const std::function<Result<>(QByteArray&)>& send) -> Result<> {
                   QByteArray piece = copy::header();
                   Result<> read = eachGoods(goods, [&](const GoodsVersion& version) -> Result<> {
                       copy::appendGoods(version, id++, piece);
                       step();
                       // Rows gather until the piece reaches Piece, then it is sent and emptied by
                       // `send`.
                       return piece.size() < Piece ? Result<>{} : send(piece);
                   });
                   // Sends what is left under a full piece. For an empty file that is the header
                   // alone, which still makes a valid COPY of no rows.
                   return read ? send(piece) : read;
               });
    if (!copied)
        return Failure{copied.error()};
    // Brings the sequence up to the last id used. With a first id of 5 and three records, ids 5 to
    // 7 are used, `id` ends at 8 and setval gets 7, so the next new goods get 8. With no goods it
    // is skipped, as id - 1 could be 0, which a sequence starting at 1 refuses.
    if (goodsCount > 0) {
        const QByteArray set = "SELECT setval('goods_ids', " + QByteArray::number(id - 1) + ")";
        if (Result<Answer> moved = run(conn, set.constData(), PGRES_TUPLES_OK); !moved)
            return Failure{moved.error()};
    }

    // Purchases get their row ids here and not from the server, because their lines, copied
    // separately afterwards, have to refer to them.
    Result<std::int64_t> firstPurchase =
        integer(conn, "SELECT nextval(pg_get_serial_sequence('purchases', 'row_id'))");
    if (!firstPurchase)
        return Failure{firstPurchase.error()};
    std::int64_t purchase = *firstPurchase;
    copied = copyIn(conn, "COPY purchases (row_id, basket, made, total) FROM STDIN (FORMAT binary)",
                    [&](const std::function<Result<>(QByteArray&)>& send) -> Result<> {
                        QByteArray piece = copy::header();
                        Result<> read = eachPurchase(purchases, [&](const Purchase& p) -> Result<> {
                            // The number of fields in the row, which must equal the number of
                            // columns in the COPY above.
                            appendBig(piece, std::int16_t(4));
                            field(piece, purchase++);
                            // Each moved purchase is a basket of its own.
                            field(piece, QByteArrayView(QUuid::createUuid().toRfc4122()));
                            field(piece, p.made);
                            field(piece, p.total);
                            step();
                            return piece.size() < Piece ? Result<>{} : send(piece);
                        });
                        return read ? send(piece) : read;
                    });
    if (!copied)
        return Failure{copied.error()};
    // The file is walked a second time from the same first number. As the order is the same, each
    // purchase meets the row id it was stored under. Two walks are needed because a connection can
    // run only one COPY at a time.
    purchase = *firstPurchase;
    copied =
        copyIn(conn, "COPY purchase_lines (purchase, line, name, quantity, price) FROM STDIN (FORMAT binary)",
               [&](const std::function<Result<>(QByteArray&)>& send) -> Result<> {
                   QByteArray piece = copy::header();
                   Result<> read = eachPurchase(purchases, [&](const Purchase& p) -> Result<> {
                       // Numbers the lines from 0 within their purchase; the export sorts by this,
                       // and so the lines come back in the file's order.
                       std::int32_t line = 0;
                       for (const PurchaseLine& l : p.lines) {
                           appendBig(piece, std::int16_t(5));
                           field(piece, purchase);
                           field(piece, line++);
                           textField(piece, l.name);
                           field(piece, l.quantity);
                           field(piece, l.price);
                       }
                       // Counts purchases without lines too, or the later ones would hand their
                       // lines to the wrong purchase.
                       ++purchase;
                       step();
                       return piece.size() < Piece ? Result<>{} : send(piece);
                   });
                   return read ? send(piece) : read;
               });
    if (!copied)
        return Failure{copied.error()};
    // The same as for the goods ids: the sequence is left at the last row id used, and untouched
    // when there was none.
    if (purchaseCount > 0) {
        const QByteArray set = "SELECT setval(pg_get_serial_sequence('purchases', 'row_id'), " +
                               QByteArray::number(purchase - 1) + ")";
        if (Result<Answer> moved = run(conn, set.constData(), PGRES_TUPLES_OK); !moved)
            return Failure{moved.error()};
    }

    // The shop comes back from the server as it went in, or it does not move.
    QByteArray goodsBack, purchasesBack;
    // Runs in the same transaction, so it sees the rows just copied although nobody else can yet.
    // It tells no progress and cannot be cancelled.
    Result<Counts> counts = exportWithin(conn, goodsBack, purchasesBack, {}, nullptr);
    if (!counts)
        return counts;
    // Compares bytes, so a changed character, number or order is noticed. The failure makes
    // inOneTransaction roll everything back.
    if (!sameContent(goods, goodsBack, goodsHeader()) ||
        !sameContent(purchases, purchasesBack, purchasesHeader()))
        return Failure{QStringLiteral("Databázy by sa zo servera nevrátili v rovnakej podobe; nič sa "
                                      "neprenieslo.")};
    return counts;
}

// Both files read whole before anything goes to the server; once checked here, they are only walked
// through again.
Result<> countPair(QByteArrayView goods, QByteArrayView purchases, std::uint64_t& goodsCount,
                   std::uint64_t& purchaseCount)
{
    // Only adds to the counters, so the caller must start them at zero.
    if (Result<> read =
            readGoods(goods, [&](const GoodsVersion&) -> Result<> { return ++goodsCount, Result<>{}; });
        !read)
        return read;
    return readPurchases(purchases, [&](const Purchase&) -> Result<> { return ++purchaseCount, Result<>{}; });
}

// Runs `work` in one transaction on a connection of its own; its failure is told after `failed`.
Result<Counts> inOneTransaction(const QString& conninfo, const QString& failed,
                                const std::function<Result<Counts>(pg_conn*)>& work)
{
    // Failures to connect or to begin are told as they are; only those from `work` and the COMMIT
    // are put into `failed`, which needs a %1 for the reason.
    Result<Connection> connection = connectTo(conninfo);
    if (!connection)
        return Failure{connection.error()};
    pg_conn* conn = connection->get();
    if (Result<Answer> begun = run(conn, "BEGIN"); !begun)
        return Failure{begun.error()};
    Result<Counts> done = work(conn);
    // The result of the ROLLBACK is ignored: the reason worth telling is the one from `work`, and
    // closing the connection ends an open transaction anyway.
    if (!done) {
        (void)run(conn, "ROLLBACK");
        return Failure{failed.arg(done.error())};
    }
    // Nothing is stored until this succeeds, so its failure is a failure of the whole move.
    if (Result<Answer> committed = run(conn, "COMMIT"); !committed)
        return Failure{failed.arg(committed.error())};
    return done;
}

} // namespace

namespace {

// Moves the pair onto the server in one transaction on a connection of its own, once `makeRoom`
// has made the shop's tables ready for it; every till hears of it. A failure is told after `failed`.
Result<Counts> moveInto(const QString& conninfo, QByteArrayView goods, QByteArrayView purchases,
                        const Progress& progress, const QString& failed,
                        const std::function<Result<>(pg_conn*)>& makeRoom)
{
    std::uint64_t goodsCount = 0, purchaseCount = 0;
    // Comes before connecting, so a damaged file is refused without touching the server or locking
    // its tables.
    if (Result<> read = countPair(goods, purchases, goodsCount, purchaseCount); !read)
        return Failure{read.error()};
    // The copying makes one step for each goods record and two for each purchase. The silent
    // reading back takes up the rest, and the last call below brings progress to the total.
    const std::uint64_t total = 2 * (goodsCount + purchaseCount);
    std::uint64_t done = 0;
    const auto step = [&] {
        if (progress && (++done & 0x3FFF) == 0)
            progress(done, total);
    };
    Result<Counts> moved = inOneTransaction(conninfo, failed, [&](pg_conn* conn) -> Result<Counts> {
        // Runs inside the transaction, so the locks it takes last until the end and whatever it
        // clears comes back if the move fails.
        if (Result<> room = makeRoom(conn); !room)
            return Failure{room.error()};
        Result<Counts> counts = moveIn(conn, goods, purchases, goodsCount, purchaseCount, step);
        if (!counts)
            return counts;
        // PostgreSQL delivers a notification only at COMMIT, so listeners do not hear of a move
        // that was rolled back, and find the new rows when they do hear.
        if (Result<Answer> rang = run(conn, "NOTIFY oddelenie"); !rang)
            return Failure{rang.error()};
        return counts;
    });
    if (moved && progress)
        progress(total, total);
    return moved;
}

} // namespace

Result<Counts> importPair(const QString& conninfo, QByteArrayView goods, QByteArrayView purchases,
                          const Progress& progress)
{
    return moveInto(
        conninfo, goods, purchases, progress, QStringLiteral("Databázy sa na server nepreniesli: %1"),
        [](pg_conn* conn) -> Result<> {
            // Tills store nothing while the shop moves in; a second move waits and then
            // finds it there.
            if (Result<Answer> locked =
                    run(conn, "LOCK TABLE goods_versions, purchases, purchase_lines IN EXCLUSIVE MODE");
                !locked)
                return Failure{locked.error()};
            // Must follow the lock. Counted earlier, two moves at once could both find the server
            // empty. Deleted versions count as well, so a shop whose goods have all been deleted
            // is still not empty.
            Result<std::int64_t> there = integer(conn, "SELECT (SELECT count(*) FROM goods_versions) + "
                                                       "(SELECT count(*) FROM purchases)");
            if (!there)
                return Failure{there.error()};
            if (*there != 0)
                return Failure{
                    QStringLiteral("Na serveri už sú údaje obchodu; databázy sa prenášajú iba na server, "
                                   "ktorý ešte nemá žiadny tovar ani nákup.")};
            return {};
        });
}

Result<Counts> restorePair(const QString& conninfo, QByteArrayView goods, QByteArrayView purchases,
                           const QString& archive, const Progress& progress)
{
    const QByteArray schema = archive.toUtf8();
    return moveInto(
        conninfo, goods, purchases, progress,
        QStringLiteral("Databázy na serveri sa zo zálohy neobnovili: %1"), [&](pg_conn* conn) -> Result<> {
            // One restore at a time, and no till reads or stores while the shop is replaced: a sale
            // made meanwhile waits and is then stored into the restored shop.
            if (Result<Answer> locked = run(conn, "SELECT pg_advisory_xact_lock(7310002)", PGRES_TUPLES_OK);
                !locked)
                return Failure{locked.error()};
            // Stronger than the import's lock: that one still lets plain reads through, this one
            // holds them back too.
            if (Result<Answer> locked = run(
                    conn, "LOCK TABLE goods_versions, purchases, purchase_lines IN ACCESS EXCLUSIVE MODE");
                !locked)
                return Failure{locked.error()};
            // What the server held goes aside, whole, under a name of its own.
            const std::unique_ptr<char, decltype(&PQfreemem)> name(
                PQescapeIdentifier(conn, schema.constData(), std::size_t(schema.size())), &PQfreemem);
            if (!name)
                return Failure{reasonOf(conn, nullptr)};
            const QByteArray kept = name.get();
            // All of this is in the restore's transaction, so the tables are emptied only if their
            // copies and the new content are committed too. An archive name already in use fails
            // at CREATE SCHEMA and leaves the shop as it was. TRUNCATE does not restart the
            // sequences, so the restored rows get numbers following the old ones.
            const QByteArray aside = "CREATE SCHEMA " + kept + "; CREATE TABLE " + kept +
                                     ".goods_versions AS TABLE goods_versions; CREATE TABLE " + kept +
                                     ".purchases AS TABLE purchases; CREATE TABLE " + kept +
                                     ".purchase_lines AS TABLE purchase_lines; "
                                     "TRUNCATE purchase_lines, purchases, goods_versions; "
                                     "UPDATE oddelenie_generation SET generation = generation + 1";
            if (Result<Answer> moved = run(conn, aside.constData()); !moved)
                return Failure{moved.error()};
            return {};
        });
}

Result<Counts> exportPair(const QString& conninfo, QByteArray& goods, QByteArray& purchases,
                          const Progress& progress, const std::atomic<bool>* cancel)
{
    Result<Connection> connection = connectTo(conninfo);
    if (!connection)
        return Failure{connection.error()};
    pg_conn* conn = connection->get();
    // Repeatable read gives all the queries one snapshot. Tills may go on selling during the
    // export, and the counts, goods and purchases still belong together.
    if (Result<Answer> begun = run(conn, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); !begun)
        return Failure{begun.error()};
    Result<Counts> counts = exportWithin(conn, goods, purchases, progress, cancel);
    (void)run(conn, counts ? "COMMIT" : "ROLLBACK");
    // Nothing was written, so how the transaction ended makes no difference and its result is
    // ignored. After a failure the two buffers may hold part of the data and must not be used.
    if (!counts)
        return Failure{QStringLiteral("Databázy sa zo servera nepodarilo prečítať: %1").arg(counts.error())};
    return counts;
}

Result<Counts> exportToFolder(const QString& conninfo, const QString& folder, const QString& goodsName,
                              const QString& purchasesName, const Progress& progress,
                              const std::atomic<bool>* cancel)
{
    QByteArray goods, purchases;
    Result<Counts> counts = exportPair(conninfo, goods, purchases, progress, cancel);
    if (!counts)
        return counts;
    // What is written is what the program loads: whole, and all the server had.
    Result<Loaded<GoodsBlock>> goodsLoaded = FormatTovaru::Rozober(goods);
    // Both buffers go through the loaders that the import uses, before any file is made.
    Result<Loaded<PurchaseBlock>> purchasesLoaded = FormatNakupov::Rozober(purchases);
    // The goods are compared with the live count, not with that of all versions, because the
    // loaded list leaves out deleted records.
    if (!goodsLoaded || goodsLoaded->damage || goodsLoaded->records.Zoznam.size() != counts->liveGoods ||
        !purchasesLoaded || purchasesLoaded->damage ||
        purchasesLoaded->records.Zoznam.size() != counts->purchases)
        return Failure{QStringLiteral("Databázy zo servera sa nedajú zapísať ako súbory, ktoré by program "
                                      "načítal celé.")};

    const QDir dir(folder);
    platform::NewFile goodsFile(dir.filePath(goodsName));
    platform::NewFile purchasesFile(dir.filePath(purchasesName));
    const auto write = [](platform::NewFile& file, const QByteArray& bytes) -> Result<> {
        if (Result<> opened = file.open(); !opened)
            return opened;
        return file.write(bytes);
    };
    // Both files are written before either is committed, so an error in writing, such as a full
    // disk, leaves neither of them committed.
    if (Result<> written = write(goodsFile, goods); !written)
        return Failure{written.error()};
    if (Result<> written = write(purchasesFile, purchases); !written)
        return Failure{written.error()};
    // The two commits cannot happen as one step; if the second fails, the first is taken back
    // below.
    if (Result<> committed = goodsFile.commit(); !committed)
        return Failure{committed.error()};
    if (Result<> committed = purchasesFile.commit(); !committed) {
        // Half a pair is no copy; best effort, the failure told is the copy's.
        (void)platform::LockedFile::remove(goodsFile.path());
        (void)platform::LockedFile::syncDirectory(goodsFile.path());
        return Failure{committed.error()};
    }
    // Read back from the disk: the pair there is the pair made.
    for (const auto& [path, bytes] :
         {std::pair{goodsFile.path(), &goods}, std::pair{purchasesFile.path(), &purchases}}) {
        // Opened anew by path, so what is compared is the file under its final name.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != *bytes)
            return Failure{QStringLiteral("Súbor %1 sa po zápise nedá prečítať tak, ako bol zapísaný.")
                               .arg(QDir::toNativeSeparators(path))};
    }
    return counts;
}

Result<> readLive(pg_conn* conn, LiveShop& shop,
                  const std::function<void(std::uint64_t, std::uint64_t)>& progress)
{
    // No transaction is opened here; for the counts and both reads to agree, the caller's must
    // give them one view of the data.
    Result<std::int64_t> live = integer(conn, "SELECT count(*) FROM goods_versions WHERE NOT deleted");
    if (!live)
        return Failure{live.error()};
    Result<std::int64_t> bought = integer(conn, "SELECT count(*) FROM purchases");
    if (!bought)
        return Failure{bought.error()};
    const std::uint64_t total = std::uint64_t(*live) + std::uint64_t(*bought);
    std::uint64_t done = 0;
    const auto step = [&] {
        if (progress && (++done & 0x3FFF) == 0)
            progress(done, total);
    };
    shop.goods = goodsHeader();
    // Only room is reserved, and the vectors are not cleared: `shop` has to come in with them
    // empty, or the rows would not line up with the records.
    shop.goodsRows.reserve(std::size_t(*live));
    shop.goodsIds.reserve(std::size_t(*live));
    // The constants false and NULL stand in for deleted and file_record, so the rows keep the 16
    // columns copyGoods expects and are built from their separate columns.
    if (Result<> read = copyGoods(conn,
                                  "COPY (SELECT row_id, id, false, NULL::bytea, " GOODS_EXPORT_COLUMNS
                                  " FROM goods_versions WHERE NOT deleted ORDER BY row_id) TO STDOUT "
                                  "(FORMAT binary)",
                                  shop.goods, &shop.goodsRows, &shop.goodsIds, step, nullptr);
        !read)
        return read;
    shop.purchases = purchasesHeader();
    shop.purchaseRows.reserve(std::size_t(*bought));
    // purchaseRows gets one entry for each purchase, not for each line, in the order of the
    // records.
    if (Result<> read = copyPurchases(conn, shop.purchases, &shop.purchaseRows, step, nullptr); !read)
        return read;
    if (progress)
        progress(total, total);
    return {};
}

} // namespace transfer
