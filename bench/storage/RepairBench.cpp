// The repair of a damaged goods file whose damaged tail is 16 MB and 256 MB long: the tail moved
// into its side file and the file cut. Besides the time, the most heap the repair held at once
// ("heap_peak_MB", sampled at each progress report), which must not grow with the tail.
#include "Required.h"
#include "storage/DatabazaTovaru.h"
#include "storage/FormatTovaru.h"

#include "GoodsSample.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>

namespace {

std::size_t Halda()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// One live record, then `chvost` bytes that are no record at all.
void PoskodenySubor(const QString& cesta, std::int64_t chvost)
{
    QByteArray zaciatok = FormatTovaru::Hlavicka.toByteArray();
    required(FormatTovaru::Zloz(goodsSample(0, 1), zaciatok));
    QFile f(cesta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(zaciatok) != zaciatok.size())
        std::abort();
    const QByteArray smeti(1 << 20, '\xff');
    for (std::int64_t zapisane = 0; zapisane < chvost; zapisane += smeti.size())
        if (f.write(smeti.constData(), std::min<std::int64_t>(smeti.size(), chvost - zapisane)) < 0)
            std::abort();
}

void OpravaPoskodenia(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString cesta = QDir(dir.path()).filePath(QString::fromLatin1(DatabazaTovaru::Nazov));
    std::size_t najviac = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PoskodenySubor(cesta, state.range(0));
        DatabazaTovaru db(dir.path());
        required(db.open());
        const auto nacitanie = required(db.Nacitaj());
        if (!nacitanie.damage)
            std::abort();
        const QString bocny = QDir(dir.path()).filePath(nacitanie.damage->BocnySubor);
        const std::size_t pred = Halda();
        state.ResumeTiming();

        required(
            db.repair([&](std::uint64_t, std::uint64_t) { najviac = std::max(najviac, Halda() - pred); }));

        state.PauseTiming();
        QFile::remove(bocny);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.counters["heap_peak_MB"] = double(najviac) / (1 << 20);
}
BENCHMARK(OpravaPoskodenia)->Arg(16 << 20)->Arg(256 << 20)->Unit(benchmark::kMillisecond);

} // namespace
