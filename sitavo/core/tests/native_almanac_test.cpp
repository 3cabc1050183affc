// The native almanac file: layout, round trips, the reader's limits and the
// per-user copies of data files.
#include "almanac_test_util.h"

#include "sitavo/almanac_file.h"
#include "sitavo/sat_label.h"

#include "platform/message_box.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

using namespace sitavo;
using namespace sitavo::testing;

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type pos = 0;
    while (pos < text.size()) {
        std::string::size_type end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

/// A native file written by hand: one block per entry of `blocks`, each a list of
/// satellite numbers; every field holds a value derived from the number.
std::string handWritten(const std::vector<std::vector<int>>& blocks, const char* eol = "\n")
{
    std::string text;
    char f[32];
    for (const std::vector<int>& block : blocks) {
        for (int line = 0; line < 13; ++line) {
            for (int n : block) {
                switch (line) {
                case 0: std::snprintf(f, sizeof f, "%10i", n); break;
                case 1: std::snprintf(f, sizeof f, "        %02x", 0); break;
                case 2: std::snprintf(f, sizeof f, "%10.6f", 0.001 * n); break;
                case 3: std::snprintf(f, sizeof f, "%10.1f", 5150.0 + n); break;
                case 12: std::snprintf(f, sizeof f, "%10d", 2000 + n); break;
                default: std::snprintf(f, sizeof f, "%10.3f", 1.0 * n); break;
                }
                text += f;
            }
            text += eol;
        }
        text += eol;
    }
    return text;
}

void expectSameToPrintedPrecision(const AlmanacStore& a, const AlmanacStore& b, int i)
{
    SCOPED_TRACE("satellite " + std::to_string(i));
    const AlmanacRecord& x = a[i];
    const AlmanacRecord& y = b[i];
    EXPECT_EQ(x.index, y.index);
    EXPECT_EQ(x.health, y.health);
    EXPECT_EQ(x.used, y.used);
    EXPECT_EQ(x.week, y.week);
    EXPECT_NEAR(x.eccentricity, y.eccentricity, 0.5e-6);
    EXPECT_NEAR(std::sqrt(x.semiMajorAxis), std::sqrt(y.semiMajorAxis), 0.05 + 1e-9);
    EXPECT_NEAR(x.rightAscension * kRadToDeg, y.rightAscension * kRadToDeg, 0.0005 + 1e-9);
    EXPECT_NEAR(x.argumentOfPerigee * kRadToDeg, y.argumentOfPerigee * kRadToDeg, 0.0005 + 1e-9);
    EXPECT_NEAR(x.meanAnomaly * kRadToDeg, y.meanAnomaly * kRadToDeg, 0.0005 + 1e-9);
    EXPECT_NEAR(x.referenceTime, y.referenceTime, 0.5);
    EXPECT_NEAR(x.inclination * kRadToDeg, y.inclination * kRadToDeg, 0.00005 + 1e-9);
    EXPECT_NEAR(x.rateOfRightAscension * kRadToDeg * 1000, y.rateOfRightAscension * kRadToDeg * 1000, 0.5e-7 + 1e-12);
    EXPECT_NEAR(x.clockBias, y.clockBias, 0.05 + 1e-9);
    EXPECT_NEAR(x.clockDrift, y.clockDrift, 0.005 + 1e-9);
}

} // namespace

TEST(NativeAlmanac, RoundTripReproducesTheStoreToThePrintedPrecision)
{
    for (int n : {1, 6, 7, 166}) {
        SCOPED_TRACE(std::to_string(n) + " satellites");
        auto store = std::make_unique<AlmanacStore>();
        for (int i : nativeIndexes(n)) fillSatellite(*store, i, i % 11 == 0 ? 0x3f : 0);
        const std::string path = tempPath("roundtrip.alm");
        std::string error;
        ASSERT_TRUE(writeNative(path, *store, &error)) << error;

        auto back = std::make_unique<AlmanacStore>();
        ASSERT_EQ(readNative(path, *back), readcode::kOk);
        int present = 0;
        for (int i = 1; i < kSatTableSize; ++i) {
            if (!back->isPresent(i)) continue;
            ++present;
            expectSameToPrintedPrecision(*store, *back, i);
        }
        EXPECT_EQ(present, n);

        // blocks of six, 13 lines each plus the empty separator, CR LF line ends
        const std::string text = readAll(path);
        const std::vector<std::string> lines = linesOf(text);
        const int blocks = (n - 1) / 6 + 1;
        ASSERT_EQ(static_cast<int>(lines.size()), blocks * 14);
        EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
        for (int b = 0; b < blocks; ++b) {
            const std::size_t columns = b + 1 < blocks ? 6 : static_cast<std::size_t>(n - 6 * (blocks - 1));
            for (int l = 0; l < 13; ++l) EXPECT_EQ(lines[static_cast<std::size_t>(b * 14 + l)].size(), columns * 10);
            EXPECT_EQ(lines[static_cast<std::size_t>(b * 14 + 13)], "");
        }
    }
}

TEST(NativeAlmanac, TheUsersSelectionSurvivesSavingAndLoading)
{
    // Fourteen healthy satellites switched off (more than one trailer line),
    // an unhealthy one switched on, an unhealthy one left off; on a nominal
    // table and on a real one.
    for (bool nominal : {false, true}) {
        SCOPED_TRACE(nominal ? "nominal" : "real");
        auto store = std::make_unique<AlmanacStore>();
        for (int i : nativeIndexes(60)) fillSatellite(*store, i, i == 31 || i == 40 ? 1 : 0);
        store->nominal = nominal;
        std::vector<int> off = {5, 38, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212};
        for (int i : off) (*store)[i].used = 0;
        (*store)[31].used = 1;

        std::string text;
        ASSERT_TRUE(formatNative(*store, text));
        auto back = std::make_unique<AlmanacStore>();
        ASSERT_EQ(readNativeText(text, *back), readcode::kOk);
        EXPECT_EQ(back->nominal, nominal);
        for (int i : nativeIndexes(60)) EXPECT_EQ((*back)[i].used, (*store)[i].used) << i;
        EXPECT_EQ((*back)[31].index, -31); // switched on, still unhealthy
        EXPECT_EQ((*back)[40].used, 0);

        // A reader that knows only the blocks stops at the empty line after
        // them: the trailer starts with it, and no line outgrows the reader's limit.
        const std::vector<std::string> lines = linesOf(text);
        const std::size_t blockLines = (60 + 5) / 6 * 14;
        ASSERT_GT(lines.size(), blockLines);
        EXPECT_EQ(lines[blockLines], "");
        for (const std::string& line : lines) {
            if (line.rfind("Switched", 0) != 0) continue;
            EXPECT_LE(line.size() + 2, 79u) << line;
        }
    }

    // Without a switched satellite the file is the plain layout.
    auto plain = std::make_unique<AlmanacStore>();
    for (int i : nativeIndexes(7)) fillSatellite(*plain, i, i == 3 ? 1 : 0);
    std::string text;
    ASSERT_TRUE(formatNative(*plain, text));
    EXPECT_EQ(linesOf(text).size(), 2u * 14);
}

TEST(NativeAlmanac, LayoutOfOneSatellite)
{
    auto store = std::make_unique<AlmanacStore>();
    AlmanacRecord& r = (*store)[5];
    r.index = 5;
    r.health = 0x3f;
    r.eccentricity = 0.0071;
    r.semiMajorAxis = 5153.55 * 5153.55;
    r.rightAscension = -1.0414475;
    r.argumentOfPerigee = 2.4228755;
    r.meanAnomaly = 0.5;
    r.referenceTime = 589824;
    r.inclination = 0.9908943;
    r.rateOfRightAscension = -7.632479537e-9;
    r.clockBias = 169754.0;
    r.clockDrift = 0.0036;
    r.week = 1455;
    std::string text;
    ASSERT_TRUE(formatNative(*store, text));
    EXPECT_EQ(text,
              "         5\r\n"
              "        3f\r\n"
              "  0.007100\r\n"
              "    5153.6\r\n"
              "   -59.671\r\n"
              "   138.821\r\n"
              "    28.648\r\n"
              "    589824\r\n"
              "    2.7741\r\n"
              "-0.0004373\r\n"
              "  169754.0\r\n"
              "      0.00\r\n"
              "      1455\r\n"
              "\r\n");
}

TEST(NativeAlmanac, ThirteenSatellitesMakeBlocksOfSixSixAndOne)
{
    auto store = std::make_unique<AlmanacStore>();
    for (int i : nativeIndexes(13)) fillSatellite(*store, i);
    std::string text;
    ASSERT_TRUE(formatNative(*store, text));
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(lines[0], "         1         2         3         4         5         6");
    EXPECT_EQ(lines[14], "         7         8         9        10        11        12");
    EXPECT_EQ(lines[28], "        13");
}

TEST(NativeAlmanac, SbasRecordsNeverReachTheFile)
{
    auto store = std::make_unique<AlmanacStore>();
    for (int prn = 120; prn <= 138; ++prn) fillSatellite(*store, prn);
    std::string text;
    ASSERT_TRUE(formatNative(*store, text));
    EXPECT_EQ(text, ""); // only SBAS: nothing to write
    fillSatellite(*store, 3);
    fillSatellite(*store, 201);
    ASSERT_TRUE(formatNative(*store, text));
    EXPECT_EQ(linesOf(text)[0], "         3       201");
}

TEST(NativeAlmanac, EmptyStoreWritesAFileThatDoesNotRead)
{
    auto store = std::make_unique<AlmanacStore>();
    const std::string path = tempPath("empty.alm");
    ASSERT_TRUE(writeNative(path, *store));
    EXPECT_EQ(readAll(path), "");
    EXPECT_EQ(readNative(path, *store), readcode::kBadFormat);
}

TEST(NativeAlmanac, AtMostEverySatelliteOfTheTable)
{
    // one column more than the table has satellites, written by hand (six-column
    // blocks; the numbers repeat after the last one): the reader stops with code 3
    std::vector<std::vector<int>> blocks;
    const std::vector<int> once = nativeIndexes(kNativeMaxSatellites);
    std::vector<int> all;
    for (int k = 0; k <= kNativeMaxSatellites; ++k) all.push_back(once[static_cast<std::size_t>(k) % once.size()]);
    for (std::size_t i = 0; i < all.size(); i += 6)
        blocks.emplace_back(all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(std::min(all.size(), i + 6)));
    auto store = std::make_unique<AlmanacStore>();
    EXPECT_EQ(readNativeText(handWritten(blocks), *store), readcode::kBadFormat);
    blocks.back().pop_back();
    EXPECT_EQ(readNativeText(handWritten(blocks), *store), readcode::kOk);
    int present = 0;
    for (int i = 1; i < kSatTableSize; ++i) present += store->isPresent(i) ? 1 : 0;
    EXPECT_EQ(present, static_cast<int>(once.size()));

    // every satellite of the table is written and reads back
    auto big = std::make_unique<AlmanacStore>();
    for (int i = 1; i <= kLastSatIndex; ++i)
        if (systemOf(i) != SatSystem::Sbas) fillSatellite(*big, i);
    std::string text, error;
    ASSERT_TRUE(formatNative(*big, text, &error)) << error;
    EXPECT_EQ(readNativeText(text, *store), readcode::kOk);
    EXPECT_EQ(store->presentCounts(), big->presentCounts());
}

TEST(NativeAlmanac, TheColumnFollowsTheRunningSatelliteCount)
{
    auto store = std::make_unique<AlmanacStore>();
    // a block of 4 then a block of 6: the second block is read from column 4 on,
    // wrapping round, and every satellite still arrives
    ASSERT_EQ(readNativeText(handWritten({{1, 2, 3, 4}, {5, 6, 7, 8, 9, 10}}), *store), readcode::kOk);
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(store->isPresent(i)) << i;
    EXPECT_NEAR((*store)[7].eccentricity, 0.007, 1e-9);
    EXPECT_EQ((*store)[7].week, 2007);

    // a block of 4 then a block of 4: column 4 of the second block does not exist
    EXPECT_EQ(readNativeText(handWritten({{1, 2, 3, 4}, {5, 6, 7, 8}}), *store), readcode::kBadFormat);
}

TEST(NativeAlmanac, ReadsLfAndCrLfAlike)
{
    auto a = std::make_unique<AlmanacStore>();
    auto b = std::make_unique<AlmanacStore>();
    ASSERT_EQ(readNativeText(handWritten({{1, 2, 3}}, "\n"), *a), readcode::kOk);
    ASSERT_EQ(readNativeText(handWritten({{1, 2, 3}}, "\r\n"), *b), readcode::kOk);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ((*a)[i].semiMajorAxis, (*b)[i].semiMajorAxis);
        EXPECT_EQ((*a)[i].week, (*b)[i].week);
    }
}

TEST(NativeAlmanac, ReaderUnitsWeekRuleAndHealth)
{
    // columns: satellite 1 healthy week 499, satellite 2 health 1 week 500
    const std::string text =
        "         1         2\n"
        "        00        01\n"
        "  0.010000  0.020000\n"
        "    5153.0    5000.0\n"
        "    90.000   -45.000\n"
        "   180.000    10.000\n"
        "   -30.000     0.000\n"
        "    589824     61440\n"
        "    1.0000   -1.0000\n"
        "-0.0004500 0.0000000\n"
        "     123.4      -5.0\n"
        "      0.25      0.00\n"
        "       499       500\n"
        "\n";
    auto store = std::make_unique<AlmanacStore>();
    ASSERT_EQ(readNativeText(text, *store), readcode::kOk);
    const AlmanacRecord& s1 = (*store)[1];
    EXPECT_EQ(s1.index, 1);
    EXPECT_EQ(s1.used, 1);
    EXPECT_EQ(s1.week, 1523);
    EXPECT_DOUBLE_EQ(s1.semiMajorAxis, 5153.0 * 5153.0);
    EXPECT_NEAR(s1.rightAscension, M_PI / 2, 1e-12);
    EXPECT_NEAR(s1.argumentOfPerigee, M_PI, 1e-12);
    EXPECT_NEAR(s1.meanAnomaly, -M_PI / 6, 1e-12);
    EXPECT_NEAR(s1.inclination, 55.0 * kDegToRad, 1e-12);
    EXPECT_NEAR(s1.rateOfRightAscension, -0.00045e-3 * kDegToRad, 1e-18);
    EXPECT_DOUBLE_EQ(s1.referenceTime, 589824);
    EXPECT_DOUBLE_EQ(s1.clockBias, 123.4);
    EXPECT_DOUBLE_EQ(s1.clockDrift, 0.25);

    const AlmanacRecord& s2 = (*store)[2];
    EXPECT_EQ(s2.index, -2);
    EXPECT_EQ(s2.used, 0);
    EXPECT_EQ(s2.health, 1);
    EXPECT_EQ(s2.week, 500);
    EXPECT_TRUE(store->isPresent(2));
    EXPECT_FALSE(store->isHealthy(2));
    EXPECT_FALSE(store->isUsable(2, SystemSettings()));
}

TEST(NativeAlmanac, DamagedFilesFailWithBadFormat)
{
    const std::string good = handWritten({{1, 2, 3, 4, 5, 6}, {7}});
    struct Case {
        const char* name;
        std::string text;
        int code;
    } cases[] = {
        {"whole file", good, readcode::kOk},
        {"cut inside the second block", good.substr(0, good.size() - 40), readcode::kBadFormat},
        {"no satellite", "\n\n\n", readcode::kBadFormat},
        {"satellite number out of the table", handWritten({{kSatTableSize, 999}}), readcode::kBadFormat},
        {"negative satellite number", handWritten({{-5}}), readcode::kBadFormat},
        {"binary noise", std::string(200, '\x01'), readcode::kBadFormat},
    };
    for (const Case& c : cases) {
        auto store = std::make_unique<AlmanacStore>();
        EXPECT_EQ(readNativeText(c.text, *store), c.code) << c.name;
    }
    auto store = std::make_unique<AlmanacStore>();
    EXPECT_EQ(readNative(tempPath("no-such-file.alm"), *store), readcode::kCannotOpen);
}

TEST(NativeAlmanac, HealthAboveOneByteKeepsTheColumns)
{
    auto store = std::make_unique<AlmanacStore>();
    fillSatellite(*store, 1, 0x1ff);
    fillSatellite(*store, 2, -63); // a signed 16-bit health word of a binary format
    fillSatellite(*store, 3);
    const std::string path = tempPath("health.alm");
    ASSERT_TRUE(writeNative(path, *store));
    auto back = std::make_unique<AlmanacStore>();
    ASSERT_EQ(readNative(path, *back), readcode::kOk);
    EXPECT_EQ((*back)[1].health, 0x1ff);
    EXPECT_EQ((*back)[2].health, -63);
    EXPECT_EQ((*back)[3].health, 0);
    expectSameToPrintedPrecision(*store, *back, 3);
}

TEST(NativeAlmanac, AFailedWriteLeavesThePreviousFile)
{
    const std::string path = tempPath("keep.alm");
    auto store = std::make_unique<AlmanacStore>();
    fillSatellite(*store, 1);
    ASSERT_TRUE(writeNative(path, *store));
    const std::string before = readAll(path);

    (*store)[1].week = 2000000000; // does not fit the week column... 
    (*store)[2] = (*store)[1];
    (*store)[2].index = 2;
    (*store)[2].week = 1;
    (*store)[2].clockBias = 1e12; // ...and neither does this af0
    std::string error;
    EXPECT_FALSE(writeNative(path, *store, &error));
    EXPECT_NE(error.find("keep.alm"), std::string::npos) << error;
    EXPECT_EQ(readAll(path), before);

    EXPECT_FALSE(writeNative(tempPath("no-such-folder/x.alm"), *store, &error));
}

// --- per-user copies of shipped files and the start-up almanac ---------------

namespace {

class UserDataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        programFolder_ = platform::tempFolder() + "program/";
        std::filesystem::create_directories(programFolder_);
        platform::setProgramFolder(programFolder_);
    }
    void TearDown() override { platform::setProgramFolder(""); }

    static void setTime(const std::string& path, int secondsAgo)
    {
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::seconds(secondsAgo));
    }

    std::string programFolder_;
};

} // namespace

TEST_F(UserDataFileTest, CopiesRefreshesAndKeeps)
{
    const std::string shipped = programFolder_ + "WAAS.sat";
    platform::writeFileAtomically(shipped, "shipped 1\n");
    setTime(shipped, 100);

    ResolvedFile r = userDataFile("WAAS.sat");
    EXPECT_EQ(r.path, platform::userDataFolder() + "WAAS.sat");
    EXPECT_TRUE(r.exists);
    EXPECT_EQ(readAll(r.path), "shipped 1\n");

    // the user's copy is newer: it stays
    platform::writeFileAtomically(r.path, "user edit\n");
    setTime(r.path, 10);
    EXPECT_EQ(readAll(userDataFile("WAAS.sat").path), "user edit\n");

    // a newer shipped file replaces the older per-user copy
    platform::writeFileAtomically(shipped, "shipped 2\n");
    setTime(shipped, 1);
    EXPECT_EQ(readAll(userDataFile("WAAS.sat").path), "shipped 2\n");

    // nothing shipped, nothing there
    ResolvedFile none = userDataFile("Sitavo.ini");
    EXPECT_FALSE(none.exists);
    EXPECT_EQ(none.path, platform::userDataFolder() + "Sitavo.ini");
}

TEST_F(UserDataFileTest, StartupAlmanacOrder)
{
    platform::writeFileAtomically(programFolder_ + "Almanac.alm", "shipped");
    const std::string given = writeTemp("given.alm", "given");
    const std::string remembered = writeTemp("remembered.alm", "remembered");

    EXPECT_EQ(resolveStartupAlmanac(given).path, given);
    // no candidate, no registry value: the per-user copy of the shipped almanac
    ResolvedFile fallback = resolveStartupAlmanac("");
    EXPECT_EQ(fallback.path, platform::userDataFolder() + "Almanac.alm");
    EXPECT_TRUE(fallback.exists);

    ASSERT_TRUE(platform::registryWrite(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue, remembered));
    EXPECT_EQ(resolveStartupAlmanac("").path, remembered);
    EXPECT_EQ(resolveStartupAlmanac(tempPath("missing.alm")).path, remembered);
    // a remembered file that is gone falls through to the per-user copy
    std::filesystem::remove(remembered);
    EXPECT_EQ(resolveStartupAlmanac("").path, platform::userDataFolder() + "Almanac.alm");
    // a folder is not an almanac file
    EXPECT_EQ(resolveStartupAlmanac(platform::tempFolder()).path, platform::userDataFolder() + "Almanac.alm");
    platform::registryDelete(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue);
}

TEST(SaveCommand, RemembersTheFileOrReportsTheFailure)
{
    auto store = std::make_unique<AlmanacStore>();
    fillSatellite(*store, 4);
    store->saved = false;
    platform::MessageRecorder recorder;
    const std::string path = tempPath("saved-by-user.alm");
    ASSERT_TRUE(saveAlmanac(*store, path));
    EXPECT_EQ(store->currentFile, path);
    EXPECT_TRUE(store->saved);
    EXPECT_EQ(platform::registryRead(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue), path);
    EXPECT_TRUE(recorder.texts().empty());

    store->saved = false;
    const std::string bad = tempPath("no-such-folder/x.alm");
    EXPECT_FALSE(saveAlmanac(*store, bad));
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0].rfind("Erreur durant le stockage de l'almanach " + bad + "!", 0), 0u);
    EXPECT_EQ(store->currentFile, path);
    EXPECT_FALSE(store->saved);
    EXPECT_EQ(platform::registryRead(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue), path);
    platform::registryDelete(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue);
}

TEST(SatelliteNumbering, LabelsTypedByTheUser)
{
    auto store = std::make_unique<AlmanacStore>();
    std::snprintf((*store)[123].sbasName, sizeof (*store)[123].sbasName, "EGNOS-ASTRA5B");
    const struct {
        const char* label;
        int index;
    } cases[] = {
        {"G05", 5},   {"g5", 5},     {"G37", 37},  {"G38", 0},   {"R01", 38},  {"R27", 64},  {"R28", 0},
        {"E24", 224}, {"C45", 308},  {"J03", 329}, {"I07", 343}, {"S123", 123}, {"S23", 123}, {"S139", 0},
        {"egnos-astra5b", 123}, {"X05", 0}, {"G", 0}, {"G0", 0}, {"G5a", 0}, {"", 0}, {"G0005", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(satelliteOfLabel(*store, c.label), c.index) << c.label;

    const LabelList list = satellitesOfLabels(*store, "G05, R12 E24,,G05,Q1");
    EXPECT_EQ(list.satellites, (std::vector<int>{5, 49, 224}));
    EXPECT_EQ(list.unknown, (std::vector<std::string>{"Q1"}));
}

TEST(SatelliteNumbering, EverySystemWithItsRinexLabels)
{
    struct Case {
        SatSystem system;
        int number;
        int index;
        const char* label;
    } cases[] = {
        {SatSystem::Gps, 1, 1, "G01"},          {SatSystem::Gps, 37, 37, "G37"},
        {SatSystem::Glonass, 1, 38, "R01"},     {SatSystem::Glonass, 27, 64, "R27"},
        {SatSystem::Galileo, 63, 263, "E63"},   {SatSystem::Compass, 1, 264, "C01"},
        {SatSystem::Compass, 20, 283, "C20"},   {SatSystem::Compass, 21, 284, "C21"},
        {SatSystem::Compass, 63, 326, "C63"},   {SatSystem::Qzss, 1, 327, "J01"},
        {SatSystem::Qzss, 10, 336, "J10"},      {SatSystem::Navic, 1, 337, "I01"},
        {SatSystem::Navic, 14, 350, "I14"},
    };
    auto store = std::make_unique<AlmanacStore>();
    for (const Case& c : cases) {
        EXPECT_EQ(indexOf(c.system, c.number), c.index) << c.label;
        EXPECT_EQ(systemOf(c.index), c.system) << c.label;
        EXPECT_EQ(store->label(c.index, true), c.label);
        EXPECT_EQ(store->label(c.index, false), std::to_string(c.number));
    }
    for (auto [system, beyond] : {std::pair{SatSystem::Compass, 64}, {SatSystem::Qzss, 11}, {SatSystem::Navic, 15}})
        EXPECT_EQ(indexOf(system, beyond), 0);
    // a cleared record is absent at every index, the last ones included
    for (int i = 0; i < kSatTableSize; ++i) EXPECT_FALSE(store->isPresent(i)) << i;
}
