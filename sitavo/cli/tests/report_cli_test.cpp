// sitavo-cli report run as a program: the five report kinds on a real GPS
// almanac for Paris to HTML pages, a multistation, the critical GDOP limit, a
// script that the report libraries cannot run, and bad arguments.
#include "cli_runner.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using clitest::CliRun;
using clitest::readText;
using clitest::runCli;
using clitest::runProgram;

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

/// The text of every page m_<stem>_NN.htm of a folder, in order, and their number.
std::string pagesOf(const std::string& folder, const std::string& stem, int& count)
{
    std::string all;
    count = 0;
    for (;; ++count) {
        char name[64];
        std::snprintf(name, sizeof name, "m_%s_%02d.htm", stem.c_str(), count);
        if (!fs::exists(folder + name)) break;
        all += readText(folder + name);
    }
    return all;
}

// A GPS almanac of January 2022 (week 2195); Paris in winter.
const char* const kYuma = "yuma/halsampson_current_wk147_toa589824.alm";

class ReportCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        yuma = std::string(SITAVO_SHARED_DATA) + "/" + kYuma;
        if (!fs::exists(yuma)) GTEST_SKIP() << "shared data not found: " << yuma;
        // Dates of the pages in a fixed locale.
        ::setenv("LC_ALL", "C.UTF-8", 1);
        // Multist.dat of this test's user data folder: the copy that is read and written.
        ASSERT_TRUE(platform::writeFileAtomically(platform::userDataFolder() + "Multist.dat", ""));
        out = platform::tempFolder() + "reports-" + std::to_string(++serial) + "/";
    }

    std::vector<std::string> paris(const std::string& kind, const std::string& folder) const
    {
        return {"report", "--almanac", yuma, "--lat", "48.8566", "--lon", "2.3522", "--height", "35",
                "--cutoff", "10", "--utc-offset", "1", "--start", "2022-01-15T00:00", "--hours", "24",
                "--step", "600", "--kind", kind, "--out", folder};
    }

    static inline int serial = 0;
    std::string yuma;
    std::string out;
};

TEST_F(ReportCli, EveryKindForParisBecomesHtmlPages)
{
    struct Case {
        const char* kind;
        const char* script;
        const char* stem;
        const char* title;
    } cases[] = {
        {"interval", "Interval.mp", "Interval", "Liste des intervalles"},
        {"eleazi", "EleAzi.mp", "EleAzi", "Élévation et Azimut"},
        {"dops", "Dops.mp", "Dops", "Liste des DOPs"},
        {"visibility", "Sichtbar.mp", "Sichtbar", "Visibilité"},
        {"best", "BestAusw.mp", "BestAusw", "Sélection optimale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string folder = out + c.kind + "/";
        const CliRun run = runCli(paris(c.kind, folder));
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string frameset = folder + c.stem + ".htm";
        EXPECT_EQ(run.out, frameset + "\n");
        EXPECT_TRUE(fs::exists(frameset));
        const std::string script = readText(folder + c.script);
        ASSERT_FALSE(script.empty()) << "no script " << folder << c.script;
        int pages = 0;
        const std::string html = pagesOf(folder, c.stem, pages);
        ASSERT_GT(pages, 0);
        EXPECT_NE(html.find(std::string("<h1>") + c.title + "</h1>"), std::string::npos);
        EXPECT_NE(html.find("<td>N 48° 51.396'</td>"), std::string::npos);
        EXPECT_NE(html.find("<td>E 2° 21.132'</td>"), std::string::npos);
        EXPECT_NE(html.find("<td>+1.0 [h]</td>"), std::string::npos);
        // A position without a zone name: the zone is named by its offset.
        EXPECT_NE(html.find("<th>Fuseau horaire</th><td>UTC+01:00</td>"), std::string::npos);
        EXPECT_NE(html.find("<td>01/15/2022 00:00:00  -  01/16/2022 00:00:00</td>"), std::string::npos);
        EXPECT_EQ(html.find("Problems evaluating"), std::string::npos);

        const std::string kind = c.kind;
        if (kind == "dops") {
            // 24 h at 600 s: 144 epochs, each a script row and a table row.
            EXPECT_EQ(occurrences(script, "\n/markcritics "), 144u);
            EXPECT_EQ(occurrences(html, "<tr><td") + occurrences(html, "<tr class=\"sv-critical\"><td"), 144u);
            EXPECT_NE(script.find("/variable DOPLIMIT \"Limite critique GDOP\" 6.0\n"), std::string::npos);
        } else if (kind == "eleazi") {
            EXPECT_EQ(occurrences(html, "<td class=\"sv-time\">"), 144u);
        } else if (kind == "interval") {
            const size_t rows = occurrences(script, "\n/autoset ");
            EXPECT_GT(rows, 0u);
            EXPECT_EQ(occurrences(html, "<tr><td"), rows);
        }
    }
}

TEST_F(ReportCli, TheCriticalGdopLimitIsTheOneGiven)
{
    const std::string folder = out + "limit/";
    std::vector<std::string> args = paris("dops", folder);
    args.insert(args.end(), {"--gdop-limit", "1.8"});
    const CliRun run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(readText(folder + "Dops.mp").find("/variable DOPLIMIT \"Limite critique GDOP\" 1.8\n"), std::string::npos);
    int pages = 0;
    const std::string html = pagesOf(folder, "Dops", pages);
    EXPECT_GT(occurrences(html, "<tr class=\"sv-critical\">"), 0u) << "GDOPs of a full GPS sky exceed 1.8";
}

TEST_F(ReportCli, ReportOptionsOfTheViewerOnTheCommandLine)
{
    const std::string plain = out + "plain/", options = out + "options/";
    ASSERT_EQ(runCli(paris("dops", plain)).status, 0);
    std::vector<std::string> args = paris("dops", options);
    args.insert(args.end(), {"--no-footer", "--one-file", "--contents-level", "1", "--set", "DOPLIMIT=1.8"});
    const CliRun run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    int plainPages = 0, pages = 0;
    const std::string before = pagesOf(plain, "Dops", plainPages);
    const std::string after = pagesOf(options, "Dops", pages);
    EXPECT_EQ(pages, plainPages);
    EXPECT_GT(occurrences(before, "Seite"), 0u);
    EXPECT_EQ(occurrences(after, "Seite"), 0u);
    // The script keeps its own limit; the run takes the one given.
    EXPECT_NE(readText(options + "Dops.mp").find("/variable DOPLIMIT \"Limite critique GDOP\" 6.0\n"), std::string::npos);
    EXPECT_GT(occurrences(after, "<tr class=\"sv-critical\">"), occurrences(before, "<tr class=\"sv-critical\">"));
    // One file: every page in a_Dops.htm, which the frameset shows.
    EXPECT_NE(readText(options + "Dops.htm").find("<frame src=\"a_Dops.htm\" name=\"main\">"), std::string::npos);
    EXPECT_EQ(occurrences(readText(options + "a_Dops.htm"), "<div class=\"fo-page\""), static_cast<size_t>(pages));

    struct Case {
        std::vector<std::string> extra;
        int status;
        const char* says;
    } cases[] = {
        {{"--contents-level", "4"}, 2, "--contents-level: a heading level from 0 to 3"},
        {{"--set", "DOPLIMIT"}, 2, "--set: NAME=VALUE expected"},
        {{"--set", "DOPLIMIT=beaucoup"}, 2, "--set DOPLIMIT: 'beaucoup' is not a number"},
        {{"--set", "DOPLIMT=3"}, 1, "declares no section or variable DOPLIMT"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> bad = paris("dops", out + "bad-options/");
        bad.insert(bad.end(), c.extra.begin(), c.extra.end());
        const CliRun r = runCli(bad);
        EXPECT_EQ(r.status, c.status) << c.extra[0] << " " << c.extra[1] << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST_F(ReportCli, AMultistationReportNamesItsStations)
{
    ASSERT_EQ(runCli({"station", "add", "Brest", "--lat", "48.39", "--lon", "-4.49", "--utc-offset", "1", "--start",
                      "2022-01-15T00:00", "--hours", "6"})
                  .status,
              0);
    ASSERT_EQ(runCli({"station", "add", "Vienne", "--lat", "48.21", "--lon", "16.37", "--utc-offset", "1",
                      "--start", "2022-01-15T00:00", "--hours", "6"})
                  .status,
              0);
    ASSERT_EQ(runCli({"multistation", "add", "Duo", "Brest", "Vienne"}).status, 0);
    const std::string folder = out + "multi/";
    const CliRun run = runCli({"report", "--almanac", yuma, "--multistation", "Duo", "--start", "2022-01-15T00:00",
                               "--hours", "6", "--kind", "interval", "--out", folder});
    ASSERT_EQ(run.status, 0) << run.err;
    int pages = 0;
    const std::string html = pagesOf(folder, "Interval", pages);
    EXPECT_NE(html.find("<th>Analyse des multistations</th><td>Duo</td>"), std::string::npos);
    EXPECT_NE(html.find("<th>2 Stations</th><td>Brest, Vienne</td>"), std::string::npos);
    EXPECT_EQ(html.find("Angle de coupure"), std::string::npos) << "each station keeps its own cut-off";
}

// The report libraries cannot run the script (here: a macro library that
// fails): the two lines of the report library on standard error, status 1.
TEST_F(ReportCli, AScriptErrorIsReportedAndFails)
{
    // A program folder of its own: a copy of the program (it finds its folder
    // from its own file), the modules and data linked in, a broken m/std.m.
    const std::string program = platform::tempFolder() + "program/";
    fs::create_directories(program + "m");
    fs::create_directories(program + "tmp");
    for (const fs::directory_entry& e : fs::directory_iterator(SITAVO_BIN_DIR)) {
        const std::string name = e.path().filename().string();
        if (name == "m" || name == "tmp" || name == "sitavo-cli") continue;
        fs::create_symlink(e.path(), program + name);
    }
    fs::copy_file(std::string(SITAVO_BIN_DIR) + "/sitavo-cli", program + "sitavo-cli");
    ASSERT_TRUE(platform::writeFileAtomically(program + "m/std.m", "error \"the macro library is broken\"\n"));
    ASSERT_TRUE(platform::writeFileAtomically(program + "m/header.m", "\n"));

    const std::string folder = out + "broken/";
    const CliRun run = runProgram(program + "sitavo-cli", paris("dops", folder));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Problems evaluating macro file <" + folder + "Dops.mp>:\n   "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("the macro library is broken"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(ReportCli, BadArgumentsAndUnwritableFolders)
{
    struct Case {
        std::vector<std::string> change; ///< option and value replacing those of the Paris run
        int status;
        const char* says;
    } cases[] = {
        {{"--kind", "sky"}, 2, "--kind: 'sky' is not one of"},
        {{"--gdop-limit", "-1"}, 2, "--gdop-limit"},
        {{"--gdop-limit", "nan"}, 2, "--gdop-limit"},
        {{"--out", "/proc/version/reports"}, 1, "cannot create the folder /proc/version/reports"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = paris("dops", out + "bad/");
        auto at = std::find(args.begin(), args.end(), c.change[0]);
        if (at == args.end())
            args.insert(args.end(), c.change.begin(), c.change.end());
        else
            *(at + 1) = c.change[1];
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, c.status) << c.change[0] << " " << c.change[1] << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // --kind and --out must be given.
    std::vector<std::string> noKind = paris("dops", out + "bad/");
    noKind.erase(noKind.end() - 4, noKind.end() - 2);
    EXPECT_EQ(runCli(noKind).status, 2);
    std::vector<std::string> noOut = paris("dops", out + "bad/");
    noOut.erase(noOut.end() - 2, noOut.end());
    EXPECT_EQ(runCli(noOut).status, 2);
}

// A forecast far from the almanac's reference time (2022-02-05, GPS week 2195)
// says so once on standard error, with the distance in whole days; the work
// is done as ever. Within a few days of it nothing is said.
TEST_F(ReportCli, AnAlmanacFarFromTheSpanWarnsOnStandardError)
{
    fs::create_directories(out);
    const std::vector<std::vector<std::string>> commands = {
        {"dop", "--summary"},
        {"visibility"},
        {"plot", "--view", "sky", "--out", out + "sky.png"},
        {"report", "--kind", "dops", "--out", out + "dops/"},
    };
    struct Span {
        const char* start;
        const char* warning; ///< nullptr: no warning
    } spans[] = {
        {"2022-02-08T00:00", nullptr},
        {"2026-11-13T00:00", "sitavo-cli: warning: the almanac's reference date is 2022-02-05 (GPS week 2195), "
                             "1741 days before the start of the span"},
    };
    for (const Span& span : spans) {
        for (const std::vector<std::string>& command : commands) {
            std::vector<std::string> args = command;
            for (const char* a : {"--lat", "48.8566", "--lon", "2.3522", "--utc-offset", "1", "--hours", "2"})
                args.emplace_back(a);
            args.insert(args.end(), {"--almanac", yuma, "--start", span.start});
            const CliRun run = runCli(args);
            SCOPED_TRACE(command[0] + " from " + span.start);
            EXPECT_EQ(run.status, 0) << run.err;
            if (span.warning != nullptr) {
                EXPECT_EQ(occurrences(run.err, span.warning), 1u) << run.err;
                EXPECT_EQ(occurrences(run.err, "warning"), 1u) << run.err;
            } else {
                EXPECT_EQ(occurrences(run.err, "warning"), 0u) << run.err;
            }
        }
    }
    // The report's station block names the almanac's date and its distance.
    int pages = 0;
    const std::string text = pagesOf(out + "dops/", "Dops", pages);
    EXPECT_NE(text.find("1741 jours avant la p"), std::string::npos);
}

// The shipped almanac is flagged whatever the span.
TEST_F(ReportCli, TheNominalAlmanacIsFlaggedOnStandardError)
{
    const CliRun run = runCli({"dop", "--summary", "--lat", "48.8566", "--lon", "2.3522", "--almanac",
                               std::string(SITAVO_BIN_DIR) + "/Almanac.alm"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(occurrences(run.err, "warning: the almanac is the shipped nominal constellation"), 1u) << run.err;
}

} // namespace
