// Speed of the department's goods operations against the straightforward chain algorithms
// (reference::Goods), at 1,000, 10,000 and 100,000 items. The baseline runs only where it ends
// within seconds (add --slow_baseline for its sort at 10,000 items, which takes minutes).
// After the usual report, a summary lists both times and their ratio.

#include "Department.h"
#include "model/Oddelenie.h"
#include "platform/Locale.h"

#include <benchmark/benchmark.h>

#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include <unistd.h>

namespace {

// Registruj and Suhrn::Vypis both loop over these sizes, so a size added here is measured and gets
// its row in the summary.
constexpr std::int64_t kVelkosti[] = {1'000, 10'000, 100'000};

// Slovak-looking "Interpret - Album" names from syllables, with accents, "ch" and mixed case,
// so collation does real work; a fixed seed keeps every run the same.
std::vector<QString> Mena(std::size_t pocet, unsigned seed)
{
    static const char* const slabiky[] = {"ko", "ša",  "čo",  "chy", "ľu", "ná", "dro", "ži", "me",  "vo",
                                          "ťa", "bre", "slo", "ov",  "ch", "há", "ce",  "ďu", "rí",  "pa",
                                          "lú", "mô",  "ne",  "tý",  "zá", "ka", "bu",  "ňa", "stĺ", "ho"};
    constexpr std::uint32_t pocetSlabik = sizeof(slabiky) / sizeof(slabiky[0]);
    // The standard fixes this engine's sequence for a seed but not the results of its
    // distributions, so the remainders below draw the same numbers with any standard library.
    std::mt19937 rng(seed);
    const auto slovo = [&](bool velke) {
        QString s;
        // Two to four syllables, so the word is never empty and s[0] below exists.
        for (std::uint32_t n = 2 + rng() % 3; n > 0; --n)
            s += QString::fromUtf8(slabiky[rng() % pocetSlabik]);
        if (velke)
            s[0] = s[0].toUpper();
        return s;
    };
    std::vector<QString> mena;
    mena.reserve(pocet);
    // The first word always starts with a capital, the second in about three names of four, the
    // third in about half and the last never.
    for (std::size_t i = 0; i < pocet; ++i)
        mena.push_back(slovo(true) + " " + slovo(rng() % 4 != 0) + " - " + slovo(rng() % 2 != 0) + " " +
                       slovo(false));
    return mena;
}

const std::vector<QString>& MenaPre(std::int64_t pocet)
{
    // References into a std::map stay valid when other sizes are added, so callers may keep the
    // one they get. As every size uses the same seed, the 1,000 names are also the first 1,000 of
    // the 10,000.
    static std::map<std::int64_t, std::vector<QString>> cache;
    auto& mena = cache[pocet];
    if (mena.empty())
        mena = Mena(static_cast<std::size_t>(pocet), 2003);
    return mena;
}

std::unique_ptr<Hudba> Polozka(const QString& meno)
{
    auto h = std::make_unique<Hudba>();
    h->NastavNazov(meno);
    return h;
}

// The list in the order of the names, with sorting on either not yet applied or applied.
std::unique_ptr<Oddelenie> NaseOddelenie(std::int64_t pocet, bool zoradit)
{
    auto d = std::make_unique<Oddelenie>();
    for (const QString& meno : MenaPre(pocet))
        d->PridajTovar(Polozka(meno));
    // Sorting is turned on once, after the last add, so that building the list does not ask for a
    // sort with every item.
    if (zoradit)
        d->NastavZoradenie(true);
    return d;
}

// The sorted chain is prepared here in O(n log n) and handed over ready, because letting the
// baseline sort 10,000 items itself would take minutes before each measurement.
std::unique_ptr<reference::Goods> Baseline(std::int64_t pocet, bool zoradit)
{
    auto d = std::make_unique<reference::Goods>();
    const auto& mena = MenaPre(pocet);
    for (const QString& meno : mena)
        d->PridajTovar(Polozka(meno));
    if (zoradit) {
        // Holds list indices, which match those of mena because the items were added in that
        // order. Names c, a, b give {1, 2, 0}; the stable sort leaves equal names in the order
        // they were added.
        std::vector<std::size_t> poradie(mena.size());
        for (std::size_t i = 0; i < poradie.size(); ++i)
            poradie[i] = i;
        std::stable_sort(poradie.begin(), poradie.end(), [&](std::size_t a, std::size_t b) {
            return platform::compareText(mena[a], mena[b]) < 0;
        });
        d->PrepojZoradene(poradie);
    }
    return d;
}

// Names for the items added one at a time, positions and items to look up: the same sequence for
// both implementations.
const std::vector<QString>& NoveMena()
{
    // Another seed than MenaPre uses, so the added names do not simply repeat the start of the
    // list.
    static const std::vector<QString> mena = Mena(1'000, 1989);
    return mena;
}

std::vector<std::int32_t> NahodnePozicie(std::int64_t pocet)
{
    // The fixed seed gives both implementations the same positions, from 0 to pocet - 1; pocet
    // must be above zero for the remainder. They are drawn before the timed loop, which then only
    // reads them.
    std::mt19937 rng(7);
    std::vector<std::int32_t> r(1024);
    for (auto& p : r)
        p = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(pocet));
    return r;
}

// Not in any name: a search that walks the whole chain, the worst case of "Nájdi tovar".
const QString kNenajdeny = QStringLiteral("Qx");

// ---- Benchmarks -----------------------------------------------------------------------------

template <typename D>
void Zorad(benchmark::State& state, std::int64_t pocet, std::unique_ptr<D> (*vytvor)(std::int64_t, bool))
{
    // A sorted list cannot be used again, so every turn builds a new one with the clock stopped.
    // The explicit reset keeps the destructor out of the measured time too; without it the list
    // would be destroyed after the clock resumed.
    for (auto _ : state) {
        state.PauseTiming();
        auto d = vytvor(pocet, false);
        state.ResumeTiming();
        d->NastavZoradenie(true);
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}

template <typename D>
void Pridaj(benchmark::State& state, std::int64_t pocet, std::unique_ptr<D> (*vytvor)(std::int64_t, bool))
{
    // Each turn removes the item it added, so the list stays at pocet items however many turns the
    // library chooses.
    auto d = vytvor(pocet, true);
    const auto& mena = NoveMena();
    std::size_t i = 0;
    for (auto _ : state) {
        auto h = Polozka(mena[i++ % mena.size()]);
        // Taken before the move empties h; the item then belongs to d, and the pointer is good
        // until OdoberTovar.
        Hudba* novy = h.get();
        const auto zaciatok = std::chrono::steady_clock::now();
        d->PridajTovar(std::move(h));
        const auto koniec = std::chrono::steady_clock::now();
        // Only the add is reported, without making the item or removing it. This value counts only
        // if the benchmark is registered with UseManualTime, hence manualnyCas in its row of
        // Operacie.
        state.SetIterationTime(std::chrono::duration<double>(koniec - zaciatok).count());
        d->OdoberTovar(novy);
    }
}

template <typename D>
void TovarNaPozicii(benchmark::State& state, std::int64_t pocet,
                    std::unique_ptr<D> (*vytvor)(std::int64_t, bool))
{
    auto d = vytvor(pocet, true);
    const auto pozicie = NahodnePozicie(pocet);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(d->TovarNaPozicii(pozicie[i++ % pozicie.size()]));
}

template <typename D>
void PoziciaTovaru(benchmark::State& state, std::int64_t pocet,
                   std::unique_ptr<D> (*vytvor)(std::int64_t, bool))
{
    auto d = vytvor(pocet, true);
    // The items are fetched before the clock runs, so only the search from item to position is
    // timed. The pointers stay valid because the loop does not change the list.
    std::vector<const Hudba*> tovary;
    for (std::int32_t p : NahodnePozicie(pocet))
        tovary.push_back(d->TovarNaPozicii(p));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(d->PoziciaTovaru(tovary[i++ % tovary.size()]));
}

template <typename D>
void NajdiTovar(benchmark::State& state, std::int64_t pocet, std::unique_ptr<D> (*vytvor)(std::int64_t, bool))
{
    // No syllable in Mena contains q or x, so each search passes every item and returns -1. The
    // list is kept between turns, so work done only on a first search is spread over all of them;
    // PrveHladanie measures that case.
    auto d = vytvor(pocet, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(d->NajdiTovar(kNenajdeny, 0));
}

// The first search after loading also lower-cases every name once.
void PrveHladanie(benchmark::State& state, std::int64_t pocet)
{
    // A new list each turn, since only its first search counts.
    for (auto _ : state) {
        state.PauseTiming();
        auto d = NaseOddelenie(pocet, true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(d->NajdiTovar(kNenajdeny, 0));
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}

struct Operacia {
    const char* nazov;
    void (*nase)(benchmark::State&, std::int64_t);
    // Null when the operation is measured for ours alone.
    void (*baseline)(benchmark::State&, std::int64_t);
    std::int64_t baselineDo; // largest size the baseline runs at
    // Must be true exactly where the benchmark calls SetIterationTime.
    bool manualnyCas;
};

// The index of a row is the first part of its benchmark names, and Registruj treats rows 0
// (sorting) and 1 (adding) specially, so moving rows means changing the conditions there. The
// lambdas capture nothing, which lets them convert to the plain function pointers of Operacia.
const std::vector<Operacia>& Operacie()
{
    static const std::vector<Operacia> operacie = {
        {"ZoradTovar (100 % unsorted)",
         [](benchmark::State& s, std::int64_t n) { Zorad<Oddelenie>(s, n, NaseOddelenie); },
         [](benchmark::State& s, std::int64_t n) { Zorad<reference::Goods>(s, n, Baseline); }, 1'000, false},
        {"PridajTovar (sorting on)",
         [](benchmark::State& s, std::int64_t n) { Pridaj<Oddelenie>(s, n, NaseOddelenie); },
         [](benchmark::State& s, std::int64_t n) { Pridaj<reference::Goods>(s, n, Baseline); }, 10'000, true},
        {"TovarNaPozicii",
         [](benchmark::State& s, std::int64_t n) { TovarNaPozicii<Oddelenie>(s, n, NaseOddelenie); },
         [](benchmark::State& s, std::int64_t n) { TovarNaPozicii<reference::Goods>(s, n, Baseline); },
         10'000, false},
        {"PoziciaTovaru",
         [](benchmark::State& s, std::int64_t n) { PoziciaTovaru<Oddelenie>(s, n, NaseOddelenie); },
         [](benchmark::State& s, std::int64_t n) { PoziciaTovaru<reference::Goods>(s, n, Baseline); }, 10'000,
         false},
        {"NajdiTovar (no match)",
         [](benchmark::State& s, std::int64_t n) { NajdiTovar<Oddelenie>(s, n, NaseOddelenie); },
         [](benchmark::State& s, std::int64_t n) { NajdiTovar<reference::Goods>(s, n, Baseline); }, 10'000,
         false},
        {"NajdiTovar (first after load)", PrveHladanie, nullptr, 0, false},
    };
    return operacie;
}

// For example "0/ours/1000". Registration and summary both build the name here, and ReportRuns
// cuts at the third slash, so the parts themselves must contain none.
std::string Meno(std::size_t operacia, const char* kto, std::int64_t velkost)
{
    return std::to_string(operacia) + "/" + kto + "/" + std::to_string(velkost);
}

// With the bubble sort at 10,000 items too: minutes, so only when asked for.
bool pomalyZaklad = false;

void Registruj()
{
    const auto& operacie = Operacie();
    for (std::size_t o = 0; o < operacie.size(); ++o) {
        const Operacia& op = operacie[o];
        for (std::int64_t n : kVelkosti) {
            auto* b = benchmark::RegisterBenchmark(Meno(o, "ours", n).c_str(), op.nase, n);
            b->Unit(benchmark::kMicrosecond);
            if (op.manualnyCas)
                b->UseManualTime();
            // The limit is inclusive. For the sort it is normally 1,000, so only the smallest size
            // runs; with --slow_baseline it becomes 10'000 and the 10,000 items run as well.
            const std::int64_t baselineDo = pomalyZaklad && o == 0 ? 10'000 : op.baselineDo;
            if (op.baseline && n <= baselineDo) {
                auto* z = benchmark::RegisterBenchmark(Meno(o, "baseline", n).c_str(), op.baseline, n);
                z->Unit(benchmark::kMicrosecond);
                if (op.manualnyCas)
                    z->UseManualTime();
                // The slow cases: a few runs are enough and keep the whole program within minutes.
                if (o == 0)
                    z->Iterations(n > 1'000 ? 1 : 5);
                else if (o == 1 && n >= 10'000)
                    z->Iterations(3);
            }
        }
    }
}

// Collects the time per iteration of every run for the summary.
class Suhrn : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: the library's --benchmark_color applies to its own reporter only.
    Suhrn() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // With repetitions the library also reports aggregates such as the mean; these and
            // failed runs are left out. Of several repetitions the last one stays in casy_.
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            // Drop what the library appends, such as "/manual_time".
            const std::string meno = r.benchmark_name();
            // Finds the third slash: in "1/ours/1000/manual_time" koniec goes 1, 6, 11, which
            // leaves "1/ours/1000". Without a third slash it becomes npos and substr keeps the
            // whole name.
            std::size_t koniec = 0;
            for (int lomka = 0; lomka < 3 && koniec != std::string::npos; ++lomka)
                koniec = meno.find('/', koniec ? koniec + 1 : 0);
            // The multiplier is the number of units in a second, so the result is in seconds: 250
            // us / 1e6 = 0.00025.
            casy_[meno.substr(0, koniec)] =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
    }

    // To be called after the benchmarks have run, as it only reads casy_. A size without our time,
    // for example one filtered out on the command line, gets no row; one without a baseline gets
    // dashes.
    void Vypis() const
    {
        std::printf("\n%-32s %9s %14s %14s %10s\n", "operation", "items", "ours", "baseline", "ratio");
        const auto& operacie = Operacie();
        for (std::size_t o = 0; o < operacie.size(); ++o) {
            for (std::int64_t n : kVelkosti) {
                const auto nase = casy_.find(Meno(o, "ours", n));
                const auto zaklad = casy_.find(Meno(o, "baseline", n));
                if (nase == casy_.end())
                    continue;
                if (zaklad == casy_.end()) {
                    std::printf("%-32s %9lld %14s %14s %10s\n", operacie[o].nazov, static_cast<long long>(n),
                                Cas(nase->second).c_str(), "-", "-");
                    continue;
                }
                // Baseline time over ours: 5 ms against 50 us prints as 100x, and a value above 1
                // means ours is faster.
                std::printf("%-32s %9lld %14s %14s %9.0fx\n", operacie[o].nazov, static_cast<long long>(n),
                            Cas(nase->second).c_str(), Cas(zaklad->second).c_str(),
                            zaklad->second / nase->second);
            }
        }
    }

private:
    // Picks the largest unit that gives at least 1, with nanoseconds for the rest: 0.00025 becomes
    // "250.00 us".
    static std::string Cas(double sekundy)
    {
        char text[32];
        if (sekundy >= 1)
            std::snprintf(text, sizeof text, "%.2f s", sekundy);
        else if (sekundy >= 1e-3)
            std::snprintf(text, sizeof text, "%.2f ms", sekundy * 1e3);
        else if (sekundy >= 1e-6)
            std::snprintf(text, sizeof text, "%.2f us", sekundy * 1e6);
        else
            std::snprintf(text, sizeof text, "%.1f ns", sekundy * 1e9);
        return text;
    }

    // Seconds per iteration, keyed by the text Meno builds.
    std::map<std::string, double> casy_;
};

// Both sorts must give the same chain, or the comparison means nothing.
bool RovnakePoradie()
{
    auto nase = NaseOddelenie(1'000, true);
    // Built unsorted and then sorted by its own sort; asking Baseline for a sorted list would only
    // check the order prepared with std::stable_sort.
    auto zaklad = Baseline(1'000, false);
    zaklad->NastavZoradenie(true);
    for (std::int32_t i = 0; i < 1'000; ++i)
        if (nase->TovarNaPozicii(i)->DajNazov() != zaklad->TovarNaPozicii(i)->DajNazov())
            return false;
    // Two equal lists could still both be in the wrong order. In Slovak "ch" is a letter after
    // "h", so "chata" follows "hrad", while plain character order puts it first.
    return platform::compareText(QStringLiteral("chata"), QStringLiteral("hrad")) > 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before the first comparison of names, so that collation taking the default locale
    // follows Slovak rules.
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    if (!RovnakePoradie()) {
        std::fprintf(stderr, "the two implementations order the names differently\n");
        return 1;
    }
    // The library would reject this option as unrecognized, so it is taken out first. remove_if
    // moves the other arguments forward and returns their new end; an end short of argv + argc
    // means the option was given, and argc shrinks to match.
    const auto koniecArgumentov = std::remove_if(
        argv + 1, argv + argc, [](const char* a) { return std::string(a) == "--slow_baseline"; });
    pomalyZaklad = koniecArgumentov != argv + argc;
    argc = static_cast<int>(koniecArgumentov - argv);
    // Must follow the setting of pomalyZaklad, which decides what is registered.
    Registruj();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Suhrn suhrn;
    benchmark::RunSpecifiedBenchmarks(&suhrn);
    suhrn.Vypis();
    benchmark::Shutdown();
    return 0;
}
