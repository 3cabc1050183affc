// sitavo-cli plot --view world|sky --out FILE.geojson|.kml: one line per
// visible pass (as many as "visibility" shows), coordinates in range and in C
// notation under any locale, lines cut at the date line, sky tracks near the
// station; other views refused.
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

namespace {

using clitest::CliRun;
using clitest::readText;
using clitest::runCli;

// The pieces of every line of a GeoJSON file, in order.
std::vector<std::vector<std::pair<double, double>>> geoJsonPieces(const std::string& text)
{
    std::vector<std::vector<std::pair<double, double>>> pieces;
    const std::regex piece(R"(\[(\[[-0-9.]+,[-0-9.]+\](,\[[-0-9.]+,[-0-9.]+\])*)\])");
    const std::regex point(R"(\[([-0-9.]+),([-0-9.]+)\])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), piece); it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1];
        std::vector<std::pair<double, double>> points;
        for (auto p = std::sregex_iterator(body.begin(), body.end(), point); p != std::sregex_iterator(); ++p)
            points.emplace_back(std::stod((*p)[1]), std::stod((*p)[2]));
        pieces.push_back(points);
    }
    return pieces;
}

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class TrackExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        yuma = std::string(SITAVO_SHARED_DATA) + "/yuma/halsampson_current_wk147_toa589824.alm";
        if (!std::filesystem::exists(yuma)) GTEST_SKIP() << "shared data not found: " << yuma;
        folder = std::filesystem::temp_directory_path() / "tracks";
        std::filesystem::create_directories(folder);
    }
    std::vector<std::string> at(const char* lat, const char* lon, std::vector<std::string> more) const
    {
        std::vector<std::string> a = {"--almanac", yuma, "--lat", lat, "--lon", lon, "--start", "2022-01-22T00:00"};
        a.insert(a.begin(), more.begin(), more.end());
        return a;
    }
    std::string yuma;
    std::string folder;
};

TEST_F(TrackExport, OneLinePerVisiblePassInRangeAndLocaleProof)
{
    // The visible passes from the visibility rows: runs of visible epochs per satellite.
    const CliRun vis = runCli(at("48.85", "2.35", {"visibility"}));
    ASSERT_EQ(vis.status, 0) << vis.err;
    std::map<std::string, std::string> last; // satellite -> visible flag of its previous epoch
    size_t passes = 0;
    std::istringstream rows(vis.out);
    std::string line;
    std::getline(rows, line);
    while (std::getline(rows, line)) {
        const size_t c1 = line.find(','), c2 = line.find(',', c1 + 1);
        const std::string sat = line.substr(c1 + 1, c2 - c1 - 1);
        const std::string flag = line.substr(line.rfind(',') + 1);
        if (flag == "1" && last[sat] != "1") ++passes;
        last[sat] = flag;
    }
    ASSERT_GT(passes, 10u);

    for (const char* view : {"world", "sky"}) {
        SCOPED_TRACE(view);
        const std::string json = folder + "/" + view + ".geojson", kml = folder + "/" + view + ".kml";
        ASSERT_EQ(runCli(at("48.85", "2.35", {"plot", "--view", view, "--out", json})).status, 0);
        ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
        const CliRun french = runCli(at("48.85", "2.35", {"plot", "--view", view, "--out", kml}));
        const CliRun frenchJson = runCli(at("48.85", "2.35", {"plot", "--view", view, "--out", folder + "/fr.geojson"}));
        ::unsetenv("LC_ALL");
        ASSERT_EQ(french.status, 0) << french.err;
        ASSERT_EQ(frenchJson.status, 0) << frenchJson.err;
        const std::string text = readText(json);
        EXPECT_EQ(readText(folder + "/fr.geojson"), text);
        EXPECT_EQ(count(text, "\"type\":\"Feature\""), passes);
        EXPECT_EQ(count(readText(kml), "<Placemark>"), passes);
        for (const auto& piece : geoJsonPieces(text))
            for (size_t k = 0; k < piece.size(); ++k) {
                const auto [lon, lat] = piece[k];
                ASSERT_TRUE(lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90) << lon << " " << lat;
                if (k > 0) {
                    EXPECT_LT(std::fabs(lon - piece[k - 1].first), 180.0);
                }
                // A line of sight above 10 degrees crosses 350 km within about 1500 km.
                if (std::string(view) == "sky") {
                    EXPECT_LT(std::hypot(lat - 48.85, (lon - 2.35) * 0.66), 15.0);
                }
            }
    }
}

TEST_F(TrackExport, LinesAreCutAtTheDateLine)
{
    const std::string json = folder + "/pacific.geojson";
    const CliRun run = runCli(at("0", "179.5", {"plot", "--view", "world", "--out", json}));
    ASSERT_EQ(run.status, 0) << run.err;
    int cut = 0;
    const auto pieces = geoJsonPieces(readText(json));
    for (size_t i = 1; i < pieces.size(); ++i)
        if (std::fabs(pieces[i - 1].back().first) == 180 && pieces[i].front().first == -pieces[i - 1].back().first) {
            EXPECT_DOUBLE_EQ(pieces[i].front().second, pieces[i - 1].back().second);
            ++cut;
        }
    EXPECT_GT(cut, 0) << "passes over the date line meet at its two edges";
}

TEST_F(TrackExport, OnlyWorldAndSky)
{
    const CliRun run = runCli(at("48.85", "2.35", {"plot", "--view", "elevation", "--out", folder + "/e.kml"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("tracks (.geojson, .kml) are of the views world and sky"), std::string::npos) << run.err;
}

} // namespace
