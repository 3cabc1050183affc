// sitavo-cli grid run as a program: a grid point's figures are those of
// "dop --summary" at that place (poles, the date line, a point inside a
// regional grid), the output does not depend on the threads or the locale,
// and bad options are refused with the reason.
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using clitest::CliRun;
using clitest::readText;
using clitest::runCli;

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) fields.push_back(f);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    return fields;
}

// Rows of a CSV with a header, keyed by the first two fields, each field by its column name.
std::map<std::string, std::map<std::string, std::string>> rowsByPlace(const std::string& csv)
{
    std::stringstream in(csv);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = fieldsOf(line);
    std::map<std::string, std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = fieldsOf(line);
        std::map<std::string, std::string> row;
        for (size_t k = 0; k < header.size() && k < f.size(); ++k) row[header[k]] = f[k];
        rows[f[0] + " " + f[1]] = row;
    }
    return rows;
}

// "dop --summary" as name -> fields of its rows (pdop, total, ...).
std::map<std::string, std::vector<std::string>> summaryRows(const std::string& text)
{
    std::map<std::string, std::vector<std::string>> rows;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = fieldsOf(line);
        rows[f[0]] = f;
    }
    return rows;
}

class GridCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        yuma = std::string(SITAVO_SHARED_DATA) + "/yuma/halsampson_current_wk147_toa589824.alm";
        if (!std::filesystem::exists(yuma)) GTEST_SKIP() << "shared data not found: " << yuma;
    }
    // GPS of January 2022 over 12 hours at 15 minutes.
    std::vector<std::string> span(std::vector<std::string> more) const
    {
        std::vector<std::string> a = {"--almanac", yuma, "--start", "2022-01-22T00:00", "--hours", "12", "--step", "900"};
        a.insert(a.begin(), more.begin(), more.end());
        return a;
    }
    std::string yuma;
};

struct Place {
    const char* name;
    const char* bbox; // the grid the point is taken from
    const char* res;
    const char* lat;
    const char* lon;
    const char* cutoff;
};

const Place kPlaces[] = {
    {"north pole", "90,0,90,0", "1", "90", "0", "10"},
    {"south pole", "-90,0,-90,0", "1", "-90", "0", "5"},
    {"date line from the east", "-60,170,60,-170", "10", "-30", "180", "10"},
    {"date line from the west", "-60,-180,60,180", "30", "0", "-180", "0"},
    {"inside a regional grid", "40,-5,52,10", "2.5", "47.5", "5", "15"},
};

// Satellites switched off for the run: the grid and dop agree without them.
TEST_F(GridCli, ExcludedSatellitesAsInDop)
{
    const std::vector<std::string> exclude = {"--exclude", "G05,G12,G30"};
    auto with = [&](std::vector<std::string> a) {
        a.insert(a.end(), exclude.begin(), exclude.end());
        return span(a);
    };
    const CliRun grid = runCli(with({"grid", "--bbox", "45,5,45,5", "--res", "1", "--pdop-limit", "1000"}));
    ASSERT_EQ(grid.status, 0) << grid.err;
    const CliRun all = runCli(span({"grid", "--bbox", "45,5,45,5", "--res", "1", "--pdop-limit", "1000"}));
    EXPECT_NE(grid.out, all.out) << "three satellites fewer change the figures";
    const CliRun dop = runCli(with({"dop", "--summary", "--lat", "45", "--lon", "5"}));
    ASSERT_EQ(dop.status, 0) << dop.err;
    const auto row = rowsByPlace(grid.out).at("45 5");
    const auto summary = summaryRows(dop.out);
    EXPECT_EQ(row.at("mean_pdop"), summary.at("pdop").at(2));
    EXPECT_EQ(row.at("max_visible"), summary.at("total").at(2));
}

TEST_F(GridCli, PointsEqualTheDopSummaryThere)
{
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.name);
        const CliRun grid = runCli(span({"grid", "--bbox", p.bbox, "--res", p.res, "--cutoff", p.cutoff,
                                         "--pdop-limit", "1000", "--threads", "2"}));
        ASSERT_EQ(grid.status, 0) << grid.err;
        const auto rows = rowsByPlace(grid.out);
        ASSERT_TRUE(rows.count(std::string(p.lat) + " " + p.lon)) << grid.out.substr(0, 300);
        const auto& row = rows.at(std::string(p.lat) + " " + p.lon);

        const CliRun dop = runCli(span({"dop", "--summary", "--lat", p.lat, "--lon", p.lon, "--cutoff", p.cutoff}));
        ASSERT_EQ(dop.status, 0) << dop.err;
        const auto summary = summaryRows(dop.out);
        const std::vector<std::string>& pdop = summary.at("pdop");  // dop,min,mean,max,formed_percent
        const std::vector<std::string>& total = summary.at("total"); // system,min_visible,max_visible
        EXPECT_EQ(row.at("mean_pdop"), pdop.at(2));
        EXPECT_EQ(row.at("max_pdop"), pdop.at(3));
        // With a limit no PDOP reaches, the good share is the share where PDOP was formed.
        EXPECT_EQ(row.at("pdop_ok_percent"), pdop.at(4));
        EXPECT_EQ(row.at("min_visible"), total.at(1));
        EXPECT_EQ(row.at("max_visible"), total.at(2));
    }
}

TEST_F(GridCli, SameBytesForAnyThreadsLocaleAndOutput)
{
    const std::vector<std::string> base = {"grid", "--res", "20", "--all-dops"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> a = base;
        a.insert(a.end(), more.begin(), more.end());
        return span(a);
    };
    const CliRun one = runCli(with({"--threads", "1"}));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 1 + 10 * 18);
    EXPECT_EQ(one.out.substr(0, one.out.find('\n')),
              "lat,lon,min_visible,mean_visible,max_visible,mean_pdop,max_pdop,pdop_ok_percent,mean_gdop,max_gdop,"
              "mean_hdop,max_hdop,mean_vdop,max_vdop");

    const std::string folder = std::filesystem::temp_directory_path() / "grid_cli";
    std::filesystem::create_directories(folder);
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    const CliRun two = runCli(with({"--threads", "2", "--out", folder + "/g.csv", "--out", folder + "/g.geojson"}));
    ::unsetenv("LC_ALL");
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(readText(folder + "/g.csv"), one.out);
    const std::string json = readText(folder + "/g.geojson");
    EXPECT_EQ(json.rfind("{\"type\":\"FeatureCollection\"", 0), 0u);
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 2 + 10 * 18);
    EXPECT_NE(json.find("\"coordinates\":[-180,-90]"), std::string::npos);
    EXPECT_EQ(json.find("coordinates\":[180,"), std::string::npos) << "the world repeats no column at 180";
    const CliRun three = runCli(with({"--threads", "3"}));
    EXPECT_EQ(three.out, one.out);
}

TEST_F(GridCli, BadOptionsAreRefusedWithTheReason)
{
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--bbox", "10,0,0,10"}, 2, "--bbox: the southern edge"},
        {{"--bbox", "0,0,10"}, 2, "four numbers"},
        {{"--res", "0"}, 2, "--res: the spacing"},
        {{"--res", "0.02"}, 2, "coarser spacing"},
        {{"--threads", "0"}, 2, "--threads"},
        {{"--pdop-limit", "-1"}, 2, "--pdop-limit"},
        {{"--cutoff", "90"}, 2, "--cutoff"},
        {{"--out", "grid.txt"}, 2, "does not end in one of .csv .geojson"},
        {{"--station", "Paris"}, 2, "unknown option"},
        {{"--out", "/nonexistent-folder/g.csv"}, 1, "cannot write /nonexistent-folder/g.csv"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> a = {"grid", "--res", "30", "--hours", "1"};
        a.insert(a.end(), c.args.begin(), c.args.end());
        const CliRun run = runCli(span(a));
        EXPECT_EQ(run.status, c.status) << c.message << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

} // namespace
