// sitavo-cli scanobs run as a program on the scanner's fixtures and a real
// receiver file.
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using clitest::runCli;

// Folder of the scanner's test files, with a trailing slash so file names append directly; the
// bare folder is also passed on its own as a path that is not a regular file.
const std::string kFixtures = std::string(SITAVO_SOURCE_DIR) + "/sondrel/tests/data/";

// Splits on '\n' without keeping the newlines. A final newline adds no empty entry, but an empty
// line in the middle does: "a\n\nb\n" gives {"a", "", "b"}.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Both runs happen under a decimal-comma locale. LC_ALL is cleared before any ASSERT can return
// early, so later tests never inherit it.
TEST(ScanObsCli, PerSatelliteAndPerSystem)
{
    const std::string file = kFixtures + "rinex3_mixed.rnx";
    // The output never follows the locale.
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    clitest::CliRun run = runCli({"scanobs", file});
    clitest::CliRun summary = runCli({"scanobs", file, "--summary"});
    ::unsetenv("LC_ALL");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The file header and its row come first, then a blank line, then one row per satellite. A
    // tracking cell lists first/last spans, with a space between spans where tracking broke (G05's
    // l2 has two one-epoch spans). A signal that was never seen leaves its cell empty (R10 l5; C20
    // l2 and l5).
    const std::vector<std::string> expected = {
        "file,format,version,marker,receiver,time_system,first_epoch,last_epoch,epochs,interval,x,y,z,latitude,"
        "longitude,height,events,cycle_slip_records,new_headers,skipped_lines",
        file + ",RINEX,3.04,MIX3,,GPS,2021-01-01T00:00:00,2021-01-01T00:01:00,3,30,4027894.0000,307045.0000,"
               "4919475.0000,50.79781603,4.35920725,149.704,1,1,0,0",
        "",
        "sat,tracked_epochs,tracking,l1,l2,l5,loss_of_lock",
        "G05,3,2021-01-01T00:00:00/2021-01-01T00:01:00,2021-01-01T00:00:00/2021-01-01T00:01:00,"
        "2021-01-01T00:00:00/2021-01-01T00:00:00 2021-01-01T00:01:00/2021-01-01T00:01:00,"
        "2021-01-01T00:00:00/2021-01-01T00:01:00,0",
        "R10,3,2021-01-01T00:00:00/2021-01-01T00:01:00,2021-01-01T00:00:00/2021-01-01T00:01:00,"
        "2021-01-01T00:00:00/2021-01-01T00:00:00 2021-01-01T00:01:00/2021-01-01T00:01:00,,0",
        "E11,3,2021-01-01T00:00:00/2021-01-01T00:01:00,2021-01-01T00:00:00/2021-01-01T00:01:00,,"
        "2021-01-01T00:00:00/2021-01-01T00:01:00,0",
        "C20,3,2021-01-01T00:00:00/2021-01-01T00:01:00,2021-01-01T00:00:00/2021-01-01T00:01:00,,,0",
    };
    EXPECT_EQ(lines(run.out), expected);

    ASSERT_EQ(summary.status, 0) << summary.err;
    const std::vector<std::string> all = lines(summary.out);
    ASSERT_GT(all.size(), 3u);
    // The summary repeats the file header, its row and the blank line. The per-system table
    // therefore starts at index 3, and the ASSERT_GT above keeps that offset inside the vector.
    const std::vector<std::string> perSystem(all.begin() + 3, all.end());
    // The "all" row is the sum of the system rows: 4 satellites, 12 = 4×3 tracked epochs, 4 = 2+2
    // l2 epochs and 6 = 3+3 l5 epochs.
    EXPECT_EQ(perSystem, (std::vector<std::string>{
                             "system,satellites,tracked_epochs,l1_epochs,l2_epochs,l5_epochs,loss_of_lock",
                             "gps,1,3,3,2,3,0",
                             "glo,1,3,3,2,0,0",
                             "gal,1,3,3,0,3,0",
                             "com,1,3,3,0,0,0",
                             "all,4,12,12,4,6,0",
                         }));
}

TEST(ScanObsCli, ProblemsOfTheFileOnStandardError)
{
    // A second header inside the data: reported, the file still scanned.
    clitest::CliRun run = runCli({"scanobs", kFixtures + "rinex2_events.obs"});
    EXPECT_EQ(run.status, 0);
    // The decoder's message for a second header goes to standard error with status 0. The R27 row,
    // anchored by "\n" at the start of a line, shows the scan went on past it.
    EXPECT_NE(run.err.find("8374 Kestrava RinexDecoder:: New header found in RINEX file"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\nR27,4,"), std::string::npos) << run.out;

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
    };
    // Status 2 is for a wrong number of files. Status 1 is for a file that is missing, is a
    // folder, or is not RINEX (a Python script has no valid header). Every case must leave
    // standard output empty.
    const Case cases[] = {
        {{"scanobs"}, 2, "give one observation file"},
        {{"scanobs", "a.obs", "b.obs"}, 2, "give one observation file"},
        {{"scanobs", "/no/such/file.obs"}, 1, "No such file"},
        {{"scanobs", kFixtures}, 1, "not a regular file"},
        {{"scanobs", kFixtures + "make_fixtures.py"}, 1, "bad header"},
    };
    for (const Case& c : cases) {
        clitest::CliRun r = runCli(c.args);
        // The last argument labels the failure message; for the bare command it is "scanobs"
        // itself.
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args.back() << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args.back();
    }
}

} // namespace

namespace {

const std::string kShared = std::string(SITAVO_SHARED_DATA) + "/";

// The shared data folder counts as present only when its SOURCES.md reads back non-empty.
bool haveShared()
{
    return !clitest::readText(kShared + "SOURCES.md").empty();
}

/// The fields of the row of `system` in observed's table.
std::vector<std::string> row(const std::string& out, const std::string& system)
{
    for (const std::string& line : lines(out)) {
        // Matching the name plus a comma at the very start keeps "all" from matching the header
        // line or a longer name. A line shorter than the prefix compares unequal.
        if (line.compare(0, system.size() + 1, system + ",") != 0) continue;
        std::vector<std::string> fields;
        std::istringstream in(line);
        // getline with ',' drops a trailing empty field, so "a,b," yields two fields. An empty
        // vector means no row was found.
        for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
        return fields;
    }
    return {};
}

// Receiver files and almanacs of the same weeks from the shared data: at least
// 97 % of the satellite-epochs predicted above 15 degrees are tracked and at
// least 98 % of the tracked ones are predicted above the horizon. Left out,
// for reasons of their own: sptu0150.16o tracks PRN 32 on a spacecraft that
// the almanac of weeks later no longer has under that number; AJAC3550.21O and
// ALAC00ESP lack one satellite (at 75 degrees, and rising through 18 degrees)
// in two and three epochs, with almanacs seven weeks younger than the files.
TEST(ObservedCli, OpenSkyReceiversTrackWhatTheForecastPredicts)
{
    if (!haveShared()) GTEST_SKIP() << "no shared data folder " << kShared;
    struct Pair {
        const char* obs;
        const char* almanac;
    };
    // Each receiver file is paired with an almanac from the same weeks, and only GPS is compared.
    const Pair pairs[] = {
        {"rinex-obs/arlm200a.15o", "yuma/gpstk_gps_almanac_wk819.txt"},
        {"rinex-obs/solo0150.16o", "yuma/orekit_yuma_wk862.txt"},
        {"rinex-obs/nrmg0150.16o", "yuma/orekit_yuma_wk862.txt"},
        {"rinex-obs/kerg1700.16o", "yuma/orekit_20160331_wk866.alm"},
        {"rinex-obs/cags1700.16o", "yuma/orekit_20160331_wk866.alm"},
        {"rinex-obs/osn31700.16o", "yuma/orekit_20160331_wk866.alm"},
        {"rinex-obs/DUTH0630.22O", "yuma/almanac.yuma.week0149.405504.txt"},
        {"rinex-obs/VLNS0630.22O", "yuma/almanac.yuma.week0149.405504.txt"},
        {"rinex-obs/nklg170b00.16o", "yuma/orekit_20160331_wk866.alm"},
        {"rinex-obs/faa1170b00.16o", "yuma/orekit_20160331_wk866.alm"},
        {"rinex-obs/FAA100PYF_R_20161700100_15M_01S_MO.rnx", "yuma/orekit_20160331_wk866.alm"},
        {"rinex-obs/UCAL00CAN_S_20161700100_15M_01S_MO.rnx", "yuma/orekit_20160331_wk866.alm"},
        {"rinex-obs/brst155h.20o", "yuma/almanac.yuma.week0040.147456.txt"},
    };
    for (const Pair& p : pairs) {
        clitest::CliRun run =
            runCli({"observed", "--obs", kShared + p.obs, "--almanac", kShared + p.almanac, "--systems", "GPS"});
        ASSERT_EQ(run.status, 0) << p.obs << ": " << run.err;
        // The row has seven fields: system, predicted, tracked_of_predicted, share_tracked,
        // tracked, predicted_of_tracked, share_predicted. Index 3 is therefore the share of
        // predicted that were tracked, and index 6 the share of tracked that were predicted.
        const std::vector<std::string> all = row(run.out, "all");
        ASSERT_EQ(all.size(), 7u) << p.obs << ": " << run.out;
        EXPECT_GE(std::stod(all[3]), 0.97) << p.obs << ": " << run.out;
        EXPECT_GE(std::stod(all[6]), 0.98) << p.obs << ": " << run.out;
    }
}

TEST(ObservedCli, TablePassesAndLearnedMask)
{
    if (!haveShared()) GTEST_SKIP() << "no shared data folder " << kShared;
    const std::string obs = kShared + "rinex-obs/arlm200a.15o";
    const std::string almanac = kShared + "yuma/gpstk_gps_almanac_wk819.txt";
    // The learned mask goes into the test's sandbox folder.
    const std::string mask = std::string(std::getenv("SITAVO_TEST_SANDBOX")) + "/learned.txt";
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    clitest::CliRun run = runCli({"observed", "--obs", obs, "--almanac", almanac, "--learn-mask", mask});
    clitest::CliRun high = runCli({"observed", "--obs", obs, "--almanac", almanac, "--cutoff", "40", "--passes"});
    ::unsetenv("LC_ALL");
    ASSERT_EQ(run.status, 0) << run.err;
    // All 899 predicted epochs were tracked and all 1222 tracked ones predicted, so both shares
    // are 1.0000. They are written with a point even under the French locale.
    EXPECT_EQ(lines(run.out), (std::vector<std::string>{
                                  "system,predicted,tracked_of_predicted,share_tracked,tracked,predicted_of_tracked,"
                                  "share_predicted",
                                  "gps,899,899,1.0000,1222,1222,1.0000",
                                  "all,899,899,1.0000,1222,1222,1.0000",
                              }));
    // Nothing was missed: an open mask, every azimuth written with a decimal point.
    const std::string learned = clitest::readText(mask);
    EXPECT_NE(learned.find("; Sitavo Obstacle File"), std::string::npos);
    // The leading and trailing "\n" make these match whole lines: the first and last azimuth, each
    // followed by 0.00.
    EXPECT_NE(learned.find("\n0 0.00\n"), std::string::npos);
    EXPECT_NE(learned.find("\n359 0.00\n"), std::string::npos);
    // None of the 72 sectors was raised, which is why the mask is open.
    EXPECT_NE(run.err.find("learned mask: 0 of 72 sectors"), std::string::npos) << run.err;

    ASSERT_EQ(high.status, 0) << high.err;
    // At a 40-degree cut-off the passes table holds only its header line.
    EXPECT_EQ(lines(high.out), std::vector<std::string>{"sat,start,end,epochs,azimuth_start,azimuth_end,elevation_min,"
                                                        "elevation_max"});
}

TEST(ObservedCli, BadArguments)
{
    const std::string obs = kFixtures + "rinex3_mixed.rnx";
    const std::string almanac = std::string(SITAVO_SOURCE_DIR) + "/data/Almanac.alm";
    const std::string noPosition = std::string(std::getenv("SITAVO_TEST_SANDBOX")) + "/noposition.rnx";
    {
        std::string text = clitest::readText(obs);
        // The 42 blanks exactly replace the approximate position (2+12+3+11+2+12 characters), so
        // the header keeps its column layout but has no receiver position.
        text.replace(text.find("  4027894.0000   307045.0000  4919475.0000"), 42, std::string(42, ' '));
        FILE* f = std::fopen(noPosition.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
    };
    // Missing or contradictory options (no --obs, no --almanac, a cut-off of 90, --lat without
    // --lon) end with status 2. A file without a position and a missing file end with status 1.
    const Case cases[] = {
        {{"observed", "--almanac", almanac}, 2, "--obs"},
        {{"observed", "--obs", obs}, 2, "--almanac"},
        {{"observed", "--obs", obs, "--almanac", almanac, "--cutoff", "90"}, 2, "--cutoff"},
        {{"observed", "--obs", obs, "--almanac", almanac, "--lat", "46"}, 2, "--lat and --lon go together"},
        {{"observed", "--obs", noPosition, "--almanac", almanac}, 1, "give --lat and --lon"},
        {{"observed", "--obs", "/no/such.obs", "--almanac", almanac}, 1, "No such file"},
    };
    for (const Case& c : cases) {
        clitest::CliRun r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.error << ": " << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    // With the position given the file without one is compared.
    clitest::CliRun given = runCli({"observed", "--obs", noPosition, "--almanac", almanac, "--lat", "50.8", "--lon", "4.36"});
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_FALSE(row(given.out, "all").empty()) << given.out;
}

} // namespace

namespace {

TEST(ObservationReportCli, ScriptAndPages)
{
    const std::string out = std::string(std::getenv("SITAVO_TEST_SANDBOX")) + "/observations";
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    // Under the French locale the report writes French page text ("Prévu") and prints only the
    // frameset's path.
    clitest::CliRun run = runCli({"report", "--kind", "observations", "--obs", kFixtures + "rinex3_mixed.rnx",
                                  "--almanac", std::string(SITAVO_SOURCE_DIR) + "/data/Almanac.alm", "--out", out});
    ::unsetenv("LC_ALL");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, out + "/Observations.htm\n");
    const std::string page = clitest::readText(out + "/m_Observations_00.htm");
    for (const char* text : {"Observations", "RINEX 3.04", "MIX3", "Prévu", "E11", "C20"})
        EXPECT_NE(page.find(text), std::string::npos) << text;

    // The kind's own options: a station span makes no sense for it.
    clitest::CliRun bad = runCli({"report", "--kind", "observations", "--obs", kFixtures + "rinex3_mixed.rnx",
                                  "--almanac", "x.alm", "--start", "2021-01-01T00:00", "--out", out});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option --start"), std::string::npos) << bad.err;
}

} // namespace
