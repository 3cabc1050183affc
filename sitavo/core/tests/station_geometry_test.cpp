#include "sitavo/engine.h"
#include "sitavo/station_geometry.h"

#include "sky_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace sitavo;
using namespace sitavo::testing;

// Azimuth and elevation are measured against the ellipsoid's horizon: a
// point straight above the station along the ellipsoid normal is at 90
// degrees; the geocentric vertical would tilt it by up to 0.19 degrees.
TEST(Topocentric, UsesTheLocalGeodeticFrame)
{
    struct Case {
        const char* name;
        double lat, lon, h;
    } cases[] = {{"Paris", 48.8566, 2.3522, 35}, {"45 S", -45, -60, 0}, {"Equator", 0, 100, 500},
                 {"Alert", 82.5, -62.3, 30}};
    for (const Case& c : cases) {
        StationGeometry s;
        setUpStation(s, geodeticToEcef(c.lat, c.lon, c.h), nullptr);
        // straight up: the same latitude and longitude, 20,000 km higher
        Topocentric zenith = topocentric(s, geodeticToEcef(c.lat, c.lon, c.h + 2.0e7));
        EXPECT_NEAR(zenith.elevationDeg, 90.0, 1e-6) << c.name;
        // along the meridian: due north and due south
        EXPECT_NEAR(std::remainder(topocentric(s, geodeticToEcef(c.lat + 5, c.lon, 2.0e7)).azimuthDeg, 360.0), 0.0, 1e-9)
            << c.name;
        EXPECT_NEAR(topocentric(s, geodeticToEcef(c.lat - 5, c.lon, 2.0e7)).azimuthDeg, 180.0, 1e-9) << c.name;
        // a point on the local horizon, due east, stays at elevation 0
        for (double az : {0.0, 45.0, 90.0, 200.0, 315.5}) {
            Topocentric t = topocentric(s, pointInDirection(s, az, 0.0));
            EXPECT_NEAR(t.elevationDeg, 0.0, 1e-9) << c.name << " az " << az;
            EXPECT_NEAR(t.azimuthDeg, az, 1e-9) << c.name;
            Topocentric t30 = topocentric(s, pointInDirection(s, az, 30.0));
            EXPECT_NEAR(t30.elevationDeg, 30.0, 1e-9) << c.name;
            EXPECT_NEAR(t30.azimuthDeg, az, 1e-9) << c.name;
        }
    }
    // the free form sets the same frame up from the two positions
    const Ecef station = paris();
    StationGeometry s;
    setUpStation(s, station, nullptr);
    const Ecef sat = pointInDirection(s, 123.0, 17.0);
    EXPECT_NEAR(topocentric(station, sat).azimuthDeg, 123.0, 1e-9);
    EXPECT_NEAR(topocentric(station, sat).elevationDeg, 17.0, 1e-9);
}

TEST(Topocentric, StationOnThePolarAxisStillGetsAnAzimuth)
{
    StationGeometry s;
    const Ecef pole{0.2, 0.0, wgs84::kB}; // 20 cm from the axis
    setUpStation(s, pole, nullptr);
    EXPECT_EQ(s.cosLongitude, 1.0);
    EXPECT_EQ(s.sinLongitude, 0.0);
    // Longitude 0 is taken: "north" points along -X, east along +Y.
    Topocentric t = topocentric(s, Ecef{-1.0e7, 0.0, wgs84::kB + 1.0e7});
    EXPECT_TRUE(std::isfinite(t.azimuthDeg));
    EXPECT_NEAR(t.azimuthDeg, 0.0, 1e-4);
    EXPECT_NEAR(t.elevationDeg, 45.0, 1e-3);
    EXPECT_NEAR(topocentric(s, Ecef{0.0, 1.0e7, wgs84::kB + 1.0e7}).azimuthDeg, 90.0, 1e-4);
}

TEST(StationGeometry, StoresGeocentricValuesAndTheMask)
{
    const Ecef p = paris();
    ObstructionMask mask{};
    mask[17] = 25.0;
    StationGeometry s;
    setUpStation(s, p, &mask);
    const double pAxis = std::hypot(p.x, p.y);
    const double r = std::hypot(pAxis, p.z);
    EXPECT_DOUBLE_EQ(s.axisDistance, pAxis);
    EXPECT_DOUBLE_EQ(s.radius, r);
    EXPECT_DOUBLE_EQ(s.radiusSquared, r * r);
    EXPECT_DOUBLE_EQ(s.cosLongitude, p.x / pAxis);
    EXPECT_DOUBLE_EQ(s.sinLongitude, p.y / pAxis);
    EXPECT_DOUBLE_EQ(s.sinGeocentricLatitude, p.z / r);
    EXPECT_DOUBLE_EQ(s.cosGeocentricLatitude, pAxis / r);
    EXPECT_EQ(s.mask[17], 25.0);
    setUpStation(s, p, nullptr);
    EXPECT_EQ(s.mask[17], 0.0);
    // the Earth's centre (a station the database did not know): finite values
    setUpStation(s, Ecef{}, nullptr);
    EXPECT_TRUE(std::isfinite(topocentric(s, Ecef{2e7, 0, 0}).elevationDeg));
}

TEST(Mask, SectorsAndTheLimitItself)
{
    struct Case {
        double azimuth;
        int sector;
    } cases[] = {{0.0, 0}, {0.49, 0}, {0.5, 1}, {359.4, 359}, {359.6, 0}, {360.0, 0},
                 {180.49, 180}, {-0.3, 0}, {-1.0, 359}, {725.0, 5}};
    for (const Case& c : cases) EXPECT_EQ(maskSector(c.azimuth), c.sector) << c.azimuth;

    ObstructionMask mask{};
    mask[0] = 20.0;
    EXPECT_TRUE(maskBlocks(mask, 359.6, 20.0));   // sector 0, exactly at the limit
    EXPECT_FALSE(maskBlocks(mask, 359.6, 20.01));
    EXPECT_FALSE(maskBlocks(mask, 359.4, 5.0));   // sector 359 is open...
    EXPECT_TRUE(maskBlocks(mask, 359.4, 0.0));    // ...down to the horizon itself
    EXPECT_TRUE(maskBlocks(mask, NAN, 45.0));
}

TEST(Mask, CoverPercent)
{
    ObstructionMask m{};
    EXPECT_EQ(maskCoverPercent(nullptr), 0);
    EXPECT_EQ(maskCoverPercent(&m), 0);
    m.fill(45.0);
    EXPECT_EQ(maskCoverPercent(&m), 50);
    m.fill(90.0);
    EXPECT_EQ(maskCoverPercent(&m), 100);
    m.fill(0.0);
    m[10] = 90.0; // 0.28 % rounds down
    EXPECT_EQ(maskCoverPercent(&m), 0);
    for (int k = 0; k < 2; ++k) m[size_t(k)] = 90.0; // 0.56 % rounds up
    EXPECT_EQ(maskCoverPercent(&m), 1);
    // values no file can give: the share stays within 0..100 %
    m.fill(1e308);
    EXPECT_EQ(maskCoverPercent(&m), 100);
    m.fill(INFINITY);
    EXPECT_EQ(maskCoverPercent(&m), 100);
    m.fill(-1e308);
    EXPECT_EQ(maskCoverPercent(&m), 0);
    m.fill(NAN);
    EXPECT_EQ(maskCoverPercent(&m), 0);
}

// Block 0's mask applies to every block; another block adds its own.
TEST(Mask, BlockZeroRule)
{
    AlmanacStore store;
    SystemSettings settings;
    Engine engine(store, settings);
    ObstructionMask centre{}, member{};
    centre[90] = 30.0;
    member[180] = 40.0;
    const BlockSetup blocks[] = {{paris(), &centre}, {paris(), &member}};
    engine.setUp(blocks);
    EXPECT_TRUE(engine.isObstructed(0, 90.0, 30.0));
    EXPECT_TRUE(engine.isObstructed(1, 90.0, 30.0)); // block 0's mask holds for block 1
    EXPECT_FALSE(engine.isObstructed(0, 180.0, 35.0));
    EXPECT_TRUE(engine.isObstructed(1, 180.0, 35.0));
    EXPECT_FALSE(engine.isObstructed(1, 180.0, 40.5));
    // anything at or below the horizon is obstructed, even with open masks
    EXPECT_TRUE(engine.isObstructed(1, 10.0, 0.0));
    EXPECT_THROW(engine.isObstructed(2, 10.0, 10.0), std::out_of_range);
}
