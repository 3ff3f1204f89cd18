// A shop moved from its files onto a real PostgreSQL server and written back: the same bytes, plus
// what the tills added since, as the one-till program would have written them.

#include "platform/Windows1250.h"
#include "storage/FileHome.h"
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"
#include "storage/ServerHome.h"
#include "storage/ServerTransfer.h"

#include "ServerDatabase.h"
#include "TestGoods.h"
#include "WorkDir.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

// Builds the two files of a shop byte by byte, moves them through PostgreSQL and compares what
// comes back. put() and purchaseRecord() write records independently of the program's own purchase
// writer, so the expected bytes do not come from the code under test. ShopPair::typical() gathers
// the awkward records, and most tests import it into a fresh ServerDatabase, act on it and export
// it with roundTrip(). workADay() runs the same edits on files and on a server so that the results
// can be compared. RestoreFixture puts a second pair in place of the first, also while a till is
// running and selling.
void put(QByteArray& out, auto value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// A purchase record as the file holds it: the date, the total, the lines (name, pieces, price).
QByteArray purchaseRecord(double made, float total,
                          const std::vector<std::tuple<QByteArray, float, float>>& lines)
{
    // The body is built first because the record starts with its length, which does not count its
    // own four bytes. One line named "AB - C" gives 8 + 4 + 4 for date, total and line count and
    // 16 for the line: a body of 32 and a record of 36. The explicit integer types fix the widths
    // that put() writes.
    QByteArray body;
    put(body, made);
    put(body, total);
    put(body, std::int32_t(lines.size()));
    for (const auto& [name, quantity, price] : lines) {
        // The 9 is the zero that ends the name and two floats of four bytes; the length byte
        // itself is not counted. "AB - C" gives 6 + 9 = 15. A single byte holds the sum, so a name
        // can have at most 246 bytes.
        put(body, std::uint8_t(name.size() + 9));
        body.append(name).append('\0');
        put(body, quantity);
        put(body, price);
    }
    QByteArray record;
    put(record, std::uint32_t(body.size()));
    return record + body;
}

// A pair as a shop's years leave it: changed and deleted items (kept whole, marked), a deleted
// record whose bytes were overwritten, the marker a repair appends, texts with every byte of
// windows-1250 (those without a letter too), a float that is not a number, a purchase without
// lines.
struct ShopPair {
    QByteArray goods, purchases;

    static ShopPair typical()
    {
        ShopPair pair;
        QByteArray allBytes;
        // Zero is left out, since it ends a name in the record. That leaves 255 bytes, from 1 to
        // 255.
        for (int b = 1; b < 256; ++b)
            allBytes.append(char(b));
        const auto texts = [](QByteArrayView interpret, QByteArrayView album) {
            Hudba item = TestGoods{}.build();
            item.NastavInterpreta(platform::windows1250::decode(interpret));
            item.NastavAlbum(platform::windows1250::decode(album));
            return ZaznamTovaru(item);
        };
        const Hudba first =
            TestGoods{.interpret = QStringLiteral("Elán"), .album = QStringLiteral("Ôsmy")}.build();
        pair.goods = SuborTovaru({first});
        // An item changed since: its old record marked, the new one behind.
        const qsizetype changedAt = pair.goods.size();
        pair.goods.append(ZaznamTovaru(TestGoods{.album = QStringLiteral("x")}.build()));
        pair.goods = markedDeleted(pair.goods, changedAt);
        pair.goods.append(ZaznamTovaru(TestGoods{.album = QStringLiteral("x"), .stav = 4}.build()));
        // Every byte a text can hold, some of them in a deleted record.
        const qsizetype allAt = pair.goods.size();
        // The 255 bytes are shared out over three texts: 120, 90 and the last 45. Only the record
        // at allAt is marked afterwards, so the first 210 bytes travel in a deleted record and the
        // rest in a live one.
        pair.goods.append(texts(allBytes.first(120), allBytes.sliced(120, 90)));
        pair.goods.append(texts(allBytes.sliced(210), "y"));
        pair.goods = markedDeleted(pair.goods, allAt);
        // A deleted record its fields cannot give back: its texts overwritten with zeros.
        QByteArray overwritten = markedDeleted(ZaznamTovaru(first), 0);
        // Byte 4 of a record is its mark, as otherMark below shows, so the zeros begin right
        // behind it and the record still reads as deleted.
        std::memset(overwritten.data() + 5, 0, 4);
        pair.goods.append(overwritten);
        // Another program's mark.
        QByteArray otherMark = ZaznamTovaru(first);
        otherMark[4] = 1;
        pair.goods.append(otherMark);
        // The marker a repair leaves, then a live item whose stock is a NaN with a payload.
        FormatTovaru::PripojZmazany(pair.goods);
        QByteArray nan = ZaznamTovaru(TestGoods{.interpret = QStringLiteral("N")}.build());
        const std::uint32_t payload = 0x7FC12345;
        // The field is found by counting back from the record's end, 19 bytes. The bits are copied
        // in as they are, because a NaN written out as text and read again would lose its payload
        // and the bytes would differ.
        std::memcpy(nan.data() + nan.size() - 3 - 8 - 4 - 4, &payload, 4);
        pair.goods.append(nan);

        pair.purchases = FormatNakupov::Hlavicka.toByteArray();
        pair.purchases.append(purchaseRecord(37714.5, 240, {{"AB - C", 2, 120}}));
        pair.purchases.append(purchaseRecord(37715.25, 0, {}));
        // The total is deliberately not the sum of the lines: 0.3 × 1 + 1 × 2.5 is 2.8, not 3.5. A
        // total worked out again from the lines would show in the comparison. The first name holds
        // bytes 1 to 100, among them tab, line break, quote and backslash.
        pair.purchases.append(purchaseRecord(
            40000.125, 3.5f, {{allBytes.first(100), 0.300000012f, 1}, {"Elán - Ôsmy", 1, 2.5f}}));
        return pair;
    }
};

std::vector<QByteArray> roundTrip(const QString& conninfo)
{
    // Only the way back: the pair must be on the server already. A failed export is reported here
    // and the buffers are returned as they are, since a function with a result cannot use ASSERT.
    QByteArray goods, purchases;
    const Result<transfer::Counts> exported = transfer::exportPair(conninfo, goods, purchases);
    EXPECT_TRUE(exported) << exported.error().toStdString();
    return {goods, purchases};
}

TEST(Transfer, APairComesBackFromTheServerByteForByte)
{
    ServerDatabase server;
    const ShopPair pair = ShopPair::typical();
    const Result<transfer::Counts> imported =
        transfer::importPair(server.conninfo(), pair.goods, pair.purchases);
    ASSERT_TRUE(imported) << imported.error().toStdString();
    // Nine records were appended in typical(), counting the repair's marker. Live are the first
    // item, the new form of the changed one, the second of the two with all the bytes, and the NaN
    // item; the record with the other mark is not among them.
    EXPECT_EQ(imported->goodsVersions, 9u);
    EXPECT_EQ(imported->liveGoods, 4u);
    EXPECT_EQ(imported->purchases, 3u);
    EXPECT_EQ(roundTrip(server.conninfo()), (std::vector<QByteArray>{pair.goods, pair.purchases}));
    // Only what no field can give back is kept as bytes.
    EXPECT_EQ(
        server.value(QStringLiteral("SELECT count(*) FROM goods_versions WHERE file_record IS NOT NULL")),
        QStringLiteral("2"));
}

TEST(Transfer, AnEmptyOrNewPairMovesAsEmptyFiles)
{
    ServerDatabase server;
    ASSERT_TRUE(transfer::importPair(server.conninfo(), QByteArray(), QByteArray()));
    // Files of no bytes at all come back as files with only a header.
    EXPECT_EQ(roundTrip(server.conninfo()),
              (std::vector<QByteArray>{transfer::goodsHeader(), transfer::purchasesHeader()}));
}

// What cannot move is refused with the reason, and the server keeps nothing of it.
TEST(Transfer, WhatCannotMoveIsRefusedAndNothingOfItIsKept)
{
    const ShopPair pair = ShopPair::typical();
    struct Case {
        const char* name;
        QByteArray goods, purchases;
        QString reason;
    };
    QByteArray cutPurchases = pair.purchases;
    // The last line ends in a price of four bytes, so one byte of it is left and the record is
    // shorter than its length says.
    cutPurchases.chop(3);
    const std::vector<Case> cases = {
        {"goods file cut in its last record", pair.goods.chopped(2), pair.purchases,
         QStringLiteral("Databáza tovaru je poškodená")},
        {"purchases file cut", pair.goods, cutPurchases, QStringLiteral("Databáza nákupov je poškodená")},
        {"not a goods file", QByteArray("NAKUP"), pair.purchases,
         QStringLiteral("Databáza tovaru nezačína hlavičkou „TOVAR“.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, so that tables made in one could not hide or cause a
        // failure in the next.
        ServerDatabase server;
        const Result<transfer::Counts> imported =
            transfer::importPair(server.conninfo(), c.goods, c.purchases);
        ASSERT_FALSE(imported);
        EXPECT_TRUE(imported.error().contains(c.reason)) << imported.error().toStdString();
        // Refused before the server was touched: nothing was made there.
        EXPECT_EQ(server.value(QStringLiteral("SELECT to_regclass('goods_versions') IS NULL")),
                  QStringLiteral("t"));
    }

    // A server that holds a shop already takes no second one.
    ServerDatabase server;
    ASSERT_TRUE(transfer::importPair(server.conninfo(), pair.goods, pair.purchases));
    const Result<transfer::Counts> again =
        transfer::importPair(server.conninfo(), pair.goods, pair.purchases);
    ASSERT_FALSE(again);
    EXPECT_TRUE(again.error().contains(QStringLiteral("Na serveri už sú údaje obchodu")))
        << again.error().toStdString();
    // Three as after the first import; a second one let through would have made six.
    EXPECT_EQ(server.value(QStringLiteral("SELECT count(*) FROM purchases")), QStringLiteral("3"));
}

// One script of a day's work, run on a home of either kind.
void workADay(DataHome& home)
{
    ASSERT_TRUE(home.open());
    const std::unique_ptr<DataLoad> load = home.load();
    // Both halves are taken and finished before the first change, as the edits below work on a
    // loaded shop.
    Result<Loaded<GoodsBlock>> goods = load->takeGoods({});
    Result<Loaded<PurchaseBlock>> purchases = load->takePurchases({});
    ASSERT_TRUE(goods && purchases);
    ASSERT_TRUE(home.finishLoad(*goods));
    ASSERT_TRUE(home.finishLoad(*purchases));
    // With two or more, front and back are different items: one is changed below, the other
    // deleted. They are copied, so the edits leave the loaded list alone.
    ASSERT_GE(goods->records.Zoznam.size(), 2u);
    const Hudba first = *goods->records.Zoznam.front();
    const Hudba second = *goods->records.Zoznam.back();

    Hudba novy =
        TestGoods{.interpret = QStringLiteral("Nový"), .album = QStringLiteral("Ďalší"), .stav = 3}.build();
    Result<std::unique_ptr<Hudba>> added = home.goods().UlozNovyTovar(novy);
    ASSERT_TRUE(added) << added.error().toStdString();
    Hudba zmeneny = first;
    zmeneny.NastavStavNaSklade(first.DajStavNaSklade() - 2);
    zmeneny.NastavPredajnuCenu(99.9f);
    Result<std::unique_ptr<Hudba>> changed = home.goods().UlozZmenenyTovar(zmeneny);
    ASSERT_TRUE(changed) << changed.error().toStdString();
    ASSERT_TRUE(home.goods().ZmazTovar(second));
    // The second change starts from the item the store gave back, not from novy. An item added and
    // changed on the same day leaves two versions, which both homes have to record alike.
    Hudba znova = **added;
    znova.NastavMernuJednotku(QStringLiteral("bal."));
    ASSERT_TRUE(home.goods().UlozZmenenyTovar(znova));

    Nakup kosik(40100.5, 0);
    // The list of lines is set up before the first line is added.
    kosik.ZalozZoznamPoloziek();
    kosik.PridajPolozku(PolozkaNakupu(first.DajNazov(), 2, 99.9f));
    kosik.PridajPolozku(PolozkaNakupu(QStringLiteral("Nový - Ďalší"), 0.5f, 120));
    // 2 × 99.9 + 0.5 × 120 = 259.8.
    kosik.NastavCenuCelkom(259.8f);
    Result<std::unique_ptr<Nakup>> sold = home.purchases().UlozNakup(kosik);
    ASSERT_TRUE(sold) << sold.error().toStdString();
    home.close();
}

TEST(Transfer, ADayOnTheServerExportsAsTheSameDayOnTheFiles)
{
    const ShopPair pair = ShopPair::typical();
    WorkDir files;
    files.write(QStringLiteral("tovar.dtb"), pair.goods);
    files.write(QStringLiteral("nakupy.dtb"), pair.purchases);
    {
        // The home lives only in this block, so it is closed and gone before its files are read
        // below.
        FileHome home(files.path(QStringLiteral(".")));
        workADay(home);
    }

    ServerDatabase server;
    ASSERT_TRUE(transfer::importPair(server.conninfo(), pair.goods, pair.purchases));
    {
        ServerHome home(server.conninfo());
        workADay(home);
    }
    const std::vector<QByteArray> exported = roundTrip(server.conninfo());
    ASSERT_EQ(exported.size(), 2u);
    // Compared as spaced hex, so that a difference can be read in the test's output.
    EXPECT_EQ(exported[0].toHex(' '), files.read(QStringLiteral("tovar.dtb")).toHex(' '));
    EXPECT_EQ(exported[1].toHex(' '), files.read(QStringLiteral("nakupy.dtb")).toHex(' '));
}

TEST(Transfer, ABackupOfTheServerIsAPairTheFilesProgramOpens)
{
    const ShopPair pair = ShopPair::typical();
    ServerDatabase server;
    ASSERT_TRUE(transfer::importPair(server.conninfo(), pair.goods, pair.purchases));
    ServerHome home(server.conninfo());
    ASSERT_TRUE(home.open());
    Result<std::unique_ptr<BackupSource>> source = home.backupSource({});
    ASSERT_TRUE(source) << source.error().toStdString();
    WorkDir folder;
    const Result<> written =
        (*source)->write(folder.path(QStringLiteral(".")), QStringLiteral("t.dtb"), QStringLiteral("n.dtb"));
    ASSERT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("t.dtb")), pair.goods);
    EXPECT_EQ(folder.read(QStringLiteral("n.dtb")), pair.purchases);
    EXPECT_EQ(folder.entries(), (QStringList{QStringLiteral("n.dtb"), QStringLiteral("t.dtb")}));

    // A name taken is never overwritten, and no half pair is left.
    const Result<> again =
        (*source)->write(folder.path(QStringLiteral(".")), QStringLiteral("u.dtb"), QStringLiteral("n.dtb"));
    // The goods name is free and only the purchases name is taken, so a write that stopped halfway
    // would show as u.dtb in the folder.
    EXPECT_FALSE(again);
    EXPECT_EQ(folder.entries(), (QStringList{QStringLiteral("n.dtb"), QStringLiteral("t.dtb")}));
}

TEST(Transfer, TheExportCommandWritesACheckedPairWithoutADisplay)
{
    const ShopPair pair = ShopPair::typical();
    ServerDatabase server;
    ASSERT_TRUE(transfer::importPair(server.conninfo(), pair.goods, pair.purchases));
    QTemporaryDir folder;
    const auto run = [](const QStringList& arguments) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without these the program has no screen to open a window on. QT_QPA_PLATFORM goes too,
        // because a value set for the test run could give it a platform that needs no screen and
        // hide the mistake.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ODDELENIE_PROGRAM), arguments);
        EXPECT_TRUE(program.waitForFinished(60000));
        return std::pair{program.exitCode(), QString::fromUtf8(program.readAllStandardError())};
    };
    const auto [code, errors] = run({QStringLiteral("--server"), server.conninfo(),
                                     QStringLiteral("--export-zo-servera"), folder.path()});
    EXPECT_EQ(code, 0) << errors.toStdString();
    QFile goods(folder.filePath(QStringLiteral("tovar.dtb")));
    QFile purchases(folder.filePath(QStringLiteral("nakupy.dtb")));
    ASSERT_TRUE(goods.open(QIODevice::ReadOnly) && purchases.open(QIODevice::ReadOnly));
    EXPECT_EQ(goods.readAll(), pair.goods);
    EXPECT_EQ(purchases.readAll(), pair.purchases);

    struct Case {
        const char* name;
        QStringList arguments;
        int code;
        QString says;
    };
    // The exit code tells two kinds of failure apart: 2 for arguments that cannot be used, 1 for
    // an export that failed with usable ones. The first case relies on the pair written above. The
    // last uses the same full folder, yet has to speak of the connection.
    const std::vector<Case> cases = {
        {"the pair is there already",
         {"--server", server.conninfo(), "--export-zo-servera", folder.path()},
         1,
         "tovar.dtb"},
        {"no folder",
         {"--server", server.conninfo(), "--export-zo-servera", folder.filePath("nie")},
         2,
         "neexistuje"},
        {"no server given", {"--export-zo-servera", folder.path()}, 2, "--server"},
        {"no server there",
         {"--server", "host=/nonexistent-folder dbname=x connect_timeout=2", "--export-zo-servera",
          folder.path()},
         1,
         "K databázovému serveru sa nepodarilo pripojiť"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [failed, says] = run(c.arguments);
        EXPECT_EQ(failed, c.code);
        EXPECT_TRUE(says.contains(c.says)) << says.toStdString();
    }
}

} // namespace

// ---- A backup restored on the server ------------------------------------------------------------

namespace {

// A backup of another day: one album, one sale.
ShopPair otherDay()
{
    ShopPair pair;
    pair.goods = SuborTovaru({TestGoods{.interpret = QStringLiteral("Zaloha"), .stav = 3}.build()});
    pair.purchases = FormatNakupov::Hlavicka.toByteArray();
    pair.purchases.append(purchaseRecord(46000.5, 99, {{"Zaloha - C", 1, 99}}));
    return pair;
}

struct RestoreFixture {
    RestoreFixture()
    {
        // EXPECT and not ASSERT, which returns from the function and so cannot stand in a
        // constructor.
        EXPECT_TRUE(transfer::importPair(server.conninfo(), before.goods, before.purchases));
        folder.write(QStringLiteral("tovar-zaloha.dtb"), backup.goods);
        folder.write(QStringLiteral("nakupy-zaloha.dtb"), backup.purchases);
    }

    Result<> restore(const QString& stamp, const QString& goodsName = QStringLiteral("tovar-zaloha.dtb"))
    {
        // A home of its own, apart from any till a test has open, as if the restore were run from
        // another machine.
        ServerHome admin(server.conninfo());
        EXPECT_TRUE(admin.open());
        Result<std::unique_ptr<Restoration>> restoration = admin.restoration();
        // The steps go in order, and the first failure is handed back as it is: a backup that
        // prepare() refuses never reaches replace().
        if (!restoration)
            return Failure{restoration.error()};
        if (Result<> prepared =
                (*restoration)
                    ->prepare(folder.path(goodsName), folder.path(QStringLiteral("nakupy-zaloha.dtb")));
            !prepared)
            return prepared;
        EXPECT_FALSE((*restoration)->givesData());
        Result<> replaced = (*restoration)->replace(stamp);
        if (replaced) {
            // The stamp names the schema that keeps the old shop, with underscores for dashes:
            // "pred-obnovou-x" becomes "oddelenie_pred_obnovou_x". The stamp is copied first
            // because replace() changes the string it is called on.
            EXPECT_EQ((*restoration)->keptGoods(),
                      QStringLiteral("oddelenie_") + QString(stamp).replace('-', '_'));
        }
        return replaced;
    }

    ServerDatabase server;
    const ShopPair before = ShopPair::typical();
    const ShopPair backup = otherDay();
    WorkDir folder;
};

std::size_t loadedGoods(ServerHome& home)
{
    // The purchases are taken as well, though only the goods are counted. A load that failed is
    // reported and counts as 0.
    const std::unique_ptr<DataLoad> load = home.load();
    Result<Loaded<GoodsBlock>> goods = load->takeGoods({});
    EXPECT_TRUE(goods) << goods.error().toStdString();
    EXPECT_TRUE(load->takePurchases({}));
    return goods ? goods->records.Zoznam.size() : 0;
}

} // namespace

TEST(ServerRestore, PutsTheBackupInTheShopsPlaceKeepsWhatWasThereAndEveryTillLoadsAnew)
{
    RestoreFixture f;
    ServerHome till(f.server.conninfo());
    ASSERT_TRUE(till.open());
    ASSERT_EQ(loadedGoods(till), 4u);
    // Watching starts before the restore, so no signal can be missed.
    QSignalSpy reload(&till, &DataHome::reloadNeeded);

    const Result<> restored = f.restore(QStringLiteral("pred-obnovou-2026-12-18-060000"));
    ASSERT_TRUE(restored) << restored.error().toStdString();
    EXPECT_EQ(roundTrip(f.server.conninfo()), (std::vector<QByteArray>{f.backup.goods, f.backup.purchases}));
    // What the server held is kept whole beside it.
    EXPECT_EQ(f.server.value(QStringLiteral(
                  "SELECT count(*) FROM oddelenie_pred_obnovou_2026_12_18_060000.goods_versions")),
              QStringLiteral("9"));
    EXPECT_EQ(f.server.value(
                  QStringLiteral("SELECT count(*) FROM oddelenie_pred_obnovou_2026_12_18_060000.purchases")),
              QStringLiteral("3"));
    // One line in the first purchase, none in the second and two in the third.
    EXPECT_EQ(f.server.value(QStringLiteral(
                  "SELECT count(*) FROM oddelenie_pred_obnovou_2026_12_18_060000.purchase_lines")),
              QStringLiteral("3"));

    // The till hears of it and takes none of it as changes: it loads the restored shop.
    ASSERT_TRUE(reload.wait(10000));
    till.catchUp();
    EXPECT_TRUE(till.takeChanges().empty());
    // The backup holds a single item, where the same till had loaded four.
    EXPECT_EQ(loadedGoods(till), 1u);

    // The same stamp again: refused, and the restored shop stays.
    const Result<> again = f.restore(QStringLiteral("pred-obnovou-2026-12-18-060000"));
    // The schema for this stamp exists already and holds the first shop, which a second restore
    // must not replace.
    ASSERT_FALSE(again);
    EXPECT_TRUE(again.error().startsWith(QStringLiteral("Databázy na serveri sa zo zálohy neobnovili: ")))
        << again.error().toStdString();
    EXPECT_EQ(roundTrip(f.server.conninfo()), (std::vector<QByteArray>{f.backup.goods, f.backup.purchases}));
}

TEST(ServerRestore, ABackupThatWouldNotLoadWholeLeavesTheServerAsItWas)
{
    RestoreFixture f;
    // Seven bytes short, so the last and only record is incomplete.
    f.folder.write(QStringLiteral("tovar-rozbite.dtb"), f.backup.goods.first(f.backup.goods.size() - 7));
    const Result<> restored =
        f.restore(QStringLiteral("pred-obnovou-2026-12-18-060100"), QStringLiteral("tovar-rozbite.dtb"));
    ASSERT_FALSE(restored);
    EXPECT_TRUE(restored.error().contains(QStringLiteral("tovar-rozbite.dtb")))
        << restored.error().toStdString();
    EXPECT_EQ(roundTrip(f.server.conninfo()), (std::vector<QByteArray>{f.before.goods, f.before.purchases}));
    // No schema was put aside either, so the refusal came before anything was moved.
    EXPECT_EQ(
        f.server.value(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'oddelenie_%'")),
        QStringLiteral("0"));
}

TEST(ServerRestore, ASaleMadeWhileTheShopIsRestoredGoesIntoTheRestoredShop)
{
    RestoreFixture f;
    ServerHome till(f.server.conninfo());
    ASSERT_TRUE(till.open());
    loadedGoods(till);
    ServerHome admin(f.server.conninfo());
    ASSERT_TRUE(admin.open());
    Result<std::unique_ptr<Restoration>> restoration = admin.restoration();
    ASSERT_TRUE(restoration);
    ASSERT_TRUE((*restoration)
                    ->prepare(f.folder.path(QStringLiteral("tovar-zaloha.dtb")),
                              f.folder.path(QStringLiteral("nakupy-zaloha.dtb"))));

    // A long report holds the purchases for a second: the restore queues behind it, the sale
    // behind the restore.
    std::promise<void> holding;
    // The report has its own connection and thread, since its transaction must stay open while the
    // restore and the sale both wait.
    std::thread report([&] {
        PGconn* conn = PQconnectdb(f.server.conninfo().toUtf8().constData());
        PQclear(PQexec(conn, "BEGIN"));
        // SHARE lets others read the table but holds back every write to it until the COMMIT.
        PQclear(PQexec(conn, "LOCK TABLE purchases IN SHARE MODE"));
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        PQclear(PQexec(conn, "COMMIT"));
        PQfinish(conn);
    });
    // The restore may start only once the lock is held; otherwise it could finish first and
    // nothing would queue.
    holding.get_future().wait();
    // launch::async makes it run at once in its own thread. A deferred call would wait for get(),
    // and the loop below would never see it queue.
    std::future<Result<>> restored = std::async(
        std::launch::async, [&] { return (*restoration)->replace(QStringLiteral("pred-obnovou-x")); });
    const QString waiting = QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted");
    // A lock that is asked for and not granted shows that the restore is waiting. The loop looks
    // up to 200 times, 10 ms apart, and ends at the first one.
    for (int i = 0; i < 200 && f.server.value(waiting) == QStringLiteral("0"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(f.server.value(waiting), QStringLiteral("0"));

    till.KosikOtvoreny();
    Nakup sale(46001.25, 0);
    sale.ZalozZoznamPoloziek();
    sale.PridajPolozku(PolozkaNakupu(QStringLiteral("Zaloha - C"), 1, 30));
    // This blocks the test's own thread. PostgreSQL queues a request behind an earlier waiting one
    // that it conflicts with, so the sale gets its turn after the restore and not before it.
    const Result<std::unique_ptr<Nakup>> stored = till.UlozNakup(sale);
    // Both threads are finished before the checks that may leave the test early, as a std::thread
    // destroyed without a join ends the program.
    report.join();
    const Result<> replaced = restored.get();
    ASSERT_TRUE(replaced) << replaced.error().toStdString();
    ASSERT_TRUE(stored) << stored.error().toStdString();

    // The restored shop, and the sale after it.
    const std::vector<QByteArray> now = roundTrip(f.server.conninfo());
    EXPECT_EQ(now[0], f.backup.goods);
    // The sale is the last record, behind the backup's own. Its total of 30 was never set above;
    // it comes from the one line, 1 × 30.
    EXPECT_EQ(now[1], f.backup.purchases + purchaseRecord(46001.25, 30, {{"Zaloha - C", 1, 30}}));
}
