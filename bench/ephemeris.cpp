// Speed of the position step from broadcast ephemerides: a day at a 30 s step
// for every satellite of the navigation files of one day (1 January 2021: the
// GPS file of a station, a GLONASS file and three mixed files with Galileo,
// BeiDou GEO and MEO and more GLONASS), beside the same day from the almanac
// records formed of them. GLONASS records are integrated from their tb, and
// the record in use changes as the day goes on, as in a real forecast.
// Each benchmark reports satellite-epochs and the time of the whole day.
#include "sitavo/almanac_import.h"
#include "sitavo/engine.h"
#include "sitavo/ephemeris.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace sitavo;

namespace {

constexpr EngineTime kDayStart = EngineTime(2138) * 604800 + 5 * 86400; // 2021-01-01 00:00 GPS
constexpr std::int64_t kStep = 30;
constexpr std::int64_t kEpochs = 24 * 3600 / kStep; // 2880

const char* const kFiles[] = {"cbw10010.21n", "dlf10010.21g", "AMEL00NLD_R_20210010000_01D_MN.rnx",
                              "CBW100NLD_R_20210010000_01D_MN.rnx", "BRDC00GOP_R_20210010000_01D_MN.rnx"};

std::unique_ptr<AlmanacStore> loadDay(bool keepEphemerides)
{
    auto store = std::make_unique<AlmanacStore>();
    for (const char* f : kFiles) {
        const std::string path = std::string(SITAVO_SHARED_DATA) + "/rinex-nav/" + f;
        if (importAlmanac(*store, path, AlmanacFormat::RinexNav, double(kDayStart)).code != 0) return nullptr;
    }
    if (!keepEphemerides) store->ephemerides.reset();
    return store;
}

void runDay(benchmark::State& state, bool ephemerides)
{
    std::unique_ptr<AlmanacStore> store = loadDay(ephemerides);
    if (!store) {
        state.SkipWithError("the navigation files of ../shared/data/rinex-nav are absent");
        return;
    }
    SystemSettings settings;
    settings.galileo = 1;
    settings.compass = 1;
    int satellites = 0;
    for (int i = 1; i <= kLastSatIndex; ++i)
        if (store->isPresent(i) && systemOf(i) != SatSystem::Sbas) ++satellites;
    for (auto _ : state) {
        // A new engine each day: nothing carried over from the day before.
        Engine engine(*store, settings);
        for (std::int64_t k = 0; k < kEpochs; ++k) {
            const EngineTime t = kDayStart + k * kStep;
            for (int i = 1; i <= kLastSatIndex; ++i) {
                if (!store->isPresent(i)) continue;
                Ecef p;
                benchmark::DoNotOptimize(engine.satellitePosition(t, i, p));
                benchmark::DoNotOptimize(p);
            }
        }
    }
    const double perDay = double(satellites) * double(kEpochs);
    state.counters["satellites"] = benchmark::Counter(satellites);
    state.counters["sat_epochs"] = benchmark::Counter(perDay);
    state.counters["ns_per_sat_epoch"] = benchmark::Counter(perDay * double(state.iterations()),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                            benchmark::Counter::kIs1000);
}

// (a) the day from the broadcast ephemerides (the target: under 200 ms on one core)
void BM_DayFromEphemerides(benchmark::State& state)
{
    runDay(state, true);
}
BENCHMARK(BM_DayFromEphemerides)->Unit(benchmark::kMillisecond);

// (b) the same satellites and day from their almanac records
void BM_DayFromAlmanacRecords(benchmark::State& state)
{
    runDay(state, false);
}
BENCHMARK(BM_DayFromAlmanacRecords)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
