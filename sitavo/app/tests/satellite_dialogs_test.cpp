// The satellite windows driven as a user drives them: the selection sheet
// ("Satellites > Sélection...") switching satellites off in every view and in
// the DOPs, its channel filter page; the information dialog on a real YUMA
// almanac with its context menu; the obstacle editor drawing a mask with the
// mouse, writing and reading it back, and the forecast that follows it.
#include "app_fixture.h"

#include "dialogs/dlg_obst.h"
#include "dialogs/dlg_sat_info.h"
#include "dialogs/dlg_station.h"
#include "dialogs/sh_sats.h"
#include "resources.h"

#include "sitavo/geodesy.h"
#include "sitavo/obstacle_file.h"
#include "sitavo/plots/plot_texts.h"
#include "sitavo/sat_index.h"

#include "interfaces/graphon.h"
#include "interfaces/pontiq.h"
#include "interfaces/wimsa.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <cmath>
#include <ctime>
#include <numeric>
#include <sstream>

namespace sitavo::app::test {
namespace {

bool isGps(int i) { return systemOf(i) == SatSystem::Gps; }
bool isGpsButG05(int i) { return isGps(i) && i != 5; }

/// Every curve of a view, point by point.
std::vector<std::vector<double>> curveValues(CFrmPlot& view)
{
    std::vector<std::vector<double>> curves;
    for (int c : view.plotView()->curves()) {
        std::vector<double> ys;
        double x = 0, y = 0;
        int valid = 0;
        for (int i = 0; view.plot()->GetPoint(c, i, &x, &y, &valid) == 1; ++i) ys.push_back(valid ? y : -1.0);
        curves.push_back(ys);
    }
    return curves;
}

/// Whether a view has the curve of a satellite (named by its label, in the
/// view of all systems by its SatIndex).
bool hasCurve(CFrmPlot& view, int index)
{
    const bool allSystems = std::string(view.ClassName()) == "CFrmVisibilityALL";
    const std::string name = plots::satelliteLabel(index, allSystems);
    for (int c : view.plotView()->curves())
        if (const char* n = view.plot()->GetCurveName(c); n != nullptr && n == name) return true;
    return false;
}

std::string text(const QString& s) { return s.toStdString(); }

TEST_F(AppTest, SwitchingASatelliteOffRemovesItFromEveryViewAndFromTheDops)
{
    const std::string all = caseFolder_ + "gps.alm", without = caseFolder_ + "gps-without-g05.alm";
    writeAlmanac(all, isGps);
    writeAlmanac(without, isGpsButG05);
    CFrmMain& frame = start({all});
    const int satelliteViews[] = {cmd::kViewElevation, cmd::kViewSky, cmd::kViewVisGps, cmd::kViewVisAll};
    for (int command : satelliteViews) trigger(command);
    trigger(cmd::kViewDopAll);
    ASSERT_EQ(frame.viewCount(), 5);
    for (int slot = 0; slot < 4; ++slot) ASSERT_TRUE(hasCurve(*frame.view(slot), 5)) << frame.view(slot)->ClassName();
    const auto dopsWithG05 = curveValues(*frame.view(4));

    trigger(cmd::kSatSelection);
    CShSats* sheet = frame.satelliteSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(text(sheet->windowTitle()), "Sélection des satellites");
    std::vector<std::string> captions;
    for (int i = 0; i < sheet->pages()->count(); ++i) captions.push_back(text(sheet->pages()->tabText(i)));
    EXPECT_EQ(captions, (std::vector<std::string>{"GPS", "Glonass", "Galileo", "Compass", "WAAS", "QZSS", "NavIC",
                                                  "Filtre"}));
    CPpSats* gps = sheet->page(SatSystem::Gps);
    EXPECT_EQ(text(gps->box(5)->text()), "G05");
    // A satellite the almanac does not hold: a disabled box that "Tous" leaves clear.
    ASSERT_FALSE(app().store().isPresent(30));
    EXPECT_FALSE(gps->box(30)->isEnabled());
    clickButton(*sheet, "none");
    clickButton(*sheet, "all");
    EXPECT_FALSE(gps->box(30)->isChecked());
    EXPECT_TRUE(gps->box(1)->isChecked());

    // G05 off: nothing changes before "Appliquer".
    gps->box(5)->click();
    EXPECT_EQ(app().store()[5].used, 1);
    EXPECT_TRUE(hasCurve(*frame.view(0), 5));
    clickButton(*sheet, "apply");
    processEvents();
    EXPECT_EQ(app().store()[5].used, 0);
    for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(hasCurve(*frame.view(slot), 5)) << frame.view(slot)->ClassName();
    const auto dopsWithoutG05 = curveValues(*frame.view(4));
    EXPECT_NE(dopsWithoutG05, dopsWithG05);
    EXPECT_TRUE(endsWith(frame.windowTitle().toStdString(), "*]")) << text(frame.windowTitle()); // to be saved

    // With the accept box every click recomputes at once.
    sheet->immediateBox()->click();
    gps->box(6)->click();
    processEvents();
    EXPECT_EQ(app().store()[6].used, 0);
    EXPECT_FALSE(hasCurve(*frame.view(0), 6));
    gps->box(6)->click();
    processEvents();
    EXPECT_TRUE(hasCurve(*frame.view(0), 6));

    // Later openings show the same sheet; closing it ends it.
    trigger(cmd::kSatSelection);
    EXPECT_EQ(frame.satelliteSheet(), sheet);
    clickButton(*sheet, "close");
    processEvents();
    EXPECT_EQ(frame.satelliteSheet(), nullptr);

    // The DOPs are those of an almanac without G05.
    messages_.answer(platform::Answer::Yes); // clear the almanac
    answerFiles({without});
    trigger(cmd::kAlmanacLoad);
    ASSERT_FALSE(app().store().isPresent(5));
    trigger(cmd::kViewDopAll);
    ASSERT_NE(frame.view(0), nullptr);
    EXPECT_EQ(curveValues(*frame.view(0)), dopsWithoutG05);
}

TEST_F(AppTest, TheChannelFilterPageBoundsTheCountAndLimitsTheSatellites)
{
    CFrmMain& frame = start();
    trigger(cmd::kViewCount);
    const std::vector<double> unlimited = firstCurveValues(*frame.view(0));
    ASSERT_FALSE(unlimited.empty());
    ASSERT_GT(*std::max_element(unlimited.begin(), unlimited.end()), 12.0);

    trigger(cmd::kSatSelection);
    CShSats& sheet = *frame.satelliteSheet();
    QLineEdit* count = sheet.channelCountField();
    EXPECT_FALSE(count->isEnabled()); // the filter is off
    sheet.filterBox()->click();
    EXPECT_TRUE(count->isEnabled());
    for (auto [typed, shown] : {std::pair{"5", "12"}, {"99", "64"}, {"abc", "12"}, {"20", "20"}, {"12", "12"}}) {
        count->setText(QString::fromUtf8(typed));
        emit count->textEdited(count->text());
        emit count->editingFinished();
        EXPECT_EQ(text(count->text()), shown) << typed;
    }
    clickButton(sheet, "apply");
    processEvents();
    EXPECT_EQ(app().settings().channelFilter, 1);
    EXPECT_EQ(app().settings().channelCount, 12);
    const std::vector<double> twelve = firstCurveValues(*frame.view(0));
    EXPECT_EQ(*std::max_element(twelve.begin(), twelve.end()), 12.0);
    sheet.filterBox()->click();
    EXPECT_FALSE(count->isEnabled());
    clickButton(sheet, "apply");
    processEvents();
    EXPECT_EQ(firstCurveValues(*frame.view(0)), unlimited);
}

// The GPS almanac of January 2022 (31 satellites, PRN 11 unhealthy) in the
// information dialog, under a French locale.
TEST_F(AppTest, TheInformationDialogShowsARealYumaRecordAndSwitchesGroups)
{
    const std::string yuma = sharedData("yuma/halsampson_current_wk147_toa589824.alm");
    if (yuma.empty()) GTEST_SKIP() << "shared data not found";
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    CFrmMain& frame = start({yuma});
    trigger(cmd::kViewCount);

    answerDialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<CDlgSatInfo&>(d);
        EXPECT_EQ(text(d.windowTitle()), "Infos de satellite");
        EXPECT_EQ(text(dlg.pageTitle()), "Tous les satellites");
        dlg.selectNode(dlg.systemNode(SatSystem::Gps));
        EXPECT_EQ(text(dlg.pageTitle()), "GPS Satellites");
        EXPECT_EQ(text(dlg.value("present")), "31");
        EXPECT_EQ(text(dlg.value("unhealthy")), "1");
        EXPECT_EQ(text(dlg.value("used")), "30");

        dlg.selectNode(dlg.satelliteNode(1));
        EXPECT_EQ(text(dlg.pageTitle()), "G01");
        const std::pair<const char*, const char*> shown[] = {
            {"number", "1"},          {"health", "0 (tout OK)"}, {"eccentricity", "0,011345"},
            {"rootA", "5153,6"},      {"ascension", "-95,317"},  {"perigee", "50,537"},
            {"anomaly", "-87,018"},   {"toa", "589824"},         {"inclination", "2,5282"},
            {"rate", "-0,0004427"},   {"clockOffset", "438690,2"}, {"clockDrift", "-0,01"},
            {"week", "2195"}};
        for (auto [field, value] : shown) EXPECT_EQ(text(dlg.value(field)), value) << field;
        EXPECT_NE(text(dlg.value("date")).find("2022"), std::string::npos);
        dlg.selectNode(dlg.satelliteNode(11));
        EXPECT_EQ(text(dlg.value("health")), "63 (inconnu)");

        // An SBAS satellite of the SBAS list: its number and longitude.
        dlg.selectNode(dlg.satelliteNode(125));
        EXPECT_EQ(text(dlg.value("geoNumber")), "125");
        EXPECT_EQ(text(dlg.value("longitude")), "16,0 O");

        // The context menus.
        std::vector<std::string> entries;
        const std::unique_ptr<QMenu> menu = dlg.contextMenu(dlg.systemNode(SatSystem::Gps));
        for (QAction* a : menu->actions()) entries.push_back(text(a->text()));
        EXPECT_EQ(entries, (std::vector<std::string>{"Activer toutes", "Désactiver toutes",
                                                     "Activer les anciens satellites",
                                                     "Désactiver les anciens satellites",
                                                     "Activer les satellites malades",
                                                     "Désactiver les satellites malades"}));
        dlg.runCommand(satcmd::kDeactivate, dlg.satelliteNode(1));
        EXPECT_NE(dlg.state(1) & satbits::kUnused, 0);
        dlg.runCommand(satcmd::kDeactivateAll, dlg.systemNode(SatSystem::Gps));
        dlg.runCommand(satcmd::kActivateAll, dlg.systemNode(SatSystem::Gps));
        EXPECT_EQ(dlg.state(1) & satbits::kUnused, 0);
        EXPECT_NE(dlg.state(11) & satbits::kUnused, 0); // unhealthy: stays off
        EXPECT_NE(dlg.state(11) & satbits::kUnhealthy, 0);
        dlg.runCommand(satcmd::kActivateUnhealthy, dlg.systemNode(SatSystem::Gps));
        EXPECT_EQ(dlg.state(11) & satbits::kUnused, 0);
        clickButton(d, "cancel");
        return d.result();
    });
    trigger(cmd::kSatInformation);
    EXPECT_EQ(dialogsRun().size(), 1u);
    EXPECT_EQ(app().store()[11].used, 0); // cancelled: the store is as it was
    EXPECT_EQ(app().store()[1].used, 1);

    const std::vector<double> before = firstCurveValues(*frame.view(0));
    answerDialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<CDlgSatInfo&>(d);
        dlg.runCommand(satcmd::kDeactivateAll, dlg.systemNode(SatSystem::Gps));
        clickButton(d, "ok");
        return d.result();
    });
    trigger(cmd::kSatInformation);
    EXPECT_EQ(app().store()[1].used, 0);
    const std::vector<double> after = firstCurveValues(*frame.view(0));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::accumulate(after.begin(), after.end(), 0.0), 0.0); // nothing left in use
    QLocale::setDefault(previous);
}

// ---------------------------------------------------------------------------
// Obstacle editor

/// The pixel of the editor's plot at an azimuth and elevation [deg].
QPoint pixelOf(Graphon& plot, double azimuthDeg, double elevationDeg)
{
    double h[2], v[2], xr[2], yr[2];
    plot.GetExtents(h, v);
    plot.GetZoomRanges(xr, yr, nullptr, nullptr);
    const double r = 90.0 - elevationDeg, a = azimuthDeg * M_PI / 180.0;
    const double x = r * std::sin(a), y = r * std::cos(a);
    return QPoint(int(std::lround(h[0] + (x - xr[0]) / (xr[1] - xr[0]) * (h[1] - h[0]))),
                  int(std::lround(v[1] - (y - yr[0]) / (yr[1] - yr[0]) * (v[1] - v[0]))));
}

void mouse(QWidget* window, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), window->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &e);
}

/// Drags the main button along the azimuths at one elevation.
void drawMask(CDlgObst& editor, const std::vector<double>& azimuthsDeg, double elevationDeg)
{
    editor.resize(700, 520);
    editor.show();
    QCoreApplication::processEvents();
    Graphon* plot = editor.plot();
    ASSERT_NE(plot, nullptr);
    plot->Redraw();
    auto* window = editor.findChild<QWidget*>(QStringLiteral("Plot2d"));
    ASSERT_NE(window, nullptr);
    mouse(window, QEvent::MouseButtonPress, pixelOf(*plot, azimuthsDeg.front(), elevationDeg), Qt::LeftButton,
          Qt::LeftButton);
    for (double az : azimuthsDeg) mouse(window, QEvent::MouseMove, pixelOf(*plot, az, elevationDeg), Qt::NoButton, Qt::LeftButton);
    mouse(window, QEvent::MouseButtonRelease, pixelOf(*plot, azimuthsDeg.back(), elevationDeg), Qt::LeftButton,
          Qt::NoButton);
}

/// Visible satellites per epoch of the span that sitavo-cli counts for the
/// current station with a mask file.
std::vector<double> cliVisibleCounts(CQuendaApp& app, const std::string& almanac, const std::string& maskFile)
{
    QStringList args = QStringList{"visibility"} + cliStationArguments(app, almanac);
    args << "--mask" << QString::fromStdString(maskFile);
    std::istringstream out(runCli(args));
    std::vector<double> counts;
    std::string line, last;
    std::getline(out, line); // header
    while (std::getline(out, line)) {
        const std::string time = line.substr(0, line.find(','));
        if (time != last) counts.push_back(0);
        last = time;
        if (line.back() == '1') ++counts.back();
    }
    return counts;
}

TEST_F(AppTest, AMaskDrawnWithTheMouseIsWrittenReadBackAndChangesTheForecast)
{
    const std::string almanac = caseFolder_ + "gps.alm";
    writeAlmanac(almanac, isGps);
    CFrmMain& frame = start({almanac});
    trigger(cmd::kViewCount);
    const std::vector<double> open = firstCurveValues(*frame.view(0));
    const std::string maskFile = caseFolder_ + "south.txt";

    // The southern half raised to 40 degrees with the main button, then written.
    answerFiles({maskFile});
    answerDialog([&](QDialog& d) {
        auto& editor = dynamic_cast<CDlgObst&>(d);
        EXPECT_EQ(text(d.windowTitle()), "Éditeur d'obstructions");
        EXPECT_EQ(text(d.findChild<QLabel*>("share")->text()), "0");
        std::vector<double> azimuths;
        for (double az = 90; az <= 270; az += 15) azimuths.push_back(az);
        drawMask(editor, azimuths, 40.0);
        EXPECT_EQ(text(d.findChild<QLabel*>("share")->text()), "22"); // about half of 40/90
        EXPECT_EQ(text(d.findChild<QLabel*>("elevation")->text()), "40");
        clickButton(d, "write");
        clickButton(d, "ok");
        return d.result();
    });
    trigger(cmd::kObstacleEditor);
    ASSERT_TRUE(messages_.texts().empty()) << messages_.texts().front();
    const ObstructionMask stored = app().stationService()->CurrentStation()->maskValues();
    EXPECT_NEAR(stored[180], 40.0, 1.0);
    EXPECT_NEAR(stored[100], 40.0, 1.0);
    EXPECT_EQ(stored[0], 0.0);
    EXPECT_EQ(stored[300], 0.0);
    ObstructionMask written{};
    ASSERT_TRUE(readObstacleFile(maskFile, written));
    for (int k = 0; k < 360; ++k) EXPECT_NEAR(written[size_t(k)], stored[size_t(k)], 0.005) << k;

    // The forecast follows the mask, as sitavo-cli computes it with the file.
    const std::vector<double> masked = firstCurveValues(*frame.view(0));
    ASSERT_EQ(masked.size(), open.size());
    EXPECT_LT(std::accumulate(masked.begin(), masked.end(), 0.0), std::accumulate(open.begin(), open.end(), 0.0));
    const std::vector<double> cli = cliVisibleCounts(app(), almanac, maskFile);
    const StationRecord& station = *app().stationService()->CurrentStation();
    Graphon& plot = *frame.view(0)->plot();
    const int curve = frame.view(0)->plotView()->curves().front();
    double x = 0, y = 0;
    int valid = 0, compared = 0;
    for (int i = 0; plot.GetPoint(curve, i, &x, &y, &valid) == 1; ++i) {
        const auto epoch = static_cast<size_t>(std::llround((x - station.start()) / station.step()));
        ASSERT_LT(epoch, cli.size()) << i;
        EXPECT_EQ(y, cli[epoch]) << "epoch " << epoch;
        ++compared;
    }
    EXPECT_GT(compared, 0);

    // Reopened: cleared, then read back from the file; cancelled, the station keeps its mask.
    answerFiles({maskFile});
    answerDialog([&](QDialog& d) {
        auto& editor = dynamic_cast<CDlgObst&>(d);
        EXPECT_NEAR(editor.working()[180], stored[180], 1e-9);
        clickButton(d, "clearAll");
        EXPECT_EQ(text(d.findChild<QLabel*>("share")->text()), "0");
        clickButton(d, "read");
        for (int k = 0; k < 360; ++k) EXPECT_NEAR(editor.working()[size_t(k)], stored[size_t(k)], 0.005) << k;
        clickButton(d, "fillAll");
        EXPECT_EQ(text(d.findChild<QLabel*>("share")->text()), "100");
        clickButton(d, "cancel");
        return d.result();
    });
    trigger(cmd::kObstacleEditor);
    EXPECT_EQ(app().stationService()->CurrentStation()->maskValues(), stored);
}

TEST_F(AppTest, TheStationDialogOpensTheObstacleEditorOnItsMask)
{
    start();
    answerDialog([&](QDialog& d) {
        auto& station = dynamic_cast<CDlgStation&>(d);
        const ObstructionMask before = station.mask();
        // Filled, then cancelled: the station's mask stays.
        answerDialog([](QDialog& e) {
            clickButton(e, "fillAll");
            clickButton(e, "cancel");
            return e.result();
        });
        clickButton(d, "obstaclesButton");
        EXPECT_EQ(station.mask(), before);
        // Filled and confirmed: the whole sky is blocked.
        answerDialog([](QDialog& e) {
            EXPECT_FALSE(e.findChild<QLabel*>("stationName")->text().isEmpty());
            clickButton(e, "fillAll");
            clickButton(e, "ok");
            return e.result();
        });
        clickButton(d, "obstaclesButton");
        EXPECT_EQ(station.mask()[0], 90.0);
        EXPECT_EQ(station.mask()[359], 90.0);
        EXPECT_NE(text(d.findChild<QLabel*>("maskCover")->text()).find("100 %"), std::string::npos);
        clickButton(d, "cancel");
        return d.result();
    });
    trigger(cmd::kStation);
    EXPECT_EQ(dialogsRun().size(), 3u);
}

} // namespace
} // namespace sitavo::app::test
