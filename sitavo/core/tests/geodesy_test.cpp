#include "sitavo/geodesy.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace sitavo;

// Round trips geodetic -> Earth-fixed -> geodetic; Bowring's single step is
// good to well below a millimetre for points near the Earth's surface.
TEST(Geodesy, RoundTripsToATenthOfAMillimetre)
{
    struct Case {
        const char* name;
        double lat, lon, h;
    } cases[] = {
        {"Paris", 48.8566, 2.3522, 35.0},       {"Sydney", -33.8688, 151.2093, 58.0},
        {"Quito", -0.1807, -78.4678, 2850.0},   {"Dead Sea", 31.5, 35.5, -430.0},
        {"Alert", 82.5018, -62.3481, 30.0},     {"McMurdo", -77.846, 166.676, 10.0},
        {"Date line", 10.0, 180.0, 0.0},        {"Everest", 27.9881, 86.925, 8848.0},
    };
    for (const Case& c : cases) {
        Ecef p = geodeticToEcef(c.lat, c.lon, c.h);
        for (bool display : {false, true}) {
            Geodetic g = display ? ecefToGeodeticForDisplay(p) : ecefToGeodetic(p);
            Ecef back = geodeticToEcef(g.latitudeDeg, g.longitudeDeg, g.heightM);
            EXPECT_NEAR(back.x, p.x, 1e-4) << c.name;
            EXPECT_NEAR(back.y, p.y, 1e-4) << c.name;
            EXPECT_NEAR(back.z, p.z, 1e-4) << c.name;
            EXPECT_NEAR(g.heightM, c.h, 1e-4) << c.name;
        }
    }
}

TEST(Geodesy, KnownPoints)
{
    Ecef equator = geodeticToEcef(0, 0, 0);
    EXPECT_DOUBLE_EQ(equator.x, wgs84::kA);
    EXPECT_NEAR(equator.y, 0, 1e-9);
    Ecef pole = geodeticToEcef(90, 0, 0);
    EXPECT_NEAR(pole.z, wgs84::kB, 1e-3);
    // the SBAS list places satellites at latitude 0 and 36,000 km height
    Ecef geo = geodeticToEcef(0, -98, 36000000.0);
    EXPECT_NEAR(std::hypot(geo.x, geo.y), wgs84::kA + 36000000.0, 1e-6);
    EXPECT_NEAR(std::atan2(geo.y, geo.x) * kRadToDeg, -98, 1e-12);
}

TEST(Geodesy, DisplayConversionOnThePolarAxis)
{
    Geodetic north = ecefToGeodeticForDisplay(Ecef{0, 0, wgs84::kB + 100});
    EXPECT_EQ(north.latitudeDeg, 90);
    EXPECT_EQ(north.longitudeDeg, 0);
    EXPECT_NEAR(north.heightM, 100, 1e-9);
    Geodetic south = ecefToGeodeticForDisplay(Ecef{0, 0, -wgs84::kB});
    EXPECT_EQ(south.latitudeDeg, -90);
    EXPECT_NEAR(south.heightM, 0, 1e-9);
}

TEST(Geodesy, DegreesMinutesSecondsAddTheirParts)
{
    // 48 deg 51' 23.76'' N, 2 deg 21' 07.92'' E
    Ecef a = dmsToEcef(48, 51, 23.76, 2, 21, 7.92, 35);
    Ecef b = geodeticToEcef(48 + 51 / 60.0 + 23.76 / 3600.0, 2 + 21 / 60.0 + 7.92 / 3600.0, 35);
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
    // west of Greenwich: Y negative
    Ecef w = dmsToEcef(40, 0, 0, -74, 0, 0, 0);
    Ecef w2 = geodeticToEcef(40, -74, 0);
    EXPECT_NEAR(w.y, w2.y, 1e-6);
    EXPECT_LT(w.y, 0);
}
