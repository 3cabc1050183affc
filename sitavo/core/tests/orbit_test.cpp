#include "sitavo/almanac_import.h"
#include "sitavo/engine.h"
#include "sitavo/orbit.h"

#include "sky_fixture.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using namespace sitavo;

namespace {

// A record with the elements of PRN 5 of the GPSTk YUMA test almanac (week 377
// of the 10-bit count, 1401 in full), unhealthy (health 063).
AlmanacRecord gpstkPrn5()
{
    AlmanacRecord r;
    r.index = -5;
    r.health = 0x63;
    r.used = 0;
    r.eccentricity = 0.7648944855E-002;
    r.referenceTime = 319488.0;
    r.inclination = 0.9383612148;
    r.rateOfRightAscension = -0.8206056101E-008;
    r.semiMajorAxis = 5153.694336 * 5153.694336;
    r.rightAscension = 0.1401713145E+001;
    r.argumentOfPerigee = 1.135486959;
    r.meanAnomaly = -0.2373708311E+001;
    r.week = 1401;
    return r;
}

EngineTime referenceEpoch(const AlmanacRecord& r)
{
    return EngineTime(r.week) * orbit::kSecondsPerWeek + EngineTime(r.referenceTime);
}

// Kepler's equation by bisection, independent of the solver under test.
double keplerByBisection(double m, double e)
{
    double lo = m - 1.0, hi = m + 1.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (mid - e * std::sin(mid) < m)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

// The value published with the GPSTk test suite for PRN 5 of its YUMA test
// almanac at the time of applicability: the standard almanac equations.
TEST(Orbit, MatchesThePublishedPositionOfGpstkPrn5ToAMillimetre)
{
    const std::string path = std::string(SITAVO_SHARED_DATA) + "/yuma/gpstk_yuma377.txt";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "shared data not found: " << path;
    ImportBuffer buffer;
    ASSERT_EQ(readAlmanac(path, AlmanacFormat::Yuma, buffer), 0);
    const AlmanacRecord& r = buffer[5];
    ASSERT_EQ(r.index, -5); // health 063: present, unhealthy, still gets a position
    Ecef p;
    ASSERT_EQ(computeSatellitePosition(r, 5, referenceEpoch(r), p), OrbitStatus::Ok);
    EXPECT_NEAR(p.x, -9840983.95976159, 1e-3);
    EXPECT_NEAR(p.y, 14102042.5723246, 1e-3);
    EXPECT_NEAR(p.z, -20434671.1024814, 1e-3);

    // the engine gives the same and stores it into the record
    AlmanacStore store;
    SystemSettings settings;
    Engine engine(store, settings);
    store[5] = r;
    Ecef q;
    ASSERT_TRUE(engine.satellitePosition(referenceEpoch(r), 5, q));
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(store[5].positionZ, p.z);
}

TEST(Orbit, ArgumentOfLatitudeComesFromTheTrueAnomaly)
{
    // e = 0.01, M = 90 deg at the reference epoch, equatorial orbit with the
    // node at 0 so that the in-plane angle is the Earth-fixed longitude.
    AlmanacRecord r;
    r.index = 3;
    r.used = 1;
    r.eccentricity = 0.01;
    r.semiMajorAxis = 26559800.0;
    r.inclination = 0.0;
    r.argumentOfPerigee = 0.3;
    r.meanAnomaly = M_PI / 2;
    r.week = 2000;
    r.referenceTime = 0.0; // the node term rate x referenceTime vanishes
    r.rightAscension = 0.0;
    Ecef p;
    ASSERT_EQ(computeSatellitePosition(r, 3, referenceEpoch(r), p), OrbitStatus::Ok);

    const double e = r.eccentricity;
    const double E = keplerByBisection(M_PI / 2, e);
    const double nu = std::atan2(std::sqrt(1 - e * e) * std::sin(E), std::cos(E) - e);
    const double u = nu + r.argumentOfPerigee;
    EXPECT_NEAR(std::atan2(p.y, p.x), u, 1e-12);
    EXPECT_NEAR(std::hypot(p.x, p.y), r.semiMajorAxis * (1 - e * std::cos(E)), 1e-6);
    EXPECT_NEAR(p.z, 0.0, 1e-6);
    // nu differs from M by about 2e sin M: 1.15 degrees, 530 km along the orbit
    EXPECT_GT(std::fabs(u - (M_PI / 2 + r.argumentOfPerigee)), 0.019);
}

// The position on an equatorial orbit (node and perigee at 0) against the
// independent solution of Kepler's equation, over the whole range of mean
// anomalies and eccentricities from circular through those of navigation
// satellites to very eccentric orbits (which start Newton's method from pi):
// the early end of the iteration must never cost accuracy.
TEST(Orbit, PositionsAgreeWithBisectionForEveryEccentricity)
{
    for (double e : {0.0, 0.0005, 0.005, 0.02, 0.16, 0.5, 0.79, 0.81, 0.95}) {
        AlmanacRecord r;
        r.index = 3;
        r.used = 1;
        r.eccentricity = e;
        r.semiMajorAxis = 26559800.0;
        r.week = 2000;
        const PreparedOrbit o = prepareOrbit(r);
        ASSERT_EQ(o.status, OrbitStatus::Ok) << "e " << e;
        for (int k = 0; k < 720; ++k) {
            // times spread over about a week: mean anomalies all round the orbit
            const EngineTime t = referenceEpoch(r) + EngineTime(k) * 839;
            Ecef p;
            ASSERT_EQ(evaluateOrbit(o, t, p), OrbitStatus::Ok) << "e " << e << " k " << k;
            const double tk = double(k) * 839.0;
            const double m = std::remainder(o.meanMotion * tk, 2 * M_PI);
            const double E = keplerByBisection(m, e);
            const double node = o.nodeRate * tk;
            const double x = r.semiMajorAxis * (std::cos(E) - e);
            const double y = r.semiMajorAxis * std::sqrt(1 - e * e) * std::sin(E);
            EXPECT_NEAR(p.x, x * std::cos(node) - y * std::sin(node), 1e-5) << "e " << e << " k " << k;
            EXPECT_NEAR(p.y, x * std::sin(node) + y * std::cos(node), 1e-5) << "e " << e << " k " << k;
        }
    }
}

TEST(Orbit, CircularOrbitAtItsReferenceEpoch)
{
    AlmanacRecord r;
    r.index = 12;
    r.eccentricity = 0.0;
    r.semiMajorAxis = 26559800.0;
    r.inclination = 0.96;
    r.argumentOfPerigee = 0.7;
    r.meanAnomaly = 1.1;
    r.rightAscension = -2.0;
    r.rateOfRightAscension = -8e-9;
    r.week = 1500;
    r.referenceTime = 405504.0;
    Ecef p;
    ASSERT_EQ(computeSatellitePosition(r, 12, referenceEpoch(r), p), OrbitStatus::Ok);
    const double u = r.meanAnomaly + r.argumentOfPerigee;
    const double node = r.rightAscension - orbit::kEarthRate * r.referenceTime;
    const double a = r.semiMajorAxis, ci = std::cos(r.inclination);
    EXPECT_NEAR(p.x, a * (std::cos(u) * std::cos(node) - std::sin(u) * ci * std::sin(node)), 1e-6);
    EXPECT_NEAR(p.y, a * (std::cos(u) * std::sin(node) + std::sin(u) * ci * std::cos(node)), 1e-6);
    EXPECT_NEAR(p.z, a * std::sin(u) * std::sin(r.inclination), 1e-6);
}

// Engine time is 64 bits: an almanac of 2050 (week 3652) gives the same
// position relative to its reference epoch as one of 2006.
TEST(Orbit, TimesAfter2048DoNotWrap)
{
    AlmanacRecord early = gpstkPrn5();
    AlmanacRecord late = early;
    late.week = 3652;
    ASSERT_GT(referenceEpoch(late), EngineTime(INT32_MAX));
    for (EngineTime dt : {EngineTime(0), EngineTime(7200), EngineTime(-86400)}) {
        Ecef a, b;
        ASSERT_EQ(computeSatellitePosition(early, 5, referenceEpoch(early) + dt, a), OrbitStatus::Ok);
        ASSERT_EQ(computeSatellitePosition(late, 5, referenceEpoch(late) + dt, b), OrbitStatus::Ok);
        EXPECT_NEAR(a.x, b.x, 1e-6);
        EXPECT_NEAR(a.y, b.y, 1e-6);
        EXPECT_NEAR(a.z, b.z, 1e-6);
    }
}

TEST(Orbit, FailuresAreReportedNotReturnedAsPlaces)
{
    struct Case {
        const char* name;
        void (*change)(AlmanacRecord&);
        OrbitStatus expected;
    } cases[] = {
        {"cleared record (A = 0)", [](AlmanacRecord& r) { r = AlmanacRecord(); }, OrbitStatus::NoOrbit},
        {"absent index", [](AlmanacRecord& r) { r.index = 300; }, OrbitStatus::Absent},
        {"index of another satellite", [](AlmanacRecord& r) { r.index = 6; }, OrbitStatus::Absent},
        {"eccentricity 1", [](AlmanacRecord& r) { r.eccentricity = 1.0; }, OrbitStatus::InvalidElements},
        {"negative eccentricity", [](AlmanacRecord& r) { r.eccentricity = -0.1; }, OrbitStatus::InvalidElements},
        {"mean anomaly not a number", [](AlmanacRecord& r) { r.meanAnomaly = NAN; }, OrbitStatus::InvalidElements},
        {"inclination infinite", [](AlmanacRecord& r) { r.inclination = INFINITY; }, OrbitStatus::InvalidElements},
    };
    for (const Case& c : cases) {
        AlmanacRecord r = gpstkPrn5();
        c.change(r);
        Ecef p{1, 2, 3};
        EXPECT_EQ(computeSatellitePosition(r, 5, referenceEpoch(gpstkPrn5()), p), c.expected) << c.name;
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.z, 0);
    }
}

TEST(Orbit, KeplerSolverConvergesOrSaysSo)
{
    // Newton's method converges within the limit over the whole range of
    // eccentricities of navigation satellites and beyond.
    for (double e : {0.0, 0.001, 0.02, 0.16, 0.5, 0.9, 0.99})
        for (double m = -7.0; m <= 7.0; m += 0.05) {
            double E = 0;
            ASSERT_TRUE(solveKepler(m, e, E)) << "e " << e << " M " << m;
            EXPECT_NEAR(E - e * std::sin(E), m, 1e-12) << "e " << e << " M " << m;
        }
    // Thousands of radians from the reference epoch still resolve.
    double E = 0;
    EXPECT_TRUE(solveKepler(4321.123, 0.01, E));
    // Not a number never converges.
    EXPECT_FALSE(solveKepler(NAN, 0.01, E));
}

TEST(Orbit, SbasSatellitesAreFixedInTheEquatorPlane)
{
    AlmanacRecord r;
    r.index = 124;
    r.sbasX = 3.0e7;
    r.sbasY = 2.0e7;
    r.sbasZ = 5.0; // not used: the point lies in the equator plane
    Ecef a, b;
    ASSERT_EQ(computeSatellitePosition(r, 124, 1000, a), OrbitStatus::Ok);
    ASSERT_EQ(computeSatellitePosition(r, 124, 900000, b), OrbitStatus::Ok);
    EXPECT_EQ(a.x, 3.0e7);
    EXPECT_EQ(a.y, 2.0e7);
    EXPECT_EQ(a.z, 0.0);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

TEST(EngineOrbit, StoresPositionsAndFollowsChangedElements)
{
    AlmanacStore store;
    SystemSettings settings;
    Engine engine(store, settings);
    store[5] = gpstkPrn5();
    const EngineTime t = referenceEpoch(store[5]);

    Ecef p;
    ASSERT_TRUE(engine.satellitePosition(t, 5, p)); // unhealthy, still present
    EXPECT_EQ(store[5].positionX, p.x);
    EXPECT_EQ(store[5].positionY, p.y);
    EXPECT_EQ(store[5].positionZ, p.z);

    // The same time after the almanac changed: the new elements, not the old position.
    store[5].meanAnomaly += 0.1;
    Ecef q;
    ASSERT_TRUE(engine.satellitePosition(t, 5, q));
    Ecef expected;
    ASSERT_EQ(computeSatellitePosition(store[5], 5, t, expected), OrbitStatus::Ok);
    EXPECT_EQ(q.x, expected.x);
    EXPECT_EQ(q.y, expected.y);
    EXPECT_EQ(q.z, expected.z);
    EXPECT_GT(std::hypot(q.x - p.x, q.y - p.y, q.z - p.z), 1e6);

    // A failure leaves the stored position alone and is remembered.
    store[5].eccentricity = 2.0;
    EXPECT_FALSE(engine.satellitePosition(t, 5, p));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(store[5].positionX, q.x);
    EXPECT_EQ(engine.orbitFailure(5), OrbitStatus::InvalidElements);
    EXPECT_EQ(engine.orbitFailure(6), OrbitStatus::Ok);
    engine.clearOrbitFailures();
    EXPECT_EQ(engine.orbitFailure(5), OrbitStatus::Ok);

    // SBAS positions are not written into the record.
    store[130].index = 130;
    store[130].sbasX = 4.2e7;
    ASSERT_TRUE(engine.satellitePosition(t, 130, p));
    EXPECT_EQ(p.x, 4.2e7);
    EXPECT_EQ(store[130].positionX, 0.0);
}
