#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
