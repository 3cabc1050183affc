// Satellite positions from broadcast ephemerides of real RINEX navigation
// files, against values computed once by scripts/ephemeris-reference: an
// independent program written from the interface documents (IS-GPS-200
// table 20-IV, Galileo OS SIS ICD 5.1.1, BeiDou ICD 5.2.4.12 with the GEO
// rotation, IS-QZSS, GLONASS ICD A.3.1.2), with its own file parsing, Kepler
// solved by fixed-point iteration and GLONASS integrated by RK4 with 10 s steps.
// The command that produced each row is in its comment:
//   scripts/ephemeris-reference FILE SAT RECORD_EPOCH SECONDS_AFTER_REFERENCE
#include "sitavo/ephemeris.h"
#include "sitavo/glonass_orbit.h"
#include "sitavo/rinex_navigation.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace sitavo;

namespace {

std::string navFile(const std::string& name)
{
    return std::string(SITAVO_SHARED_DATA) + "/rinex-nav/" + name;
}

bool sharedDataPresent()
{
    return std::filesystem::is_directory(SITAVO_SHARED_DATA);
}

EphemerisSet readSet(const std::string& name)
{
    std::string bytes;
    EXPECT_TRUE(platform::readFile(navFile(name), bytes)) << name;
    EphemerisSet set;
    EXPECT_EQ(readRinexNavigation(bytes, set), 0) << name;
    return set;
}

double weekSeconds(int week, double sow)
{
    return double(week) * 604800.0 + sow;
}

struct ReferencePosition {
    const char* file;
    const char* label;      ///< for the failure message
    SatSystem system;
    int number;
    double referenceEpoch;  ///< the record's toe (tb) on the GPS scale [s]
    double time;            ///< [s, GPS scale]
    double x, y, z;         ///< [m], from the reference program
    double tolerance;       ///< [m]
};

constexpr double kMm = 0.001;
constexpr double kGlonassTolerance = 1.0;

// Times are GPS week:seconds; the reference time is the time minus the offset asked.
const ReferencePosition kReference[] = {
    // brdc2420.18n G02 2018-08-29T22:00:00 1800 / -3600 (RINEX 2.11, toe 338400)
    {"brdc2420.18n", "G02", SatSystem::Gps, 2, weekSeconds(2016, 338400), weekSeconds(2016, 340200),
     19338421.3945, -11541935.2798, -13334136.3248, kMm},
    {"brdc2420.18n", "G02", SatSystem::Gps, 2, weekSeconds(2016, 338400), weekSeconds(2016, 334800),
     20915237.2354, -16025074.8188, 2709525.2607, kMm},
    // test_input_rinex3_76193040.14n G05 2014-10-31T22:00:00 1800 (RINEX 3.02, "G 5")
    {"test_input_rinex3_76193040.14n", "G05", SatSystem::Gps, 5, weekSeconds(1816, 511200),
     weekSeconds(1816, 513000), 26290026.8334, -2290907.7785, 3714640.1429, kMm},
    // ceda2100.18e E05 2018-07-29T02:50:00 1200 (RINEX 2.12 Galileo)
    {"ceda2100.18e", "E05", SatSystem::Galileo, 5, weekSeconds(2012, 10200), weekSeconds(2012, 11400),
     1994887.0812, -17047921.1212, 24124709.6347, kMm},
    // orekit_Example_Galileo_Rinex304.n E13 2021-03-05T22:30:00 -1800
    {"orekit_Example_Galileo_Rinex304.n", "E13", SatSystem::Galileo, 13, weekSeconds(2147, 513000),
     weekSeconds(2147, 511200), 4740925.6490, -25663158.5773, 13967554.5656, kMm},
    // orekit_Example_Beidou_Rinex304.n C19 2021-02-23T00:00:00 1800 (MEO; BDT toe 172800 = GPS +14 s)
    {"orekit_Example_Beidou_Rinex304.n", "C19", SatSystem::Compass, 19, weekSeconds(2146, 172814),
     weekSeconds(2146, 174614), -17053.2547, -17711012.8407, -21535174.9253, kMm},
    // BRDC00GOP_R_20210010000_01D_MN.rnx C01 2021-01-01T00:00:00 1800 (GEO)
    {"BRDC00GOP_R_20210010000_01D_MN.rnx", "C01", SatSystem::Compass, 1, weekSeconds(2138, 432014),
     weekSeconds(2138, 433814), -34328596.5746, 24431367.6642, -345754.0453, kMm},
    // AMEL00NLD_R_20210010000_01D_MN.rnx C05 2021-01-01T00:00:00 -2400 (GEO)
    {"AMEL00NLD_R_20210010000_01D_MN.rnx", "C05", SatSystem::Compass, 5, weekSeconds(2138, 432014),
     weekSeconds(2138, 429614), 21905229.8779, 36019768.4107, 1383463.4918, kMm},
    // orekit_Example_QZSS_Rinex304.n J01 2020-06-09T01:00:00 1800 and J02 ... -1800 (inclined, eccentric)
    {"orekit_Example_QZSS_Rinex304.n", "J01", SatSystem::Qzss, 1, weekSeconds(2109, 176400),
     weekSeconds(2109, 178200), -23382053.7484, 17715519.6672, -25672572.3964, kMm},
    {"orekit_Example_QZSS_Rinex304.n", "J02", SatSystem::Qzss, 2, weekSeconds(2109, 176400),
     weekSeconds(2109, 174600), -29626130.4357, 22229479.6389, 24941135.6034, kMm},
    // qzss_nav3.14n J01 2014-05-13T08:15:12 2400 ("J 1", RINEX 3.03)
    {"qzss_nav3.14n", "J01", SatSystem::Qzss, 1, weekSeconds(1792, 202512), weekSeconds(1792, 204912),
     -32594560.9189, 20242990.1952, -12799595.2016, kMm},
    // p1462100.18g R22 2018-07-28T23:45:00 600 (RINEX 2.11; tb UTC + 18 s)
    {"p1462100.18g", "R22", SatSystem::Glonass, 22, weekSeconds(2011, 603918), weekSeconds(2011, 604518),
     2373622.6863, -23769605.3304, 9118266.9690, kGlonassTolerance},
    // AMEL00NLD_R_20210010000_01D_MN.rnx R19 2021-01-01T00:15:00 -700 (backwards)
    {"AMEL00NLD_R_20210010000_01D_MN.rnx", "R19", SatSystem::Glonass, 19, weekSeconds(2138, 432918),
     weekSeconds(2138, 432218), 8146895.6931, -22593847.8997, 8608206.7685, kGlonassTolerance},
    // orekit_Example_Glonass_Rinex303.n R02 (first record) 450
    {"orekit_Example_Glonass_Rinex303.n", "R02", SatSystem::Glonass, 2, weekSeconds(2145, 344718),
     weekSeconds(2145, 345168), -13688851.5833, 10619538.3355, 18736152.7265, kGlonassTolerance},
};

class ReferencePositions : public ::testing::TestWithParam<ReferencePosition> {};

TEST_P(ReferencePositions, MatchTheIndependentProgram)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "no shared data folder " << SITAVO_SHARED_DATA;
    const ReferencePosition& c = GetParam();
    const EphemerisSet set = readSet(c.file);
    const int index = indexOf(c.system, c.number);
    const EphemerisRecord* record = nullptr;
    for (const EphemerisRecord& r : set.of(index))
        if (r.referenceEpoch == c.referenceEpoch) record = &r;
    ASSERT_NE(record, nullptr) << c.label << " has no record at " << std::fixed << c.referenceEpoch;
    Ecef p;
    const OrbitStatus status = record->kind == EphemerisKind::GlonassState ? glonassPosition(*record, c.time, p)
                                                                           : keplerianPosition(*record, c.time, p);
    ASSERT_EQ(status, OrbitStatus::Ok) << c.label;
    EXPECT_NEAR(p.x, c.x, c.tolerance) << c.label;
    EXPECT_NEAR(p.y, c.y, c.tolerance) << c.label;
    EXPECT_NEAR(p.z, c.z, c.tolerance) << c.label;
}

INSTANTIATE_TEST_SUITE_P(RealFiles, ReferencePositions, ::testing::ValuesIn(kReference),
                         [](const auto& info) { return std::string(info.param.label) + "_" + std::to_string(info.index); });

TEST(BeidouGeo, TheGeostationaryNumbersOnly)
{
    struct Case {
        int number;
        bool geo;
    };
    const Case cases[] = {{1, true}, {5, true}, {6, false}, {19, false}, {58, false}, {59, true}, {63, true}};
    for (const Case& c : cases)
        EXPECT_EQ(isBeidouGeo(indexOf(SatSystem::Compass, c.number)), c.geo) << "C" << c.number;
    EXPECT_FALSE(isBeidouGeo(indexOf(SatSystem::Gps, 3)));
    EXPECT_FALSE(isBeidouGeo(indexOf(SatSystem::Qzss, 1)));
}

EphemerisRecord at(int index, double referenceEpoch, double sqrtA = 5153.7)
{
    EphemerisRecord r;
    r.index = index;
    r.referenceEpoch = referenceEpoch;
    r.sqrtA = sqrtA;
    return r;
}

TEST(EphemerisSet, NearestRecordWithTiesToTheLater)
{
    EphemerisSet set;
    const int g = indexOf(SatSystem::Gps, 7);
    set.add(at(g, 7200));
    set.add(at(g, 0));
    set.add(at(g, 14400));
    struct Case {
        double time;
        double chosen;
    };
    const Case cases[] = {
        {-100000, 0},   // before the first: the first
        {0, 0},         {3599, 0},
        {3600, 7200},   // halfway: the later
        {10800, 14400}, // halfway again
        {10799, 7200},  {500000, 14400}, // after the last: the last
    };
    for (const Case& c : cases) {
        const EphemerisRecord* r = set.nearest(g, c.time);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->referenceEpoch, c.chosen) << "at " << c.time;
    }
    EXPECT_EQ(set.nearest(indexOf(SatSystem::Gps, 8), 0), nullptr);
    EXPECT_EQ(set.size(), 3u);
}

TEST(EphemerisSet, EqualReferenceTimesKeepOneRecordOfThePreferredMessage)
{
    EphemerisSet set;
    const int e = indexOf(SatSystem::Galileo, 13);
    EphemerisRecord fnav = at(e, 100, 5440.6);
    fnav.message = NavMessage::Fnav;
    EphemerisRecord inav = at(e, 100, 5440.7);
    inav.message = NavMessage::Inav;
    set.add(fnav);
    set.add(inav);
    set.add(fnav);
    ASSERT_EQ(set.of(e).size(), 1u);
    EXPECT_EQ(set.of(e)[0].message, NavMessage::Inav);
    EXPECT_EQ(set.size(), 1u);
}

TEST(EphemerisSet, CoverageWidensEachSystemByItsValidityWindow)
{
    EphemerisSet set;
    set.add(at(indexOf(SatSystem::Gps, 1), 10000));
    set.add(at(indexOf(SatSystem::Compass, 20), 50000));
    EphemerisRecord glo = at(indexOf(SatSystem::Glonass, 3), 60000);
    glo.kind = EphemerisKind::GlonassState;
    set.add(glo);
    const auto span = set.coverage();
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ((*span)[0], 10000 - 7200);
    EXPECT_EQ((*span)[1], 60000 + 900);
    EXPECT_FALSE(EphemerisSet().coverage().has_value());
}

// A forecast from one GLONASS record far beyond its validity window (the
// common case of planning tomorrow from today's file), against the records
// broadcast later that day, each used within its own window. Seen from the
// ground the direction differs by the position error over the range, at least
// 19,100 km for GLONASS: the error must stay below 0.05 degrees there, that is
// about 16.7 km, over a whole day.
TEST(GlonassForecast, StaysWithinAFewKilometresOfLaterRecordsOverADay)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "no shared data folder " << SITAVO_SHARED_DATA;
    const EphemerisSet set = readSet("p1462100.18g");
    constexpr double kMaxError = 19100e3 * 0.05 * 0.017453292519943295;
    int compared = 0;
    double worst = 0;
    for (int slot = 1; slot <= kGlonassSatellites; ++slot) {
        const std::vector<EphemerisRecord>& list = set.of(indexOf(SatSystem::Glonass, slot));
        if (list.size() < 2) continue;
        GlonassTrajectory forecast(list.front());
        for (const EphemerisRecord& later : list) {
            const double dt = later.referenceEpoch - list.front().referenceEpoch;
            if (dt < 3 * 3600 || dt > 86400) continue;
            Ecef p;
            ASSERT_EQ(forecast.positionAt(later.referenceEpoch, p), OrbitStatus::Ok);
            const double error = std::hypot(p.x - later.position[0], p.y - later.position[1], p.z - later.position[2]);
            worst = std::max(worst, error);
            ++compared;
            EXPECT_LT(error, kMaxError) << "R" << slot << " after " << dt / 3600 << " h";
        }
    }
    EXPECT_GT(compared, 20);
    RecordProperty("worst_error_m", std::to_string(worst));
    std::printf("GLONASS forecast over up to a day: %d comparisons, worst %.0f m\n", compared, worst);
}

TEST(GlonassTrajectory, SameAnswerWhateverWasAskedBefore)
{
    EphemerisRecord r;
    r.index = indexOf(SatSystem::Glonass, 22);
    r.kind = EphemerisKind::GlonassState;
    r.referenceEpoch = 1000000;
    r.position = {2253991.210938, -22940267.08984, 11058101.5625};
    r.velocity = {274.4255065918, -1501.589775085, -3158.493041992};
    r.acceleration = {-1.862645149231e-6, 1.862645149231e-6, 0};
    GlonassTrajectory warm(r);
    Ecef p, q;
    ASSERT_EQ(warm.positionAt(r.referenceEpoch + 7777, p), OrbitStatus::Ok);
    ASSERT_EQ(warm.positionAt(r.referenceEpoch + 1234, p), OrbitStatus::Ok);
    ASSERT_EQ(glonassPosition(r, r.referenceEpoch + 1234, q), OrbitStatus::Ok);
    EXPECT_EQ(p.x, q.x);
    EXPECT_EQ(p.y, q.y);
    EXPECT_EQ(p.z, q.z);
    // Nonsense states and epochs far away are refused, not integrated.
    EphemerisRecord inside = r;
    inside.position = {1000, 0, 0};
    EXPECT_EQ(glonassPosition(inside, r.referenceEpoch + 60, p), OrbitStatus::InvalidElements);
    EXPECT_EQ(glonassPosition(r, r.referenceEpoch + 11 * 86400.0, p), OrbitStatus::NoOrbit);
}

} // namespace
