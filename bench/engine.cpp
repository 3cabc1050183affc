// Speed of the visibility and DOP engine on a full almanac of GPS, GLONASS
// and Galileo (88 satellites with nominal orbits): the position step alone,
// observation with the visibility test, a whole epoch of counting and DOP,
// and 24 hours at a 30 s step for one station and for five stations.
// Each benchmark reports the work done (satellite-epochs, epochs) beside the time.
#include "sitavo/engine.h"
#include "sitavo/multi_calc.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace sitavo;

namespace {

constexpr EngineTime kReference = EngineTime(2200) * 604800 + 345600;
constexpr double kCutoffDeg = 10.0;
constexpr std::int64_t kSpanEpochs = 24 * 3600 / 30; // 2880

void addPlaneSatellites(AlmanacStore& store, int firstIndex, int planes, int perPlane, double semiMajorAxisM,
                        double inclinationDeg, double eccentricity)
{
    int index = firstIndex;
    for (int p = 0; p < planes; ++p)
        for (int s = 0; s < perPlane; ++s, ++index) {
            AlmanacRecord& r = store[index];
            r.index = index;
            r.used = 1;
            r.eccentricity = eccentricity * (1.0 + 0.1 * s);
            r.semiMajorAxis = semiMajorAxisM;
            r.inclination = inclinationDeg * kDegToRad;
            r.rightAscension = (360.0 / planes) * p * kDegToRad;
            r.argumentOfPerigee = (37.0 * s + 11.0 * p) * kDegToRad;
            r.meanAnomaly = ((360.0 / perPlane) * s + 15.0 * p) * kDegToRad;
            r.rateOfRightAscension = -8.0e-9;
            r.week = static_cast<std::int32_t>(kReference / 604800);
            r.referenceTime = double(kReference % 604800);
        }
}

// GPS 32 (6 planes), GLONASS 24 (3 x 8), Galileo 30 (3 x 10) and the two
// eccentric Galileo satellites: 88 satellites.
void fillAlmanac(AlmanacStore& store)
{
    store.clear();
    addPlaneSatellites(store, 1, 6, 5, 26559700.0, 55.0, 0.005);   // 1..30
    addPlaneSatellites(store, 31, 1, 2, 26559700.0, 55.0, 0.01);   // 31..32
    addPlaneSatellites(store, 38, 3, 8, 25508000.0, 64.8, 0.001);  // 38..61
    addPlaneSatellites(store, 201, 3, 10, 29600000.0, 56.0, 0.0002); // 201..230
    addPlaneSatellites(store, 231, 1, 2, 27977000.0, 50.0, 0.16);  // 231..232
}

int satelliteCount(const AlmanacStore& store)
{
    return store.presentCounts().total();
}

struct Bench {
    AlmanacStore store;
    SystemSettings settings;
    Engine engine{store, settings};
    Bench()
    {
        fillAlmanac(store);
        settings.galileo = 1;
        const BlockSetup block{geodeticToEcef(48.8566, 2.3522, 35.0), nullptr};
        engine.setUp({&block, 1});
    }
};

void reportSatelliteEpochs(benchmark::State& state, double perIteration)
{
    state.counters["sat_epochs"] = benchmark::Counter(perIteration);
    state.counters["sat_epochs_per_s"] =
        benchmark::Counter(perIteration * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ns_per_sat_epoch"] = benchmark::Counter(
        perIteration * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}

// (a) the position step alone, a new time at every iteration
void BM_SatellitePosition(benchmark::State& state)
{
    Bench b;
    const int n = satelliteCount(b.store);
    EngineTime t = kReference;
    for (auto _ : state) {
        for (int i = 1; i <= kLastSatIndex; ++i) {
            if (!b.store.isPresent(i)) continue;
            Ecef p;
            benchmark::DoNotOptimize(b.engine.satellitePosition(t, i, p));
            benchmark::DoNotOptimize(p);
        }
        t += 30;
    }
    reportSatelliteEpochs(state, n);
}
BENCHMARK(BM_SatellitePosition);

// (b) observation and the visibility test
void BM_ObserveAndIsVisible(benchmark::State& state)
{
    Bench b;
    const int n = satelliteCount(b.store);
    EngineTime t = kReference;
    int visible = 0;
    for (auto _ : state) {
        for (int i = 1; i <= kLastSatIndex; ++i) {
            if (!b.store.isPresent(i)) continue;
            double az = 0, el = 0;
            if (b.engine.observeSatellite(0, t, i, &az, &el, nullptr, nullptr, true) &&
                b.engine.isVisible(0, t, i, az, el, kCutoffDeg))
                ++visible;
        }
        t += 30;
    }
    benchmark::DoNotOptimize(visible);
    reportSatelliteEpochs(state, n);
}
BENCHMARK(BM_ObserveAndIsVisible);

// (c) a whole epoch: count the visible satellites, then the DOPs
void BM_EpochCountAndDilution(benchmark::State& state)
{
    Bench b;
    b.settings.channelFilter = int(state.range(0));
    const int n = satelliteCount(b.store);
    EngineTime t = kReference;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.engine.countVisibleBySystem(0, t, kCutoffDeg));
        benchmark::DoNotOptimize(b.engine.dilution(0, t, kCutoffDeg));
        t += 30;
    }
    reportSatelliteEpochs(state, n);
}
BENCHMARK(BM_EpochCountAndDilution)->ArgName("channel_filter")->Arg(0)->Arg(1);

void reportSpan(benchmark::State& state, int satellites, int stations)
{
    state.counters["epochs"] = benchmark::Counter(double(kSpanEpochs));
    state.counters["stations"] = benchmark::Counter(stations);
    reportSatelliteEpochs(state, double(kSpanEpochs) * satellites * stations);
}

StationRecord station(const char* name, double lat, double lon)
{
    StationRecord r;
    r.setName(name);
    const Ecef p = geodeticToEcef(lat, lon, 100.0);
    r.setPosition(p.x, p.y, p.z);
    r.setCutoff(int(kCutoffDeg));
    r.setStart(double(kReference));
    r.setDuration(86400);
    r.setStep(30);
    return r;
}

// 24 h at a 30 s step, one station: visible counts and DOPs at every epoch,
// through the calculation the views and reports use.
void BM_Span24hOneStation(benchmark::State& state)
{
    Bench b;
    MemoryStationSource stations;
    stations.add(station("Paris", 48.8566, 2.3522));
    CLstMultiStation list;
    CMultiCalc calc(b.engine, stations, list);
    calc.prepare(kWorkModeStation);
    const EpochSpan span = calc.span();
    for (auto _ : state) {
        for (std::int64_t k = 0; k < span.count; ++k) {
            const EngineTime t = calc.engineTime(span.clockTime(k));
            benchmark::DoNotOptimize(b.engine.countVisibleBySystem(0, t, kCutoffDeg));
            benchmark::DoNotOptimize(b.engine.dilution(0, t, kCutoffDeg));
        }
    }
    reportSpan(state, satelliteCount(b.store), 1);
}
BENCHMARK(BM_Span24hOneStation)->Unit(benchmark::kMillisecond);

// The same for a multistation of five stations: common satellites and the
// averaged DOPs at every epoch.
void BM_Span24hFiveStations(benchmark::State& state)
{
    Bench b;
    MemoryStationSource stations;
    const char* names[] = {"Paris", "Lyon", "Brest", "Strasbourg", "Toulouse"};
    stations.add(station(names[0], 48.8566, 2.3522));
    stations.add(station(names[1], 45.7640, 4.8357));
    stations.add(station(names[2], 48.3904, -4.4861));
    stations.add(station(names[3], 48.5734, 7.7521));
    stations.add(station(names[4], 43.6047, 1.4442));
    CLstMultiStation list;
    CMultiStation ms;
    ms.setName("France");
    ms.header = station("France", 0, 0);
    ms.members.assign(std::begin(names), std::end(names));
    list.store(ms);
    list.find("France", true);
    CMultiCalc calc(b.engine, stations, list);
    calc.prepare(kWorkModeMultistation);
    const EpochSpan span = calc.span();
    for (auto _ : state) {
        for (std::int64_t k = 0; k < span.count; ++k) {
            benchmark::DoNotOptimize(calc.countCommon(span.clockTime(k)));
            benchmark::DoNotOptimize(calc.commonDilution(span.clockTime(k), false));
        }
    }
    reportSpan(state, satelliteCount(b.store), 5);
}
BENCHMARK(BM_Span24hFiveStations)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
