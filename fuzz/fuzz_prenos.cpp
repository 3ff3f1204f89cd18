// Arbitrary bytes as a file pair moved onto a server and back: the first two bytes give the goods
// file's length, the rest is the goods file and then the purchases file. Each file is refused
// cleanly (with a reason, exactly when the program would find it damaged or foreign), or every
// record goes through the rows the server is sent and sends back (binary COPY, read in pieces of
// any size) and comes out as the same bytes.
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"
#include "storage/ServerTransfer.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Whether the program would load the file whole.
bool loadsWhole(const auto& loaded)
{
    return loaded && !loaded->damage;
}

// The goods rows through binary COPY, fed to the reader in pieces of `piece` bytes.
QByteArray throughCopy(const std::vector<transfer::GoodsVersion>& versions, qsizetype piece)
{
    QByteArray stream = transfer::copy::header();
    std::int64_t id = 1;
    for (const transfer::GoodsVersion& version : versions)
        transfer::copy::appendGoods(version, id++, stream);
    stream.append(transfer::copy::trailer());

    // What the server sends back holds the columns the export asks for: drop id, version and name
    // and put file_record second, as a server would.
    transfer::copy::Reader sent;
    check(sent.feed(stream));
    QByteArray back = transfer::copy::header();
    std::vector<QByteArray> fields;
    while (sent.next(fields)) {
        check(fields.size() == 17);
        const std::vector<QByteArray> exported = {fields[2],  fields[16], fields[4],  fields[5], fields[15],
                                                  fields[6],  fields[7],  fields[8],  fields[9], fields[10],
                                                  fields[11], fields[12], fields[13], fields[14]};
        back.append(char(0)).append(char(exported.size()));
        for (const QByteArray& f : exported) {
            const std::int32_t length = f.isNull() ? -1 : std::int32_t(f.size());
            const char be[4] = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
            back.append(be, 4);
            back.append(f);
        }
    }
    check(sent.ended());
    back.append(transfer::copy::trailer());

    transfer::copy::Reader received;
    QByteArray file = transfer::goodsHeader();
    for (qsizetype at = 0; at < back.size(); at += piece) {
        check(received.feed(QByteArrayView(back).sliced(at, std::min(piece, back.size() - at))));
        while (received.next(fields)) {
            const Result<transfer::GoodsVersion> version = transfer::copy::goodsFromRow(fields);
            check(bool(version));
            check(bool(transfer::appendGoods(*version, file)));
        }
    }
    check(received.ended());
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const QByteArrayView all(data + 3, qsizetype(size - 3));
    const qsizetype goodsSize = std::min<qsizetype>(all.size(), data[0] | (data[1] << 8));
    const qsizetype piece = 1 + data[2] % 32;
    const QByteArrayView goods = all.first(goodsSize);
    const QByteArrayView purchases = all.sliced(goodsSize);

    std::vector<transfer::GoodsVersion> versions;
    const Result<> goodsRead = transfer::readGoods(goods, [&](const transfer::GoodsVersion& v) -> Result<> {
        versions.push_back(v);
        return {};
    });
    check(bool(goodsRead) == (goods.isEmpty() || loadsWhole(FormatTovaru::Rozober(goods))));
    if (!goodsRead)
        check(!goodsRead.error().isEmpty());
    else if (!goods.isEmpty())
        check(throughCopy(versions, piece) == goods);

    QByteArray written = transfer::purchasesHeader();
    const Result<> purchasesRead =
        transfer::readPurchases(purchases, [&](const transfer::Purchase& p) -> Result<> {
            check(bool(transfer::appendPurchase(p, written)));
            return {};
        });
    check(bool(purchasesRead) == (purchases.isEmpty() || loadsWhole(FormatNakupov::Rozober(purchases))));
    if (!purchasesRead)
        check(!purchasesRead.error().isEmpty());
    else if (!purchases.isEmpty())
        check(written == purchases);
    return 0;
}
