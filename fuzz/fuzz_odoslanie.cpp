// Arbitrary bytes as the outbox file "nakupy-na-odoslanie.dtb". Beyond not crashing: an outbox that
// refuses the file says why and leaves it byte for byte, since it may hold sales that are nowhere
// else. One that loads it keeps the front of it (its sound records, cut only of a torn last one; the
// header alone when nothing waits, or when it was empty or cut inside its header), and opened again
// reads the same sales from what it kept. The sales loaded, added to a fresh outbox, read back the
// same from there, and once the first of them is sent, the others wait in their order.
#include "storage/FormatNakupov.h"
#include "storage/Outbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_odoslanie: %s\n", what);
        std::abort();
    }
}

// The run's two folders: the outbox of the input, and a fresh one. On tmpfs the flushes cost nothing.
struct Folders {
    QTemporaryDir root{QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                           ? QStringLiteral("/dev/shm/fuzz_odoslanie-XXXXXX")
                           : QDir::temp().filePath(QStringLiteral("fuzz_odoslanie-XXXXXX"))};
    QString input = root.filePath(QStringLiteral("vstup"));
    QString fresh = root.filePath(QStringLiteral("nova"));

    Folders()
    {
        check(root.isValid() && QDir().mkpath(input) && QDir().mkpath(fresh), "no folders for the run");
    }
};

Folders& folders()
{
    static Folders f;
    return f;
}

QString fileIn(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(Outbox::FileName));
}

QByteArray read(const QString& path)
{
    QFile f(path);
    check(f.open(QIODevice::ReadOnly), "the outbox cannot be read");
    return f.readAll();
}

void write(const QString& path, QByteArrayView bytes)
{
    QFile f(path);
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              f.write(bytes.data(), bytes.size()) == bytes.size(),
          "the input cannot be written");
}

// The sales waiting, as the keys and the bytes of their purchase records.
using Sales = std::vector<std::pair<QByteArray, QByteArray>>;

Sales salesOf(const Outbox& box)
{
    Sales sales;
    for (const WaitingSale& sale : box.waiting()) {
        check(sale.nakup != nullptr, "a sale without its purchase");
        check(Outbox::isBasket(sale.basket), "a sale without a basket's key");
        QByteArray record;
        check(bool(FormatNakupov::Zloz(*sale.nakup, record)), "a loaded purchase cannot be written again");
        sales.emplace_back(sale.basket, record);
    }
    return sales;
}

Sales reopened(const QString& folder)
{
    Outbox box(folder);
    check(bool(box.open()), "an outbox that opened once does not open again");
    return salesOf(box);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Folders& run = folders();
    const QByteArrayView input(data, qsizetype(size));
    const QByteArray header = Outbox::header();
    write(fileIn(run.input), input);
    QFile::remove(fileIn(run.fresh));

    Sales loaded;
    {
        Outbox box(run.input);
        const Result<> opened = box.open();
        if (!opened) {
            check(!opened.error().isEmpty(), "a refusal without a reason");
            check(!box.isOpen() && box.count() == 0, "a refused outbox holds something");
            check(read(fileIn(run.input)) == input, "a refused outbox was changed");
            check(!(input.size() < header.size() && header.startsWith(input)),
                  "a file cut inside its header is refused");
            return 0;
        }
        loaded = salesOf(box);
    }
    const QByteArray kept = read(fileIn(run.input));
    check(kept.startsWith(header), "an outbox opened does not start with its header");
    if (input.size() < header.size())
        check(kept == header, "a file cut inside its header is not completed");
    else
        check(input.startsWith(kept), "opening changed what it kept");
    check(!loaded.empty() || kept == header, "nothing waits, yet the file holds more than its header");
    check(reopened(run.input) == loaded, "the kept file reads other sales");
    check(read(fileIn(run.input)) == kept, "a second opening changed the file");

    // The same sales through a fresh outbox.
    {
        Outbox fresh(run.fresh);
        check(bool(fresh.open()), "a fresh outbox does not open");
        Outbox again(run.input);
        check(bool(again.open()), "the input's outbox does not open again");
        for (const WaitingSale& sale : again.waiting())
            check(bool(fresh.add(sale.basket, *sale.nakup)), "a loaded sale cannot be added again");
        check(salesOf(fresh) == loaded, "sales added differ from the ones loaded");
    }
    check(reopened(run.fresh) == loaded, "sales added read back differently");
    if (!loaded.empty()) {
        {
            Outbox fresh(run.fresh);
            check(bool(fresh.open()) && bool(fresh.sent(loaded.front().first)), "a sale cannot be sent");
        }
        loaded.erase(loaded.begin());
        check(reopened(run.fresh) == loaded, "sending one sale changed the others");
        check(!loaded.empty() || read(fileIn(run.fresh)) == header,
              "the last sale sent left more than the header");
    }
    return 0;
}
