// sitavo-cli report replaces a report whole or not at all: runs killed at
// random moments, a full disk and a second report of another length leave
// either the previous report or the new one, never a mix, and no temporary
// files; files of the folder that are not the report's stay.
#include "cli_runner.h"

#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using clitest::CliRun;
using clitest::readText;
using clitest::runCli;
using clitest::startCli;

using Snapshot = std::map<std::string, std::string>;

/// Every file of a folder, by name.
Snapshot snapshot(const std::string& folder)
{
    Snapshot s;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) s[e.path().filename().string()] = readText(e.path().string());
    return s;
}

/// Entries beside `folder` that a report run leaves while it works.
std::vector<std::string> leftovers(const std::string& folder)
{
    const fs::path f(folder);
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(f.parent_path()))
        if (e.path().filename() != f.filename()) names.push_back(e.path().filename().string());
    return names;
}

std::vector<std::string> report(const std::string& kind, const std::string& hours, const std::string& step,
                                const std::string& folder)
{
    return {"report", "--almanac", std::string(SITAVO_BIN_DIR) + "/Almanac.alm", "--lat", "48.8566", "--lon", "2.3522",
            "--start", "2026-12-12T00:00", "--hours", hours, "--step", step, "--kind", kind, "--out", folder};
}

class ReportSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::writeFileAtomically(platform::userDataFolder() + "Multist.dat", ""));
        base = platform::tempFolder() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::create_directories(base);
        folder = base + "dops";
    }
    std::string base, folder;
};

// Two reports of the same name and different lengths take turns in one folder;
// each run is killed at a random moment of its course. After every kill the
// folder holds one of the two reports exactly, with the user's file beside them.
TEST_F(ReportSafety, RunsKilledAtRandomMomentsLeaveTheWholePreviousReport)
{
    const std::vector<std::string> a = report("dops", "6", "600", folder);
    const std::vector<std::string> b = report("dops", "24", "300", folder);
    ASSERT_EQ(runCli(b).status, 0);
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/notes.txt", "site notes\n"));
    const Snapshot afterB = snapshot(folder);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(runCli(a).status, 0);
    const auto runTime = std::chrono::steady_clock::now() - started;
    const Snapshot afterA = snapshot(folder);
    ASSERT_NE(afterA, afterB);
    ASSERT_EQ(afterA.at("notes.txt"), "site notes\n");
    ASSERT_EQ(afterA.count("m_Dops_03.htm") + 1, afterB.count("m_Dops_03.htm")) << "B has more pages than A";

    std::mt19937 random(20261212);
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(runTime * 3 / 2).count();
    std::uniform_int_distribution<long long> moment(0, longest);
    bool current = true; // true: report A is in the folder
    int finished = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = startCli(current ? b : a);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const Snapshot now = snapshot(folder);
        const bool isA = now == afterA, isB = now == afterB;
        ASSERT_TRUE(isA || isB) << "the folder holds neither report whole";
        if (isA != current) ++finished;
        current = isA;
    }
    // The kills left work folders beside the report; the next run removes them.
    ASSERT_EQ(runCli(current ? b : a).status, 0);
    EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
    RecordProperty("runs that finished before the kill", finished);
}

// A second report with fewer pages takes the place of the first: no page of
// the first is left, the user's file stays, nothing is left beside the folder.
TEST_F(ReportSafety, AShorterReportLeavesNoPageOfTheLongerOne)
{
    ASSERT_EQ(runCli(report("dops", "24", "300", folder)).status, 0);
    ASSERT_TRUE(fs::exists(folder + "/m_Dops_03.htm"));
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/notes.txt", "site notes\n"));
    ASSERT_EQ(runCli(report("eleazi", "1", "600", folder)).status, 0); // another report in the same folder
    ASSERT_EQ(runCli(report("dops", "2", "600", folder)).status, 0);
    const Snapshot now = snapshot(folder);
    EXPECT_EQ(now.count("m_Dops_03.htm"), 0u);
    EXPECT_EQ(now.count("m_Dops_00.htm"), 1u);
    EXPECT_EQ(now.count("EleAzi.mp"), 1u);
    EXPECT_EQ(now.count("m_EleAzi_00.htm"), 1u);
    EXPECT_EQ(now.at("notes.txt"), "site notes\n");
    EXPECT_NE(now.at("Dops.mp").find("# File: " + folder + "/Dops.mp\n"), std::string::npos)
        << "the script names the place it is read from";
    EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
}

// On a file system that fills up while the report is written, the run fails
// with the reason, the previous report stays and no temporary file is left.
// Needs a small tmpfs in a mount namespace of the test's own (skipped where the
// system does not allow it).
TEST_F(ReportSafety, AFullDiskLeavesThePreviousReportAndSaysWhy)
{
    const std::string disk = base + "disk";
    fs::create_directories(disk);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here: " << platform::errorText(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};

    const std::string small = disk + "/report";
    ASSERT_EQ(runCli(report("dops", "6", "600", small)).status, 0);
    const Snapshot before = snapshot(small);
    const CliRun big = runCli(report("eleazi", "24", "60", small));
    EXPECT_EQ(big.status, 1);
    EXPECT_NE(big.err.find("No space left on device"), std::string::npos) << big.err;
    EXPECT_EQ(snapshot(small), before);
    EXPECT_EQ(leftovers(small), std::vector<std::string>{});
}

} // namespace
