// Writes tovar.dtb and nakupy.dtb with N goods and N purchases of three lines each into a
// directory, for timing the program's start on a shop's worth of data. The same seed, count and
// end date always give the same bytes.
//
//   bench_startup_generator DIR N [--seed S] [--end YYYY-MM-DD]
#include "Shop.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes tovar.dtb and nakupy.dtb of N goods and N purchases into DIR.");
    parser.addHelpOption();
    parser.addPositionalArgument("DIR", "directory for the two files (created when missing)");
    parser.addPositionalArgument("N", "number of goods items and of purchases");
    parser.addOption({"seed", "seed of the generated data", "S", "1"});
    parser.addOption({"end", "purchases cover the ten years before this day", "YYYY-MM-DD",
                      QDate::currentDate().toString(Qt::ISODate)});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    bool pocetOk = false, seedOk = false;
    const int pocet = args.size() == 2 ? args[1].toInt(&pocetOk) : 0;
    const std::uint64_t seed = parser.value("seed").toULongLong(&seedOk);
    const QDate koniec = QDate::fromString(parser.value("end"), Qt::ISODate);
    if (!pocetOk || pocet < 0 || !seedOk || !koniec.isValid())
        parser.showHelp(2);
    ZapisObchod(args[0], pocet, seed, koniec);
    return 0;
}
