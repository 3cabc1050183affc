#include "app_fixture.h"

#include "sitavo/almanac_age.h"
#include "sitavo/almanac_file.h"
#include "sitavo/geodesy.h"
#include "sitavo/sat_index.h"

#include "interfaces/graphon.h"
#include "interfaces/pontiq.h"
#include "kernova/time_text.h"
#include "platform/folders.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QCoreApplication>

#include <atomic>
#include <ctime>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sitavo::app::test {
namespace {

std::atomic<int> g_case{0};

bool isProgram(const std::string& name)
{
    return name == "sitavo" || name == "sitavo-cli" || name == "folium" || name.rfind("bench_", 0) == 0;
}

} // namespace

std::string sharedData(const std::string& relative)
{
    const std::string path = std::string(SITAVO_SHARED_DATA) + "/" + relative;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? path : std::string();
}

void putStation(Pontiq& service, const std::string& name, std::optional<std::pair<double, double>> position)
{
    const StationRecord* current = service.CurrentStation();
    ASSERT_NE(current, nullptr);
    StationRecord r = *current;
    r.setName(name);
    if (position) {
        const Ecef p = geodeticToEcef(position->first, position->second, 100.0);
        r.setPosition(p.x, p.y, p.z);
    }
    if (StationRecord* existing = service.SelectStation(name, 1)) {
        *existing = r;
        ASSERT_EQ(service.SaveCurrent(), 1) << service.LastError();
        return;
    }
    ASSERT_EQ(service.AddStation(&r), 1) << service.LastError();
}

void clickButton(QDialog& dialog, const char* button)
{
    auto* b = dialog.findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

QStringList cliStationArguments(CQuendaApp& app, const std::string& almanac)
{
    const StationRecord& s = *app.stationService()->CurrentStation();
    const Geodetic g = ecefToGeodetic(Ecef{s.x(), s.y(), s.z()});
    const std::time_t unixStart = std::time_t(s.start()) + 315964800; // 1980-01-06 in Unix time
    std::tm tm{};
    gmtime_r(&unixStart, &tm);
    char start[32];
    std::strftime(start, sizeof start, "%Y-%m-%dT%H:%M:%S", &tm);
    std::string systems;
    const SystemSettings& set = app.settings();
    for (auto [on, name] : {std::pair{set.gps, "GPS"}, {set.glonass, "GLO"}, {set.galileo, "GAL"}, {set.compass, "COM"},
                            {set.sbas, "SBAS"}, {set.qzss, "QZS"}, {set.navic, "IRN"}})
        if (on != 0) systems += (systems.empty() ? "" : ",") + std::string(name);
    return {"--almanac", QString::fromStdString(almanac), "--lat", QString::number(g.latitudeDeg, 'f', 10), "--lon",
            QString::number(g.longitudeDeg, 'f', 10), "--height", QString::number(g.heightM, 'f', 3), "--cutoff",
            QString::number(s.cutoff()), "--utc-offset", QString::number(s.offset() / 3600.0, 'f', 6), "--start", start,
            "--hours", QString::number(s.duration() / 3600.0, 'f', 6), "--step", QString::number(s.step()),
            "--systems", QString::fromStdString(systems), "--channels",
            QString::number(set.channelFilter != 0 ? set.channelCount : 0)};
}

std::string runCli(const QStringList& arguments)
{
    QProcess cli;
    cli.start(QString::fromUtf8(SITAVO_BIN_DIR "/sitavo-cli"), arguments);
    EXPECT_TRUE(cli.waitForFinished(120000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    return cli.readAllStandardOutput().toStdString();
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void AppTest::SetUpTestSuite()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "app_gui_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv); // lives as long as the process
        QApplication::setQuitOnLastWindowClosed(false);
    }
}

void AppTest::SetUp()
{
    const char* sandbox = std::getenv("SITAVO_TEST_SANDBOX");
    ASSERT_NE(sandbox, nullptr) << "the shared test main sets SITAVO_TEST_SANDBOX";
    caseFolder_ = std::string(sandbox) + "/case-" + std::to_string(++g_case) + "/";
    programFolder_ = caseFolder_ + "program/";
    dataFolder_ = caseFolder_ + "data/";
    ASSERT_TRUE(platform::makeDirectories(programFolder_ + "tmp/"));
    ASSERT_TRUE(platform::makeDirectories(dataFolder_));
    ASSERT_TRUE(platform::makeDirectories(caseFolder_ + "config/"));
    ::setenv("XDG_DATA_HOME", dataFolder_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (caseFolder_ + "config").c_str(), 1);
    platform::setProgramFolder(programFolder_);
    userFolder_ = platform::userDataFolder();
    ASSERT_FALSE(userFolder_.empty());

    setFileDialogHandler([this](const FileRequest& request) {
        fileRequests_.push_back(request);
        if (fileAnswers_.empty()) return std::vector<std::string>();
        std::vector<std::string> answer = fileAnswers_.front();
        fileAnswers_.pop_front();
        return answer;
    });
    platform::setDialogDriver([this](QDialog& dialog) {
        dialogsRun_.push_back(dialog.windowTitle().toStdString());
        if (dialogSteps_.empty()) {
            dialog.reject();
            return dialog.result();
        }
        platform::DialogDriver step = std::move(dialogSteps_.front());
        dialogSteps_.pop_front();
        return step(dialog);
    });
}

void AppTest::TearDown()
{
    app_.reset();
    processEvents();
    setFileDialogHandler({});
    platform::setDialogDriver({});
    dialogSteps_.clear();
    platform::setProgramFolder("");
}

void AppTest::makeProgramFolder(const std::set<std::string>& skip)
{
    programFolderMade_ = true;
    const std::string bin = SITAVO_BIN_DIR;
    DIR* dir = ::opendir(bin.c_str());
    ASSERT_NE(dir, nullptr) << bin;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name == "tmp" || isProgram(name) || skip.count(name) != 0) continue;
        const std::string target = bin + "/" + name;
        const std::string link = programFolder_ + name;
        EXPECT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
    }
    ::closedir(dir);
}

CFrmMain& AppTest::start(const std::vector<std::string>& parameters)
{
    if (!programFolderMade_) makeProgramFolder();
    app_ = std::make_unique<CQuendaApp>(parameters);
    EXPECT_TRUE(app_->InitInstance());
    processEvents();
    return frame();
}

void AppTest::trigger(int command)
{
    QAction* a = frame().action(command);
    ASSERT_NE(a, nullptr) << "no action for command " << command;
    ASSERT_TRUE(a->isEnabled()) << "command " << command << " is disabled";
    a->trigger();
    processEvents();
}

void AppTest::processEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

int AppTest::writeAlmanac(const std::string& path, bool (*keep)(int index))
{
    AlmanacStore shipped;
    EXPECT_EQ(readNative(std::string(SITAVO_BIN_DIR) + "/Almanac.alm", shipped), 0);
    // A real almanac of this week (not the nominal one, and never old for the
    // default station, which starts today).
    AlmanacStore part;
    const int week = gpsWeekOf(GetUTCTime());
    int n = 0;
    for (int i = 1; i < kSatTableSize; ++i)
        if (shipped.isPresent(i) && keep(i)) {
            part[i] = shipped[i];
            part[i].week = week;
            ++n;
        }
    std::string error;
    EXPECT_TRUE(writeNative(path, part, &error)) << error;
    return n;
}

std::vector<std::string> AppTest::viewClassNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < CFrmMain::kViewSlots; ++i)
        if (CFrmPlot* v = frame().view(i)) names.emplace_back(v->ClassName());
    return names;
}

std::vector<double> AppTest::firstCurveValues(CFrmPlot& view)
{
    std::vector<double> ys;
    if (view.plotView() == nullptr || view.plotView()->curves().empty()) return ys;
    const int curve = view.plotView()->curves().front();
    double x = 0, y = 0;
    int valid = 0;
    for (int i = 0; view.plot()->GetPoint(curve, i, &x, &y, &valid) == 1; ++i) ys.push_back(y);
    return ys;
}

} // namespace sitavo::app::test
