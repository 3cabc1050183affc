// sitavo-cli given a fifo, a device, a folder or an oversized file where it
// reads a file whole (almanac, obstacle file): refused at once with a message
// naming the file and the reason, exit status 1, and nothing read.
#include "cli_runner.h"
#include "platform/folders.h"
#include "platform/input_file.h"
#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using clitest::CliRun;
using clitest::runCli;

} // namespace

TEST(CliBoundedInput, FifoDeviceFolderAndHugeFilesAreRefused)
{
    const std::string fifo = platform::tempFolder() + "pipe.alm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = platform::tempFolder() + "folder.alm";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // Far beyond the limits: a reader that did not check first would take gigabytes.
    const std::string hugeAlmanac = sparseSandboxFile("huge.alm", 8ull << 30);
    const std::string bigAlmanac = sparseSandboxFile("big.alm", platform::inputLimit(platform::InputKind::Almanac) + 1);
    const std::string bigMask = sparseSandboxFile("big.msk", platform::inputLimit(platform::InputKind::ObstacleFile) + 1);
    const std::string almanac = std::string(SITAVO_SOURCE_DIR) + "/data/Almanac.alm";
    const std::vector<std::string> station = {"--lat", "48.85", "--lon", "2.35", "--start", "2026-12-12T00:00",
                                              "--hours", "1"};
    auto visibility = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"visibility"};
        args.insert(args.end(), station.begin(), station.end());
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };

    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string message; ///< the file and the reason
    } cases[] = {
        {"import of a fifo", {"import", fifo}, fifo + ": a pipe, not a regular file"},
        {"import of /dev/zero", {"import", "/dev/zero"}, "/dev/zero: a device, not a regular file"},
        {"import of a folder", {"import", folder}, folder + ": a folder, not a file"},
        {"import of a huge file", {"import", hugeAlmanac}, hugeAlmanac + ": larger than 64 MB, the limit for an almanac"},
        {"import past the limit", {"import", bigAlmanac, "--format", "yuma"},
         bigAlmanac + ": larger than 64 MB, the limit for an almanac"},
        {"almanac of a fifo", visibility({"--almanac", fifo}), fifo + ": a pipe, not a regular file"},
        {"almanac of /dev/zero", visibility({"--almanac", "/dev/zero"}), "/dev/zero: a device, not a regular file"},
        {"mask of a fifo", visibility({"--almanac", almanac, "--mask", fifo}),
         "--mask: " + fifo + ": a pipe, not a regular file"},
        {"mask of /dev/zero", visibility({"--almanac", almanac, "--mask", "/dev/zero"}),
         "--mask: /dev/zero: a device, not a regular file"},
        {"mask past the limit", visibility({"--almanac", almanac, "--mask", bigMask}),
         "--mask: " + bigMask + ": larger than 1 MB, the limit for an obstacle file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}
