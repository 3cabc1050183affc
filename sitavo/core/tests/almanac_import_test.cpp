// The import formats, built byte by byte from their layouts, the merge rule,
// the messages of an import and the recognition of a file's format.
#include "almanac_test_util.h"

#include "sitavo/almanac_import.h"
#include "sitavo/delimited_file.h"

#include "platform/message_box.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace sitavo;
using namespace sitavo::testing;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<ImportBuffer> newBuffer()
{
    return std::make_unique<ImportBuffer>();
}

/// A fixed current GPS week for the YUMA window while a test runs.
class FixedWeek {
public:
    explicit FixedWeek(int week) { setCurrentGpsWeekSource([week] { return week; }); }
    ~FixedWeek() { setCurrentGpsWeekSource(nullptr); }
};

struct YumaSat {
    int id = 1;
    int health = 0;
    double ecc = 0.005;
    double toa = 405504;
    double incl = 0.96;
    double rate = -7.8e-9;
    double rootA = 5153.6;
    double omega0 = 1.25;
    double omega = -0.75;
    double m0 = 2.5;
    double af0 = 1.5e-4;
    double af1 = 3.6e-12;
    int week = 2100;
};

std::string yumaLine(const char* label, const std::string& value)
{
    char line[128];
    std::snprintf(line, sizeof line, "%-27s%s\n", label, value.c_str());
    return line;
}

std::string num(const char* format, double v)
{
    char s[64];
    std::snprintf(s, sizeof s, format, v);
    return s;
}

std::string yumaBlock(const YumaSat& s, const std::string& header = "")
{
    std::string h = header.empty() ? "******** Week " + std::to_string(s.week % 1024) + " almanac for PRN-" +
                                         std::to_string(s.id) + " ********"
                                   : header;
    return h + "\n" + yumaLine("ID:", num("%02.0f", s.id)) + yumaLine("Health:", num("%03.0f", s.health)) +
           yumaLine("Eccentricity:", num("%.10E", s.ecc)) + yumaLine("Time of Applicability(s):", num("%.4f", s.toa)) +
           yumaLine("Orbital Inclination(rad):", num("%.10f", s.incl)) +
           yumaLine("Rate of Right Ascen(r/s):", num("%.10E", s.rate)) + yumaLine("SQRT(A)  (m 1/2):", num("%.6f", s.rootA)) +
           yumaLine("Right Ascen at Week(rad):", num("%.10E", s.omega0)) +
           yumaLine("Argument of Perigee(rad):", num("%.9f", s.omega)) + yumaLine("Mean Anom(rad):", num("%.10E", s.m0)) +
           yumaLine("Af0(s):", num("%.10E", s.af0)) + yumaLine("Af1(s/s):", num("%.10E", s.af1)) +
           yumaLine("week:", num("%.0f", s.week)) + "\n";
}

// --- Morvel: 32 big-endian records of 70 bytes -------------------------------
struct MorvelSat {
    float ecc = 0.0123f;
    std::int32_t toa = 319488;
    float inclSc = 0.3055f;        // semicircles
    float rateSc = -2.6e-9f;       // semicircles per second
    std::int16_t health = 0;
    double rootA = 5153.7;
    double omega0Sc = -0.25;
    double omegaSc = 0.6;
    double m0Sc = -0.9;
    float af0 = 1.25e-4f;
    float af1 = -3.5e-12f;
    std::uint16_t weekLow = 52;
    std::int16_t weekHigh = 0x0700;
};

std::string morvelFile(const std::vector<std::pair<int, MorvelSat>>& sats, std::size_t size = 2240)
{
    std::string b(size, '\0');
    for (const auto& [number, s] : sats) {
        const std::size_t at = static_cast<std::size_t>(number - 1) * 70;
        putBe(b, at + 0, floatBits(s.ecc), 4);
        putBe(b, at + 4, static_cast<std::uint32_t>(s.toa), 4);
        putBe(b, at + 8, floatBits(s.inclSc), 4);
        putBe(b, at + 12, floatBits(s.rateSc), 4);
        putBe(b, at + 16, static_cast<std::uint16_t>(s.health), 2);
        putBe(b, at + 18, doubleBits(s.rootA), 8);
        putBe(b, at + 26, doubleBits(s.omega0Sc), 8);
        putBe(b, at + 34, doubleBits(s.omegaSc), 8);
        putBe(b, at + 42, doubleBits(s.m0Sc), 8);
        putBe(b, at + 50, floatBits(s.af0), 4);
        putBe(b, at + 54, floatBits(s.af1), 4);
        putBe(b, at + 58, 0xBEEF, 2); // not read
        putBe(b, at + 60, s.weekLow, 2);
        putBe(b, at + 62, static_cast<std::uint16_t>(s.weekHigh), 2);
    }
    return b;
}

// --- Korvex ".eph": 't' . . 3 header, 32 little-endian records of 336 bytes ----
struct KorvexSat {
    double af1 = 3.2e-12;
    double af0 = -2.5e-5;
    double weekField = 2100;
    double timeOfWeek = 10000;
    double ecc = 0.0087;
    double toa = 405504;
    double inclSc = 0.31;
    double rateSc = -2.5e-9;
    double rootA = 5153.65;
    double omega0Sc = 0.45;
    double omegaSc = -0.15;
    double m0Sc = 0.8;
    double fallbackWeek = 1999.9;
    std::uint8_t health = 0;
};

std::string korvexFile(const std::vector<std::pair<int, KorvexSat>>& sats, std::size_t blockSize = 10752)
{
    std::string b(4 + blockSize, '\0');
    b[0] = 't';
    b[3] = 3;
    for (const auto& [number, s] : sats) {
        const std::size_t at = 4 + 48 + static_cast<std::size_t>(number - 1) * 336;
        auto put = [&](std::size_t off, double v) {
            if (at + off + 8 <= b.size()) putLe(b, at + off, doubleBits(v), 8);
        };
        put(0, s.af1);
        put(8, s.af0);
        put(152, s.weekField);
        put(160, s.timeOfWeek);
        put(168, s.ecc);
        put(176, s.toa);
        put(184, s.inclSc);
        put(192, s.rateSc);
        put(200, s.rootA);
        put(208, s.omega0Sc);
        put(216, s.omegaSc);
        put(224, s.m0Sc);
        put(256, s.fallbackWeek);
        if (at + 276 < b.size()) b[at + 276] = static_cast<char>(s.health);
    }
    return b;
}

// --- SSF: type, length, payload, trailer; little-endian ------------------------
struct SsfAlmanac {
    std::uint8_t number = 7;
    std::uint8_t system = 1;
    std::int16_t week = 2101;
    float ecc = 0.0042f;
    float toa = 233472.0f;
    float incl = 0.95f;
    float rate = -8.1e-9f;
    float rootA = 5153.5f;
    float omega0 = -2.0f;
    float omega = 1.1f;
    float m0 = 0.3f;
    std::uint8_t health = 0;
};

std::string ssfRecord(unsigned type, const std::string& payload, int trailerKind = 1)
{
    std::string r(4, '\0');
    putLe(r, 0, type, 2);
    putLe(r, 2, payload.size() + 2, 2);
    r += payload;
    std::string t(2, '\0');
    putLe(t, 0, trailerKind == 0 ? 0 : trailerKind == 1 ? payload.size() + 8 : 1234, 2);
    return r + t;
}

std::string ssfAlmanac(const SsfAlmanac& a, int trailerKind = 1, std::size_t payloadSize = 44)
{
    std::string p(payloadSize, '\0');
    p[0] = static_cast<char>(a.number);
    p[1] = static_cast<char>(a.system);
    putLe(p, 6, static_cast<std::uint16_t>(a.week), 2);
    auto put = [&](std::size_t off, float v) {
        if (off + 4 <= p.size()) putLe(p, off, floatBits(v), 4);
    };
    put(8, a.ecc);
    put(12, a.toa);
    put(16, a.incl);
    put(20, a.rate);
    put(24, a.rootA);
    put(28, a.omega0);
    put(32, a.omega);
    put(36, a.m0);
    if (p.size() > 40) p[40] = static_cast<char>(a.health);
    return ssfRecord(73, p, trailerKind);
}

} // namespace

// ---------------------------------------------------------------------------
TEST(MorvelFormat, EveryFieldBigEndian)
{
    MorvelSat a;
    MorvelSat b;
    b.health = -1; // 0xffff: unhealthy
    b.weekLow = 300;
    b.weekHigh = 0x00ff; // 255 / 256 = 0: only the low part counts, then the week rule
    auto buf = newBuffer();
    ASSERT_EQ(readAlmanacBytes(morvelFile({{3, a}, {32, b}}), AlmanacFormat::Morvel, *buf), readcode::kOk);

    const AlmanacRecord& r = (*buf)[3];
    EXPECT_EQ(r.index, 3);
    EXPECT_EQ(r.used, 1);
    EXPECT_EQ(r.health, 0);
    EXPECT_DOUBLE_EQ(r.eccentricity, double(a.ecc));
    EXPECT_DOUBLE_EQ(r.referenceTime, 319488);
    EXPECT_DOUBLE_EQ(r.inclination, double(a.inclSc) * kPi);
    EXPECT_DOUBLE_EQ(r.rateOfRightAscension, double(a.rateSc) * kPi);
    EXPECT_DOUBLE_EQ(r.semiMajorAxis, a.rootA * a.rootA);
    EXPECT_DOUBLE_EQ(r.rightAscension, a.omega0Sc * kPi);
    EXPECT_DOUBLE_EQ(r.argumentOfPerigee, a.omegaSc * kPi);
    EXPECT_DOUBLE_EQ(r.meanAnomaly, a.m0Sc * kPi);
    EXPECT_DOUBLE_EQ(r.clockBias, double(a.af0)); // as read
    EXPECT_DOUBLE_EQ(r.clockDrift, double(a.af1));
    EXPECT_EQ(r.week, 52 + 256 * 7); // 1844

    const AlmanacRecord& u = (*buf)[32];
    EXPECT_EQ(u.index, -32);
    EXPECT_EQ(u.used, 0);
    EXPECT_EQ(u.health, -1);
    EXPECT_EQ(u.week, 300 + 1024);

    for (int i = 1; i <= 31; ++i) {
        if (i != 3) {
            EXPECT_FALSE(buf->isPresent(i)) << i; // eccentricity 0: no record
        }
    }
}

TEST(MorvelFormat, OnlyTheExactSizeIsAccepted)
{
    for (std::size_t size : {2239u, 2241u, 0u}) {
        auto buf = newBuffer();
        EXPECT_EQ(readAlmanacBytes(morvelFile({}, size), AlmanacFormat::Morvel, *buf), readcode::kWrongSize) << size;
    }
    // through the import: the general failure message, the store untouched
    const std::string path = writeTemp("almbad.bin", morvelFile({{1, MorvelSat()}}, 2239));
    platform::MessageRecorder recorder;
    auto store = std::make_unique<AlmanacStore>();
    EXPECT_FALSE(importFile(*store, path, AlmanacFormat::Morvel, true, std::nullopt));
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0], "almbad.bin\n\nEchec de l'importation de fichier.");
    EXPECT_EQ(store->presentCounts().total(), 0);
    EXPECT_TRUE(store->saved);
}

// ---------------------------------------------------------------------------
TEST(KorvexFormat, EveryFieldLittleEndianAndTheWeekCases)
{
    KorvexSat s1; // week field 2100, time of week 10000 - toa 405504 < -302400: one week back
    KorvexSat s2;
    s2.weekField = 0;
    s2.timeOfWeek = s2.toa; // no data: skipped
    KorvexSat s3;
    s3.weekField = 0; // fallback week, integer part
    s3.health = 5;
    KorvexSat s4;
    s4.weekField = 300;
    s4.timeOfWeek = 500000;
    s4.toa = 61440; // 438560 >= 302400: one week on, then the week rule
    KorvexSat s32;
    s32.weekField = 2000;
    s32.timeOfWeek = s32.toa;
    auto buf = newBuffer();
    ASSERT_EQ(readAlmanacBytes(korvexFile({{1, s1}, {2, s2}, {3, s3}, {4, s4}, {32, s32}}), AlmanacFormat::Korvex, *buf),
              readcode::kOk);

    const AlmanacRecord& r = (*buf)[1];
    EXPECT_EQ(r.index, 1);
    EXPECT_EQ(r.used, 1);
    EXPECT_DOUBLE_EQ(r.clockDrift, s1.af1 * 1e9);
    EXPECT_DOUBLE_EQ(r.clockBias, s1.af0 * 1e9);
    EXPECT_DOUBLE_EQ(r.eccentricity, s1.ecc);
    EXPECT_DOUBLE_EQ(r.referenceTime, s1.toa);
    EXPECT_DOUBLE_EQ(r.inclination, s1.inclSc * kPi);
    EXPECT_DOUBLE_EQ(r.rateOfRightAscension, s1.rateSc * kPi);
    EXPECT_DOUBLE_EQ(r.semiMajorAxis, s1.rootA * s1.rootA);
    EXPECT_DOUBLE_EQ(r.rightAscension, s1.omega0Sc * kPi);
    EXPECT_DOUBLE_EQ(r.argumentOfPerigee, s1.omegaSc * kPi);
    EXPECT_DOUBLE_EQ(r.meanAnomaly, s1.m0Sc * kPi);
    EXPECT_EQ(r.week, 2099);

    EXPECT_FALSE(buf->isPresent(2));
    EXPECT_EQ((*buf)[3].week, 1999);
    EXPECT_EQ((*buf)[3].index, -3);
    EXPECT_EQ((*buf)[3].health, 5);
    EXPECT_EQ((*buf)[4].week, 301 + 1024);
    EXPECT_EQ((*buf)[32].week, 2000); // the last record ends inside the block
}

TEST(KorvexFormat, HeaderAndSizeAreChecked)
{
    std::string good = korvexFile({{1, KorvexSat()}});
    std::string wrongFirst = good;
    wrongFirst[0] = 'T';
    std::string wrongFourth = good;
    wrongFourth[3] = 2;
    struct Case {
        const char* name;
        std::string bytes;
        int code;
    } cases[] = {
        {"valid", good, readcode::kOk},
        {"first byte not 't'", wrongFirst, readcode::kBadFormat},
        {"fourth byte not 3", wrongFourth, readcode::kBadFormat},
        {"header only", good.substr(0, 4), readcode::kBadFormat},
        {"block cut short", good.substr(0, good.size() - 1), readcode::kBadFormat},
        {"empty", "", readcode::kBadFormat},
    };
    for (const Case& c : cases) {
        auto buf = newBuffer();
        EXPECT_EQ(readAlmanacBytes(c.bytes, AlmanacFormat::Korvex, *buf), c.code) << c.name;
    }
    KorvexSat nanWeek;
    nanWeek.weekField = std::nan("");
    auto buf = newBuffer();
    EXPECT_EQ(readAlmanacBytes(korvexFile({{5, nanWeek}}), AlmanacFormat::Korvex, *buf), readcode::kBadFormat);
}

// ---------------------------------------------------------------------------
TEST(SsfFormat, AlmanacRecordsOfThreeSystems)
{
    SsfAlmanac gps;
    SsfAlmanac glo;
    glo.number = 5;
    glo.system = 2;
    glo.health = 3; // stored with a positive index and not used
    SsfAlmanac gal;
    gal.number = 12;
    gal.system = 3;
    gal.week = -2; // a signed week, no week rule
    const std::string other = ssfRecord(32770, std::string(10, 'x'), 0);
    const std::string bytes = other + ssfAlmanac(gps, 1) + ssfAlmanac(glo, 0) + ssfRecord(5, "a") + ssfAlmanac(gal);
    auto buf = newBuffer();
    ASSERT_EQ(readAlmanacBytes(bytes, AlmanacFormat::Ssf, *buf), readcode::kOk);

    const AlmanacRecord& r = (*buf)[7];
    EXPECT_EQ(r.index, 7);
    EXPECT_EQ(r.used, 1);
    EXPECT_EQ(r.week, 2101);
    EXPECT_DOUBLE_EQ(r.eccentricity, double(gps.ecc));
    EXPECT_DOUBLE_EQ(r.referenceTime, double(gps.toa));
    EXPECT_DOUBLE_EQ(r.inclination, double(gps.incl));
    EXPECT_DOUBLE_EQ(r.rateOfRightAscension, double(gps.rate));
    EXPECT_DOUBLE_EQ(r.semiMajorAxis, double(gps.rootA) * double(gps.rootA));
    EXPECT_DOUBLE_EQ(r.rightAscension, double(gps.omega0));
    EXPECT_DOUBLE_EQ(r.argumentOfPerigee, double(gps.omega));
    EXPECT_DOUBLE_EQ(r.meanAnomaly, double(gps.m0));

    const AlmanacRecord& g = (*buf)[42];
    EXPECT_EQ(g.index, 42);
    EXPECT_EQ(g.health, 3);
    EXPECT_EQ(g.used, 0);
    EXPECT_TRUE(buf->isHealthy(42));
    EXPECT_FALSE(buf->isUsable(42, SystemSettings()));

    EXPECT_TRUE(buf->isPresent(212));
    EXPECT_EQ((*buf)[212].week, -2);
}

TEST(SsfFormat, ReadingStopsAtTheFirstBadRecordWithCodeZero)
{
    SsfAlmanac first;
    SsfAlmanac second;
    second.number = 9;
    struct Case {
        const char* name;
        std::string bytes;
        bool secondRead;
    } cases[] = {
        {"both valid", ssfAlmanac(first) + ssfAlmanac(second), true},
        {"bad trailer of the second", ssfAlmanac(first) + ssfAlmanac(second, 2), false},
        {"type 513 between", ssfAlmanac(first) + ssfRecord(513, "ab") + ssfAlmanac(second), false},
        {"type 33281 between", ssfAlmanac(first) + ssfRecord(33281, "ab") + ssfAlmanac(second), false},
        {"empty payload between", ssfAlmanac(first) + ssfRecord(5, "") + ssfAlmanac(second), false},
        {"almanac record too short", ssfAlmanac(first) + ssfAlmanac(SsfAlmanac(), 1, 40) + ssfAlmanac(second), false},
        {"second cut short", ssfAlmanac(first) + ssfAlmanac(second).substr(0, 30), false},
    };
    for (const Case& c : cases) {
        auto buf = newBuffer();
        EXPECT_EQ(readAlmanacBytes(c.bytes, AlmanacFormat::Ssf, *buf), readcode::kOk) << c.name;
        EXPECT_TRUE(buf->isPresent(7)) << c.name;
        EXPECT_EQ(buf->isPresent(9), c.secondRead) << c.name;
    }
    auto buf = newBuffer();
    EXPECT_EQ(readAlmanacBytes("not an ssf file at all", AlmanacFormat::Ssf, *buf), readcode::kOk);
    EXPECT_EQ(buf->presentCounts().total(), 0);
}

// ---------------------------------------------------------------------------
TEST(QuintrelFormat, EveryFieldAndItsUnit)
{
    const std::string text =
        "  12      2024-01-15 almanac\n"
        "3f\n"
        "0.0123\n"
        "5153.75\n"
        "45.0\n"
        "-90.0\n"
        "180.0\n"
        "147456\n"
        "55.5\n"
        "-0.00045\n"
        "-12.5\n"
        "0.02\n"
        "450\n"
        "----\n"
        "   3      2024-01-15 almanac\n"
        "0\n0.001\n5153.0\n0\n0\n0\n0\n54\n0\n0\n0\n2100\n";
    auto buf = newBuffer();
    ASSERT_EQ(readAlmanacBytes(text, AlmanacFormat::Quintrel, *buf), readcode::kOk);
    const AlmanacRecord& r = (*buf)[12];
    EXPECT_EQ(r.index, -12);
    EXPECT_EQ(r.health, 0x3f);
    EXPECT_EQ(r.used, 0);
    EXPECT_DOUBLE_EQ(r.eccentricity, 0.0123);
    EXPECT_DOUBLE_EQ(r.semiMajorAxis, 5153.75 * 5153.75);
    EXPECT_NEAR(r.rightAscension, kPi / 4, 1e-15);
    EXPECT_NEAR(r.argumentOfPerigee, -kPi / 2, 1e-15);
    EXPECT_NEAR(r.meanAnomaly, kPi, 1e-15);
    EXPECT_DOUBLE_EQ(r.referenceTime, 147456);
    EXPECT_NEAR(r.inclination, 55.5 * kPi / 180, 1e-15);
    EXPECT_NEAR(r.rateOfRightAscension, -0.00045 * 1.7453292519943296e-5, 1e-22);
    EXPECT_DOUBLE_EQ(r.clockBias, -12.5);
    EXPECT_DOUBLE_EQ(r.clockDrift, 0.02);
    EXPECT_EQ(r.week, 1474);
    EXPECT_EQ((*buf)[3].index, 3);
    EXPECT_EQ((*buf)[3].used, 1);
    EXPECT_EQ((*buf)[3].week, 2100);

    // a block cut short or a value that is not a number: bad format
    EXPECT_EQ(readAlmanacBytes(text.substr(0, text.size() - 10), AlmanacFormat::Quintrel, *buf), readcode::kBadFormat);
    std::string bad = text;
    bad.replace(bad.find("5153.75"), 7, "abc");
    EXPECT_EQ(readAlmanacBytes(bad, AlmanacFormat::Quintrel, *buf), readcode::kBadFormat);
}

// ---------------------------------------------------------------------------
TEST(NovatelFormat, AlmaRecordsOfSeventeenFields)
{
    const std::string text =
        "#SOMEOTHERLOG,COM1,0,1.0*aa\r\n"
        "$ALMA,5,4.5E-03,405504,2101,-7.9E-09,1.25,0.75,-2.5,1.0E-05,3.5E-12,1.45E-04,26560000.5,0.96,0,0,0*4A\r\n"
        "$alma,6,1.0E-03,405504,400,-7.9E-09,1.0,0.5,-2.0,-2.0E-06,0,1.45E-04,26561000.0,0.95,\"a,b\",0,63*11\r\n"
        "$ALMA,7,1.0E-03,405504,2101,-7.9E-09,1.0,0.5,-2.0,0,0,1.45E-04,26561000.0,0.95,0,0\r\n"        // 16 fields
        "$ALMA,8,1.0E-03,405504,2101,-7.9E-09,1.0,0.5,-2.0,0,0,1.45E-04,26561000.0,0.95,0,0,0,0\r\n"    // 18 fields
        "$ALMA,9,1.0E-03,405504,2101,-7.9E-09,1.0,0.5,-2.0,0,0,1.45E-04,26561000.0,0.95,0,0," +
        std::string(100, '7') + "\r\n"; // a field longer than 99 characters: the line is ignored
    auto buf = newBuffer();
    ASSERT_EQ(readAlmanacBytes(text, AlmanacFormat::Novatel, *buf), readcode::kOk);
    const AlmanacRecord& r = (*buf)[5];
    EXPECT_EQ(r.index, 5);
    EXPECT_EQ(r.used, 1);
    EXPECT_DOUBLE_EQ(r.eccentricity, 4.5e-3);
    EXPECT_DOUBLE_EQ(r.referenceTime, 405504);
    EXPECT_EQ(r.week, 2101);
    EXPECT_DOUBLE_EQ(r.rateOfRightAscension, -7.9e-9);
    EXPECT_DOUBLE_EQ(r.rightAscension, 1.25);
    EXPECT_DOUBLE_EQ(r.argumentOfPerigee, 0.75);
    EXPECT_DOUBLE_EQ(r.meanAnomaly, -2.5);
    EXPECT_DOUBLE_EQ(r.clockBias, 1.0e-5 * 1e9);
    EXPECT_DOUBLE_EQ(r.clockDrift, 3.5e-12 * 1e9);
    EXPECT_DOUBLE_EQ(r.semiMajorAxis, 26560000.5); // metres, not squared
    EXPECT_DOUBLE_EQ(r.inclination, 0.96);
    EXPECT_EQ(r.health, 0);

    const AlmanacRecord& u = (*buf)[6];
    EXPECT_EQ(u.index, -6);
    EXPECT_EQ(u.health, 63);
    EXPECT_EQ(u.used, 0);
    EXPECT_EQ(u.week, 1424);

    for (int prn : {7, 8, 9}) EXPECT_FALSE(buf->isPresent(prn)) << prn;

    // no "$ALMA" line at all: success with nothing
    EXPECT_EQ(readAlmanacBytes("nothing here\n", AlmanacFormat::Novatel, *buf), readcode::kOk);
    EXPECT_EQ(buf->presentCounts().total(), 0);
}

TEST(DelimitedFile, QuotesLimitsAndLineEnds)
{
    EXPECT_EQ(CDelimitedFile::split("a,\"b,c\",d"), (std::vector<std::string>{"a", "b,c", "d"}));
    EXPECT_EQ(CDelimitedFile::split("x\"y\"z,"), (std::vector<std::string>{"xyz", ""}));
    EXPECT_EQ(CDelimitedFile::split(std::string(99, 'a')).size(), 1u);
    EXPECT_TRUE(CDelimitedFile::split(std::string(100, 'a')).empty());
    EXPECT_EQ(CDelimitedFile::split(std::string(99, ',')).size(), 100u);
    EXPECT_TRUE(CDelimitedFile::split(std::string(100, ',')).empty());

    CDelimitedFile file("a,b\r\nc\n\n");
    ASSERT_TRUE(file.readLine());
    EXPECT_EQ(file.fields(), (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(file.readLine());
    EXPECT_EQ(file.fields(), (std::vector<std::string>{"c"}));
    ASSERT_TRUE(file.readLine());
    EXPECT_FALSE(file.readLine());
}

// ---------------------------------------------------------------------------
TEST(SbasList, NamesLongitudesAndComments)
{
    const std::string text =
        "; SBAS satellites, test list\r\n"
        "EGNOS-A 120 15.5E\r\n"
        "WAAS-CRW 135 133.0W\r\n"
        "Name-of-more-than-twenty-characters 138 107.3 W\r\n"
        "\r\n"
        "JUST-A-NAME\r\n"
        "NAME 127\r\n";
    auto buf = newBuffer();
    ASSERT_EQ(readAlmanacBytes(text, AlmanacFormat::SbasList, *buf), readcode::kOk);
    EXPECT_EQ(buf->presentCounts().sbas, 3);
    const AlmanacRecord& e = (*buf)[120];
    EXPECT_EQ(e.index, 120);
    EXPECT_EQ(e.used, 1);
    EXPECT_STREQ(e.sbasName, "EGNOS-A");
    EXPECT_DOUBLE_EQ(e.sbasHeight, 36000000.0);
    const Ecef pe = geodeticToEcef(0, 15.5, 36000000.0);
    EXPECT_DOUBLE_EQ(e.sbasX, pe.x);
    EXPECT_DOUBLE_EQ(e.sbasY, pe.y);
    EXPECT_DOUBLE_EQ(e.sbasZ, pe.z);
    EXPECT_NEAR(std::atan2((*buf)[135].sbasY, (*buf)[135].sbasX) * kRadToDeg, -133.0, 1e-9);
    EXPECT_STREQ((*buf)[138].sbasName, "Name-of-more-than-tw");
    EXPECT_NEAR(std::atan2((*buf)[138].sbasY, (*buf)[138].sbasX) * kRadToDeg, -107.3, 1e-9);
    EXPECT_FALSE(buf->isPresent(127)); // fewer than three values: skipped
    EXPECT_EQ(buf->label(135, true), "WAAS-CRW");
}

TEST(SbasList, APrnOutOfRangeFailsAndNothingIsMerged)
{
    for (const char* line : {"BAD 119 10.0E", "BAD 139 10.0E", "BAD -120 10.0E"}) {
        const std::string text = std::string("GOOD 121 10.0E\n") + line + "\nLATER 122 20.0E\n";
        auto buf = newBuffer();
        EXPECT_EQ(readAlmanacBytes(text, AlmanacFormat::SbasList, *buf), readcode::kBadFormat) << line;
        EXPECT_TRUE(buf->isPresent(121)) << line; // what was read before stays in the buffer
        EXPECT_FALSE(buf->isPresent(122)) << line;

        const std::string path = writeTemp("WAAS.sat", text);
        platform::MessageRecorder recorder;
        auto store = std::make_unique<AlmanacStore>();
        EXPECT_FALSE(importFile(*store, path, AlmanacFormat::SbasList, false, std::nullopt));
        EXPECT_EQ(store->presentCounts().total(), 0) << line;
        ASSERT_EQ(recorder.texts().size(), 1u);
        EXPECT_EQ(recorder.texts()[0], "WAAS.sat\n\nMauvais format de fichier. Echec de l'importation de fichier.");
    }
}

// ---------------------------------------------------------------------------
TEST(YumaFormat, GpsAndGlonassBlocks)
{
    FixedWeek week(2100);
    YumaSat gps;
    gps.id = 7;
    gps.week = 52; // 10-bit: 2100 - ((2100 - 52 + 1) % 1024) + 1 = 2100
    YumaSat glo;
    glo.id = 6;
    glo.week = 2099; // a full week passes unchanged
    YumaSat slot;
    slot.id = 105;
    slot.health = 63;
    slot.week = 0; // 2100 - ((2100 - 0 + 1) % 1024) + 1 = 2048
    const std::string text = yumaBlock(gps) + yumaBlock(glo, "******** GLONASS almanac ********") +
                             yumaBlock(slot, "******** GLONASS slot 05 ********");
    auto buf = newBuffer();
    ASSERT_EQ(readAlmanacBytes(text, AlmanacFormat::Yuma, *buf), readcode::kOk);

    const AlmanacRecord& r = (*buf)[7];
    EXPECT_EQ(r.index, 7);
    EXPECT_EQ(r.used, 1);
    EXPECT_EQ(r.week, 2100);
    EXPECT_DOUBLE_EQ(r.eccentricity, gps.ecc);
    EXPECT_DOUBLE_EQ(r.referenceTime, gps.toa);
    EXPECT_DOUBLE_EQ(r.inclination, gps.incl);
    EXPECT_DOUBLE_EQ(r.rateOfRightAscension, gps.rate);
    EXPECT_DOUBLE_EQ(r.semiMajorAxis, gps.rootA * gps.rootA);
    EXPECT_DOUBLE_EQ(r.rightAscension, gps.omega0);
    EXPECT_DOUBLE_EQ(r.argumentOfPerigee, gps.omega);
    EXPECT_DOUBLE_EQ(r.meanAnomaly, gps.m0);
    EXPECT_DOUBLE_EQ(r.clockBias, gps.af0 * 1e9);
    EXPECT_DOUBLE_EQ(r.clockDrift, gps.af1 * 1e9);

    EXPECT_EQ((*buf)[43].index, 43); // "glo": ID + 37
    EXPECT_EQ((*buf)[43].week, 2099);
    EXPECT_EQ((*buf)[42].index, -42); // "slot": ID modulo 100 plus 37
    EXPECT_EQ((*buf)[42].health, 63);
    EXPECT_EQ((*buf)[42].week, 2048);
}

TEST(YumaFormat, TheWeekWindowEndsOneWeekAfterTheCurrentWeek)
{
    struct Case {
        int current, read, expected;
    } cases[] = {
        {2100, 0, 2048}, {2100, 52, 2100}, {2100, 53, 2101}, {2100, 54, 1078},
        {2448, 431, 1455}, {2448, 2039, 2039}, {2448, 3000, 3000},
    };
    for (const Case& c : cases) {
        FixedWeek week(c.current);
        YumaSat s;
        s.week = c.read;
        auto buf = newBuffer();
        ASSERT_EQ(readAlmanacBytes(yumaBlock(s), AlmanacFormat::Yuma, *buf), readcode::kOk);
        EXPECT_EQ((*buf)[1].week, c.expected) << c.current << " " << c.read;
    }
}

TEST(YumaFormat, AMissingOrUnexpectedLineFailsTheImport)
{
    FixedWeek week(2100);
    const std::string good = yumaBlock(YumaSat());
    auto without = [&](const char* label) {
        std::string t = good;
        const std::size_t at = t.find(label);
        t.erase(at, t.find('\n', at) + 1 - at);
        return t;
    };
    auto swapped = [&] {
        std::string t = good;
        const std::size_t a = t.find("Mean Anom");
        const std::size_t b = t.find("Af0");
        const std::string la = t.substr(a, b - a);
        const std::size_t bEnd = t.find('\n', b) + 1;
        const std::string lb = t.substr(b, bEnd - b);
        return t.substr(0, a) + lb + la + t.substr(bEnd);
    };
    std::string shortValue = good;
    shortValue.replace(shortValue.find("week:"), std::string::npos, "week: 2100\n");
    std::string noNumber = good;
    noNumber.replace(noNumber.find("5153.6"), 6, "abcdef");
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"no eccentricity line", without("Eccentricity")},
        {"no week line", without("week:")},
        {"Af0 before the mean anomaly", swapped()},
        {"value before the 28th character", shortValue},
        {"value not a number", noNumber},
        {"cut after the header", good.substr(0, good.find('\n') + 1)},
    };
    for (const Case& c : cases) {
        auto buf = newBuffer();
        EXPECT_EQ(readAlmanacBytes(c.text + good, AlmanacFormat::Yuma, *buf), readcode::kBadFormat) << c.name;
    }
    // labels match in any case
    std::string upper = good;
    upper.replace(upper.find("week:"), 5, "WEEK:");
    upper.replace(upper.find("Eccentricity"), 12, "ECCENTRICITY");
    auto buf = newBuffer();
    EXPECT_EQ(readAlmanacBytes(upper, AlmanacFormat::Yuma, *buf), readcode::kOk);
    EXPECT_TRUE(buf->isPresent(1));
}

// ---------------------------------------------------------------------------
namespace {

std::string yumaOf(const std::vector<YumaSat>& sats)
{
    std::string t;
    for (const YumaSat& s : sats) t += yumaBlock(s);
    return t;
}

} // namespace

TEST(Merge, SameFileTwiceChangesNothingAndCountsAgain)
{
    FixedWeek week(2100);
    std::vector<YumaSat> sats(3);
    for (int i = 0; i < 3; ++i) sats[static_cast<std::size_t>(i)].id = i + 1;
    const std::string path = writeTemp("same.yum", yumaOf(sats));
    auto store = std::make_unique<AlmanacStore>();
    const double t = 2100 * 604800.0 + 3 * 86400.0;
    ImportOutcome first = importAlmanac(*store, path, AlmanacFormat::Yuma, t);
    ASSERT_EQ(first.code, 0);
    EXPECT_EQ(first.imported.gps, 3);
    const AlmanacRecord before = (*store)[2];
    ImportOutcome second = importAlmanac(*store, path, AlmanacFormat::Yuma, t);
    EXPECT_EQ(second.imported.gps, 3);
    EXPECT_EQ(second.total.gps, 3);
    EXPECT_EQ(std::memcmp(&before, &(*store)[2], sizeof before), 0);
}

TEST(Merge, OlderAfterNewerWithTheStationStartBetween)
{
    FixedWeek week(2200);
    std::vector<YumaSat> newer(2), older(3);
    for (int i = 0; i < 2; ++i) {
        newer[static_cast<std::size_t>(i)].id = i + 1;
        newer[static_cast<std::size_t>(i)].week = 2100;
        newer[static_cast<std::size_t>(i)].ecc = 0.001;
    }
    for (int i = 0; i < 3; ++i) {
        older[static_cast<std::size_t>(i)].id = i + 1;
        older[static_cast<std::size_t>(i)].week = 2090;
        older[static_cast<std::size_t>(i)].ecc = 0.009;
    }
    const std::string newerPath = writeTemp("newer.yum", yumaOf(newer));
    const std::string olderPath = writeTemp("older.yum", yumaOf(older));
    const double stationStart = 2098 * 604800.0; // between the two, nearer the newer almanac

    auto store = std::make_unique<AlmanacStore>();
    ASSERT_EQ(importAlmanac(*store, newerPath, AlmanacFormat::Yuma, stationStart).imported.gps, 2);
    ImportOutcome o = importAlmanac(*store, olderPath, AlmanacFormat::Yuma, stationStart);
    EXPECT_EQ(o.imported.gps, 1); // only satellite 3 was missing
    EXPECT_EQ(o.total.gps, 3);
    EXPECT_EQ((*store)[1].week, 2100);
    EXPECT_EQ((*store)[2].week, 2100);
    EXPECT_EQ((*store)[3].week, 2090);

    // without a reference time every imported record replaces the store's
    ImportOutcome noT = importAlmanac(*store, olderPath, AlmanacFormat::Yuma, std::nullopt);
    EXPECT_EQ(noT.imported.gps, 3);
    EXPECT_EQ((*store)[1].week, 2090);

    // a tie goes to the imported record
    const double middle = 2095 * 604800.0 + 405504;
    ImportOutcome tie = importAlmanac(*store, newerPath, AlmanacFormat::Yuma, middle);
    EXPECT_EQ(tie.imported.gps, 2);
    EXPECT_EQ((*store)[1].week, 2100);
}

TEST(Merge, ImportsNeverDeleteAndCountPerSystem)
{
    auto store = std::make_unique<AlmanacStore>();
    fillSatellite(*store, 9);
    auto buffer = newBuffer();
    fillSatellite(*buffer, 1);
    fillSatellite(*buffer, 40);
    fillSatellite(*buffer, 125);
    fillSatellite(*buffer, 205);
    fillSatellite(*buffer, 270);
    fillSatellite(*buffer, 195); // an index of no system: merged, never counted
    mergeImport(*store, *buffer, std::nullopt);
    EXPECT_EQ(store->lastImport, (SystemCounts{1, 1, 1, 1, 1}));
    EXPECT_TRUE(store->isPresent(9));
    EXPECT_TRUE(store->isPresent(195));
    EXPECT_EQ(store->presentCounts(), (SystemCounts{2, 1, 1, 1, 1}));
}

TEST(ImportFile, MessagesSummaryAndTheStoreFlags)
{
    FixedWeek week(2100);
    auto native = std::make_unique<AlmanacStore>();
    fillSatellite(*native, 1);
    fillSatellite(*native, 2);
    const std::string nativePath = tempPath("start.alm");
    ASSERT_TRUE(writeNative(nativePath, *native));
    const std::string sbasPath = writeTemp("WAAS.sat", "EGNOS 120 15.5E\n");

    auto store = std::make_unique<AlmanacStore>();
    platform::MessageRecorder recorder;
    // the SBAS list first: the store still holds no GPS, GLONASS or Galileo satellite
    ASSERT_TRUE(importFile(*store, sbasPath, AlmanacFormat::SbasList, false, std::nullopt));
    EXPECT_TRUE(recorder.texts().empty());
    EXPECT_FALSE(store->saved);
    store->saved = true; // as the start-up puts it back
    ASSERT_TRUE(importFile(*store, nativePath, AlmanacFormat::Native, true, std::nullopt));
    EXPECT_EQ(store->currentFile, nativePath);
    EXPECT_TRUE(store->saved);
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0],
              "start.alm Importé !\n\nSatellites importés :\t2  GPS,  0 Glonass,  0 Galileo, 0 Compass, 0 WAAS."
              "\n\nNombre total de satellites :\t2  GPS,  0 Glonass,  0 Galileo, 0 Compass, 1 WAAS.");
    EXPECT_EQ(recorder.entries()[0].caption, "Sitavo");

    // a second native file: merged, the almanac is no longer saved, the file name stays
    const std::string other = tempPath("other.alm");
    ASSERT_TRUE(writeNative(other, *native));
    ASSERT_TRUE(importFile(*store, other, AlmanacFormat::Native, false, std::nullopt));
    EXPECT_EQ(store->currentFile, nativePath);
    EXPECT_FALSE(store->saved);

    recorder.clear();
    EXPECT_FALSE(importFile(*store, tempPath("missing.yum"), AlmanacFormat::Yuma, true, std::nullopt));
    // the failure says why, naming the whole path
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"missing.yum\n\nEchec de l'importation de fichier.\n\n" +
                                                         tempPath("missing.yum") + ": No such file or directory"});
}

TEST(ImportFile, TheImportCommandRemembersTheFirstNativeFile)
{
    auto native = std::make_unique<AlmanacStore>();
    fillSatellite(*native, 1);
    const std::string first = tempPath("first.alm");
    ASSERT_TRUE(writeNative(first, *native));
    auto store = std::make_unique<AlmanacStore>();
    platform::MessageRecorder recorder;
    EXPECT_TRUE(importSelectedFiles(*store, {tempPath("missing.alm"), first}, AlmanacFormat::Native, std::nullopt));
    EXPECT_EQ(recorder.texts().size(), 2u); // the failure, then the summary
    EXPECT_EQ(store->currentFile, first);
    EXPECT_EQ(platform::registryRead(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue), first);
    EXPECT_FALSE(importSelectedFiles(*store, {tempPath("missing.alm")}, AlmanacFormat::Native, std::nullopt));
    platform::registryDelete(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue);
}

TEST(HealthTexts, EveryValue)
{
    const char* expected[] = {"tout OK",
                              "Parity failure. Some or all parity bad",
                              "TLM/How Format problem",
                              "Z-Count in how bad",
                              "Subframes 1,2,3 -  one or more subframes are bad",
                              "Subframes 4,5 - one or more subframes are bad",
                              "toutes les données chargées sont mauvaises",
                              "toutes les données sont mauvaises"};
    for (int h = 0; h < 8; ++h) EXPECT_STREQ(healthText(h), expected[h]);
    for (int h : {-1, 8, 63}) EXPECT_STREQ(healthText(h), "inconnu");
}

// ---------------------------------------------------------------------------
TEST(FormatRecognition, EachLayoutIsRecognisedFromItsContent)
{
    FixedWeek week(2100);
    auto native = std::make_unique<AlmanacStore>();
    for (int i = 1; i <= 8; ++i) fillSatellite(*native, i);
    std::string nativeText;
    ASSERT_TRUE(formatNative(*native, nativeText));
    const std::string quintrel =
        "   3      2024-01-15 almanac\n0\n0.001\n5153.0\n0\n0\n0\n0\n54\n0\n0\n0\n2100\n\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<AlmanacFormat> format;
    } cases[] = {
        {"native", nativeText, AlmanacFormat::Native},
        {"SBAS list", "; list\nEGNOS 120 15.5E\n", AlmanacFormat::SbasList},
        {"Morvel", morvelFile({{1, MorvelSat()}}), AlmanacFormat::Morvel},
        {"Quintrel", quintrel, AlmanacFormat::Quintrel},
        {"NovAtel", "$ALMA,5,4.5E-03,405504,2101,0,0,0,0,0,0,0,26560000,0.96,0,0,0*4A\n", AlmanacFormat::Novatel},
        {"Korvex", korvexFile({{1, KorvexSat()}}), AlmanacFormat::Korvex},
        {"YUMA", yumaBlock(YumaSat()), AlmanacFormat::Yuma},
        {"SSF", ssfAlmanac(SsfAlmanac()) + ssfRecord(5, "abc"), AlmanacFormat::Ssf},
        {"plain text", "hello\nworld\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"2241 zero bytes", std::string(2241, '\0'), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recogniseFormatBytes(c.bytes), c.format) << c.name;
        // and each recognised file reads with its own reader
        if (c.format) {
            auto buf = newBuffer();
            EXPECT_EQ(readAlmanacBytes(c.bytes, *c.format, *buf), readcode::kOk) << c.name;
        }
    }
    EXPECT_EQ(recogniseFormat(tempPath("nothing-here")), std::nullopt);
}

TEST(FormatNames, CommandLineNamesRoundTrip)
{
    for (int f = 1; f <= 10; ++f) {
        const AlmanacFormat format = static_cast<AlmanacFormat>(f);
        EXPECT_EQ(formatFromName(formatName(format)), format);
    }
    EXPECT_EQ(formatFromName("YUMA"), AlmanacFormat::Yuma);
    EXPECT_EQ(formatFromName("rinex2"), std::nullopt);
    EXPECT_STREQ(formatFilter(AlmanacFormat::Korvex).pattern, "*.eph");
    EXPECT_STREQ(formatFilter(AlmanacFormat::Novatel).label, "Fichiers Novatel");
}
