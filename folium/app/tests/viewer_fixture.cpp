#include "viewer_fixture.h"

#include "event_wait.h"
#include "file_dialogs.h"
#include "html_view.h"

#include "../../../sitavo/cli/tests/cli_runner.h"
#include "folium/test_program_folder.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/qt_dialog.h"

#include <QApplication>

#include <atomic>
#include <cstdlib>
#include <map>
#include <sys/stat.h>

namespace folium::test {
namespace {

std::atomic<int> g_case{0};

std::string sharedAlmanac()
{
    const std::string path = std::string(SITAVO_SHARED_DATA) + "/yuma/almanac.yuma.week0149.147456.txt";
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? path : std::string(SITAVO_BIN_DIR) + "/Almanac.alm";
}

} // namespace

void ViewerTest::SetUpTestSuite()
{
    if (QCoreApplication::instance() == nullptr) {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        ::setenv("QT_LOGGING_RULES", "qt.webenginecontext=false", 0);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int argc = 1;
        static char name[] = "folium_gui_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives as long as the process
        QApplication::setQuitOnLastWindowClosed(false);
    }
    folium::testing::useTestProgramFolder(SITAVO_BIN_DIR);
}

void ViewerTest::SetUp()
{
    const char* sandbox = std::getenv("SITAVO_TEST_SANDBOX");
    ASSERT_NE(sandbox, nullptr);
    caseFolder_ = std::string(sandbox) + "/case-" + std::to_string(++g_case) + "/";
    ASSERT_TRUE(platform::makeDirectories(caseFolder_ + "config/"));
    ASSERT_TRUE(platform::makeDirectories(caseFolder_ + "data/"));
    ASSERT_TRUE(platform::makeDirectories(caseFolder_ + "runtime/"));
    ::chmod((caseFolder_ + "runtime").c_str(), 0700);
    ::setenv("XDG_CONFIG_HOME", (caseFolder_ + "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (caseFolder_ + "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (caseFolder_ + "runtime").c_str(), 1);
    setFileDialogDriver([this](const FileRequest& request) {
        fileRequests_.push_back(request.filter.toStdString());
        if (fileAnswers_.empty()) return QString();
        QString answer = fileAnswers_.front();
        fileAnswers_.pop_front();
        return answer;
    });
}

void ViewerTest::TearDown()
{
    if (app_ != nullptr) {
        if (app_->mainFrame() != nullptr) app_->mainFrame()->close();
        app_->ExitInstance();
        app_.reset();
    }
    setFileDialogDriver({});
    platform::setDialogDriver({});
    // Let the browser's pending work end before the next test.
    waitUntil([] { return false; }, 50);
}

CMainFrame& ViewerTest::start(const std::vector<std::string>& arguments)
{
    app_ = std::make_unique<CMultiPage>(parseCommandLine(arguments));
    EXPECT_TRUE(app_->InitInstance());
    return frame();
}

bool ViewerTest::waitUntil(const std::function<bool()>& done, int ms)
{
    return waitForEvents(done, ms);
}

bool ViewerTest::waitForView(CChildFrame& child)
{
    return waitUntil([&child] { return child.view()->loaded(); });
}

QString ViewerTest::shownFile(CChildFrame& child)
{
    QString file;
    bool answered = false;
    child.view()->askShownFile([&](const QString& f) {
        file = f;
        answered = true;
    });
    waitUntil([&] { return answered; }, 10000);
    return file;
}

std::string ViewerTest::writeFile(const std::string& name, const std::string& text)
{
    const std::string path = caseFolder_ + name;
    platform::makeDirectories(path.substr(0, path.rfind('/')));
    EXPECT_TRUE(platform::writeFileAtomically(path, text));
    return path;
}

std::string ViewerTest::reportScript(const std::string& kind)
{
    static std::map<std::string, std::string> made;
    auto it = made.find(kind);
    if (it != made.end()) return it->second;
    const std::string out = platform::withSlash(std::getenv("SITAVO_TEST_SANDBOX")) + "reports/" + kind;
    clitest::CliRun run = clitest::runCli({"report", "--almanac", sharedAlmanac(), "--lat", "48.85", "--lon", "2.35",
                                           "--height", "35", "--utc-offset", "1", "--start", "2024-06-01T00:00",
                                           "--hours", "24", "--step", "600", "--kind", kind, "--out", out});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string frameset = run.out.substr(0, run.out.find('\n'));
    // The script sits beside the frameset: DIR/<name>.mp.
    std::string script = frameset.substr(0, frameset.size() - 4) + ".mp";
    made[kind] = script;
    return script;
}

} // namespace folium::test
