// sitavo-cli under a locale with a decimal comma: every command reads the
// numbers of its options and writes its CSV, almanac, report and plot files
// byte for byte as under the C locale.
#include "cli_runner.h"

#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

using clitest::CliRun;
using clitest::readText;
using clitest::runCli;

std::string shippedAlmanac()
{
    return std::string(SITAVO_BIN_DIR) + "/Almanac.alm";
}

std::vector<std::string> paris(std::vector<std::string> command)
{
    for (const char* a : {"--almanac", "", "--lat", "48.8566", "--lon", "2.3522", "--height", "35.25", "--cutoff",
                          "7", "--utc-offset", "1.5", "--start", "2026-12-12T00:00", "--hours", "6.5", "--step",
                          "900"})
        command.push_back(*a != '\0' ? a : shippedAlmanac());
    return command;
}

struct CommandCase {
    const char* name;
    std::vector<std::vector<std::string>> runs; ///< run in order; the last one's output is compared
    const char* outputs;  ///< a file or folder (under the run's folder) that the commands write, or ""
    bool numericOnly;     ///< only LC_NUMERIC is set: the command also writes dates for the eye
};

/// What one run left: its standard output and the bytes of every file it wrote.
struct Result {
    std::string out;
    std::map<std::string, std::string> files;
};

std::vector<CommandCase> cases(const std::string& folder)
{
    return {
        {"positions", {{"positions", "--almanac", shippedAlmanac(), "--epoch", "2448:345600"}}, "", false},
        {"visibility", {paris({"visibility"})}, "", false},
        {"dop", {paris({"dop"})}, "", false},
        {"dop summary", {paris({"dop", "--summary"})}, "", false},
        {"import and save", {{"import", shippedAlmanac(), "--save", folder + "saved.alm"}}, "saved.alm", false},
        {"station add and list",
         {{"station", "add", "Locale", "--lat", "-33.8568", "--lon", "151.2153", "--height", "12.5", "--cutoff", "5",
           "--utc-offset", "10.5", "--hours", "2", "--step", "120"},
          {"station", "list"}},
         "",
         false},
        {"report", {paris({"report", "--kind", "dops", "--gdop-limit", "4.5", "--out", folder + "report"})}, "report",
         true},
        {"plot", {paris({"plot", "--view", "elevation", "--info", "--out", folder + "plot.svg"})}, "plot.svg", true},
    };
}

Result runCase(const CommandCase& c, const std::string& folder)
{
    Result r;
    for (const std::vector<std::string>& args : c.runs) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        r.out = run.out;
    }
    if (*c.outputs == '\0') return r;
    const fs::path written = fs::path(folder) / c.outputs;
    if (fs::is_directory(written)) {
        for (const fs::directory_entry& e : fs::directory_iterator(written))
            r.files[e.path().filename().string()] = readText(e.path().string());
    } else {
        r.files[c.outputs] = readText(written.string());
    }
    EXPECT_FALSE(r.files.empty()) << c.name << ": nothing written";
    return r;
}

/// Sets the locale variables of the programs run while it lives.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* locale, bool numericOnly)
    {
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_NUMERIC");
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv(numericOnly ? "LC_NUMERIC" : "LC_ALL", locale, 1);
    }
    ~LocaleEnvironment()
    {
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_NUMERIC");
    }
};

TEST(LocaleCli, EveryCommandWritesTheBytesOfTheCLocale)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string folder = platform::tempFolder() + "locale-cli/";
    fs::create_directories(folder);
    for (const CommandCase& c : cases(folder)) {
        SCOPED_TRACE(c.name);
        Result expected;
        {
            LocaleEnvironment c_locale("C", c.numericOnly);
            expected = runCase(c, folder);
        }
        for (const char* locale : {"fr_FR.UTF-8", "de_DE.UTF-8"}) {
            SCOPED_TRACE(locale);
            LocaleEnvironment environment(locale, c.numericOnly);
            const Result got = runCase(c, folder);
            EXPECT_EQ(got.out, expected.out);
            ASSERT_EQ(got.files.size(), expected.files.size());
            for (const auto& [name, bytes] : expected.files) {
                SCOPED_TRACE(name);
                const auto it = got.files.find(name);
                ASSERT_NE(it, got.files.end());
                EXPECT_TRUE(it->second == bytes) << "the file differs from the one written under C";
            }
        }
    }
}

// Options with a decimal comma are refused whatever the locale: a comma is
// never a decimal mark on the command line.
TEST(LocaleCli, ADecimalCommaOnTheCommandLineIsRefused)
{
    LocaleEnvironment environment("fr_FR.UTF-8", false);
    const CliRun run = runCli({"dop", "--almanac", shippedAlmanac(), "--lat", "48,85", "--lon", "2.35"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--lat: '48,85' is not a number"), std::string::npos) << run.err;
}

} // namespace
