// sitavo-cli positions, visibility, dop, station and multistation run as a
// program: plausible skies from a real GPS almanac, the CSV contract, the
// dialog rules of the station and multistation lists, and bad arguments.
#include "cli_runner.h"
#include "sitavo/almanac_import.h"
#include "sitavo/orbit.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

using clitest::CliRun;
using clitest::readText;
using clitest::runCli;
using clitest::runProgram;

std::vector<std::vector<std::string>> csv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        size_t pos = 0;
        while (true) {
            const size_t comma = line.find(',', pos);
            fields.push_back(line.substr(pos, comma - pos));
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        rows.push_back(fields);
    }
    return rows;
}

// A GPS almanac of January 2022 (week 2195) and Paris in winter.
const char* const kYuma = "yuma/halsampson_current_wk147_toa589824.alm";

class ForecastCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        yuma = std::string(SITAVO_SHARED_DATA) + "/" + kYuma;
        if (!std::filesystem::exists(yuma)) GTEST_SKIP() << "shared data not found: " << yuma;
        // Multist.dat of this test's user data folder: the copy that is read and written.
        multistationFile = platform::userDataFolder() + "Multist.dat";
        ASSERT_TRUE(platform::writeFileAtomically(multistationFile, ""));
    }

    std::vector<std::string> paris(std::vector<std::string> more = {}) const
    {
        std::vector<std::string> a = {"--almanac", yuma, "--lat", "48.8566", "--lon", "2.3522", "--height",
                                      "35", "--utc-offset", "1", "--start", "2022-01-22T00:00"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }

    static std::vector<std::string> with(const char* command, std::vector<std::string> args)
    {
        args.insert(args.begin(), command);
        return args;
    }

    std::string yuma;
    std::string multistationFile;
};

// 24 h at 10 minutes over Paris: 144 epochs; GPS 8 to 12 above 10 degrees most
// of the day, PDOP mostly between 1 and 3; visibility and dop agree.
TEST_F(ForecastCli, ParisOverADayLooksLikeTheSky)
{
    const CliRun dop = runCli(with("dop", paris()));
    ASSERT_EQ(dop.status, 0) << dop.err;
    const auto rows = csv(dop.out);
    ASSERT_EQ(rows.size(), 145u);
    EXPECT_EQ(dop.out.substr(0, dop.out.find('\n')), "time,gdop,pdop,hdop,vdop,tdop,gps,glo,gal,com,sbas,qzs,irn,total");
    EXPECT_EQ(rows[1][0], "2022-01-22T00:00:00");
    EXPECT_EQ(rows[144][0], "2022-01-22T23:50:00");
    int eightToTwelve = 0, pdopOneToThree = 0;
    std::map<std::string, int> totalAt;
    for (size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 14u);
        const int gps = std::stoi(rows[i][6]);
        if (gps >= 8 && gps <= 12) ++eightToTwelve;
        const double pdop = std::stod(rows[i][2]);
        if (pdop >= 1 && pdop <= 3) ++pdopOneToThree;
        EXPECT_EQ(rows[i][7], "0"); // a GPS almanac
        totalAt[rows[i][0]] = std::stoi(rows[i][13]);
    }
    EXPECT_GE(eightToTwelve, 144 * 3 / 4);
    EXPECT_GE(pdopOneToThree, 144 * 9 / 10);

    const CliRun vis = runCli(with("visibility", paris()));
    ASSERT_EQ(vis.status, 0) << vis.err;
    const auto sky = csv(vis.out);
    EXPECT_EQ(vis.out.substr(0, vis.out.find('\n')), "time,sat,label,azimuth,elevation,visible");
    ASSERT_EQ(sky.size(), 1u + 144u * 30u); // every usable satellite at every epoch (PRN 11 is unhealthy)
    std::map<std::string, int> visibleAt;
    for (size_t i = 1; i < sky.size(); ++i) {
        ASSERT_EQ(sky[i].size(), 6u);
        const double az = std::stod(sky[i][3]), el = std::stod(sky[i][4]);
        EXPECT_TRUE(az >= 0 && az < 360) << az;
        EXPECT_TRUE(el >= -90 && el <= 90) << el;
        EXPECT_EQ(sky[i][2], "G" + std::string(std::stoi(sky[i][1]) < 10 ? "0" : "") + sky[i][1]);
        if (sky[i][5] == "1") {
            EXPECT_GE(el, 10.0);
            ++visibleAt[sky[i][0]];
        } else {
            EXPECT_LT(el, 10.0);
        }
    }
    EXPECT_EQ(visibleAt, totalAt);
}

TEST_F(ForecastCli, SummaryOfALongSpanAtOneSecond)
{
    const CliRun run = runCli(with("dop", paris({"--hours", "6", "--step", "1", "--summary"})));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csv(run.out);
    std::map<std::string, std::vector<std::string>> byName;
    for (const auto& r : rows)
        if (!r.empty()) byName[r[0]] = r;
    ASSERT_TRUE(byName.count("pdop"));
    const auto& pdop = byName["pdop"];
    EXPECT_LE(std::stod(pdop[1]), std::stod(pdop[2]));
    EXPECT_LE(std::stod(pdop[2]), std::stod(pdop[3]));
    EXPECT_EQ(pdop[4], "100.0");
    const auto& gps = byName["gps"];
    EXPECT_GE(std::stoi(gps[1]), 4);
    EXPECT_LE(std::stoi(gps[2]), 14);
    EXPECT_EQ(byName["glo"][2], "0");
    EXPECT_NE(run.out.find("21600 epochs at 1 s"), std::string::npos) << run.out;
}

TEST_F(ForecastCli, SystemsAndChannels)
{
    // four channels: at most four satellites, DOPs from those four
    const CliRun four = runCli(with("dop", paris({"--channels", "4", "--hours", "2"})));
    ASSERT_EQ(four.status, 0) << four.err;
    for (const auto& r : csv(four.out))
        if (r[0] != "time") {
            EXPECT_EQ(r[13], "4");
        }
    // GLONASS only from a GPS almanac: nothing visible, no DOP (empty fields)
    const CliRun none = runCli(with("dop", paris({"--systems", "GLO", "--hours", "1"})));
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.out.find("\n2022-01-22T00:00:00,,,,,,0,0,0,0,0,0,0,0\n"), std::string::npos) << none.out;
}

// Switching G05 off for the run is the same as an almanac without G05: no
// G05 row in the visibility, the same DOPs and counts epoch by epoch.
TEST_F(ForecastCli, ExcludedSatellitesTakeNoPart)
{
    const std::string text = readText(yuma);
    const size_t from = text.find("******** Week 147 almanac for PRN-05");
    const size_t to = text.find("******** Week 147 almanac for PRN-06");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
    const std::string without = platform::tempFolder() + "without-g05.alm";
    ASSERT_TRUE(platform::writeFileAtomically(without, text.substr(0, from) + text.substr(to)));

    const CliRun vis = runCli(with("visibility", paris({"--exclude", "G05", "--hours", "12"})));
    ASSERT_EQ(vis.status, 0) << vis.err;
    int g05 = 0, g06 = 0;
    for (const auto& r : csv(vis.out)) {
        if (r[2] == "G05") ++g05;
        if (r[2] == "G06" && r[5] == "1") ++g06;
    }
    EXPECT_EQ(g05, 0);
    EXPECT_GT(g06, 0); // the others stay

    std::vector<std::string> reference = with("dop", paris({"--hours", "12"}));
    reference[2] = without;
    const CliRun dropped = runCli(reference);
    const CliRun excluded = runCli(with("dop", paris({"--exclude", "g5,R12", "--hours", "12"})));
    const CliRun all = runCli(with("dop", paris({"--hours", "12"})));
    ASSERT_EQ(dropped.status, 0) << dropped.err;
    ASSERT_EQ(excluded.status, 0) << excluded.err;
    EXPECT_EQ(excluded.out, dropped.out);
    EXPECT_NE(excluded.out, all.out); // G05 was up at some epoch of the span
    // R12 is not in a GPS almanac: said so, not an error
    EXPECT_NE(excluded.err.find("R12 is not in the almanac"), std::string::npos) << excluded.err;

    // the other forecast commands take the option too
    EXPECT_EQ(runCli(with("report", paris({"--exclude", "G05", "--hours", "1", "--kind", "dops", "--out",
                                           platform::tempFolder() + "excluded-report"})))
                  .status,
              0);
}

TEST_F(ForecastCli, PositionsAgreeWithTheGpstkValue)
{
    const std::string file = std::string(SITAVO_SHARED_DATA) + "/yuma/gpstk_yuma377.txt";
    // the full week the reader gives the 10-bit week 377 on this computer's clock
    sitavo::ImportBuffer buffer;
    ASSERT_EQ(sitavo::readAlmanac(file, sitavo::AlmanacFormat::Yuma, buffer), 0);
    const std::string epoch = std::to_string(buffer[5].week) + ":319488";
    const CliRun run = runCli({"positions", "--almanac", file, "--epoch", epoch});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = csv(run.out);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"sat", "label", "week", "sow", "x", "y", "z"}));
    bool found = false;
    int gps = 0;
    for (const auto& r : rows) {
        if (r[0] != "sat" && std::stoi(r[0]) <= 37) ++gps;
        if (r[0] != "5") continue;
        found = true;
        EXPECT_EQ(r[1], "G05");
        EXPECT_NEAR(std::stod(r[4]), -9840983.95976159, 1e-3);
        EXPECT_NEAR(std::stod(r[5]), 14102042.5723246, 1e-3);
        EXPECT_NEAR(std::stod(r[6]), -20434671.1024814, 1e-3);
    }
    EXPECT_TRUE(found); // unhealthy, still listed
    EXPECT_EQ(gps, 30); // every satellite of the file (the SBAS list adds its own)
}

// Broadcast ephemerides of two RINEX navigation files (a mixed 3.04 file and a
// QZSS file): every satellite with its RINEX 3 label, the BeiDou GEO where the
// independent program of the ephemeris tests puts it (scripts/ephemeris-reference
// AMEL00NLD_R_20210010000_01D_MN.rnx C05 2021-01-01T00:00:00 0).
TEST_F(ForecastCli, PositionsFromRinexNavigationFiles)
{
    const std::string nav = std::string(SITAVO_SHARED_DATA) + "/rinex-nav/";
    const CliRun run = runCli({"positions", "--almanac", nav + "AMEL00NLD_R_20210010000_01D_MN.rnx", "--almanac",
                               nav + "orekit_Example_QZSS_Rinex304.n", "--epoch", "2138:432014"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> labels;
    for (const auto& r : csv(run.out)) {
        if (r[0] == "sat" || (std::stoi(r[0]) >= 120 && std::stoi(r[0]) <= 138)) continue; // header, SBAS list
        labels.push_back(r[1]);
        EXPECT_FALSE(r[4].empty()) << r[1];
        if (r[1] != "C05") continue;
        EXPECT_NEAR(std::stod(r[4]), 21905243.0012, 1e-3);
        EXPECT_NEAR(std::stod(r[5]), 36017420.5981, 1e-3);
        EXPECT_NEAR(std::stod(r[6]), 1409909.7536, 1e-3);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"R07", "R19", "E01", "E03", "C05", "C21", "J01", "J02", "J03"}));
}

// Tomorrow planned from today's navigation file: one warning says how far the
// span reaches past the records (the last, E03 of 15:40, covers to 17:40 with
// its 2 h half-window; the last epoch of the span is 11:00 the next day).
TEST_F(ForecastCli, ASpanPastTheEphemeridesIsWarnedAboutOnce)
{
    const std::string nav = std::string(SITAVO_SHARED_DATA) + "/rinex-nav/AMEL00NLD_R_20210010000_01D_MN.rnx";
    const CliRun run = runCli({"dop", "--almanac", nav, "--lat", "35.68", "--lon", "139.69", "--start",
                               "2021-01-01T12:00", "--hours", "24", "--step", "3600"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string warning = "warning: the span reaches 17.3 h past the end of the navigation files' ephemerides "
                                "(2021-01-01T17:40:00 GPS)";
    EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(warning), run.err.rfind(warning));
    const CliRun inside = runCli({"dop", "--almanac", nav, "--lat", "35.68", "--lon", "139.69", "--start",
                                  "2021-01-01T06:00", "--hours", "6", "--step", "3600"});
    ASSERT_EQ(inside.status, 0) << inside.err;
    EXPECT_EQ(inside.err.find("span reaches"), std::string::npos) << inside.err;
}

TEST_F(ForecastCli, BadArgumentsAreUsageErrors)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"bad start", with("dop", {"--lat", "1", "--lon", "2", "--start", "2022-13-01T00:00"}), "--start"},
        {"unknown system", with("dop", {"--lat", "1", "--lon", "2", "--systems", "GPS,XYZ"}), "XYZ"},
        {"latitude without longitude", with("visibility", {"--lat", "1"}), "--lon"},
        {"two stations", with("dop", {"--lat", "1", "--lon", "2", "--station", "x"}), "one of"},
        {"cut-off out of range", with("dop", {"--lat", "1", "--lon", "2", "--cutoff", "90"}), "--cutoff"},
        {"no epoch", with("dop", {"--lat", "1", "--lon", "2", "--hours", "0.01"}), "no epoch"},
        {"bad epoch", {"positions", "--epoch", "2200"}, "WEEK:SECONDS"},
        {"unknown satellite", with("dop", paris({"--exclude", "G05,X7"})), "'X7'"},
        {"no satellite", with("dop", paris({"--exclude", ","})), "--exclude"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    }
    // a mask file that cannot be read is a failure, not a usage error
    const CliRun mask = runCli(with("dop", paris({"--mask", platform::tempFolder() + "missing.txt"})));
    EXPECT_EQ(mask.status, 1);
    EXPECT_NE(mask.err.find("missing.txt"), std::string::npos);
}

TEST_F(ForecastCli, StationsAndMultistationsFollowTheDialogRules)
{
    const std::string maskFile = platform::tempFolder() + "wall.txt";
    ASSERT_TRUE(platform::writeFileAtomically(maskFile, "i\n150 200 30\n")); // 60 degrees to the south
    for (const std::vector<std::string>& add :
         {std::vector<std::string>{"station", "add", "Brest", "--lat", "48.39", "--lon", "-4.49", "--utc-offset", "1",
                                   "--start", "2022-01-22T00:00", "--mask", maskFile},
          std::vector<std::string>{"station", "add", "Vienne", "--lat", "48.21", "--lon", "16.37", "--utc-offset",
                                   "1", "--start", "2022-01-22T00:00", "--cutoff", "15", "--hours", "12"}}) {
        const CliRun run = runCli(add);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const CliRun listed = runCli({"station", "list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\nBrest,48.390000,-4.490000,0.00,10,1.0,2022-01-22T00:00:00,24,600,9,0,0,\n"),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("\nVienne,48.210000,16.370000,0.00,15,1.0,2022-01-22T00:00:00,12,600,0,0,0,\n"),
              std::string::npos)
        << listed.out;
    // the same name again overwrites
    ASSERT_EQ(runCli({"station", "add", "Vienne", "--lat", "48.21", "--lon", "16.37", "--utc-offset", "1", "--start",
                      "2022-01-22T00:00", "--cutoff", "15"})
                  .status,
              0);
    EXPECT_EQ(csv(runCli({"station", "list"}).out).size(), 4u); // header, default station, Brest, Vienne

    struct Refused {
        std::vector<std::string> args;
        const char* message;
    } refused[] = {
        {{"multistation", "add", "Duo", "Brest"}, "Une multistation doit contenir au moins deux stations!"},
        {{"multistation", "add", "[NOUV. Multistation]", "Brest", "Vienne"},
         "Veuillez sélectionner un nouveau nom pour la multistation"},
        {{"multistation", "add", "Duo", "Brest", "Atlantis"}, "Atlantis"},
    };
    for (const Refused& r : refused) {
        const CliRun run = runCli(r.args);
        EXPECT_EQ(run.status, 1) << r.message;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    }
    ASSERT_EQ(runCli({"multistation", "add", "Duo", "Brest", "Vienne"}).status, 0);
    std::string bytes;
    ASSERT_TRUE(platform::readFile(multistationFile, bytes));
    EXPECT_EQ(bytes.size(), 3054u + 4u + (4u + 5u) + (4u + 6u));
    const CliRun ms = runCli({"multistation", "list"});
    EXPECT_EQ(ms.out, "name,stations,start,hours,step,members\nDuo,2,2022-01-22T00:00:00,24,600,Brest;Vienne\n");

    // a station in a multistation, and the default station, stay
    const CliRun inUse = runCli({"station", "remove", "Brest"});
    EXPECT_EQ(inUse.status, 1);
    EXPECT_NE(inUse.err.find("Cette station fait partie des multistations suivantes:\nDuo\nElle ne peut donc pas "
                             "être effacée!."),
              std::string::npos)
        << inUse.err;
    const CliRun byDefault = runCli({"station", "remove", "Paris (défaut)"});
    EXPECT_EQ(byDefault.status, 1);
    EXPECT_NE(byDefault.err.find("Ceci est une station par défaut qui ne peut être effacée."), std::string::npos);

    // the multistation forecast: no more satellites in common than at either station alone
    const CliRun common = runCli({"dop", "--almanac", yuma, "--multistation", "Duo", "--hours", "6"});
    ASSERT_EQ(common.status, 0) << common.err;
    const CliRun brest = runCli({"dop", "--almanac", yuma, "--station", "Brest", "--hours", "6"});
    ASSERT_EQ(brest.status, 0) << brest.err;
    const auto c = csv(common.out), b = csv(brest.out);
    ASSERT_EQ(c.size(), 37u);
    ASSERT_EQ(b.size(), 37u);
    int fewer = 0;
    for (size_t i = 1; i < c.size(); ++i) {
        EXPECT_EQ(c[i][0], b[i][0]);
        EXPECT_LE(std::stoi(c[i][13]), std::stoi(b[i][13]));
        if (std::stoi(c[i][13]) < std::stoi(b[i][13])) ++fewer;
    }
    EXPECT_GT(fewer, 0);

    ASSERT_EQ(runCli({"multistation", "remove", "Duo"}).status, 0);
    EXPECT_EQ(runCli({"multistation", "remove", "Duo"}).status, 1);
    const CliRun removed = runCli({"station", "remove", "Brest"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(runCli({"dop", "--almanac", yuma, "--station", "Brest"}).status, 1);
}

} // namespace
