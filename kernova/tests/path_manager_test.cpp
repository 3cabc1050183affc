// Path text operations, file and folder helpers on the real file system (in the
// test's own temporary folder), directory settings and the sorted listing.
#include "kernova/path_manager.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/folders.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string currentFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

std::vector<std::string> listed(PathManager& pm)
{
    std::vector<std::string> out;
    for (DirEntry* e = pm.DirFirst(); e != nullptr; e = pm.DirNext()) out.push_back(e->name);
    return out;
}

// A fresh folder per test below the sandboxed temporary folder; the current
// folder is put back afterwards.
class PathFiles : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = platform::tempFolder() + info->test_suite_name() + "." + info->name();
        ASSERT_TRUE(platform::makeDirectories(dir_));
        cwd_ = currentFolder();
    }
    void TearDown() override { ASSERT_EQ(::chdir(cwd_.c_str()), 0); }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& content)
    {
        ASSERT_TRUE(platform::writeFileAtomically(path(name), content)) << name;
    }

    std::string dir_;
    std::string cwd_;
};

} // namespace

TEST(PathText, NamesExtensionsAndFolders)
{
    struct Case {
        const char* path;
        const char* folderWithSlash;
        const char* name;
        const char* baseName;
        const char* extension;
    } cases[] = {
        {"C:\\dir\\file.tar.gz", "C:\\dir\\", "file.tar.gz", "file.tar", "gz"},
        {"/home/ana/file.tar.gz", "/home/ana/", "file.tar.gz", "file.tar", "gz"},
        {"C:\\dir.d\\file", "C:\\dir.d\\", "file", "file", "d\\file"},
        {"/srv/dir.d/file", "/srv/dir.d/", "file", "file", "d/file"},
        {"mixed\\sub/last.alm", "mixed\\sub/", "last.alm", "last", "alm"},
        {"/home/ana/.profile", "/home/ana/", ".profile", ".profile", "profile"},
        {"plain", "", "plain", "plain", ""},
        {"/", "/", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathManager::GetPath(c.path, 1), c.folderWithSlash) << c.path;
        std::string withoutSlash = c.folderWithSlash;
        if (!withoutSlash.empty()) withoutSlash.pop_back();
        EXPECT_EQ(PathManager::GetPath(c.path, 0), withoutSlash) << c.path;
        EXPECT_EQ(PathManager::GetName(c.path), c.name) << c.path;
        EXPECT_EQ(PathManager::GetBaseName(c.path), c.baseName) << c.path;
        EXPECT_EQ(PathManager::GetExtension(c.path), c.extension) << c.path;
    }
}

TEST(PathText, ChangeExtension)
{
    EXPECT_EQ(PathManager::ChangeExtension("/data/week.alm", "bak"), "/data/week.bak");
    EXPECT_EQ(PathManager::ChangeExtension("C:\\data\\week", "alm"), "C:\\data\\week.alm");
    EXPECT_EQ(PathManager::ChangeExtension("week.", "alm"), "week.alm");
}

TEST(PathText, GetRootRemovesTrailingComponents)
{
    struct Case {
        const char* path;
        int levels, addSlash;
        int result;
        const char* out;
    } cases[] = {
        {"/opt/sitavo/bin/", 1, 1, 1, "/opt/sitavo/"},
        {"/opt/sitavo/bin", 2, 0, 1, "/opt"},
        {"/opt/sitavo/bin/", 0, 1, 1, "/opt/sitavo/bin"},
        {"C:\\Korvex\\bin\\", 1, 1, 1, "C:\\Korvex\\"},
        {"/opt", 1, 1, 1, "/"},
        {"opt", 1, 1, 0, ""},
        {"/", 1, 1, 0, ""},
        {"/a/b", 3, 1, 0, ""},
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        EXPECT_EQ(PathManager::GetRoot(out, c.path, c.levels, c.addSlash), c.result) << c.path;
        EXPECT_EQ(out, c.out) << c.path;
    }
}

TEST(PathSettings, SetAllDirDerivesEveryFolderFromTheProgram)
{
    PathManager::SetAllDir("/opt/sitavo/bin/sitavo");
    EXPECT_EQ(PathManager::GetExeDir(), "/opt/sitavo/bin/");
    EXPECT_EQ(PathManager::GetRootDir(), "/opt/sitavo/");
    EXPECT_EQ(PathManager::GetDllDir(), "/opt/sitavo/dll/");
    EXPECT_EQ(PathManager::GetDocDir(), "/opt/sitavo/doc/");
    EXPECT_EQ(PathManager::GetDataDir(), "/opt/sitavo/data/");
    EXPECT_EQ(PathManager::GetGlobalIni(), "/opt/sitavo/rov3.ini");
    EXPECT_EQ(PathManager::GetErrorFile(), "/opt/sitavo/errdefs.dat");
    PathManager::SetDataDir("  /srv/gnss  ");
    EXPECT_EQ(PathManager::GetDataDir(), "/srv/gnss/");
    PathManager::SetGlobalIni("/etc/korvex");
    EXPECT_EQ(PathManager::GetGlobalIni(), "/etc/korvex/rov3.ini");
}

TEST_F(PathFiles, CdAndGetFullPathFollowTheFileSystem)
{
    ASSERT_TRUE(PathManager::MakeDir(path("sub")));
    const std::string real = [&] {
        char buffer[PATH_MAX];
        return std::string(::realpath(dir_.c_str(), buffer));
    }();

    std::string out;
    EXPECT_EQ(PathManager::GetFullPath(out, dir_ + "/sub/", 1), 1);
    EXPECT_EQ(out, real + "/sub/");
    EXPECT_EQ(currentFolder(), cwd_) << "the current folder is put back";
    EXPECT_EQ(PathManager::GetFullPath(out, path("missing"), 1), 0);
    EXPECT_EQ(out, "");

    EXPECT_EQ(PathManager::Cd("  " + dir_ + "/  "), 0);
    EXPECT_EQ(currentFolder(), real);
    EXPECT_EQ(PathManager::Cd("sub"), 0);
    EXPECT_EQ(PathManager::Cd("/"), 0) << "the root is a path of its own";
    EXPECT_EQ(currentFolder(), "/");
    EXPECT_NE(PathManager::Cd(path("missing")), 0);
    EXPECT_EQ(currentFolder(), "/");
    EXPECT_EQ(PathManager::Cd(""), 0);
    EXPECT_EQ(currentFolder(), "/");

    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    EXPECT_EQ(PathManager::GetFullName("sub/../file.txt"), real + "/file.txt");
}

TEST_F(PathFiles, MakeDirCreatesEveryMissingLevel)
{
    const std::string nested = path("one/two/three");
    EXPECT_TRUE(PathManager::MakeDir(nested + "/"));
    EXPECT_TRUE(PathManager::DirExist(nested));
    EXPECT_TRUE(PathManager::MakeDir(nested)) << "an existing folder is fine";
    EXPECT_EQ(currentFolder(), cwd_);

    write("plain", "x");
    EXPECT_FALSE(PathManager::MakeDir(path("plain/below")));
    EXPECT_FALSE(PathManager::MakeDir(""));

    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    EXPECT_TRUE(PathManager::MakeDir("relative/level"));
    EXPECT_TRUE(PathManager::DirExist(path("relative/level")));
}

TEST_F(PathFiles, ExistenceTestsTellFilesFromFolders)
{
    write("File.txt", "content");
    write("empty.txt", "");
    ASSERT_TRUE(PathManager::MakeDir(path("folder")));

    EXPECT_TRUE(PathManager::FExist(path("File.txt")));
    EXPECT_FALSE(PathManager::DirExist(path("File.txt")));
    EXPECT_TRUE(PathManager::DirExist(path("folder")));
    EXPECT_FALSE(PathManager::FExist(path("folder")));
    EXPECT_FALSE(PathManager::FExist(path("missing")));
    EXPECT_FALSE(PathManager::DirExist(path("missing")));
    EXPECT_FALSE(PathManager::FExist(""));

    struct Case {
        const char* name;
        std::string dir;
        int nonEmpty, allowFolder, result;
    } cases[] = {
        {"File.txt", dir_, 1, 0, 1},
        {"File.txt", dir_ + "/", 0, 0, 1},
        {"FILE.TXT", dir_, 0, 0, 0}, // names are never case-folded
        {"empty.txt", dir_, 0, 0, 1},
        {"empty.txt", dir_, 1, 0, 0},
        {"folder", dir_, 0, 0, 0},
        {"folder", dir_, 0, 1, 1},
        {"missing", dir_, 0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathManager::FExist(c.name, c.dir, c.nonEmpty, c.allowFolder), c.result)
            << c.name << " in " << c.dir << " nonEmpty " << c.nonEmpty;

    EXPECT_EQ(PathManager::FileSize(path("File.txt")), 7);
    EXPECT_EQ(PathManager::FileSize(path("missing")), 0);
}

TEST_F(PathFiles, CopyAppendRenameAndRemove)
{
    const std::string bytes("alm\0\xff\r\nnac", 9); // binary: copied byte for byte
    write("a.alm", bytes);
    std::string content;

    EXPECT_EQ(PathManager::FCopy(path("a.alm"), path("a.alm")), 0) << "the same text";
    EXPECT_EQ(PathManager::FCopy(path("a.alm"), dir_ + "/./a.alm"), 0) << "the same file";
    ASSERT_TRUE(platform::readFile(path("a.alm"), content));
    EXPECT_EQ(content, bytes) << "a refused copy leaves the file whole";
    EXPECT_EQ(PathManager::FCopy(path("missing"), path("b.alm")), 0);
    EXPECT_FALSE(PathManager::FExist(path("b.alm")));
    EXPECT_EQ(PathManager::FCopy(path("a.alm"), path("missing/b.alm")), 0);

    EXPECT_EQ(PathManager::FCopy(path("a.alm"), path("b.alm")), 1);
    ASSERT_TRUE(platform::readFile(path("b.alm"), content));
    EXPECT_EQ(content, bytes);
    EXPECT_EQ(PathManager::FCopy(path("a.alm"), path("b.alm"), 1), 0) << "fail if it exists";

    std::FILE* out = std::fopen(path("b.alm").c_str(), "ab");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(PathManager::FAppend(path("a.alm"), out), 1);
    EXPECT_EQ(PathManager::FAppend(path("missing"), out), 0);
    std::fclose(out);
    ASSERT_TRUE(platform::readFile(path("b.alm"), content));
    EXPECT_EQ(content, bytes + bytes);

    EXPECT_NE(PathManager::FRename(path("b.alm"), path("c.alm")), 0);
    EXPECT_FALSE(PathManager::FExist(path("b.alm")));
    EXPECT_TRUE(PathManager::FExist(path("c.alm")));
    EXPECT_EQ(PathManager::FRename(path("missing"), path("d.alm")), 0);

    EXPECT_EQ(PathManager::FRemove(path("c.alm")), 0);
    EXPECT_EQ(PathManager::FRemove(path("c.alm")), 1);
    EXPECT_EQ(PathManager::FRemove(path("c.alm"), 1), 0) << "missing counts as removed when asked";
}

TEST_F(PathFiles, DiskSpaceOfTheCurrentFileSystem)
{
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    int clusters = -1, sectors = -1, bytes = -1;
    EXPECT_EQ(PathManager::DiskSpace('c', clusters, sectors, bytes), 1);
    EXPECT_GT(sectors, 0);
    EXPECT_GT(bytes, 0);
    double product = double(clusters) * sectors * bytes;
    double total = PathManager::DiskSpace('c');
    EXPECT_GT(total, 0.0);
    // The product is rounded down to a whole cluster; the file system may change in between.
    EXPECT_NEAR(product, total, double(sectors) * bytes + 64.0 * 1024 * 1024);
}

TEST_F(PathFiles, ListingIsSortedIgnoringCaseAndCarriesMarks)
{
    write("b.txt", "12345");
    write("A.txt", "1");
    write("c.dat", "");
    write(".hidden", "");
    ASSERT_TRUE(PathManager::MakeDir(path("sub")));
    write("sub/d.txt", "");

    PathManager pm(dir_ + "/");
    EXPECT_EQ(pm.DirFirst(), nullptr);
    EXPECT_EQ(pm.DirRemove("b.txt"), -1) << "an empty list";
    EXPECT_EQ(pm.Dir("*.txt"), 2);
    EXPECT_EQ(pm.Dir("*.dat"), 1);
    EXPECT_EQ(listed(pm), (std::vector<std::string>{"A.txt", "b.txt", "c.dat"}));
    EXPECT_EQ(pm.DirNFiles(), 3);

    DirEntry* b = pm.DirFirst();
    b = pm.DirNext();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size, 5);
    EXPECT_EQ(b->mark, 0);
    EXPECT_EQ(b->attributes, PathManager::kAttrNormal);
    EXPECT_NE(b->date, 0) << "the write date is filled in";
    EXPECT_EQ(pm.DirGetPathName(1), dir_ + "/");
    EXPECT_EQ(pm.DirGetPathName(0), dir_);
    pm.DirSetMark(0x5);
    pm.DirNext();
    EXPECT_EQ(pm.DirGetMark(), 0);
    pm.DirPrev();
    EXPECT_EQ(pm.DirGetFname(), "b.txt");
    pm.DirResetMark(0x1);
    EXPECT_EQ(pm.DirGetMark(), 0x4);
    EXPECT_EQ(pm.DirLast()->name, "c.dat");
    EXPECT_EQ(pm.DirNext(), nullptr);
    EXPECT_EQ(pm.DirGetFname(), "");
    EXPECT_EQ(pm.DirFirst()->name, "A.txt");
    EXPECT_EQ(pm.DirPrev(), nullptr);

    PathManager copy(pm);
    EXPECT_EQ(copy.DirRemove("B.TXT"), 0) << "no exact match: ignoring case";
    EXPECT_EQ(copy.DirRemove("nothing"), 0);
    EXPECT_EQ(listed(copy), (std::vector<std::string>{"A.txt", "c.dat"}));
    EXPECT_EQ(listed(pm), (std::vector<std::string>{"A.txt", "b.txt", "c.dat"})) << "copies are independent";

    PathManager all(dir_);
    EXPECT_EQ(all.Dir("*.*"), 5);
    EXPECT_EQ(listed(all), (std::vector<std::string>{".hidden", "A.txt", "b.txt", "c.dat", "sub"}));
    EXPECT_EQ(all.DirLast()->attributes & PathManager::kAttrDirectory, PathManager::kAttrDirectory);
    PathManager files(dir_);
    EXPECT_EQ(files.Dir("*", 1, 1), 3);
    EXPECT_EQ(PathManager(dir_).Dir("*.alm"), 0);
    EXPECT_EQ(PathManager(path("missing")).Dir("*"), 0);
}

TEST_F(PathFiles, DirRemovePrefersTheExactName)
{
    write("Data", "");
    write("data", "");
    PathManager pm(dir_);
    ASSERT_EQ(pm.Dir("*"), 2);
    EXPECT_EQ(pm.DirRemove("data"), 0);
    EXPECT_EQ(listed(pm), std::vector<std::string>{"Data"});
}

TEST_F(PathFiles, SeveralPatternsAndSubFolders)
{
    write("a.alm", "");
    write("b.txt", "");
    write("c.dat", "");
    ASSERT_TRUE(PathManager::MakeDir(path("sub")));
    write("sub/d.alm", "");

    PathMan pm(dir_);
    EXPECT_EQ(pm.Dir("*.alm; *.txt", ';', 1, 1, 1), 3);
    EXPECT_EQ(listed(pm), (std::vector<std::string>{"a.alm", "b.txt", "d.alm"}));
    pm.DirLast();
    EXPECT_EQ(pm.DirGetPathName(1), dir_ + "/sub/");
}
