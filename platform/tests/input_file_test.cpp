#include "platform/folders.h"
#include "platform/input_file.h"
#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

TEST(InputFile, RefusesWhatIsNotARegularFileWithinItsLimit)
{
    const std::string fifo = tempFolder() + "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = tempFolder() + "folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::uint64_t limit = inputLimit(InputKind::ObstacleFile);

    struct Case {
        const char* what;
        std::string path;
        const char* reason;
    } cases[] = {
        // a pipe without a writer is not waited on
        {"fifo", fifo, "a pipe, not a regular file"},
        {"device", "/dev/zero", "a device, not a regular file"},
        {"folder", folder, "a folder, not a file"},
        {"one byte past the limit", sparseSandboxFile("big.txt", limit + 1), "larger than 1 MB, the limit for an obstacle file"},
        {"missing", tempFolder() + "none.txt", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string content = "old";
        std::string error;
        EXPECT_FALSE(readFile(c.path, content, InputKind::ObstacleFile, &error));
        EXPECT_EQ(error, c.path + ": " + c.reason);
        EXPECT_TRUE(content.empty());
        error.clear();
        EXPECT_FALSE(checkInputFile(c.path, InputKind::ObstacleFile, &error));
        EXPECT_EQ(error, c.path + ": " + c.reason);
    }
}

TEST(InputFile, ReadsARegularFileUpToItsLimit)
{
    const std::uint64_t limit = inputLimit(InputKind::ObstacleFile);
    const std::string full = sparseSandboxFile("full.txt", limit);
    std::string content;
    std::string error;
    ASSERT_TRUE(readFile(full, content, InputKind::ObstacleFile, &error)) << error;
    EXPECT_EQ(content.size(), limit);
    EXPECT_TRUE(checkInputFile(full, InputKind::ObstacleFile));
    // every byte comes back, a NUL among them
    const std::string text = tempFolder() + "text.txt";
    const int fd = ::open(text.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(::write(fd, "a\0b\n", 4), 4);
    ::close(fd);
    ASSERT_TRUE(readFile(text, content));
    EXPECT_EQ(content, std::string("a\0b\n", 4));
}

TEST(InputFile, AnUnreadableFileGivesTheErrnoText)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = tempFolder() + "secret.txt";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0000);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::string content;
    std::string error;
    EXPECT_FALSE(readFile(path, content, InputKind::Settings, &error));
    EXPECT_EQ(error, path + ": Permission denied");
}
