// Speed of the grid computation on the shipped almanac (every system of it):
// the cost per satellite-point-epoch on one thread against computing each
// point from scratch through the engine (as "dop" does), the same work on two
// threads (wall clock, for the speed-up), and the world at 2 degrees over
// 24 hours at 5 minutes on every core. Each benchmark reports the
// satellite-point-epochs beside the time.
#include "sitavo/almanac_file.h"
#include "sitavo/engine.h"
#include "sitavo/grid/grid_compute.h"

#include "platform/folders.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <thread>

using namespace sitavo;
using namespace sitavo::grid;

namespace {

struct Shipped {
    AlmanacStore store;
    SystemSettings settings;
    EngineTime start = 0;
    std::int64_t usable = 0;

    Shipped()
    {
        const std::string path = platform::programFolder() + "Almanac.alm";
        if (readNative(path, store) != 0) std::fprintf(stderr, "bench_grid: cannot read %s\n", path.c_str());
        settings.galileo = settings.compass = settings.qzss = settings.navic = 1;
        for (int n = 1; n <= kLastSatIndex; ++n)
            if (store.isPresent(n) && store[n].semiMajorAxis > 0 && start == 0)
                start = EngineTime(store[n].referenceEpoch());
        Engine engine(store, settings);
        for (int n = 1; n <= kLastSatIndex; ++n)
            if (engine.isUsable(n)) ++usable;
    }
};

Shipped& shipped()
{
    static Shipped s;
    return s;
}

void setCounters(benchmark::State& state, std::int64_t points, std::int64_t epochs)
{
    const double work = double(points) * double(epochs) * double(shipped().usable);
    state.counters["sat_point_epochs"] = work;
    // Seconds per satellite-point-epoch of the benchmark's clock ("18n" is 18 ns).
    state.counters["per_sat_point_epoch"] = benchmark::Counter(
        work * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The world at 2 degrees (16380 points) over an hour at 5 minutes.
void gridWorld(benchmark::State& state, int threads, std::int64_t epochs)
{
    Shipped& s = shipped();
    Engine engine(s.store, s.settings);
    GridArea world;
    const GridEpochs span{s.start, 300, epochs};
    for (auto _ : state) {
        std::vector<PointStats> stats = computeGrid(engine, world, 0, world.pointCount(), span, GridOptions{10, 6, threads});
        benchmark::DoNotOptimize(stats.data());
    }
    setCounters(state, world.pointCount(), epochs);
}

void BM_GridOneThread(benchmark::State& state) { gridWorld(state, 1, 12); }
void BM_GridTwoThreads(benchmark::State& state) { gridWorld(state, 2, 12); }
void BM_GridWorldDayAllCores(benchmark::State& state)
{
    gridWorld(state, int(std::max(1u, std::thread::hardware_concurrency())), 288);
}

// The same points and epochs, each point from scratch through the engine: a
// station set up per point, then per epoch the count and the DOPs (which
// compute every satellite's position again for each point).
void BM_PointsFromScratch(benchmark::State& state)
{
    Shipped& s = shipped();
    Engine engine(s.store, s.settings);
    GridArea world;
    world.resolutionDeg = 6; // fewer points: the cost per satellite-point-epoch is what counts
    const std::int64_t epochs = 12;
    for (auto _ : state) {
        for (int row = 0; row < world.rows(); ++row)
            for (int column = 0; column < world.columns(); ++column) {
                const BlockSetup block{geodeticToEcef(world.latitudeDeg(row), world.longitudeDeg(column), 0), nullptr};
                engine.setUp({&block, 1});
                for (std::int64_t e = 0; e < epochs; ++e) {
                    const EngineTime t = s.start + e * 300;
                    benchmark::DoNotOptimize(engine.countVisible(0, t, 10));
                    benchmark::DoNotOptimize(engine.dilution(0, t, 10));
                }
            }
    }
    setCounters(state, world.pointCount(), epochs);
}

} // namespace

// One thread and from scratch by the CPU time of the process (the cost of the
// work); two threads and all cores by the wall clock (the time a user waits).
BENCHMARK(BM_GridOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointsFromScratch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridOneThread)->Name("BM_GridOneThreadWall")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridWorldDayAllCores)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
