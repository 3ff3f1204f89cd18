// The cleanup of the goods file at 100,000 and 1,000,000 goods: every item composed, the new file
// written and put on the disk, the previous one kept as "tovar.old". The reported complexity
// shows whether the time grows linearly with the catalogue.
#include "Required.h"
#include "storage/DatabazaTovaru.h"

#include "GoodsSample.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

// A catalogue of `pocet` goods held open in its own directory, as the program holds it.
struct Katalog {
    QTemporaryDir dir;
    std::unique_ptr<DatabazaTovaru> subor;
    std::vector<std::unique_ptr<Hudba>> tovary;

    explicit Katalog(int pocet)
    {
        subor = std::make_unique<DatabazaTovaru>(dir.path());
        required(subor->open());
        required(subor->Nacitaj());
        tovary.reserve(std::size_t(pocet));
        for (int i = 0; i < pocet; ++i)
            tovary.push_back(std::make_unique<Hudba>(goodsSample(i, pocet)));
    }
};

Katalog& KatalogPre(int pocet)
{
    static std::map<int, std::unique_ptr<Katalog>> katalogy;
    auto& k = katalogy[pocet];
    if (!k)
        k = std::make_unique<Katalog>(pocet);
    return *k;
}

void VycistenieDatabazy(benchmark::State& state)
{
    Katalog& k = KatalogPre(int(state.range(0)));
    Hudba pracovny = *k.tovary.front();
    for (auto _ : state) {
        required(k.subor->Vycisti(k.tovary, pracovny));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(VycistenieDatabazy)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
