// sitavo-grid-mpi under mpirun with two ranks on this machine writes the same
// bytes as "sitavo-cli grid" in one process: to standard output and to files
// (CSV, GeoJSON and a PNG map),
// for a world grid and for a grid of fewer points than ranks; a bad option is
// told once and ends every rank with status 2, an unreadable almanac ends them with 1.
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using clitest::CliRun;
using clitest::readText;
using clitest::runCli;
using clitest::runProgram;

class GridMpi : public ::testing::Test {
protected:
    void SetUp() override
    {
        yuma = std::string(SITAVO_SHARED_DATA) + "/yuma/halsampson_current_wk147_toa589824.alm";
        if (!std::filesystem::exists(yuma)) GTEST_SKIP() << "shared data not found: " << yuma;
        folder = std::filesystem::temp_directory_path() / "grid_mpi";
        std::filesystem::create_directories(folder);
    }
    std::vector<std::string> grid(std::vector<std::string> more) const
    {
        std::vector<std::string> a = {"--almanac", yuma, "--start", "2022-01-22T00:00", "--hours", "6", "--step", "900"};
        a.insert(a.begin(), more.begin(), more.end());
        return a;
    }
    CliRun mpi(const std::vector<std::string>& args) const
    {
        std::vector<std::string> a = {"--oversubscribe", "--allow-run-as-root", "-np", "2",
                                      std::string(SITAVO_BIN_DIR) + "/sitavo-grid-mpi"};
        a.insert(a.end(), args.begin(), args.end());
        return runProgram(SITAVO_MPIRUN, a);
    }
    std::string yuma;
    std::string folder;
};

TEST_F(GridMpi, TwoRanksWriteWhatOneProcessWrites)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"world at 10 degrees, every DOP", {"--res", "10", "--all-dops"}},
        {"one point, fewer than the ranks", {"--bbox", "90,0,90,0", "--res", "1"}},
        {"across the date line, one thread each", {"--bbox", "-30,150,30,-150", "--res", "5", "--threads", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> single = {"grid"};
        single.insert(single.end(), c.args.begin(), c.args.end());
        const CliRun one = runCli(grid(single));
        ASSERT_EQ(one.status, 0) << one.err;
        const CliRun two = mpi(grid(c.args));
        ASSERT_EQ(two.status, 0) << two.err;
        EXPECT_EQ(two.out, one.out);

        std::vector<std::string> files = c.args;
        files.insert(files.end(), {"--out", folder + "/m.csv", "--out", folder + "/m.geojson", "--out",
                                   folder + "/m.png", "--size", "400x250"});
        const CliRun written = mpi(grid(files));
        ASSERT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(readText(folder + "/m.csv"), one.out);
        std::vector<std::string> more = single;
        more.insert(more.end(), {"--out", folder + "/s.geojson", "--out", folder + "/s.png", "--size", "400x250"});
        const CliRun alone = runCli(grid(more));
        ASSERT_EQ(alone.status, 0) << alone.err;
        EXPECT_EQ(readText(folder + "/m.geojson"), readText(folder + "/s.geojson"));
        EXPECT_FALSE(readText(folder + "/s.png").empty());
        EXPECT_EQ(readText(folder + "/m.png"), readText(folder + "/s.png"));
    }
}

TEST_F(GridMpi, BadOptionIsToldOnce)
{
    const CliRun run = mpi(grid({"--res", "0"}));
    EXPECT_NE(run.status, 0);
    const size_t first = run.err.find("--res: the spacing");
    ASSERT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("--res: the spacing", first + 1), std::string::npos) << run.err;

    // An almanac no rank can read: each says so, none waits for the others.
    const CliRun missing = mpi({"--almanac", folder + "/none.alm", "--res", "30"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("(rank 1): "), std::string::npos) << missing.err;
}

} // namespace
