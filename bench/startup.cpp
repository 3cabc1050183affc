// The desktop program's start-up and its longest recomputation.
//
// StartupToPaintedWindow: the start-up sequence of the program (user folder,
// interface manager, multistations, branding, main window, station service,
// almanac of the last run made from a real YUMA almanac, SBAS list, settings)
// until the main window has been painted. The first iteration also loads the
// plug-ins; the process start and the making of the Qt application are not
// part of it.
//
// ProcessStartToPaintedWindow: the same from the start of a new process of
// this program (dynamic loading, the Qt application, the plug-ins) until its
// main window has been painted and it has ended.
//
// RecomputeAllViews: a station with a 96 h span at a 60 s step (5760 epochs)
// and six plot windows open, all recomputed as a click on a system check box
// does.
//
// Runs on Qt's offscreen platform unless a display is set. Every user file is
// written into a temporary folder.
#include "frm_main.h"
#include "frm_plot.h"
#include "quenda_app.h"
#include "resources.h"

#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"
#include "sitavo/system_settings.h"

#include "interfaces/pontiq.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <memory>
#include <string>

namespace {

using namespace sitavo;
using namespace sitavo::app;

/// Notes the first paint of any widget of one window.
class PaintWatch : public QObject {
public:
    QWidget* window = nullptr;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && window != nullptr) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (w != nullptr && w->window() == window) painted = true;
        }
        return false;
    }
};

std::string g_almanacNote;
std::string g_self; ///< this program, started again for the process benchmark

extern "C" char** environ;

/// Notes of the offscreen platform on every new window, and of a missing
/// runtime folder, say nothing here.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (text.contains(QStringLiteral("propagateSizeHints")) || text.contains(QStringLiteral("XDG_RUNTIME_DIR"))) return;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (type == QtFatalMsg) std::abort();
}



/// The almanac of the last run: the real YUMA almanac saved as a native file
/// and remembered as "AlmanacPath", as a save by the user leaves it.
bool prepareAlmanac(const std::string& folder)
{
    const std::string yuma = std::string(SITAVO_SHARED_DATA) + "/yuma/almanac.yuma.week0149.405504.txt";
    AlmanacStore store;
    if (importAlmanac(store, yuma, AlmanacFormat::Yuma, std::nullopt).code != readcode::kOk) {
        // Without the shared data the shipped almanac is the one of the last run.
        g_almanacNote = "shipped almanac (shared YUMA file absent)";
        return true;
    }
    const std::string native = folder + "/real.alm";
    if (!writeNative(native, store)) return false;
    platform::registryWrite(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue, native);
    g_almanacNote = "YUMA week 2197: " + std::to_string(store.presentCounts().total()) + " GPS satellites, with the SBAS list";
    return true;
}

/// The child of ProcessStartToPaintedWindow: one start-up until the window
/// has been painted; 0 when it was.
int startOnce()
{
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    CQuendaApp app;
    if (!app.InitInstance()) return 1;
    watch.window = app.mainFrame();
    for (int i = 0; i < 1000 && !watch.painted; ++i) QCoreApplication::processEvents();
    return watch.painted ? 0 : 1;
}

void ProcessStartToPaintedWindow(benchmark::State& state)
{
    for (auto _ : state) {
        std::string self = g_self, flag = "--start-once";
        char* argv[] = {self.data(), flag.data(), nullptr};
        pid_t pid = 0;
        int status = 0;
        if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child start-up failed");
            break;
        }
    }
    state.SetLabel(g_almanacNote);
}

void StartupToPaintedWindow(benchmark::State& state)
{
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    int satellites = 0;
    for (auto _ : state) {
        watch.painted = false;
        CQuendaApp app;
        watch.window = nullptr;
        if (!app.InitInstance()) {
            state.SkipWithError("start-up failed");
            break;
        }
        watch.window = app.mainFrame();
        // The window is painted inside the start-up; on a platform that
        // paints later the pending events are run until it has been.
        for (int i = 0; i < 1000 && !watch.painted; ++i) QCoreApplication::processEvents();
        if (!watch.painted) {
            state.SkipWithError("the main window was not painted");
            break;
        }
        satellites = app.store().presentCounts().total();
        state.PauseTiming();
        app.mainFrame()->hide();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&watch);
    state.counters["satellites"] = satellites;
    state.SetLabel(g_almanacNote);
}

void RecomputeAllViews(benchmark::State& state)
{
    CQuendaApp app;
    if (!app.InitInstance() || app.stationService() == nullptr) {
        state.SkipWithError("start-up failed");
        return;
    }
    // A station for four days at a one-minute step.
    Pontiq& service = *app.stationService();
    const char* name = "Bench-96h";
    if (service.SelectStation(name, 1) == nullptr) {
        StationRecord r = *service.CurrentStation();
        r.setName(name);
        r.setDuration(96 * 3600);
        r.setStep(60);
        service.AddStation(&r);
        service.SelectStation(name, 1);
    }
    app.settings().galileo = 1;
    CFrmMain& frame = *app.mainFrame();
    const int views[] = {cmd::kViewElevation, cmd::kViewCount, cmd::kViewSky,
                         cmd::kViewVisAll,   cmd::kViewDopAll, cmd::kViewWorld};
    for (int id : views) frame.OnCommand(id);
    std::int64_t epochs = 0;
    for (int i = 0; i < CFrmMain::kViewSlots; ++i)
        if (CFrmPlot* v = frame.view(i)) epochs += v->lastFill().epochs;
    for (auto _ : state) frame.RecalcAllViews();
    state.counters["views"] = frame.viewCount();
    state.counters["epochs"] = benchmark::Counter(double(epochs), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["satellites"] = app.store().presentCounts().total();
    service.SelectStation(service.FirstStationName(), 1);
}

BENCHMARK(StartupToPaintedWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ProcessStartToPaintedWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(RecomputeAllViews)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--start-once") {
        // The child: the parent's temporary home and almanac are in its environment.
        qInstallMessageHandler(quietMessages);
        QApplication qtApp(argc, argv);
        return startOnce();
    }
    // Every file of the run goes into a temporary home.
    std::string folderPattern = platform::tempFolder() + "sitavo-bench-XXXXXX";
    char* folder = ::mkdtemp(folderPattern.data());
    if (folder == nullptr) {
        std::fprintf(stderr, "cannot make a temporary folder in %s\n", platform::tempFolder().c_str());
        return 1;
    }
    const std::string home = folder;
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    qInstallMessageHandler(quietMessages);
    QApplication qtApp(argc, argv);
    g_self = platform::executablePath();
    if (!prepareAlmanac(home)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string cleanup = "rm -rf '" + home + "'";
    if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", home.c_str());
    return 0;
}
