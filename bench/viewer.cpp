// The report viewer on the longest standard report: the elevation/azimuth
// table of 96 hours at a 60 s step (5760 epochs) for Paris, written by
// sitavo-cli report from a real YUMA almanac (the shipped almanac when the
// shared data is absent).
//
// ProcessStartToFirstPage: from the start of a new viewer process with the
// script on its command line (dynamic loading, the Qt application, the
// browser engine, the report libraries, the script run and its pages written)
// until the browser shows the first page and the process has ended.
//
// OpenToFirstPage: the same in a viewer process that runs already (the
// browser engine started): the application object made with the script on
// its command line until the first page is shown.
//
// Runs on Qt's offscreen platform unless a display is set. Every file of the
// run goes into a temporary folder (also the viewer's runtime folder, so that
// no viewer of the user receives the script).
#include "child_frame.h"
#include "html_view.h"
#include "main_frame.h"
#include "multi_page_app.h"
#include "report_document.h"

#include "platform/folders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern "C" char** environ;

namespace {

std::string g_self;   ///< this program, started again for the process benchmark
std::string g_script; ///< the report script
std::string g_note;   ///< which almanac
int g_pages = 0;

/// Runs a program to its end with its output into /dev/null; its exit status, -1 when it did not run.
int runQuietly(const std::vector<std::string>& arguments)
{
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    const bool ran = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     ::waitpid(pid, &status, 0) == pid && WIFEXITED(status);
    posix_spawn_file_actions_destroy(&actions);
    return ran ? WEXITSTATUS(status) : -1;
}

/// Writes the 96 h / 60 s elevation/azimuth report with sitavo-cli; false when it cannot.
bool writeScript(const std::string& folder)
{
    std::string almanac = std::string(SITAVO_SHARED_DATA) + "/yuma/almanac.yuma.week0149.405504.txt";
    g_note = "YUMA week 2197";
    if (!std::filesystem::exists(almanac)) {
        almanac = platform::programFolder() + "Almanac.alm";
        g_note = "shipped almanac (shared YUMA file absent)";
    }
    const std::string out = folder + "/report";
    if (runQuietly({platform::programFolder() + "sitavo-cli", "report", "--almanac", almanac, "--lat", "48.8566",
                    "--lon", "2.3522", "--height", "35", "--utc-offset", "1", "--start", "2022-01-17T00:00",
                    "--hours", "96", "--step", "60", "--kind", "eleazi", "--out", out}) != 0)
        return false;
    g_script = out + "/EleAzi.mp";
    for (g_pages = 0;; ++g_pages) {
        char name[64];
        std::snprintf(name, sizeof name, "/m_EleAzi_%02d.htm", g_pages);
        if (!std::filesystem::exists(out + name)) break;
    }
    return g_pages > 0;
}

/// Starts the viewer on the script and turns the event loop until its first page is shown.
bool showFirstPage()
{
    folium::CMultiPage app(folium::parseCommandLine({g_script}));
    if (!app.InitInstance() || app.mainFrame() == nullptr) return false;
    folium::CChildFrame* child = app.mainFrame()->activeChild();
    // The browser answers from the event loop, into state that outlives this call.
    struct Question {
        bool asking = false;
        bool shown = false;
    };
    auto question = std::make_shared<Question>();
    QElapsedTimer clock;
    clock.start();
    while (child != nullptr && !question->shown && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (child->view()->loaded() && !question->asking) {
            question->asking = true;
            child->view()->askShownFile([question](const QString& file) {
                question->shown = file.endsWith(QStringLiteral("_00.htm"));
                question->asking = false;
            });
        }
    }
    app.ExitInstance();
    return question->shown;
}

void ProcessStartToFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        if (runQuietly({g_self, "--first-page"}) != 0) {
            state.SkipWithError("the viewer did not show the first page");
            break;
        }
    }
    state.counters["epochs"] = 5760;
    state.counters["pages"] = g_pages;
    state.SetLabel(g_note);
}

void OpenToFirstPage(benchmark::State& state)
{
    // The browser engine starts with the first viewer of the process.
    if (!showFirstPage()) {
        state.SkipWithError("the viewer did not show the first page");
        return;
    }
    for (auto _ : state) {
        if (!showFirstPage()) {
            state.SkipWithError("the viewer did not show the first page");
            break;
        }
    }
    state.counters["epochs"] = 5760;
    state.counters["pages"] = g_pages;
    state.SetLabel(g_note);
}

BENCHMARK(ProcessStartToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(OpenToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

QApplication* makeApplication(int& argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    ::setenv("QT_LOGGING_RULES", "qt.webenginecontext=false;qt.qpa.*=false", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* app = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--first-page") {
        // The child: the parent's script and folders are in its environment.
        g_script = std::getenv("FOLIUM_BENCH_SCRIPT") != nullptr ? std::getenv("FOLIUM_BENCH_SCRIPT") : "";
        makeApplication(argc, argv);
        return showFirstPage() ? 0 : 1;
    }
    std::string pattern = platform::tempFolder() + "folium-bench-XXXXXX";
    const char* folder = ::mkdtemp(pattern.data());
    if (folder == nullptr) {
        std::fprintf(stderr, "cannot make a temporary folder in %s\n", platform::tempFolder().c_str());
        return 1;
    }
    const std::string home = folder;
    for (const char* sub : {"/config", "/data", "/runtime"}) std::filesystem::create_directories(home + sub);
    std::filesystem::permissions(home + "/runtime", std::filesystem::perms::owner_all);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    g_self = platform::executablePath();
    if (!writeScript(home)) {
        std::fprintf(stderr, "sitavo-cli could not write the report script into %s\n", home.c_str());
        return 1;
    }
    ::setenv("FOLIUM_BENCH_SCRIPT", g_script.c_str(), 1);
    makeApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
