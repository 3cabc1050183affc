// The RINEX navigation reader and its place in the import: every real file
// read whole, the 4.x record types, broken files, health per system, the
// almanac equivalents, the merge and the engine's use of the ephemerides.
#include "almanac_test_util.h"

#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"
#include "sitavo/engine.h"
#include "sitavo/ephemeris.h"
#include "sitavo/glonass_orbit.h"
#include "sitavo/rinex_navigation.h"

#include "locale_guard.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

using namespace sitavo;
using namespace sitavo::testing;

namespace {

std::string navFile(const std::string& name)
{
    return std::string(SITAVO_SHARED_DATA) + "/rinex-nav/" + name;
}

bool sharedDataPresent()
{
    return std::filesystem::is_directory(SITAVO_SHARED_DATA);
}

std::string fileBytes(const std::string& name)
{
    std::string bytes;
    EXPECT_TRUE(platform::readFile(navFile(name), bytes)) << name;
    return bytes;
}

/// Satellites with records per system, in the order of kAllSystems.
SystemCounts satellitesOf(const EphemerisSet& set)
{
    SystemCounts c;
    for (int i = 1; i <= kLastSatIndex; ++i)
        if (set.has(i)) c.count(i);
    return c;
}

struct RealFile {
    const char* name;
    double version;
    SystemCounts satellites; ///< gps, glonass, galileo, compass, sbas, qzss, navic
    int passedOver;          ///< SBAS records
    int unreadable;          ///< records the file's authors broke on purpose
};

// Counts checked by hand against the files (grep of the epoch lines).
const RealFile kRealFiles[] = {
    {"07590920.05n", 2.10, {28, 0, 0, 0, 0, 0, 0}, 0, 0},
    {"brdc0200.05n", 2.00, {30, 0, 0, 0, 0, 0, 0}, 0, 0},
    {"p1462100.18g", 2.11, {0, 16, 0, 0, 0, 0, 0}, 0, 0},
    {"dlf10010.21g", 2.11, {0, 7, 0, 0, 0, 0, 0}, 0, 0},
    {"ceda2100.18e", 2.12, {0, 0, 10, 0, 0, 0, 0}, 0, 0},
    {"AMEL00NLD_R_20210010000_01D_MN.rnx", 3.04, {0, 2, 2, 2, 0, 0, 0}, 0, 0},
    {"BRDC00GOP_R_20210010000_01D_MN.rnx", 3.04, {0, 1, 1, 1, 0, 0, 0}, 1, 0},
    {"BRDM00DLR_R_20130010000_01D_MN.rnx", 3.02, {2, 2, 0, 0, 0, 1, 0}, 0, 0},
    {"CEDA00USA_R_20182100000_01D_MN.rnx", 3.03, {0, 0, 10, 0, 0, 0, 0}, 0, 0},
    {"orekit_Example_QZSS_Rinex304.n", 3.04, {0, 0, 0, 0, 0, 3, 0}, 0, 0},
    {"qzss_nav3.14n", 3.03, {0, 0, 0, 0, 0, 1, 0}, 0, 0},
    {"galileo3.15n", 3.03, {0, 0, 1, 0, 0, 0, 0}, 0, 1},                 // ". 000000000000D+00"
    {"mixed.06n", 3.03, {2, 1, 0, 0, 0, 0, 0}, 0, 1},                    // seconds "0-0.50..."
    {"test_input_rinex3_nav_gal.20n", 3.04, {1, 0, 16, 0, 0, 0, 0}, 0, 1}, // " E33" moved right
};

TEST(RinexNavigationRealFiles, EveryRecordReadAndRecognised)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "no shared data folder " << SITAVO_SHARED_DATA;
    for (const RealFile& f : kRealFiles) {
        SCOPED_TRACE(f.name);
        const std::string bytes = fileBytes(f.name);
        EphemerisSet set;
        RinexNavigationSummary summary;
        ASSERT_EQ(readRinexNavigation(bytes, set, &summary), readcode::kOk);
        EXPECT_DOUBLE_EQ(summary.version, f.version);
        EXPECT_EQ(satellitesOf(set), f.satellites);
        EXPECT_EQ(summary.passedOver, f.passedOver);
        EXPECT_EQ(summary.unreadable, f.unreadable);
        EXPECT_EQ(recogniseFormatBytes(bytes), AlmanacFormat::RinexNav);
    }
    // Every file of the folder is recognised as what it is.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SITAVO_SHARED_DATA) + "/rinex-nav")) {
        std::string bytes;
        ASSERT_TRUE(platform::readFile(entry.path().string(), bytes));
        EXPECT_TRUE(isRinexNavigation(bytes)) << entry.path();
    }
    // An observation file is not a navigation file.
    std::string obs;
    ASSERT_TRUE(platform::readFile(std::string(SITAVO_SHARED_DATA) + "/rinex-obs/07590920.05o", obs));
    EXPECT_FALSE(isRinexNavigation(obs));
    EXPECT_NE(recogniseFormatBytes(obs), AlmanacFormat::RinexNav);
}

const char* const kHeader3 =
    "     3.04           N: GNSS NAV DATA    M: MIXED            RINEX VERSION / TYPE\n"
    "    18                                                      LEAP SECONDS\n"
    "                                                            END OF HEADER\n";

// A GPS record of brdc2420.18n (G02, toe 338400 of week 2016) in the 3.x layout.
const char* const kGps3 =
    "G02 2018 08 29 22 00 00 1.349905505776E-05-1.114131009672E-11 0.000000000000E+00\n"
    "     7.600000000000E+01 3.071875000000E+01 5.269862368063E-09-8.719655814836E-01\n"
    "     2.002343535423E-06 1.801167021040E-02 4.485249519348E-06 5.153796899796E+03\n"
    "     3.384000000000E+05-1.993030309677E-07 1.842466574883E+00 3.147870302200E-07\n"
    "     9.511277170300E-01 2.934062500000E+02-1.834951267737E+00-8.792866258173E-09\n"
    "     3.257278535868E-10 1.000000000000E+00 2.016000000000E+03 0.000000000000E+00\n"
    "     2.000000000000E+00 0.000000000000E+00-2.048909664154E-08 7.600000000000E+01\n";

// A 4.x file with one record of each kept type and the records passed over.
// The NavIC record was made up (an inclined geosynchronous orbit) and the CNAV
// record is the GPS record above with an A-dot of 0.5 m/s and a delta-n rate
// of 1e-13 rad/s^2; their positions come from scripts/ephemeris-reference
// (with --cnav for the CNAV record) run on the same records in a 3.x file.
const char* const kVersion4 =
    "     4.01           N: GNSS NAV DATA    M: MIXED            RINEX VERSION / TYPE\n"
    "    18    18  2185     7                                    LEAP SECONDS\n"
    "                                                            END OF HEADER\n"
    "> EPH G02 CNAV\n"
    "G02 2018 08 29 22 00 00 1.349905505776E-05-1.114131009672E-11 0.000000000000E+00\n"
    "     5.000000000000E-01 3.071875000000E+01 5.269862368063E-09-8.719655814836E-01\n"
    "     2.002343535423E-06 1.801167021040E-02 4.485249519348E-06 5.153796899796E+03\n"
    "     3.384000000000E+05-1.993030309677E-07 1.842466574883E+00 3.147870302200E-07\n"
    "     9.511277170300E-01 2.934062500000E+02-1.834951267737E+00-8.792866258173E-09\n"
    "     3.257278535868E-10 1.000000000000E-13 0.000000000000E+00 0.000000000000E+00\n"
    "     0.000000000000E+00 0.000000000000E+00 0.000000000000E+00 0.000000000000E+00\n"
    "     0.000000000000E+00 0.000000000000E+00 0.000000000000E+00 0.000000000000E+00\n"
    "     3.384000000000E+05\n"
    "> STO G06 LNAV GPUT\n"
    "    2022 01 01 00 00 00 GPUT            UTC(USNO)\n"
    "     5.760000000000E+05 9.313225746155E-10 8.881784197001E-16 0.000000000000E+00\n"
    "> ION G06 LNAV\n"
    "    2022 01 01 00 00 00 1.024454832077E-08 2.235174179077E-08-5.960464477539E-08\n"
    "    -1.192092895508E-07 9.625600000000E+04 1.310720000000E+05-6.553600000000E+04\n"
    "    -5.242880000000E+05 0.000000000000E+00\n"
    "> EOP G06 CNVX\n"
    "    2022 01 01 00 00 00 0.000000000000E+00 0.000000000000E+00 0.000000000000E+00\n"
    "> EPH I05 LNAV\n"
    "I05 2021 01 01 02 00 00 1.000000000000E-04 0.000000000000E+00 0.000000000000E+00\n"
    "     0.000000000000E+00 1.000000000000E+01 3.000000000000E-09 1.000000000000E+00\n"
    "     1.000000000000E-06 2.100000000000E-03 2.000000000000E-06 6.493400000000E+03\n"
    "     4.392000000000E+05 1.000000000000E-07-1.200000000000E+00-1.000000000000E-07\n"
    "     5.000000000000E-01 2.000000000000E+02-2.500000000000E+00-3.000000000000E-09\n"
    "     1.000000000000E-10                    2.138000000000E+03\n"
    "     2.000000000000E+00 0.000000000000E+00 0.000000000000E+00\n"
    "> EPH C20 CNV1\n"
    "C20 2022 01 01 00 00 00 1.000000000000E-04 0.000000000000E+00 0.000000000000E+00\n"
    "     0.000000000000E+00 1.000000000000E+01 3.000000000000E-09 1.000000000000E+00\n"
    "> EPH R22 FDMA\n"
    "R22 2018 07 28 23 45 00-5.727540701628E-05-0.000000000000E+00 8.637000000000E+04\n"
    "     2.253991210938E+03 2.744255065918E-01-1.862645149231E-09 0.000000000000E+00\n"
    "    -2.294026708984E+04-1.501589775085E+00 1.862645149231E-09-3.000000000000E+00\n"
    "     1.105810156250E+04-3.158493041992E+00-0.000000000000E+00 0.000000000000E+00\n"
    "     0.000000000000E+00 0.000000000000E+00 0.000000000000E+00 0.000000000000E+00\n";

TEST(RinexNavigationVersion4, KeepsTheEphemerisTypesAndPassesOverTheRest)
{
    EphemerisSet set;
    RinexNavigationSummary summary;
    ASSERT_EQ(readRinexNavigation(kVersion4, set, &summary), readcode::kOk);
    EXPECT_DOUBLE_EQ(summary.version, 4.01);
    EXPECT_EQ(summary.records, 3);
    EXPECT_EQ(summary.passedOver, 4); // STO, ION, EOP, CNV1
    EXPECT_EQ(summary.unreadable, 0);

    struct Case {
        SatSystem system;
        int number;
        double time;    // [s, GPS scale]
        double x, y, z; // [m], scripts/ephemeris-reference
        double tolerance;
    };
    const double w2016 = 2016 * 604800.0, w2138 = 2138 * 604800.0, w2011 = 2011 * 604800.0;
    const Case cases[] = {
        // --cnav cnav.rnx G02 2018-08-29T22:00:00 1800 / -3600
        {SatSystem::Gps, 2, w2016 + 340200, 19339076.7120, -11542322.9672, -13334590.8791, 0.001},
        {SatSystem::Gps, 2, w2016 + 334800, 20913826.9112, -16023981.5484, 2709327.6783, 0.001},
        // navic.rnx I05 2021-01-01T02:00:00 0 / 3000 / -1800
        {SatSystem::Navic, 5, w2138 + 439200, -36544129.6901, 5732228.8696, -20135883.9880, 0.001},
        {SatSystem::Navic, 5, w2138 + 442200, -37131700.1263, 4754055.9963, -19336104.1349, 0.001},
        {SatSystem::Navic, 5, w2138 + 437400, -36410847.6390, 6407877.9233, -20154067.9921, 0.001},
        // the GLONASS record of p1462100.18g with the 4.x status line, as in the table of ephemeris_test
        {SatSystem::Glonass, 22, w2011 + 604518, 2373622.6863, -23769605.3304, 9118266.9690, 1.0},
    };
    for (const Case& c : cases) {
        const EphemerisRecord* r = set.nearest(indexOf(c.system, c.number), c.time);
        ASSERT_NE(r, nullptr) << c.number;
        Ecef p;
        const OrbitStatus status =
            r->kind == EphemerisKind::GlonassState ? glonassPosition(*r, c.time, p) : keplerianPosition(*r, c.time, p);
        ASSERT_EQ(status, OrbitStatus::Ok);
        EXPECT_NEAR(p.x, c.x, c.tolerance) << c.number << " at " << c.time;
        EXPECT_NEAR(p.y, c.y, c.tolerance) << c.number << " at " << c.time;
        EXPECT_NEAR(p.z, c.z, c.tolerance) << c.number << " at " << c.time;
    }
    EXPECT_EQ(set.of(indexOf(SatSystem::Gps, 2))[0].message, NavMessage::Cnav);
}

TEST(RinexNavigationBroken, FailsWithBadFormatOrSkipsTheRecord)
{
    const std::string good = std::string(kHeader3) + kGps3;
    struct Case {
        const char* what;
        std::string bytes;
        int code;
        int unreadable;
    };
    std::string cutShort = good.substr(0, good.rfind("     9.51"));
    std::string badNumber = good;
    badNumber.replace(badNumber.find("5.153796899796E+03"), 18, "5.1537968997x6E+03");
    std::string observation = good;
    observation.replace(observation.find("N: GNSS NAV DATA"), 16, "O: OBSERVATION   ");
    std::string noEnd = good;
    noEnd.erase(noEnd.find("END OF HEADER"), 13);
    std::string version5 = good;
    version5.replace(5, 4, "5.00");
    const Case cases[] = {
        {"empty", "", readcode::kBadFormat, 0},
        {"header only", kHeader3, readcode::kBadFormat, 0},
        {"no end of header", noEnd, readcode::kBadFormat, 0},
        {"observation file", observation, readcode::kBadFormat, 0},
        {"unknown version", version5, readcode::kBadFormat, 0},
        {"record cut short", cutShort, readcode::kBadFormat, 1},
        {"field not a number", badNumber, readcode::kBadFormat, 1},
        {"a bad record beside a good one", good + badNumber.substr(std::strlen(kHeader3)), readcode::kOk, 1},
        {"satellite number beyond the system", std::string(kHeader3) + "G38" + std::string(kGps3).substr(3),
         readcode::kBadFormat, 1},
    };
    for (const Case& c : cases) {
        EphemerisSet set;
        RinexNavigationSummary summary;
        EXPECT_EQ(readRinexNavigation(c.bytes, set, &summary), c.code) << c.what;
        EXPECT_EQ(summary.unreadable, c.unreadable) << c.what;
    }
}

/// `kGps3` as another system's record with the health field set.
std::string recordWithHealth(const char* label, const char* health, const char* second = nullptr)
{
    std::string r = kGps3;
    r.replace(0, 3, label);
    const std::size_t line6 = r.find("     2.000000000000E+00 0.000000000000E+00");
    r.replace(line6 + 24, 18, health);
    if (second != nullptr) r.replace(r.find("1.000000000000E+00 2.016"), 18, second); // Galileo data sources
    return r;
}

TEST(RinexNavigationHealth, EachSystemReadsItsOwnHealthField)
{
    struct Case {
        const char* label;
        const char* health;
        const char* sources; // Galileo data sources (line 5, second field)
        bool healthy;
    };
    const Case cases[] = {
        {"G02", "0.000000000000E+00", nullptr, true},
        {"G02", "1.000000000000E+00", nullptr, false},
        {"G02", "3.200000000000E+01", nullptr, false},
        // QZSS: the lowest bits concern other signals than L1 C/A
        {"J02", "1.000000000000E+00", nullptr, true},
        {"J02", "3.200000000000E+01", nullptr, false},
        {"J02", "1.600000000000E+01", nullptr, false},
        // Galileo I/NAV (sources 517): E1-B and E5b bits count, E5a bits do not
        {"E13", "0.000000000000E+00", "5.170000000000E+02", true},
        {"E13", "4.800000000000E+01", "5.170000000000E+02", true},
        {"E13", "2.000000000000E+00", "5.170000000000E+02", false},
        {"E13", "2.560000000000E+02", "5.170000000000E+02", false},
        // Galileo F/NAV (sources 258): only the E5a bits
        {"E13", "4.800000000000E+01", "2.580000000000E+02", false},
        {"E13", "3.840000000000E+02", "2.580000000000E+02", true},
        {"C19", "1.000000000000E+00", nullptr, false},
        {"C19", "0.000000000000E+00", nullptr, true},
        {"I05", "1.000000000000E+00", nullptr, false},
    };
    for (const Case& c : cases) {
        EphemerisSet set;
        ASSERT_EQ(readRinexNavigation(std::string(kHeader3) + recordWithHealth(c.label, c.health, c.sources), set),
                  readcode::kOk)
            << c.label;
        int index = 0;
        for (int i = 1; i <= kLastSatIndex; ++i)
            if (set.has(i)) index = i;
        ASSERT_NE(index, 0);
        EXPECT_EQ(set.of(index)[0].healthy, c.healthy) << c.label << " health " << c.health;
    }
    // A GLONASS record's health flag (first orbit line, fourth field).
    std::string glo = std::string(kVersion4).substr(std::string(kVersion4).find("R22 2018"));
    glo = glo.substr(0, glo.find("     0.000000000000E+00 0.000000000000E+00 0.000000000000E+00 0.000000000000E+00"));
    std::string sick = glo;
    sick.replace(sick.find("E-09 0.000000000000E+00") + 5, 18, "1.000000000000E+00");
    for (const auto& [text, healthy] : {std::pair{glo, true}, std::pair{sick, false}}) {
        EphemerisSet set;
        ASSERT_EQ(readRinexNavigation(std::string(kHeader3) + text, set), readcode::kOk);
        EXPECT_EQ(set.of(indexOf(SatSystem::Glonass, 22))[0].healthy, healthy);
    }
}

// The almanac record formed from an ephemeris places the satellite where the
// ephemeris does at the reference time (the harmonic corrections aside, a few
// kilometres at most) and near it an hour later: a wrong week, node or time
// scale would put it thousands of kilometres away.
TEST(AlmanacEquivalent, PlacesTheSatelliteWhereTheEphemerisDoes)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "no shared data folder " << SITAVO_SHARED_DATA;
    // Elements taken over (GPS, Galileo, QZSS, BeiDou MEO) leave out the harmonic
    // corrections; osculating elements (GLONASS, BeiDou GEO) are exact at the
    // reference time but for the constant of gravitation of the almanac model.
    constexpr double kTakenOver = 3000, kOsculating = 10, kAnHourLater = 20000; // [m]
    const char* const files[] = {"brdc2420.18n", "ceda2100.18e", "orekit_Example_QZSS_Rinex304.n",
                                 "orekit_Example_Beidou_Rinex304.n", "BRDC00GOP_R_20210010000_01D_MN.rnx",
                                 "AMEL00NLD_R_20210010000_01D_MN.rnx", "p1462100.18g"};
    for (const char* file : files) {
        EphemerisSet set;
        ASSERT_EQ(readRinexNavigation(fileBytes(file), set), readcode::kOk);
        for (int i = 1; i <= kLastSatIndex; ++i) {
            if (!set.has(i)) continue;
            const EphemerisRecord& e = set.of(i).front();
            const AlmanacRecord a = almanacEquivalent(e);
            ASSERT_EQ(std::abs(a.index), i);
            for (double dt : {0.0, 3600.0}) {
                const double t = e.referenceEpoch + dt;
                Ecef fromEphemeris, fromAlmanac;
                ASSERT_EQ(e.kind == EphemerisKind::GlonassState ? glonassPosition(e, t, fromEphemeris)
                                                                  : keplerianPosition(e, t, fromEphemeris),
                          OrbitStatus::Ok);
                ASSERT_EQ(computeSatellitePosition(a, i, EngineTime(std::llround(t)), fromAlmanac), OrbitStatus::Ok);
                const double d = std::hypot(fromAlmanac.x - fromEphemeris.x, fromAlmanac.y - fromEphemeris.y,
                                            fromAlmanac.z - fromEphemeris.z);
                const bool osculating = e.kind == EphemerisKind::GlonassState || isBeidouGeo(i);
                EXPECT_LT(d, dt > 0 ? kAnHourLater : osculating ? kOsculating : kTakenOver)
                    << file << " index " << i << " +" << dt;
            }
        }
    }
}

TEST(RinexImport, AlmanacRecordsFromTheRecordNearestTheReferenceAndTheEngineUsesTheEphemerides)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "no shared data folder " << SITAVO_SHARED_DATA;
    auto store = std::make_unique<AlmanacStore>();
    const double noon = 2012 * 604800.0 + 12 * 3600; // 2018-07-29 12:00 GPS
    ImportOutcome outcome = importAlmanac(*store, navFile("p1462100.18g"), AlmanacFormat::RinexNav, noon);
    ASSERT_EQ(outcome.code, readcode::kOk);
    EXPECT_EQ(outcome.imported.glonass, 16);
    outcome = importAlmanac(*store, navFile("ceda2100.18e"), AlmanacFormat::RinexNav, noon);
    ASSERT_EQ(outcome.code, readcode::kOk);
    EXPECT_EQ(outcome.imported.galileo, 10);
    EXPECT_EQ(outcome.total.glonass, 16);
    ASSERT_TRUE(store->ephemerides);
    EXPECT_EQ(store->ephemerides->size(), 154u + 29u); // both files' records, side by side
    EXPECT_FALSE(store->saved);

    // R14 has records every half hour to 10:45 (UTC) and again from 20:45: its
    // almanac record is the one of 10:45, the nearest to noon.
    const int r14 = indexOf(SatSystem::Glonass, 14);
    const EphemerisRecord* nearest = store->ephemerides->nearest(r14, noon);
    ASSERT_NE(nearest, nullptr);
    EXPECT_NEAR(nearest->referenceEpoch, noon - 75 * 60 + 18, 0.5);
    EXPECT_DOUBLE_EQ((*store)[r14].referenceEpoch(), nearest->referenceEpoch);

    // The engine's positions are those of the nearest ephemeris record.
    SystemSettings settings;
    Engine engine(*store, settings);
    for (EngineTime t : {EngineTime(noon), EngineTime(noon) + 3000, EngineTime(noon) - 86400}) {
        Ecef p, q;
        ASSERT_TRUE(engine.satellitePosition(t, r14, p));
        GlonassTrajectory path(*store->ephemerides->nearest(r14, double(t)));
        ASSERT_EQ(path.positionAt(double(t), q), OrbitStatus::Ok);
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.z, q.z);
        const int e05 = indexOf(SatSystem::Galileo, 5);
        ASSERT_TRUE(engine.satellitePosition(t, e05, p));
        ASSERT_EQ(keplerianPosition(*store->ephemerides->nearest(e05, double(t)), double(t), q), OrbitStatus::Ok);
        EXPECT_EQ(p.y, q.y);
    }

    // Clearing the almanac drops the ephemerides with it.
    store->clear();
    EXPECT_FALSE(store->ephemerides);
}

// Saving writes the almanac records, which read back as they were, also under
// a locale with a decimal comma; the ephemerides are not part of the file.
TEST(RinexImport, NativeSaveWritesTheAlmanacEquivalents)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "no shared data folder " << SITAVO_SHARED_DATA;
    auto store = std::make_unique<AlmanacStore>();
    ASSERT_EQ(importAlmanac(*store, navFile("BRDC00GOP_R_20210010000_01D_MN.rnx"), AlmanacFormat::RinexNav, std::nullopt)
                  .code,
              readcode::kOk);
    std::string expected;
    ASSERT_TRUE(formatNative(*store, expected));
    for (const char* locale : {"C", "fr_FR.UTF-8"}) {
        LocaleGuard guard(locale);
        const std::string path = tempPath("rinex-equivalents.alm");
        ASSERT_TRUE(writeNative(path, *store));
        EXPECT_EQ(readAll(path), expected) << locale;
        auto back = std::make_unique<AlmanacStore>();
        ASSERT_EQ(readNative(path, *back), readcode::kOk);
        EXPECT_FALSE(back->ephemerides);
        for (int i = 1; i <= kLastSatIndex; ++i) {
            EXPECT_EQ(back->isPresent(i), store->isPresent(i)) << i;
            if (!store->isPresent(i)) continue;
            // the file keeps the square root of A to 0.1
            EXPECT_NEAR(std::sqrt(back->operator[](i).semiMajorAxis), std::sqrt((*store)[i].semiMajorAxis), 0.051) << i;
            EXPECT_EQ(back->operator[](i).week, (*store)[i].week) << i;
        }
    }
}

} // namespace
