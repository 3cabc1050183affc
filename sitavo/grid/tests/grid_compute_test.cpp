// The grid against the engine: every point of coarse grids (poles, the date
// line) over a few epochs, with the system and channel settings that change
// what the engine counts, must give the engine's own counts and DOPs exactly;
// and the figures must not depend on the number of threads.
#include "sitavo/grid/grid_compute.h"
#include "sitavo/grid/grid_files.h"

#include "sitavo/almanac_file.h"
#include "sitavo/engine.h"

#include "locale_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace sitavo;
using namespace sitavo::grid;

namespace {

// The shipped nominal almanac: GPS, GLONASS, Galileo, Compass and more.
AlmanacStore shippedAlmanac()
{
    AlmanacStore store;
    const std::string path = std::string(SITAVO_SOURCE_DIR) + "/data/Almanac.alm";
    EXPECT_EQ(readNative(path, store), 0) << path;
    return store;
}

EngineTime referenceTime(const AlmanacStore& store)
{
    for (int n = 1; n <= kLastSatIndex; ++n)
        if (store.isPresent(n) && store[n].semiMajorAxis > 0) return EngineTime(store[n].referenceEpoch());
    return 0;
}

struct SettingsCase {
    const char* name;
    SystemSettings settings;
    double cutoffDeg;
};

SystemSettings allSystems(int channelFilter, int channels)
{
    SystemSettings s;
    s.galileo = s.compass = s.sbas = s.qzss = s.navic = 1;
    s.channelFilter = channelFilter;
    s.channelCount = channels;
    return s;
}

const SettingsCase kSettings[] = {
    {"GPS and GLONASS above 10 degrees", SystemSettings{}, 10.0},
    {"every system down to the horizon", allSystems(0, 12), 0.0},
    {"every system through 12 channels", allSystems(1, 12), 5.0},
};

// Engine figures of one place at one time, as sitavo-cli dop computes them.
struct Reference {
    int visible;
    Dops dops;
};

Reference engineAt(Engine& engine, double lat, double lon, double height, EngineTime t, double cutoff)
{
    const BlockSetup block{geodeticToEcef(lat, lon, height), nullptr};
    engine.setUp({&block, 1});
    return {engine.countVisible(0, t, cutoff), engine.dilution(0, t, cutoff)};
}

bool sameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

TEST(GridCompute, EveryPointEqualsTheEngineAtThatPlace)
{
    AlmanacStore store = shippedAlmanac();
    const EngineTime t0 = referenceTime(store);
    // Poles and the equator at 30 degrees; a box across the date line.
    GridArea world;
    world.resolutionDeg = 30;
    GridArea dateLine;
    ASSERT_TRUE(parseBoundingBox("-60,175,60,-175", dateLine, nullptr));
    dateLine.resolutionDeg = 5;
    dateLine.heightM = 2500;
    const GridEpochs epochs{t0, 3600, 3};

    for (const SettingsCase& c : kSettings) {
        SCOPED_TRACE(c.name);
        Engine engine(store, c.settings);
        for (const GridArea* area : {&world, &dateLine}) {
            const GridOptions options{c.cutoffDeg, 3.0, 1};
            const std::vector<PointStats> stats = computeGrid(engine, *area, 0, area->pointCount(), epochs, options);
            ASSERT_EQ(std::int64_t(stats.size()), area->pointCount());
            for (size_t i = 0; i < stats.size(); ++i) {
                const double lat = area->latitudeDeg(int(i) / area->columns());
                const double lon = area->longitudeDeg(int(i) % area->columns());
                SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(lon));
                PointStats expected;
                for (std::int64_t e = 0; e < epochs.count; ++e) {
                    const Reference r = engineAt(engine, lat, lon, area->heightM, t0 + e * epochs.step, c.cutoffDeg);
                    expected.minVisible = std::min(expected.minVisible, r.visible);
                    expected.maxVisible = std::max(expected.maxVisible, r.visible);
                    expected.visibleSum += r.visible;
                    expected.dops[kGridGdop].add(r.dops.gdop);
                    expected.dops[kGridPdop].add(r.dops.pdop);
                    expected.dops[kGridHdop].add(r.dops.hdop);
                    expected.dops[kGridVdop].add(r.dops.vdop);
                    if (r.dops.pdop <= options.pdopLimit) ++expected.pdopWithinLimit;
                }
                const PointStats& got = stats[i];
                EXPECT_EQ(got.epochs, epochs.count);
                EXPECT_EQ(got.minVisible, expected.minVisible);
                EXPECT_EQ(got.maxVisible, expected.maxVisible);
                EXPECT_EQ(got.visibleSum, expected.visibleSum);
                EXPECT_EQ(got.pdopWithinLimit, expected.pdopWithinLimit);
                for (int d = 0; d < kGridDops; ++d) {
                    EXPECT_EQ(got.dops[d].count, expected.dops[d].count) << "dop " << d;
                    EXPECT_TRUE(sameValue(got.dops[d].sum, expected.dops[d].sum)) << "dop " << d;
                    EXPECT_TRUE(sameValue(got.dops[d].max, expected.dops[d].max)) << "dop " << d;
                }
            }
        }
    }
}

// The bytes of the CSV and GeoJSON of a run.
std::string filesOf(const GridArea& area, const std::vector<PointStats>& stats)
{
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    EXPECT_TRUE(writeGridCsv(out, area, stats, true));
    EXPECT_TRUE(writeGridGeoJson(out, area, stats, true));
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TEST(GridCompute, ThreadsAndSplitsChangeNoByte)
{
    AlmanacStore store = shippedAlmanac();
    const SystemSettings settings = allSystems(0, 12);
    Engine engine(store, settings);
    GridArea area;
    area.resolutionDeg = 15;
    // More epochs than one batch, so that the threads meet several batches.
    const GridEpochs epochs{referenceTime(store), 900, 150};
    std::vector<std::int64_t> progress;
    auto run = [&](int threads) {
        return computeGrid(engine, area, 0, area.pointCount(), epochs, GridOptions{10.0, 6.0, threads},
                           [&](std::int64_t done, std::int64_t total) { progress.push_back(total - done); });
    };
    const std::vector<PointStats> one = run(1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 0) << "the last report is of the whole work";
    const std::string expected = filesOf(area, one);
    for (int threads : {2, 3, 7}) EXPECT_EQ(filesOf(area, run(threads)), expected) << threads << " threads";

    // Two halves computed apart, as two processes would, make the same whole.
    const std::int64_t half = area.pointCount() / 2;
    std::vector<PointStats> joined = computeGrid(engine, area, 0, half, epochs, GridOptions{10.0, 6.0, 2});
    const std::vector<PointStats> rest =
        computeGrid(engine, area, half, area.pointCount() - half, epochs, GridOptions{10.0, 6.0, 1});
    joined.insert(joined.end(), rest.begin(), rest.end());
    EXPECT_EQ(filesOf(area, joined), expected);

    // The files are written in C notation whatever the locale.
    LocaleGuard french("fr_FR.UTF-8");
    EXPECT_EQ(filesOf(area, one), expected);
}

TEST(GridCompute, FilesOfAPointWithoutDops)
{
    GridArea area;
    ASSERT_TRUE(parseBoundingBox("-0.5,10,0.5,10", area, nullptr));
    area.resolutionDeg = 0.5;
    std::vector<PointStats> stats(3);
    // A point that never saw enough satellites, one that always did, one in between.
    for (PointStats& p : stats) {
        p.epochs = 4;
        p.minVisible = 2;
        p.maxVisible = 3;
        p.visibleSum = 10;
    }
    for (double v : {1.5, 2.5, 2.0, 3.0}) stats[1].dops[kGridPdop].add(v);
    stats[1].pdopWithinLimit = 4;
    stats[2].dops[kGridPdop].add(7.25);
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    ASSERT_TRUE(writeGridCsv(out, area, stats, false));
    ASSERT_TRUE(writeGridGeoJson(out, area, stats, false));
    std::fclose(out);
    const std::string text(buffer, size);
    std::free(buffer);
    EXPECT_EQ(text, "lat,lon,min_visible,mean_visible,max_visible,mean_pdop,max_pdop,pdop_ok_percent\n"
                    "-0.5,10,2,2.50,3,,,0.0\n"
                    "0,10,2,2.50,3,2.250,3.000,100.0\n"
                    "0.5,10,2,2.50,3,7.250,7.250,0.0\n"
                    "{\"type\":\"FeatureCollection\",\"features\":[\n"
                    "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[10,-0.5]},"
                    "\"properties\":{\"min_visible\":2,\"mean_visible\":2.50,\"max_visible\":3,\"mean_pdop\":null,"
                    "\"max_pdop\":null,\"pdop_ok_percent\":0.0}},\n"
                    "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[10,0]},"
                    "\"properties\":{\"min_visible\":2,\"mean_visible\":2.50,\"max_visible\":3,\"mean_pdop\":2.250,"
                    "\"max_pdop\":3.000,\"pdop_ok_percent\":100.0}},\n"
                    "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[10,0.5]},"
                    "\"properties\":{\"min_visible\":2,\"mean_visible\":2.50,\"max_visible\":3,\"mean_pdop\":7.250,"
                    "\"max_pdop\":7.250,\"pdop_ok_percent\":0.0}}\n"
                    "]}\n");
}

} // namespace
