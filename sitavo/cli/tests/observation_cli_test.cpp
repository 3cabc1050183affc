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

const std::string kFixtures = std::string(SITAVO_SOURCE_DIR) + "/sondrel/tests/data/";

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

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
    const std::vector<std::string> expected = {
        "file,format,version,marker,receiver,time_system,first_epoch,last_epoch,epochs,interval,x,y,z,latitude,"
        "longitude,height,events,cycle_slip_records,new_headers,skipped_lines",
        file + ",RINEX,3.04,MIX3,,GPS,2021-01-01T00:00:00,2021-01-01T00:01:00,3,30,4027894.0000,307045.0000,"
               "4919475.0000,50.79781603,4.35920725,149.704,1,1,0,0",
        "",
        "sat,tracked_epochs,tracking,l1,l2,l5,loss_of_lock",
        "G05,3,2021-01-01T00:00:00/2021-01-01T00:01:00,2021-01-01T00:00:00/2021-01-01T00:01:00,"
        "2021-01-01T00:00:00/2021-01-01T00:00:30 2021-01-01T00:01:00/2021-01-01T00:01:00,"
        "2021-01-01T00:00:00/2021-01-01T00:01:00,0",
        "R10,3,2021-01-01T00:00:00/2021-01-01T00:01:00,2021-01-01T00:00:00/2021-01-01T00:01:00,"
        "2021-01-01T00:00:00/2021-01-01T00:00:30 2021-01-01T00:01:00/2021-01-01T00:01:00,,0",
        "E11,3,2021-01-01T00:00:00/2021-01-01T00:01:00,2021-01-01T00:00:00/2021-01-01T00:01:00,,"
        "2021-01-01T00:00:00/2021-01-01T00:01:00,0",
        "C20,3,2021-01-01T00:00:00/2021-01-01T00:01:00,2021-01-01T00:00:00/2021-01-01T00:01:00,,,0",
    };
    EXPECT_EQ(lines(run.out), expected);

    ASSERT_EQ(summary.status, 0) << summary.err;
    const std::vector<std::string> all = lines(summary.out);
    ASSERT_GT(all.size(), 3u);
    const std::vector<std::string> perSystem(all.begin() + 3, all.end());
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
    EXPECT_NE(run.err.find("8374 Kestrava RinexDecoder:: New header found in RINEX file"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\nR27,4,"), std::string::npos) << run.out;

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
    };
    const Case cases[] = {
        {{"scanobs"}, 2, "give one observation file"},
        {{"scanobs", "a.obs", "b.obs"}, 2, "give one observation file"},
        {{"scanobs", "/no/such/file.obs"}, 1, "No such file"},
        {{"scanobs", kFixtures}, 1, "not a regular file"},
        {{"scanobs", kFixtures + "make_fixtures.py"}, 1, "bad header"},
    };
    for (const Case& c : cases) {
        clitest::CliRun r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args.back() << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args.back();
    }
}

} // namespace
