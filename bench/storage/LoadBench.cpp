// The load at start: 100,000 goods records and 100,000 purchases of 3 lines, read, parsed and
// (with the department) added to it with name ordering switched on; beside the time to only
// read the same bytes into memory.
#include "Required.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"
#include "storage/FormatNakupov.h"
#include "storage/FormatTovaru.h"

#include "model/Oddelenie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "GoodsSample.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int PocetTovarov = 100'000;
constexpr int PocetNakupov = 100'000;

Hudba Tovar(int i)
{
    return goodsSample(i, PocetTovarov);
}

// The two files in a temporary directory, written once for all benchmarks.
class Subory {
public:
    Subory()
    {
        QByteArray tovary = FormatTovaru::Hlavicka.toByteArray();
        for (int i = 0; i < PocetTovarov; ++i)
            required(FormatTovaru::Zloz(Tovar(i), tovary));
        QByteArray nakupy = FormatNakupov::Hlavicka.toByteArray();
        for (int i = 0; i < PocetNakupov; ++i) {
            Nakup n;
            n.NastavDatumNakupu(37000 + i * 0.01);
            n.NastavCenuCelkom(float(i % 1000));
            n.ZalozZoznamPoloziek();
            for (int j = 0; j < 3; ++j) {
                const Hudba t = Tovar((i + j) % PocetTovarov);
                n.PridajPolozku(PolozkaNakupu(t.DajInterpreta() + QStringLiteral(" - ") + t.DajAlbum(),
                                              float(1 + j), t.DajPredajnuCenu()));
            }
            n.NastavCenuCelkom(float(i % 1000));
            required(FormatNakupov::Zloz(n, nakupy));
        }
        Zapis(DatabazaTovaru::Nazov, tovary);
        Zapis(DatabazaNakupov::Nazov, nakupy);
        bajty_ = tovary.size() + nakupy.size();
    }
    QString Adresar() const { return dir_.path(); }
    QString Cesta(const char* nazov) const { return QDir(dir_.path()).filePath(QString::fromLatin1(nazov)); }
    qint64 Bajty() const { return bajty_; }

private:
    void Zapis(const char* nazov, const QByteArray& obsah)
    {
        QFile f(Cesta(nazov));
        if (!f.open(QIODevice::WriteOnly) || f.write(obsah) != obsah.size())
            std::abort();
    }

    QTemporaryDir dir_;
    qint64 bajty_ = 0;
};

const Subory& Data()
{
    static const Subory subory;
    return subory;
}

// Reading the bytes only: the floor that loading is measured against.
void LenCitanieBajtov(benchmark::State& state)
{
    const Subory& data = Data();
    for (auto _ : state) {
        for (const char* nazov : {DatabazaTovaru::Nazov, DatabazaNakupov::Nazov}) {
            QFile f(data.Cesta(nazov));
            if (!f.open(QIODevice::ReadOnly))
                std::abort();
            QByteArray obsah = f.readAll();
            benchmark::DoNotOptimize(obsah.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * data.Bajty());
}
BENCHMARK(LenCitanieBajtov)->Unit(benchmark::kMillisecond);

// Both files opened and locked, as at start.
struct OtvoreneSubory {
    explicit OtvoreneSubory(const QString& adresar) : tovary(adresar), nakupy(adresar)
    {
        required(tovary.open());
        required(nakupy.open());
    }
    DatabazaTovaru tovary;
    DatabazaNakupov nakupy;
};

// Open, lock, read and parse both files into items.
void NacitanieSuborov(benchmark::State& state)
{
    const Subory& data = Data();
    for (auto _ : state) {
        OtvoreneSubory subory(data.Adresar());
        auto t = required(subory.tovary.Nacitaj());
        auto n = required(subory.nakupy.Nacitaj());
        if (t.records.size() != PocetTovarov || n.records.size() != PocetNakupov)
            std::abort();
        // Freeing everything belongs to the end of the program, not to its start.
        state.PauseTiming();
        t = Loaded<GoodsBlock>();
        n = Loaded<PurchaseBlock>();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * data.Bajty());
}
BENCHMARK(NacitanieSuborov)->Unit(benchmark::kMillisecond);

// The whole load at start: both files into the department, then name ordering switched on.
void NacitanieDoOddelenia(benchmark::State& state)
{
    const Subory& data = Data();
    for (auto _ : state) {
        OtvoreneSubory subory(data.Adresar());
        auto oddelenie = std::make_unique<Oddelenie>();
        oddelenie->PridajTovary(std::move(required(subory.tovary.Nacitaj()).records));
        oddelenie->PridajNakupy(std::move(required(subory.nakupy.Nacitaj()).records));
        oddelenie->NastavZoradenie(true);
        if (oddelenie->Tovary().size() != PocetTovarov || oddelenie->Nakupy().size() != PocetNakupov)
            std::abort();
        // Freeing everything belongs to the end of the program, not to its start.
        state.PauseTiming();
        oddelenie.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * data.Bajty());
}
BENCHMARK(NacitanieDoOddelenia)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
