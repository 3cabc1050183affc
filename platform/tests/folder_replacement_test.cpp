#include "platform/folder_replacement.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

/// Every file below `folder` (relative name -> bytes); symbolic links as "-> target".
std::map<std::string, std::string> contents(const std::string& folder)
{
    std::map<std::string, std::string> all;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(folder).string();
        if (it->is_symlink())
            all[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            readFile(it->path().string(), all[name]);
    }
    return all;
}

/// The entries beside `folder` whose names start with its work-folder prefix.
int workFoldersBeside(const std::string& folder)
{
    const fs::path f(folder);
    const std::string prefix = "." + f.filename().string() + ".new-";
    int n = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(f.parent_path()))
        if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

void write(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(writeFileAtomically(path, text));
}

class FolderReplacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = tempFolder() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::create_directories(base);
        folder = base + "report";
    }
    std::string base, folder;
};

TEST_F(FolderReplacementTest, AMissingFolderIsMadeWithItsParents)
{
    FolderReplacement r(base + "a/b/report/");
    std::string why;
    ASSERT_TRUE(r.begin(&why)) << why;
    write(r.workFolder() + "page.htm", "new");
    ASSERT_TRUE(r.commit(nullptr, &why)) << why;
    EXPECT_EQ(contents(base + "a/b/report"), (std::map<std::string, std::string>{{"page.htm", "new"}}));
    EXPECT_EQ(workFoldersBeside(base + "a/b/report"), 0);
}

TEST_F(FolderReplacementTest, TheNewFilesReplaceTheOldOnesAndKeptEntriesStay)
{
    write(folder + "/page_00.htm", "old 0");
    write(folder + "/page_01.htm", "old 1");
    write(folder + "/notes.txt", "the user's notes");
    write(folder + "/photos/site.jpg", "jpeg");
    fs::create_symlink("notes.txt", folder + "/link");
    ::chmod(folder.c_str(), 0750);

    FolderReplacement r(folder);
    std::string why;
    ASSERT_TRUE(r.begin(&why)) << why;
    write(r.workFolder() + "page_00.htm", "new 0");
    // Old pages that the new report lacks are dropped; everything else is carried over.
    const auto keep = [](const std::string& name) { return name.rfind("page_", 0) != 0; };
    ASSERT_TRUE(r.commit(keep, &why)) << why;

    EXPECT_EQ(contents(folder), (std::map<std::string, std::string>{{"page_00.htm", "new 0"},
                                                                    {"notes.txt", "the user's notes"},
                                                                    {"photos/site.jpg", "jpeg"},
                                                                    {"link", "-> notes.txt"}}));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(workFoldersBeside(folder), 0);
}

TEST_F(FolderReplacementTest, WithoutCommitTheOldFolderStaysAndTheWorkFolderGoes)
{
    write(folder + "/page.htm", "old");
    {
        FolderReplacement r(folder);
        ASSERT_TRUE(r.begin());
        write(r.workFolder() + "page.htm", "half of the n");
        EXPECT_EQ(workFoldersBeside(folder), 1);
    } // a failure while writing: the replacement is dropped
    EXPECT_EQ(contents(folder), (std::map<std::string, std::string>{{"page.htm", "old"}}));
    EXPECT_EQ(workFoldersBeside(folder), 0);
}

TEST_F(FolderReplacementTest, WorkFoldersOfKilledRunsAreRemovedAtTheNextStart)
{
    write(folder + "/page.htm", "old");
    // A run killed while writing leaves its work folder; its process is gone.
    const pid_t child = ::fork();
    if (child == 0) {
        FolderReplacement r(folder);
        if (r.begin()) ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(workFoldersBeside(folder), 1);

    FolderReplacement r(folder);
    ASSERT_TRUE(r.begin());
    EXPECT_EQ(workFoldersBeside(folder), 1); // its own only
    ASSERT_TRUE(r.commit(nullptr));
    EXPECT_EQ(workFoldersBeside(folder), 0);
}

TEST_F(FolderReplacementTest, AFolderReachedThroughALinkIsReplacedWhereItIs)
{
    write(base + "real/page.htm", "old");
    fs::create_symlink(base + "real", folder);
    FolderReplacement r(folder);
    ASSERT_TRUE(r.begin());
    write(r.workFolder() + "page.htm", "new");
    ASSERT_TRUE(r.commit(nullptr));
    EXPECT_TRUE(fs::is_symlink(folder));
    EXPECT_EQ(contents(base + "real"), (std::map<std::string, std::string>{{"page.htm", "new"}}));
}

TEST_F(FolderReplacementTest, AFileInThePlaceOfTheFolderIsRefusedWithTheReason)
{
    write(folder, "a file");
    FolderReplacement r(folder);
    std::string why;
    EXPECT_FALSE(r.begin(&why));
    EXPECT_NE(why.find("Not a directory"), std::string::npos) << why;
    EXPECT_FALSE(r.commit(nullptr));
}

} // namespace
