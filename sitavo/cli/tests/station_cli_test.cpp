// sitavo-cli station add with a time zone and a city: the UTC difference and
// summer-time flag from the zone's rules for the span's start, --utc-offset
// over the rules, the warnings of a span that crosses a clock change, cities
// of the same name, and the zone in the station list (also under a French
// locale, whose decimal comma must not reach the CSV).
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

using clitest::CliRun;
using clitest::runCli;

/// The station list's row of `name`, split at the commas (empty when absent).
std::vector<std::string> listedRow(const std::string& name)
{
    const CliRun run = runCli({"station", "list"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream in(run.out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ",", 0) != 0) continue;
        std::vector<std::string> fields;
        std::istringstream f(line);
        std::string field;
        while (std::getline(f, field, ',')) fields.push_back(field);
        if (!line.empty() && line.back() == ',') fields.emplace_back();
        return fields;
    }
    return {};
}

// columns of the list
constexpr int kLat = 1, kLon = 2, kOffset = 5, kStart = 6, kSummer = 11, kZone = 12;

TEST(StationCli, ZoneRulesGiveTheOffsetOfTheStart)
{
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        const char* offset;
        const char* summer;
        const char* warning; // in the standard error, or null for none
    } cases[] = {
        {"LyonJuillet", {"--start", "2026-07-01T00:00"}, "2.0", "1", nullptr},
        {"LyonJanvier", {"--start", "2026-01-01T00:00"}, "1.0", "0", nullptr},
        // the offset given wins over the rules, which are named in a warning
        {"LyonFixe", {"--start", "2026-07-01T00:00", "--utc-offset", "1"}, "1.0", "0",
         "by the rules of Europe/Paris the span starts at UTC+2; the station keeps UTC+1"},
        {"LyonEteFixe", {"--start", "2026-01-01T00:00", "--utc-offset", "2"}, "2.0", "1",
         "by the rules of Europe/Paris the span starts at UTC+1; the station keeps UTC+2"},
        // a span over the end of summer time keeps the offset of its start
        {"LyonAutomne", {"--start", "2026-10-24T12:00", "--hours", "24"}, "2.0", "1",
         "the span crosses a clock change of Europe/Paris: at 2026-10-25T03:00:00 (UTC+2) the clocks go to 02:00 "
         "(UTC+1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"station", "add", c.name, "--city", "Lyon", "--zone", "Europe/Paris"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        if (c.warning != nullptr)
            EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
        else
            EXPECT_EQ(run.err, "");
        const std::vector<std::string> row = listedRow(c.name);
        ASSERT_EQ(row.size(), 13u);
        EXPECT_EQ(row[kOffset], c.offset);
        EXPECT_EQ(row[kSummer], c.summer);
        EXPECT_EQ(row[kZone], "Europe/Paris");
        EXPECT_EQ(row[kLat], "45.748460"); // Lyon of the city list
        EXPECT_EQ(row[kLon], "4.846710");
    }
    // a city brings its own zone; a position alone has none and the offset given
    ASSERT_EQ(runCli({"station", "add", "Tokyo", "--city", "tokyo", "--start", "2026-07-01T00:00"}).status, 0);
    EXPECT_EQ(listedRow("Tokyo")[kZone], "Asia/Tokyo");
    EXPECT_EQ(listedRow("Tokyo")[kOffset], "9.0");
    ASSERT_EQ(runCli({"station", "add", "Bouée", "--lat", "45", "--lon", "-30", "--utc-offset", "-2"}).status, 0);
    EXPECT_EQ(listedRow("Bouée")[kZone], "");
    EXPECT_EQ(listedRow("Bouée")[kOffset], "-2.0");
}

TEST(StationCli, CitiesOfTheSameNameAndBadChoices)
{
    const CliRun first = runCli({"station", "add", "Valence", "--city", "Valencia", "--start", "2026-01-10T00:00"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("3 cities are named 'Valencia' (VE, ES, US)"), std::string::npos) << first.err;
    EXPECT_EQ(listedRow("Valence")[kZone], "America/Caracas");
    const CliRun spain = runCli({"station", "add", "Valence", "--city", "Valencia,es", "--start", "2026-01-10T00:00"});
    ASSERT_EQ(spain.status, 0) << spain.err;
    EXPECT_NE(spain.out.find("station 'Valence' updated at Valencia, ES"), std::string::npos) << spain.out;
    EXPECT_EQ(listedRow("Valence")[kZone], "Europe/Madrid");
    EXPECT_EQ(listedRow("Valence")[kStart], "2026-01-10T00:00:00");

    struct Refused {
        std::vector<std::string> args;
        int status;
        const char* message;
    } refused[] = {
        {{"station", "add", "X", "--city", "Atlantis"}, 1, "no city named 'Atlantis'"},
        {{"station", "add", "X", "--city", "Lyon,US"}, 1, "no city named 'Lyon,US'"},
        {{"station", "add", "X", "--city", "Lyon", "--lat", "1"}, 2, "give --city or --lat/--lon, not both"},
        {{"station", "add", "X", "--lat", "1", "--lon", "2", "--zone", "Mars/Olympus"}, 2,
         "'Mars/Olympus' is not a time zone"},
        {{"station", "list", "--zone", "Europe/Paris"}, 2, "--zone goes with station add"},
    };
    for (const Refused& r : refused) {
        const CliRun run = runCli(r.args);
        EXPECT_EQ(run.status, r.status) << r.message;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    }
    EXPECT_TRUE(listedRow("X").empty());
}

TEST(StationCli, ListUnderAFrenchLocale)
{
    ASSERT_EQ(runCli({"station", "add", "Lyon", "--city", "Lyon", "--start", "2026-07-01T00:00"}).status, 0);
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    const std::vector<std::string> row = listedRow("Lyon");
    if (old != nullptr)
        ::setenv("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    ASSERT_EQ(row.size(), 13u);
    EXPECT_EQ(row[kLat], "45.748460");
    EXPECT_EQ(row[kOffset], "2.0");
}

} // namespace
