#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {
std::string sandboxFile(const std::string& name)
{
    return tempFolder() + name;
}
} // namespace

TEST(AtomicFile, WritesAndReplaces)
{
    std::string path = sandboxFile("atomic.txt");
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    std::string content;
    ASSERT_TRUE(readFile(path, content));
    EXPECT_EQ(content, "second");
}

TEST(AtomicFile, UncommittedWriteLeavesTheOldFile)
{
    std::string path = sandboxFile("kept.txt");
    ASSERT_TRUE(writeFileAtomically(path, "old content"));
    {
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.open());
        writer.write("half of the new con");
        // destroyed without commit: a failure in the middle of writing
    }
    std::string content;
    ASSERT_TRUE(readFile(path, content));
    EXPECT_EQ(content, "old content");
    // and no temporary file is left beside it
    struct stat st {};
    EXPECT_NE(::stat((path + ".tmp").c_str(), &st), 0);
}

TEST(AtomicFile, FailureNamesTheFileAndTheReason)
{
    std::string error;
    EXPECT_FALSE(writeFileAtomically(sandboxFile("no/such/folder/file.txt"), "x", &error));
    EXPECT_NE(error.find("no/such/folder/file.txt"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(AtomicFile, ReplacingKeepsTheFileMode)
{
    std::string path = sandboxFile("mode.txt");
    ASSERT_TRUE(writeFileAtomically(path, "a"));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(path, "b"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// What is at the path decides how it is written: a link's file is replaced and
// the link stays, a read-only file and a folder are refused with the reason, a
// device is written as it is (never replaced by a plain file).
TEST(AtomicFile, LinksReadOnlyFilesFoldersAndDevices)
{
    const std::string real = sandboxFile("real.alm");
    const std::string link = sandboxFile("link.alm");
    ASSERT_TRUE(writeFileAtomically(real, "old"));
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(writeFileAtomically(link, "new"));
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::string content;
    ASSERT_TRUE(readFile(real, content));
    EXPECT_EQ(content, "new");

    const std::string locked = sandboxFile("locked.alm");
    ASSERT_TRUE(writeFileAtomically(locked, "kept"));
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(writeFileAtomically(locked, "lost", &error));
    EXPECT_NE(error.find("locked.alm: Permission denied"), std::string::npos) << error;
    ASSERT_TRUE(readFile(locked, content));
    EXPECT_EQ(content, "kept");

    EXPECT_FALSE(writeFileAtomically(tempFolder(), "x", &error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;

    EXPECT_TRUE(writeFileAtomically("/dev/null", "x", &error)) << error;
    EXPECT_FALSE(writeFileAtomically("/dev/full", "x", &error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    for (const char* device : {"/dev/null", "/dev/full"}) {
        ASSERT_EQ(::stat(device, &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << device << " is still a device";
    }
}
