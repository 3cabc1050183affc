// The suite as a user gets it: installed by `cmake --install` into a prefix of
// its own and unpacked from the Debian package, then run from there alone (no
// build folder on the path, a fresh home folder, another working folder). The
// main job must give what it gives in the build, write nothing into the
// installed tree, and find its plug-ins and data beside the programs.
#include "tree_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;


const std::string kBuildDir = SITAVO_BUILD_DIR;
const std::string kProgramFolder = SITAVO_BIN_DIR;

// A span in the week of the shipped nominal almanac: no warning about its age.
const std::vector<std::string> kSpan = {"--start", "2026-12-07T00:00", "--hours", "24", "--step", "600"};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::vector<std::string> withSpan(std::vector<std::string> argv)
{
    argv.insert(argv.end(), kSpan.begin(), kSpan.end());
    return argv;
}

/// The main job of a tree: a DOP summary, the DOP report and the sky plot,
/// run by `binFolder`'s sitavo-cli in a working folder of its own, with
/// relative output paths, a fresh home folder and only the system's folders
/// on the path; and the report printed to PDF by the report viewer, when it is built.
struct MainJob {
    std::string home;
    std::string work;
    installtest::Run summary;
    installtest::Run report;
    installtest::Run plot;
    installtest::Run print;
};

bool viewerBuilt()
{
    return fs::exists(kProgramFolder + "/folium");
}

/// The pages of a PDF file written by Qt (one "/Type /Page" object each).
int pdfPages(const std::string& pdf)
{
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

MainJob runMainJob(const std::string& binFolder, const std::string& tag)
{
    MainJob job;
    job.home = installtest::newUserFolder(tag + "-home");
    job.work = installtest::newUserFolder(tag + "-work");
    // A session's own runtime folder, private as the system makes it.
    const std::string runtime = installtest::newUserFolder(tag + "-runtime");
    fs::permissions(runtime, fs::perms::owner_all);
    const std::vector<std::string> env = {
        "HOME=" + job.home, "PATH=/usr/bin:/bin", "LANG=C.UTF-8", "QT_QPA_PLATFORM=offscreen",
        "TMPDIR=" + installtest::newUserFolder(tag + "-tmp"), "XDG_RUNTIME_DIR=" + runtime};
    const std::string cli = binFolder + "/sitavo-cli";
    job.summary = installtest::run(withSpan({cli, "dop", "--summary"}), env, job.work);
    job.report = installtest::run(withSpan({cli, "report", "--kind", "dops", "--out", "dops"}), env, job.work);
    job.plot = installtest::run(withSpan({cli, "plot", "--view", "sky", "--out", "sky.png"}), env, job.work);
    if (viewerBuilt())
        job.print = installtest::run({binFolder + "/folium", "--print-pdf", "dops.pdf", "dops/Dops.mp"}, env, job.work);
    return job;
}

/// The main job of the build's program folder, the reference for the installed trees.
const MainJob& buildJob()
{
    static const MainJob job = runMainJob(kProgramFolder, "build");
    return job;
}

/// Texts of a job's output with its own folders replaced by names, so that two
/// jobs can be compared.
std::string neutral(std::string text, const MainJob& job)
{
    for (const auto& [folder, name] : {std::pair{job.work, std::string("<work>")}, {job.home, "<home>"}}) {
        for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
            text.replace(at, folder.size(), name);
    }
    return text;
}

/// How the user running a tree may use it.
enum class TreeAccess {
    ReadOnly, ///< a system-wide installation
    Owned     ///< installed into the user's own folder
};

/// Runs the main job from the tree under `prefix` and checks it against the build's.
void expectMainJobOfTree(const std::string& prefix, TreeAccess access = TreeAccess::ReadOnly)
{
    const std::string programFolder = prefix + "/lib/sitavo";
    const std::string before = installtest::folderState(prefix);
    if (access == TreeAccess::ReadOnly)
        installtest::setWritable(prefix, false);
    else
        installtest::giveToUserRunningTrees(prefix);
    const MainJob job = runMainJob(prefix + "/bin", "tree");
    installtest::setWritable(prefix, true);
    const MainJob& reference = buildJob();

    ASSERT_EQ(reference.summary.status, 0) << installtest::describe(reference.summary);
    ASSERT_EQ(job.summary.status, 0) << installtest::describe(job.summary);
    EXPECT_EQ(neutral(job.summary.out, job), neutral(reference.summary.out, reference));
    EXPECT_EQ(neutral(job.summary.err, job), neutral(reference.summary.err, reference));

    ASSERT_EQ(job.report.status, 0) << installtest::describe(job.report);
    ASSERT_EQ(reference.report.status, 0) << installtest::describe(reference.report);
    const std::vector<std::string> pages = installtest::filesBelow(job.work + "/dops");
    EXPECT_EQ(pages, installtest::filesBelow(reference.work + "/dops"));
    EXPECT_NE(std::find(pages.begin(), pages.end(), "Dops.htm"), pages.end());
    for (const std::string& page : pages) {
        EXPECT_EQ(neutral(installtest::readText(job.work + "/dops/" + page), job),
                  neutral(installtest::readText(reference.work + "/dops/" + page), reference))
            << page;
    }

    ASSERT_EQ(job.plot.status, 0) << installtest::describe(job.plot);
    ASSERT_EQ(reference.plot.status, 0) << installtest::describe(reference.plot);
    const std::string png = installtest::readText(job.work + "/sky.png");
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png, installtest::readText(reference.work + "/sky.png")) << "the sky plots differ";

    if (viewerBuilt()) {
        ASSERT_EQ(job.print.status, 0) << installtest::describe(job.print);
        ASSERT_EQ(reference.print.status, 0) << installtest::describe(reference.print);
        const std::string pdf = installtest::readText(job.work + "/dops.pdf");
        EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
        EXPECT_GT(pdfPages(pdf), 0);
        EXPECT_EQ(pdfPages(pdf), pdfPages(installtest::readText(reference.work + "/dops.pdf")));
    }

    // The per-user copies of the shipped data come from the installed program
    // folder, and nothing was written there.
    const std::string userData = job.home + "/.local/share/Korvex/Sitavo/";
    EXPECT_EQ(installtest::readText(userData + "Almanac.alm"), installtest::readText(programFolder + "/Almanac.alm"));
    EXPECT_EQ(installtest::folderState(prefix), before) << "the run wrote into the installed tree";
}

/// Every ELF file below `folder` searches its own folder for libraries and nothing else.
void expectOwnFolderSearchPath(const std::string& folder)
{
    int seen = 0;
    for (const std::string& file : installtest::filesBelow(folder)) {
        const std::string path = folder + "/" + file;
        if (fs::is_symlink(path) || !installtest::isElf(path)) continue;
        ++seen;
        const installtest::Run dynamic = installtest::runHere({"/usr/bin/readelf", "-d", "-W", path});
        ASSERT_EQ(dynamic.status, 0) << installtest::describe(dynamic);
        std::string paths;
        for (std::size_t at = dynamic.out.find("PATH)"); at != std::string::npos; at = dynamic.out.find("PATH)", at + 1)) {
            const std::size_t open = dynamic.out.find('[', at);
            const std::size_t close = dynamic.out.find(']', open);
            paths += dynamic.out.substr(open + 1, close - open - 1) + ";";
        }
        EXPECT_TRUE(paths.empty() || paths == "$ORIGIN;") << file << " searches " << paths;
    }
    EXPECT_GT(seen, 0) << "no program or library in " << folder;
}

// ---------------------------------------------------------------------------
// cmake --install into a prefix of the test's own

class InstalledTree : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix_ = installtest::newFolder("prefix");
        install_ = installtest::runHere({SITAVO_CMAKE_COMMAND, "--install", kBuildDir, "--prefix", prefix_});
    }

    void SetUp() override { ASSERT_EQ(install_.status, 0) << installtest::describe(install_); }

    static std::string prefix_;
    static installtest::Run install_;
};
std::string InstalledTree::prefix_;
installtest::Run InstalledTree::install_;

TEST_F(InstalledTree, RunsTheMainJobFromAnyFolderWithAFreshHome)
{
    expectMainJobOfTree(prefix_);
}

TEST_F(InstalledTree, WritesNothingIntoATreeTheUserOwns)
{
    const std::string owned = installtest::newFolder("owned");
    const installtest::Run install =
        installtest::runHere({SITAVO_CMAKE_COMMAND, "--install", kBuildDir, "--prefix", owned});
    ASSERT_EQ(install.status, 0) << installtest::describe(install);
    expectMainJobOfTree(owned, TreeAccess::Owned);
}

TEST_F(InstalledTree, HoldsEveryProgramPlugInAndDataFileOfTheProgramFolder)
{
    const std::vector<std::string> installed = installtest::filesBelow(prefix_ + "/lib/sitavo");
    for (const std::string& file : installtest::filesBelow(kProgramFolder)) {
        if (file.rfind("tmp/", 0) == 0) continue;   // work files of the tests run in the build
        if (file.rfind("bench_", 0) == 0) continue; // the benchmarks run beside the programs only
        const std::string path = kProgramFolder + "/" + file;
        const bool shipped = installtest::isElf(path) ||
                             fs::exists(std::string(SITAVO_SOURCE_DIR) + "/data/" + file);
        if (!shipped) continue;
        EXPECT_TRUE(std::binary_search(installed.begin(), installed.end(), file)) << file << " is not installed";
    }
    expectOwnFolderSearchPath(prefix_ + "/lib/sitavo");
}

TEST_F(InstalledTree, StartsEveryCommandThroughItsLinkAndDescribesIt)
{
    for (const std::string name : {"sitavo", "sitavo-cli", "folium"}) {
        if (!fs::exists(kProgramFolder + "/" + name)) continue; // not built here
        const std::string link = prefix_ + "/bin/" + name;
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_EQ(fs::canonical(link), fs::canonical(prefix_ + "/lib/sitavo/" + name));
        // The desktop programs answer --help without a display: their libraries load.
        const installtest::Run help = installtest::run(
            {link, "--help"}, {"HOME=" + installtest::newUserFolder("help-home")}, installtest::newUserFolder("help-work"));
        EXPECT_EQ(help.status, 0) << name << ": " << installtest::describe(help);
        EXPECT_FALSE(help.out.empty()) << name;

        const std::string page = prefix_ + "/share/man/man1/" + name + ".1.gz";
        const installtest::Run manual = installtest::runHere({"/bin/gzip", "-dc", page});
        ASSERT_EQ(manual.status, 0) << page << ": " << installtest::describe(manual);
        EXPECT_TRUE(contains(manual.out, ".TH ")) << page;
    }
    // The command-line program's page holds every command.
    const installtest::Run manual = installtest::runHere({"/bin/gzip", "-dc", prefix_ + "/share/man/man1/sitavo-cli.1.gz"});
    for (const std::string command : {"import", "dop", "report", "plot", "station"})
        EXPECT_TRUE(contains(manual.out, ".SS " + command + "\n")) << command;
}

TEST_F(InstalledTree, OpensReportScriptsInTheViewerAndAlmanacsInTheDesktopProgram)
{
    // The file types as the desktop's MIME database sees them.
    const std::string mime = installtest::newFolder("mime") + "/mime";
    fs::create_directories(mime + "/packages");
    fs::copy_file(prefix_ + "/share/mime/packages/sitavo.xml", mime + "/packages/sitavo.xml");
    const installtest::Run update = installtest::runHere({"/usr/bin/update-mime-database", mime});
    ASSERT_EQ(update.status, 0) << installtest::describe(update);
    const std::string globs = installtest::readText(mime + "/globs2");
    EXPECT_TRUE(contains(globs, ":application/x-sitavo-report:*.mp\n")) << globs;
    EXPECT_TRUE(contains(globs, ":application/x-sitavo-almanac:*.alm\n")) << globs;

    struct Entry {
        const char* program;
        const char* type;
    };
    for (const Entry& e : {Entry{"sitavo", "application/x-sitavo-almanac"}, Entry{"folium", "application/x-sitavo-report"}}) {
        if (!fs::exists(kProgramFolder + "/" + e.program)) continue; // not built here
        const std::string desktop = installtest::readText(prefix_ + "/share/applications/" + e.program + ".desktop");
        EXPECT_TRUE(contains(desktop, "\nExec=" + std::string(e.program) + " %")) << desktop;
        EXPECT_TRUE(contains(desktop, "\nMimeType=" + std::string(e.type) + ";\n")) << desktop;
        EXPECT_TRUE(contains(desktop, "\nIcon=" + std::string(e.program) + "\n")) << desktop;
        EXPECT_TRUE(fs::exists(prefix_ + "/share/icons/hicolor/scalable/apps/" + e.program + ".svg")) << e.program;
    }
}

// ---------------------------------------------------------------------------
// The Debian package, made by cpack and unpacked with dpkg-deb -x

class DebianPackage : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string output = installtest::newFolder("package");
        make_ = installtest::runHere({SITAVO_CPACK_COMMAND, "-G", "DEB", "--config", kBuildDir + "/CPackConfig.cmake",
                                      "-B", output});
        for (const std::string& file : installtest::filesBelow(output)) {
            if (file.find('/') == std::string::npos && file.size() > 4 && file.substr(file.size() - 4) == ".deb")
                package_ = output + "/" + file;
        }
    }

    void SetUp() override
    {
        ASSERT_EQ(make_.status, 0) << installtest::describe(make_);
        ASSERT_FALSE(package_.empty()) << "cpack made no .deb: " << make_.out;
    }

    static std::string field(const std::string& name)
    {
        const installtest::Run run = installtest::runHere({"/usr/bin/dpkg-deb", "--field", package_, name});
        return run.status == 0 ? run.out : std::string();
    }

    static installtest::Run make_;
    static std::string package_;
};
installtest::Run DebianPackage::make_;
std::string DebianPackage::package_;

TEST_F(DebianPackage, NamesTheSuiteItsVersionAndWhatItNeeds)
{
    EXPECT_EQ(fs::path(package_).filename().string().rfind("sitavo_" SITAVO_VERSION "_", 0), 0u) << package_;
    EXPECT_EQ(field("Package"), "sitavo\n");
    EXPECT_EQ(field("Version"), SITAVO_VERSION "\n");
    const std::string depends = field("Depends");
    // From the linked libraries (dpkg-shlibdeps) and from what is loaded at run time.
    for (const std::string needed : {"libc6", "libqt6widgets6", "libtcl8.6", "libsqlite3-0", "libqt6webenginecore6-bin",
                                     "fonts-noto-cjk", "fonts-liberation2", "tzdata"})
        EXPECT_TRUE(contains(depends, needed)) << needed << " missing from: " << depends;
    EXPECT_TRUE(contains(field("Description"), "GNSS")) << field("Description");
}

TEST_F(DebianPackage, InstallsWithAptOnThisSystem)
{
    // apt resolves every dependency (a misspelt or missing package name fails
    // here) without installing anything.
    if (!fs::exists("/usr/bin/apt-get")) GTEST_SKIP() << "no apt-get";
    const installtest::Run apt = installtest::runHere({"/usr/bin/apt-get", "install", "--simulate", "-q", package_});
    EXPECT_EQ(apt.status, 0) << installtest::describe(apt);
    EXPECT_TRUE(contains(apt.out, "Inst sitavo (" SITAVO_VERSION)) << apt.out;
}

TEST_F(DebianPackage, HoldsNothingOutsideUsr)
{
    const installtest::Run list = installtest::runHere({"/usr/bin/dpkg-deb", "--contents", package_});
    ASSERT_EQ(list.status, 0) << installtest::describe(list);
    std::size_t start = 0;
    int files = 0;
    while (start < list.out.size()) {
        std::size_t end = list.out.find('\n', start);
        if (end == std::string::npos) end = list.out.size();
        const std::string line = list.out.substr(start, end - start);
        start = end + 1;
        const std::size_t path = line.find(" ./");
        ASSERT_NE(path, std::string::npos) << line;
        const std::string name = line.substr(path + 1);
        if (name == "./") continue;
        EXPECT_EQ(name.rfind("./usr/", 0), 0u) << name;
        ++files;
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(contains(list.out, "./usr/share/doc/sitavo/copyright\n"));
}

TEST_F(DebianPackage, RunsTheMainJobUnpacked)
{
    const std::string root = installtest::newFolder("root");
    const installtest::Run unpack = installtest::runHere({"/usr/bin/dpkg-deb", "-x", package_, root});
    ASSERT_EQ(unpack.status, 0) << installtest::describe(unpack);
    expectOwnFolderSearchPath(root + "/usr/lib/sitavo");
    expectMainJobOfTree(root + "/usr");
}

TEST_F(DebianPackage, PassesLintianWithoutErrors)
{
    if (!fs::exists("/usr/bin/lintian")) GTEST_SKIP() << "lintian is not installed (scripts/setup-deps installs it)";
    const installtest::Run lintian = installtest::runHere({"/usr/bin/lintian", "--tag-display-limit", "0", package_});
    std::string errors;
    std::size_t start = 0;
    while (start < lintian.out.size()) {
        std::size_t end = lintian.out.find('\n', start);
        if (end == std::string::npos) end = lintian.out.size();
        const std::string line = lintian.out.substr(start, end - start);
        if (line.rfind("E: ", 0) == 0) errors += line + "\n";
        start = end + 1;
    }
    // Status 1 is lintian's answer when it found errors; anything else but 0 is its own failure.
    EXPECT_TRUE(lintian.status == 0 || lintian.status == 1) << installtest::describe(lintian);
    EXPECT_TRUE(errors.empty()) << errors;
    std::printf("lintian:\n%s", lintian.out.c_str());
}

} // namespace
