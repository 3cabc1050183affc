// sitavo-screenshot: the picture of the main window for the documentation.
//
//   sitavo-screenshot --out docs/screenshot.png [--size 1600x1000]
//                     [--import-yuma FILE] [--commands 16999,17000,...]
//                     [--mask FILE] [--window-out FILE.png] [--show-satellite N]
//                     [--program-folder DIR] [-- sitavo parameters...]
//
// Runs the program's start-up in fresh user folders (the default station,
// nothing of the real home touched), imports the YUMA almanac when given,
// (after clearing the almanac of the start) runs the commands by number (default: elevation, sky plot, visibility of
// all systems and all DOPs, then the windows tiled side by side) and saves
// the main window as a PNG file. With --mask the current station gets the
// obstruction mask of an obstacle file first. With --window-out the window a
// command opens (the satellite selection sheet, the information dialog with
// satellite N selected, the obstacle editor) is saved too, then closed.
// Run it under Xvfb, e.g.
//   LANG=fr_FR.UTF-8 xvfb-run -a -s "-screen 0 1600x1000x24" build/tools/sitavo-screenshot
//       --out docs/screenshot.png --import-yuma ../shared/data/yuma/almanac.yuma.week0149.405504.txt
#include "dialogs/dlg_sat_info.h"
#include "dialogs/sh_sats.h"
#include "frm_main.h"
#include "quenda_app.h"
#include "resources.h"
#include "ui_services.h"

#include "sitavo/obstacle_file.h"

#include "interfaces/pontiq.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/qt_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: sitavo-screenshot --out FILE.png [--size WxH] [--import-yuma FILE]\n"
                         "                         [--commands ID,ID,...] [--mask FILE] [--window-out FILE.png]\n"
                         "                         [--show-satellite N] [--program-folder DIR] [-- PARAMETERS...]\n");
    return 2;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    using namespace sitavo::app;

    std::string out, yuma, maskFile, windowOut, programFolder = SITAVO_BIN_DIR;
    int shownSatellite = 0;
    int width = 1600, height = 1000;
    std::vector<int> commands = {cmd::kViewElevation, cmd::kViewSky, cmd::kViewVisAll, cmd::kViewDopAll,
                                 cmd::kTileVertical};
    std::vector<std::string> parameters;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--out") {
            out = next();
        } else if (a == "--size") {
            if (std::sscanf(next().c_str(), "%dx%d", &width, &height) != 2) return usage();
        } else if (a == "--import-yuma") {
            yuma = next();
        } else if (a == "--mask") {
            maskFile = next();
        } else if (a == "--window-out") {
            windowOut = next();
        } else if (a == "--show-satellite") {
            shownSatellite = std::atoi(next().c_str());
        } else if (a == "--program-folder") {
            programFolder = next();
        } else if (a == "--commands") {
            commands.clear();
            const QString list = QString::fromStdString(next());
            for (const QString& id : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) commands.push_back(id.toInt());
        } else if (a == "--") {
            for (++i; i < argc; ++i) parameters.emplace_back(argv[i]);
        } else {
            return usage();
        }
    }
    if (out.empty()) return usage();

    // Fresh user folders: the default station, no settings of a previous run.
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    const std::string h = home.path().toStdString();
    ::setenv("XDG_DATA_HOME", (h + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (h + "/config").c_str(), 1);
    platform::setProgramFolder(programFolder);

    CQuendaApp app(parameters);
    if (!app.InitInstance()) return 1;
    CFrmMain& frame = *app.mainFrame();
    frame.resize(width, height);
    frame.move(0, 0);
    settle(300);

    if (!yuma.empty()) {
        // The YUMA almanac alone: the almanac of the start cleared first (the
        // question answered with yes), the SBAS satellites stay.
        platform::MessageBoxHandler previous = platform::setMessageBoxHandler(
            [](const std::string& text, const std::string&, platform::Buttons buttons, platform::Icon) {
                std::fprintf(stderr, "%s\n\n", text.c_str());
                return buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::safeDefault(buttons);
            });
        frame.OnCommand(cmd::kAlmanacClear);
        setFileDialogHandler([&](const FileRequest&) { return std::vector<std::string>{yuma}; });
        frame.OnCommand(cmd::kImportYuma);
        setFileDialogHandler({});
        platform::setMessageBoxHandler(previous);
    }
    if (!maskFile.empty()) {
        Pontiq* service = app.stationService();
        StationRecord* station = service != nullptr ? service->CurrentStation() : nullptr;
        sitavo::ObstructionMask mask{};
        std::string error;
        if (station == nullptr || !sitavo::readObstacleFile(maskFile, mask, &error)) {
            std::fprintf(stderr, "%s: %s\n", maskFile.c_str(), station == nullptr ? "no current station" : error.c_str());
            return 1;
        }
        station->setMaskValues(mask);
        service->SaveCurrent();
        frame.SatDataChanged();
    }
    // A modal dialog of the commands is laid out on the screen, saved and closed.
    bool windowSaved = false;
    auto saveWindow = [&](QWidget& w) {
        w.show();
        w.raise();
        settle(600);
        windowSaved = w.grab().save(QString::fromStdString(windowOut), "PNG");
    };
    if (!windowOut.empty())
        platform::setDialogDriver([&](QDialog& d) {
            if (auto* info = dynamic_cast<CDlgSatInfo*>(&d); info != nullptr && shownSatellite > 0)
                info->selectNode(info->satelliteNode(shownSatellite));
            saveWindow(d);
            d.reject();
            return d.result();
        });
    for (int id : commands) {
        frame.OnCommand(id);
        settle(100);
    }
    platform::setDialogDriver({});
    if (!windowOut.empty() && frame.satelliteSheet() != nullptr) saveWindow(*frame.satelliteSheet());
    if (!windowOut.empty()) {
        if (!windowSaved) {
            std::fprintf(stderr, "no window to save as %s\n", windowOut.c_str());
            return 1;
        }
        std::printf("%s\n", windowOut.c_str());
    }
    frame.statusBar()->showMessage(QStringLiteral("Prêt"));
    settle(800);
    if (!frame.grab().save(QString::fromStdString(out), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s\n", out.c_str());
    app.ExitInstance();
    return 0;
}
