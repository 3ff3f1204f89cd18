// Moves a pair of database files onto an empty shop database, as "Preniesť databázy na server..."
// does (the same call, with the check by writing the server's content back), and says how long it
// took: for timing the move of a shop's worth of data.
//
//   bench_server_import CONNINFO FOLDER      FOLDER holds tovar.dtb and nakupy.dtb
#include "storage/ServerTransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_server_import: %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        std::exit(1);
    }
    return file.readAll();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_server_import CONNINFO FOLDER\n");
        return 2;
    }
    const QByteArray goods = readAll(args[2] + QStringLiteral("/tovar.dtb"));
    const QByteArray purchases = readAll(args[2] + QStringLiteral("/nakupy.dtb"));
    QElapsedTimer timer;
    timer.start();
    const Result<transfer::Counts> moved = transfer::importPair(args[1], goods, purchases);
    if (!moved) {
        std::fprintf(stderr, "bench_server_import: %s\n", qPrintable(moved.error()));
        return 1;
    }
    std::printf(
        "imported %llu live goods and %llu purchases (%.0f MB) in %.1f s, checked by the export back\n",
        static_cast<unsigned long long>(moved->liveGoods), static_cast<unsigned long long>(moved->purchases),
        (goods.size() + purchases.size()) / 1e6, timer.elapsed() / 1000.0);
    return 0;
}
