#include "sitavo/engine.h"

#include "sky_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace sitavo;
using namespace sitavo::testing;

namespace {

constexpr EngineTime kT = EngineTime(2200) * 604800 + 345600; // a Thursday in 2022
constexpr double kCutoff = 10.0;

struct Sat {
    int index;
    double azimuth, elevation;
};

// One station at Paris with an open mask and satellites placed by direction.
class EngineSky : public ::testing::Test {
protected:
    EngineSky() : engine(store, settings)
    {
        settings.galileo = 1;
        settings.compass = 1;
        settings.sbas = 1;
        settings.qzss = 1;
        settings.navic = 1;
        const BlockSetup block{paris(), nullptr};
        engine.setUp({&block, 1});
    }

    void place(const std::vector<Sat>& sats)
    {
        for (const Sat& s : sats) placeSatellite(store, s.index, engine.block(0).station, s.azimuth, s.elevation, kT);
    }

    AlmanacStore store;
    SystemSettings settings;
    Engine engine;
};

bool formed(const Dops& d)
{
    return std::isfinite(d.gdop) && std::isfinite(d.tdop) && std::isfinite(d.pdop) &&
           std::isfinite(d.hdop) && std::isfinite(d.vdop);
}

bool allNaN(const Dops& d)
{
    return std::isnan(d.gdop) && std::isnan(d.tdop) && std::isnan(d.pdop) && std::isnan(d.hdop) &&
           std::isnan(d.vdop);
}

// Inverse of a small symmetric positive definite matrix by Gauss-Jordan elimination.
std::vector<std::vector<double>> inverse(std::vector<std::vector<double>> a)
{
    const size_t n = a.size();
    std::vector<std::vector<double>> inv(n, std::vector<double>(n, 0.0));
    for (size_t i = 0; i < n; ++i) inv[i][i] = 1.0;
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        std::swap(inv[c], inv[pivot]);
        const double d = a[c][c];
        for (size_t j = 0; j < n; ++j) {
            a[c][j] /= d;
            inv[c][j] /= d;
        }
        for (size_t r = 0; r < n; ++r) {
            if (r == c) continue;
            const double f = a[r][c];
            for (size_t j = 0; j < n; ++j) {
                a[r][j] -= f * a[c][j];
                inv[r][j] -= f * inv[c][j];
            }
        }
    }
    return inv;
}

} // namespace

TEST_F(EngineSky, DopNeedsAsManySatellitesAsUnknowns)
{
    struct Case {
        const char* name;
        std::vector<Sat> sats;
        bool formed;
    } cases[] = {
        {"four GPS", {{1, 0, 60}, {2, 90, 30}, {3, 200, 45}, {4, 300, 20}}, true},
        {"three GPS", {{1, 0, 60}, {2, 90, 30}, {3, 200, 45}}, false},
        {"three GPS + one GLONASS", {{1, 0, 60}, {2, 90, 30}, {3, 200, 45}, {40, 300, 20}}, false},
        {"three GPS + two GLONASS", {{1, 0, 60}, {2, 90, 30}, {3, 200, 45}, {40, 300, 20}, {41, 150, 70}}, true},
        // five ranges cannot give six unknowns
        {"three GPS + one GLONASS + one Galileo",
         {{1, 0, 60}, {2, 90, 30}, {3, 200, 45}, {40, 300, 20}, {201, 150, 70}}, false},
        {"four GPS + one GLONASS + one Galileo",
         {{1, 0, 60}, {2, 90, 30}, {3, 200, 45}, {4, 250, 15}, {40, 300, 20}, {201, 150, 70}}, true},
        {"four Compass", {{264, 0, 60}, {265, 90, 30}, {266, 200, 45}, {267, 300, 20}}, true},
        {"one GPS + one of each other group", {{1, 0, 60}, {40, 90, 30}, {201, 200, 45}, {264, 300, 20}}, false},
        // QZSS keeps GPS time: one clock for both
        {"three GPS + one QZSS (J01)", {{1, 0, 60}, {2, 90, 30}, {3, 200, 45}, {327, 300, 20}}, true},
        // NavIC shares the clock of Compass: C63 and I14 determine it together
        {"three GPS + one NavIC", {{1, 0, 60}, {2, 90, 30}, {3, 200, 45}, {350, 300, 20}}, false},
        {"three GPS + C63 + I14", {{1, 0, 60}, {2, 90, 30}, {3, 200, 45}, {326, 300, 20}, {350, 150, 70}}, true},
    };
    for (const Case& c : cases) {
        store.clear();
        place(c.sats);
        const Dops d = engine.dilution(0, kT, kCutoff);
        EXPECT_EQ(formed(d), c.formed) << c.name;
        if (!c.formed) {
            EXPECT_TRUE(allNaN(d)) << c.name;
        }
        EXPECT_EQ(engine.block(0).designRowCount, int(c.sats.size())) << c.name;
    }
}

TEST_F(EngineSky, TimeDopSumsTheClocksOfTheGroupsInUse)
{
    place({{1, 0, 60}, {2, 90, 30}, {3, 200, 45}, {40, 300, 20}, {41, 150, 70}});
    const Dops d = engine.dilution(0, kT, kCutoff);
    ASSERT_TRUE(formed(d));
    const Matrix7& q = engine.block(0).cofactor;
    EXPECT_NEAR(d.tdop * d.tdop, q[3][3] + q[4][4], 1e-9);
    EXPECT_NEAR(d.gdop * d.gdop, d.tdop * d.tdop + d.pdop * d.pdop, 1e-9);
    EXPECT_NEAR(d.pdop * d.pdop, d.hdop * d.hdop + d.vdop * d.vdop, 1e-9);
    // the unused clocks keep their prior
    EXPECT_NEAR(q[5][5], kDopPriorCofactor, 1e-6);
    EXPECT_NEAR(q[6][6], kDopPriorCofactor, 1e-6);
    EXPECT_EQ(d.bySelector(0), d.gdop);
    EXPECT_EQ(d.bySelector(1), d.pdop);
    EXPECT_EQ(d.bySelector(2), d.vdop);
    EXPECT_EQ(d.bySelector(3), d.hdop);
    EXPECT_EQ(d.bySelector(4), d.tdop);
    EXPECT_TRUE(std::isnan(d.bySelector(5)));
}

// For a GPS-only epoch the sequential rank-one updates give the DOPs of least
// squares on the local geometry matrix (rows: unit vector north, east, up, 1):
// exactly those of (A^T A + 1e-6 I)^-1, and those of plain least squares up
// to the prior's bias.
TEST_F(EngineSky, GpsDopsEqualThoseOfLeastSquares)
{
    struct Case {
        const char* name;
        std::vector<Sat> sats;
    } cases[] = {
        {"eight well spread", {{1, 10, 75}, {2, 60, 35}, {3, 120, 15}, {4, 170, 50}, {5, 220, 25},
                               {6, 270, 62}, {7, 320, 12}, {8, 0, 28}}},
        {"four, poor geometry", {{1, 10, 15}, {2, 30, 18}, {3, 50, 12}, {4, 40, 80}}},
        {"six low", {{1, 0, 11}, {2, 60, 12}, {3, 120, 13}, {4, 180, 14}, {5, 240, 15}, {6, 300, 16}}},
        {"twelve", {{1, 5, 85}, {2, 35, 40}, {3, 65, 20}, {4, 95, 55}, {5, 125, 11}, {6, 155, 33},
                    {7, 185, 70}, {8, 215, 25}, {9, 245, 45}, {10, 275, 15}, {11, 305, 60}, {12, 335, 30}}},
    };
    for (const Case& c : cases) {
        store.clear();
        place(c.sats);
        const Dops d = engine.dilution(0, kT, kCutoff);
        ASSERT_TRUE(formed(d)) << c.name;

        // The geometry matrix from the satellite positions the engine stored.
        const StationGeometry& g = engine.block(0).station;
        std::vector<std::vector<double>> rows;
        for (const Sat& s : c.sats) {
            const AlmanacRecord& r = store[s.index];
            const double dx = r.positionX - g.position.x, dy = r.positionY - g.position.y,
                         dz = r.positionZ - g.position.z;
            const double range = std::sqrt(dx * dx + dy * dy + dz * dz);
            std::vector<double> row(4, 1.0);
            for (int k = 0; k < 3; ++k)
                row[size_t(k)] = (g.rotation[k][0] * dx + g.rotation[k][1] * dy + g.rotation[k][2] * dz) / range;
            rows.push_back(row);
        }
        for (double prior : {1e-6, 0.0}) {
            std::vector<std::vector<double>> n(4, std::vector<double>(4, 0.0));
            for (const auto& row : rows)
                for (size_t i = 0; i < 4; ++i)
                    for (size_t j = 0; j < 4; ++j) n[i][j] += row[i] * row[j];
            for (size_t i = 0; i < 4; ++i) n[i][i] += prior;
            const auto q = inverse(n);
            const double gdop = std::sqrt(q[0][0] + q[1][1] + q[2][2] + q[3][3]);
            const double pdop = std::sqrt(q[0][0] + q[1][1] + q[2][2]);
            const double hdop = std::sqrt(q[0][0] + q[1][1]);
            const double vdop = std::sqrt(q[2][2]);
            const double tolerance = prior > 0 ? 1e-9 : 2e-6 * gdop * gdop;
            EXPECT_NEAR(d.gdop / gdop, 1.0, tolerance) << c.name << " prior " << prior;
            EXPECT_NEAR(d.pdop / pdop, 1.0, tolerance) << c.name << " prior " << prior;
            EXPECT_NEAR(d.hdop / hdop, 1.0, tolerance) << c.name << " prior " << prior;
            EXPECT_NEAR(d.vdop / vdop, 1.0, tolerance) << c.name << " prior " << prior;
        }
    }
}

TEST_F(EngineSky, CutoffMaskAndSelection)
{
    place({{1, 0, 60}, {2, 90, 9.99}, {3, 200, 45}, {4, 300, 20}, {5, 100, 30}});
    store[3].used = 0;            // switched off by the user
    store[4].index = -4;          // unhealthy, but used: still counts
    EXPECT_EQ(engine.countVisible(0, kT, kCutoff), 3); // 1, 4, 5
    EXPECT_TRUE(engine.visibleAt(0, kT, 1, kCutoff, true));
    EXPECT_FALSE(engine.visibleAt(0, kT, 2, kCutoff, true)); // below the cut-off
    EXPECT_FALSE(engine.visibleAt(0, kT, 3, kCutoff, true)); // not used
    EXPECT_TRUE(engine.visibleAt(0, kT, 3, kCutoff, false)); // ...visible without the check
    // exactly at the cut-off counts as visible
    EXPECT_TRUE(engine.isVisible(0, kT, 1, 123.0, kCutoff, kCutoff));

    // the result slots of the block
    double az = 0, el = 0, lat = 0, lon = 0;
    ASSERT_TRUE(engine.observeSatellite(0, kT, 5, &az, &el, &lat, &lon, true));
    EXPECT_NEAR(az, 100.0, 1e-9);
    EXPECT_NEAR(el, 30.0, 1e-9);
    const ResultBlock& b = engine.block(0);
    EXPECT_EQ(b.azimuth[5], az);
    EXPECT_EQ(b.elevation[5], el);
    EXPECT_EQ(b.valid[5], 1);
    const Geodetic sub = ecefToGeodetic(Ecef{store[5].positionX, store[5].positionY, store[5].positionZ});
    EXPECT_EQ(lat, sub.latitudeDeg);
    EXPECT_EQ(lon, sub.longitudeDeg);
    // only azimuth and elevation asked: the sub-satellite slots are cleared
    ASSERT_TRUE(engine.observeSatellite(0, kT, 5, &az, &el, nullptr, nullptr, true));
    EXPECT_EQ(b.subLatitude[5], 0.0);
    // a satellite that cannot be observed: zeros and not valid
    EXPECT_FALSE(engine.observeSatellite(0, kT, 6, &az, &el, &lat, &lon, false));
    EXPECT_EQ(az, 0.0);
    EXPECT_EQ(b.valid[6], 0);

    // a mask sector above the satellite hides it
    ObstructionMask mask{};
    mask[100] = 30.5;
    const BlockSetup block{paris(), &mask};
    engine.setUp({&block, 1});
    EXPECT_FALSE(engine.visibleAt(0, kT, 5, kCutoff, true));
    EXPECT_EQ(engine.countVisible(0, kT, kCutoff), 2);
}

TEST_F(EngineSky, DisabledSystemIsNeitherCountedNorUsed)
{
    place({{1, 0, 60}, {2, 90, 30}, {3, 200, 45}, {4, 300, 20}, {201, 150, 70}, {202, 30, 40}});
    EXPECT_EQ(engine.countVisible(0, kT, kCutoff), 6);
    const Dops with = engine.dilution(0, kT, kCutoff);
    EXPECT_EQ(engine.block(0).designRowCount, 6);
    settings.galileo = 0;
    const SystemCounts counts = engine.countVisibleBySystem(0, kT, kCutoff);
    EXPECT_EQ(counts.gps, 4);
    EXPECT_EQ(counts.galileo, 0);
    EXPECT_EQ(counts.total(), 4);
    const Dops without = engine.dilution(0, kT, kCutoff);
    EXPECT_EQ(engine.block(0).designRowCount, 4);
    EXPECT_GT(without.pdop, with.pdop);
}

TEST_F(EngineSky, ChannelFilterGivesChannelsToGpsFirst)
{
    std::vector<Sat> sats;
    for (int i = 0; i < 10; ++i) sats.push_back({1 + i, 36.0 * i, 15.0 + 3 * i}); // GPS 15..42 deg
    const double gloElevations[5] = {20, 75, 50, 12, 60};                         // GLONASS 38..42
    for (int i = 0; i < 5; ++i) sats.push_back({38 + i, 18.0 + 36.0 * i, gloElevations[i]});
    place(sats);
    settings.channelFilter = 1;
    settings.channelCount = 12;
    const SystemCounts counts = engine.countVisibleBySystem(0, kT, kCutoff);
    EXPECT_EQ(counts.gps, 10);
    EXPECT_EQ(counts.glonass, 2);
    EXPECT_TRUE(engine.visibleAt(0, kT, 39, kCutoff, true)); // 75 deg
    EXPECT_TRUE(engine.visibleAt(0, kT, 42, kCutoff, true)); // 60 deg
    EXPECT_FALSE(engine.visibleAt(0, kT, 40, kCutoff, true)); // 50 deg: no channel left
    const Dops d = engine.dilution(0, kT, kCutoff);
    EXPECT_EQ(engine.block(0).designRowCount, 12);
    EXPECT_TRUE(formed(d));

    // With 16 channels every satellite has one; a lower cut-off is a new selection.
    settings.channelCount = 16;
    EXPECT_EQ(engine.countVisible(0, kT, kCutoff), 15);
    settings.channelCount = 12;
    EXPECT_EQ(engine.countVisible(0, kT, 16.0), 12); // GPS 1 (15 deg) and GLONASS 41 out
    EXPECT_TRUE(engine.visibleAt(0, kT, 40, 16.0, true));
}

TEST_F(EngineSky, SbasVisibleOnlyWithoutTheChannelFilter)
{
    place({{1, 0, 60}, {2, 90, 30}, {3, 200, 45}, {4, 300, 20}});
    // a geostationary satellite at 15 degrees east, seen from Paris at about 33 degrees
    store[124].index = 124;
    store[124].used = 1;
    const Ecef geo = geodeticToEcef(0.0, 15.0, 3.6e7);
    store[124].sbasX = geo.x;
    store[124].sbasY = geo.y;
    EXPECT_TRUE(engine.visibleAt(0, kT, 124, kCutoff, true));
    EXPECT_EQ(engine.countVisible(0, kT, kCutoff), 5);
    // four GPS + SBAS: five unknowns (SBAS has the fourth clock), five ranges
    const Dops d = engine.dilution(0, kT, kCutoff);
    EXPECT_TRUE(formed(d));
    const ResultBlock& b = engine.block(0);
    ASSERT_EQ(b.designRowCount, 5);
    EXPECT_EQ(b.designRows[4][6], 1.0); // the SBAS row, last by index, in the fourth clock group
    EXPECT_EQ(b.designRows[4][3], 0.0);

    settings.channelFilter = 1;
    EXPECT_FALSE(engine.visibleAt(0, kT, 124, kCutoff, true));
    EXPECT_EQ(engine.countVisible(0, kT, kCutoff), 4);
    settings.sbas = 0;
    settings.channelFilter = 0;
    EXPECT_EQ(engine.countVisible(0, kT, kCutoff), 4);
}

// With several stations each receiver gets its own channel selection.
TEST_F(EngineSky, ChannelSelectionIsPerStation)
{
    StationGeometry far;
    setUpStation(far, geodeticToEcef(-33.9, 151.2, 50.0), nullptr); // Sydney
    const BlockSetup blocks[] = {{paris(), nullptr}, {far.position, nullptr}};
    engine.setUp(blocks);
    // Four GPS above Paris, four GPS above Sydney; two channels.
    for (int i = 0; i < 4; ++i) {
        placeSatellite(store, 1 + i, engine.block(0).station, 90.0 * i, 30.0 + 10 * i, kT);
        placeSatellite(store, 10 + i, engine.block(1).station, 90.0 * i, 30.0 + 10 * i, kT);
    }
    settings.channelFilter = 1;
    settings.channelCount = 2;
    EXPECT_EQ(engine.countVisible(0, kT, kCutoff), 2);
    EXPECT_TRUE(engine.visibleAt(0, kT, 4, kCutoff, true));
    EXPECT_EQ(engine.countVisible(1, kT, kCutoff), 2);
    EXPECT_TRUE(engine.visibleAt(1, kT, 13, kCutoff, true));
    EXPECT_FALSE(engine.visibleAt(1, kT, 11, kCutoff, true));
}

TEST(Engine, BlocksMustBeSetUp)
{
    AlmanacStore store;
    SystemSettings settings;
    Engine engine(store, settings);
    EXPECT_EQ(engine.blockCount(), 0);
    EXPECT_THROW(engine.countVisible(0, kT, kCutoff), std::out_of_range);
    EXPECT_THROW(engine.dilution(0, kT, kCutoff), std::out_of_range);
}
