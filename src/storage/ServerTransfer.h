#pragma once

#include "platform/Result.h"
#include "storage/Progress.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

struct pg_conn;

// A shop moved between the file pair and a server, and back, byte for byte: every record of the
// goods file is a goods version on the server (the deleted ones too, in the order of writing), and
// every purchase a purchase with its lines. The server's rows are written back as the records they
// were, so a pair exported from a server that imported it is the same bytes plus what the tills
// added since.
namespace transfer {

// One record of the goods file as the server keeps it.
struct GoodsVersion {
    bool deleted = false;
    // The record's own bytes, when it is a deleted one whose fields cannot give them back (its
    // texts or numbers were overwritten, or another mark than this program's). Empty otherwise.
    QByteArray fileRecord;
    QString artist, album, unit;
    std::int8_t carrier = 0, genre = 0;
    float vat = 0, purchasePrice = 0, sellingPrice = 0, unitPrice = 0, stock = 0;
    std::int32_t warrantyDays = 0;
    double made = 0;
};

struct PurchaseLine {
    QString name;
    float quantity = 0, price = 0;
};

struct Purchase {
    double made = 0;
    float total = 0;
    std::vector<PurchaseLine> lines;
};

// Each record of a goods file, in file order. A file the program would find damaged, or that is
// not a goods file, is refused with the reason (repair it first); an empty file holds nothing.
Result<> readGoods(QByteArrayView file, const std::function<Result<>(const GoodsVersion&)>& each);
Result<> readPurchases(QByteArrayView file, const std::function<Result<>(const Purchase&)>& each);

// The record of a version or a purchase as the file holds it, appended to `out`; fails when a
// text cannot be written in windows-1250 or the record would not fit the file's limits.
Result<> appendGoods(const GoodsVersion& version, QByteArray& out);
Result<> appendPurchase(const Purchase& purchase, QByteArray& out);

// The start of each file: its header.
QByteArray goodsHeader();
QByteArray purchasesHeader();

// PostgreSQL's binary COPY: the rows of the two goods and purchases tables as the server reads
// and writes them.
namespace copy {
QByteArray header();
QByteArray trailer();
// A goods version as a row of (id, version, deleted, name, artist, album, carrier, genre, vat,
// purchase_price, selling_price, unit_price, stock, warranty_days, made, unit, file_record).
void appendGoods(const GoodsVersion& version, std::int64_t id, QByteArray& out);
// Reads the rows of a goods export (deleted, file_record, artist, album, unit, carrier, genre,
// vat, purchase_price, selling_price, unit_price, stock, warranty_days, made) from data that
// arrive in pieces.
class Reader {
public:
    // Takes the next piece; false when the data are not binary COPY as expected.
    bool feed(QByteArrayView piece);
    // The next whole row's fields (a null field is a null QByteArray); false when none is whole yet.
    bool next(std::vector<QByteArray>& fields);
    // Whether the trailer was read.
    bool ended() const { return ended_; }

private:
    QByteArray buffer_;
    qsizetype at_ = 0;
    bool headerRead_ = false;
    bool ended_ = false;
    bool broken_ = false;
};
Result<GoodsVersion> goodsFromRow(const std::vector<QByteArray>& fields);
} // namespace copy

// How much a transfer moved.
struct Counts {
    std::uint64_t goodsVersions = 0;
    std::uint64_t liveGoods = 0;
    std::uint64_t purchases = 0;
};

// Copies the pair (their bytes) onto the server at `conninfo`, whose shop must be empty, in one
// transaction; before it commits, the server's content is written back as a pair and compared
// with the bytes given, so a shop that would not come back the same is never moved.
Result<Counts> importPair(const QString& conninfo, QByteArrayView goods, QByteArrayView purchases,
                          const Progress& progress = {});

// Puts the pair (their bytes) in the place of the server's shop at `conninfo`, in one transaction:
// what the server held is kept first, whole, in the schema `archive` (made here); the pair is then
// checked as a move is. Every till loads the shop anew (the shop's generation grows).
Result<Counts> restorePair(const QString& conninfo, QByteArrayView goods, QByteArrayView purchases,
                           const QString& archive, const Progress& progress = {});

// The server's shop as the two files' bytes, read in one snapshot.
Result<Counts> exportPair(const QString& conninfo, QByteArray& goods, QByteArray& purchases,
                          const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr);

// Writes the server's shop into `folder` as "tovar.dtb" and "nakupy.dtb" (the names given), both
// whole or neither, and reads them back as the program would: a pair that does not load whole,
// or holds other than the server had, is no export.
Result<Counts> exportToFolder(const QString& conninfo, const QString& folder, const QString& goodsName,
                              const QString& purchasesName, const Progress& progress = {},
                              const std::atomic<bool>* cancel = nullptr);

// The live goods and every purchase as the two files would hold them, with the row each record
// has on the server, read within the transaction open on `conn`: what a till loads.
struct LiveShop {
    QByteArray goods, purchases;
    std::vector<std::int64_t> goodsRows, goodsIds, purchaseRows;
};
Result<> readLive(pg_conn* conn, LiveShop& shop,
                  const std::function<void(std::uint64_t, std::uint64_t)>& progress);

} // namespace transfer
