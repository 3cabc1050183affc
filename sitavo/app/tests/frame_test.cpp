// The main window's commands: views, almanac, reports, closing.
#include "app_fixture.h"

#include "resources.h"

#include "sitavo/almanac_file.h"
#include "sitavo/plots/plot_source.h"
#include "sitavo/sat_index.h"

#include "interfaces/graphon.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/input_file.h"
#include "platform/registry.h"

#include "interfaces/pontiq.h"
#include "interfaces/wimsa.h"

#include "locale_guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLocale>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QTimer>
#include <QMdiArea>
#include <QStatusBar>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace sitavo::app::test {
namespace {

using platform::Answer;

std::string title(CFrmMain& frame) { return frame.windowTitle().toStdString(); }

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool isGps(int i) { return systemOf(i) == SatSystem::Gps; }
bool isGlonass(int i) { return systemOf(i) == SatSystem::Glonass; }

// ---------------------------------------------------------------------------
// Views

TEST_F(AppTest, OpeningAViewTwiceRaisesTheSameWindow)
{
    CFrmMain& frame = start();
    trigger(cmd::kViewElevation);
    ASSERT_EQ(frame.viewCount(), 1);
    CFrmPlot* elevation = frame.view(0);
    EXPECT_STREQ(elevation->ClassName(), "CFrmElevation0");
    EXPECT_EQ(elevation->windowTitle().toStdString(), "Élévation");
    EXPECT_EQ(elevation->minimumSize(), QSize(CFrmPlot::kMinWidth, CFrmPlot::kMinHeight));
    // The shipped almanac seen from the default station: satellites are up.
    ASSERT_NE(elevation->plotView(), nullptr);
    EXPECT_GT(elevation->plotView()->curves().size(), 4u);

    trigger(cmd::kViewSky);
    ASSERT_EQ(frame.viewCount(), 2);
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), frame.view(1));

    trigger(cmd::kViewElevation);
    EXPECT_EQ(frame.viewCount(), 2);
    EXPECT_EQ(frame.view(0), elevation);
    EXPECT_EQ(frame.mdiArea()->activeSubWindow(), elevation);
}

TEST_F(AppTest, FiveDopsWithOneOpenCreatesFourAndRefreshesIt)
{
    CFrmMain& frame = start();
    trigger(cmd::kViewDopVertical);
    ASSERT_EQ(frame.viewCount(), 1);
    CFrmPlot* vertical = frame.view(0);
    const std::vector<double> before = firstCurveValues(*vertical);
    ASSERT_FALSE(before.empty());

    // GLONASS switched off behind the views' back: only a recomputation shows it.
    app().settings().glonass = 0;
    trigger(cmd::kViewFiveDops);
    EXPECT_EQ(viewClassNames(), (std::vector<std::string>{"CFrmDilutionVER", "CFrmDilutionTIM", "CFrmDilutionHOR",
                                                          "CFrmDilutionPOS", "CFrmDilutionGEM"}));
    EXPECT_EQ(frame.view(0), vertical);
    const std::vector<double> after = firstCurveValues(*vertical);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after, before) << "the open DOP view was not recomputed";
}

TEST_F(AppTest, ClosingAViewEmptiesItsSlot)
{
    CFrmMain& frame = start();
    trigger(cmd::kViewVisGps);
    trigger(cmd::kViewWorld);
    ASSERT_EQ(viewClassNames(), (std::vector<std::string>{"CFrmVisibilityGPS", "CFrmWorld0"}));
    frame.view(0)->close();
    processEvents();
    EXPECT_EQ(frame.view(0), nullptr);
    EXPECT_EQ(frame.viewCount(), 1);
    EXPECT_EQ(frame.FindFreeSlot(), 0);
    // The next view takes the free slot.
    trigger(cmd::kViewCount);
    EXPECT_EQ(viewClassNames(), (std::vector<std::string>{"CFrmNoOfSats0", "CFrmWorld0"}));

    trigger(cmd::kCloseAll);
    EXPECT_EQ(frame.viewCount(), 0);
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
}

TEST_F(AppTest, SystemCheckBoxRecomputesEveryView)
{
    CFrmMain& frame = start();
    trigger(cmd::kViewCount);
    CFrmPlot* count = frame.view(0);
    const std::vector<double> both = firstCurveValues(*count);
    ASSERT_FALSE(both.empty());

    frame.systemCheckBox(ctl::kGlonass)->click();
    processEvents();
    EXPECT_EQ(app().settings().glonass, 0);
    const std::vector<double> gpsOnly = firstCurveValues(*count);
    ASSERT_EQ(gpsOnly.size(), both.size());
    for (size_t k = 0; k < both.size(); ++k) EXPECT_LE(gpsOnly[k], both[k]) << "epoch " << k;
    EXPECT_LT(*std::max_element(gpsOnly.begin(), gpsOnly.end()), *std::max_element(both.begin(), both.end()));
}

TEST_F(AppTest, LegendOptionReachesThePlots)
{
    CFrmMain& frame = start();
    trigger(cmd::kViewElevation);
    PlotSettings s{};
    frame.view(0)->plot()->GetSettings(&s);
    EXPECT_EQ(graphon::featureFlag(s, graphon::kFeatureLegend), app().showLegend ? 1 : 0);
    const bool before = app().showLegend;

    trigger(cmd::kShowLegend);
    EXPECT_NE(app().showLegend, before);
    EXPECT_EQ(frame.action(cmd::kShowLegend)->isChecked(), app().showLegend);
    frame.view(0)->plot()->GetSettings(&s);
    EXPECT_EQ(graphon::featureFlag(s, graphon::kFeatureLegend), app().showLegend ? 1 : 0);
}

TEST_F(AppTest, CommandsWaitWhileTheEngineIsBusy)
{
    CFrmMain& frame = start();
    {
        BusyFrame busy(frame);
        frame.OnCommand(cmd::kViewElevation);
        EXPECT_EQ(frame.viewCount(), 0);
    }
    processEvents();
    EXPECT_EQ(viewClassNames(), (std::vector<std::string>{"CFrmElevation0"}));
}

TEST_F(AppTest, LongRecomputationShowsAModalProgressDialogWhileEventsRun)
{
    CFrmMain& frame = start();
    // Four days at a one-minute step.
    Pontiq* service = app().stationService();
    ASSERT_NE(service, nullptr);
    if (service->SelectStation("Quatre-jours", 1) == nullptr) {
        StationRecord r = *service->CurrentStation();
        r.setName("Quatre-jours");
        r.setDuration(96 * 3600);
        r.setStep(60);
        ASSERT_EQ(service->AddStation(&r), 1) << service->LastError();
    }
    ASSERT_EQ(service->CurrentStation()->name(), "Quatre-jours");
    trigger(cmd::kViewElevation);
    trigger(cmd::kViewDopAll);
    EXPECT_EQ(frame.view(0)->lastFill().epochs, 96 * 60);

    const int previous = BusyWork::setShowAfterMs(0);
    bool eventsRan = false;
    bool dialogWasModal = false;
    QTimer::singleShot(0, &frame, [&] {
        eventsRan = true;
        dialogWasModal = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()) != nullptr;
    });
    frame.systemCheckBox(ctl::kGlonass)->click();
    BusyWork::setShowAfterMs(previous);
    EXPECT_TRUE(eventsRan) << "no event was processed while the views were computed";
    EXPECT_TRUE(dialogWasModal) << "no modal progress dialog during the computation";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the progress dialog outlived the work";
    EXPECT_FALSE(frame.busy());
    service->SelectStation(service->FirstStationName(), 1);
}

/// The (x, y) points of a view's first curve.
std::vector<std::pair<double, double>> firstCurvePoints(CFrmPlot& view)
{
    std::vector<std::pair<double, double>> points;
    if (view.plotView() == nullptr || view.plotView()->curves().empty()) return points;
    const int curve = view.plotView()->curves().front();
    double x = 0, y = 0;
    int valid = 0;
    for (int i = 0; view.plot()->GetPoint(curve, i, &x, &y, &valid) == 1; ++i) points.emplace_back(x, y);
    return points;
}

TEST_F(AppTest, ZoomingInRefillsTheZoomedRangeAtFullDetailAndZoomingOutRestoresTheWhole)
{
    CFrmMain& frame = start();
    // Three days at a five-second step: more epochs than the curves keep.
    Pontiq* service = app().stationService();
    ASSERT_NE(service, nullptr);
    constexpr std::int64_t kStep = 5;
    if (service->SelectStation("Trois-jours", 1) == nullptr) {
        StationRecord r = *service->CurrentStation();
        r.setName("Trois-jours");
        r.setDuration(3 * 86400);
        r.setStep(kStep);
        ASSERT_EQ(service->AddStation(&r), 1) << service->LastError();
    }
    trigger(cmd::kViewCount);
    CFrmPlot* view = frame.view(0);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->lastFill().epochs, 3 * 86400 / kStep);
    const auto whole = firstCurvePoints(*view);
    ASSERT_LT(std::int64_t(whole.size()), view->lastFill().epochs) << "the long span's curve is not reduced";

    // A band over about two hours in the middle of the span, dragged with the mouse.
    Graphon* plot = view->plot();
    auto* sink = static_cast<WimsaSink*>(plot->GetInterface(WimsaSink::kInterfaceId));
    ASSERT_NE(sink, nullptr);
    double h[2], v[2], xr[2], yr[2];
    plot->GetExtents(h, v);
    plot->GetZoomRanges(xr, yr, nullptr, nullptr);
    const double from = xr[0] + 1.5 * 86400, to = from + 7200;
    auto pixelX = [&](double x) { return static_cast<int>(std::lround(h[0] + (x - xr[0]) / (xr[1] - xr[0]) * (h[1] - h[0]))); };
    const int top = static_cast<int>(v[0]) + 5, bottom = static_cast<int>(v[1]) - 5;
    ASSERT_LT(pixelX(from), pixelX(to));
    sink->Send(graphon::kNotifyPress, wimsa::kButtonLeft, wimsa::makePoint(pixelX(from), bottom), nullptr);
    sink->Send(graphon::kNotifyMove, wimsa::kButtonLeft, wimsa::makePoint(pixelX(to), top), nullptr);
    sink->Send(graphon::kNotifyRelease, 0, wimsa::makePoint(pixelX(to), top), nullptr);
    processEvents();
    ASSERT_EQ(plot->IsZoomed(), 1);
    double zx[2], zy[2];
    plot->GetZoomRanges(zx, zy, nullptr, nullptr);

    // Every epoch of the zoomed range, each with the count computed directly.
    const auto zoomed = firstCurvePoints(*view);
    ASSERT_GE(zoomed.size(), 2u);
    EXPECT_LE(zoomed.front().first, zx[0]);
    EXPECT_GE(zoomed.back().first, zx[1]);
    EXPECT_GT(zoomed.front().first, zx[0] - kStep);
    EXPECT_LT(zoomed.back().first, zx[1] + kStep);
    plots::CalcPlotSource direct(*view);
    for (size_t i = 0; i < zoomed.size(); ++i) {
        if (i > 0) {
            ASSERT_EQ(zoomed[i].first - zoomed[i - 1].first, double(kStep)) << "epoch " << i << " missing";
        }
        ASSERT_EQ(zoomed[i].second, double(direct.visibleCount(std::int64_t(zoomed[i].first)))) << "epoch " << i;
    }

    // Zoomed out: the reduced whole again, computed under the progress dialog.
    const int previous = BusyWork::setShowAfterMs(0);
    bool dialogShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        dialogShown = dialogShown || qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()) != nullptr;
    });
    watch.start(0);
    plot->ZoomReset();
    processEvents();
    watch.stop();
    BusyWork::setShowAfterMs(previous);
    EXPECT_TRUE(dialogShown) << "no progress dialog while the whole span was computed again";
    EXPECT_EQ(plot->IsZoomed(), 0);
    EXPECT_EQ(firstCurvePoints(*view), whole);
    service->SelectStation(service->FirstStationName(), 1);
}

// ---------------------------------------------------------------------------
// Almanac

TEST_F(AppTest, ImportedAlmanacMakesTheTitleEndWithAStar)
{
    const std::string yuma = sharedData("yuma/almanac.yuma.week0149.405504.txt");
    if (yuma.empty()) GTEST_SKIP() << "shared data folder " << SITAVO_SHARED_DATA << " is absent";
    const std::string gps = caseFolder_ + "gps.alm";
    writeAlmanac(gps, isGps);
    CFrmMain& frame = start({gps});
    ASSERT_TRUE(endsWith(title(frame), " - [gps.alm]")) << title(frame);
    trigger(cmd::kViewElevation);

    answerFiles({yuma});
    trigger(cmd::kImportYuma);
    ASSERT_EQ(fileRequests().size(), 1u);
    const FileRequest& request = fileRequests().front();
    EXPECT_EQ(request.mode, FileRequest::Mode::OpenMany);
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].label, "Fichiers YUMA");
    EXPECT_EQ(request.filters[0].pattern, "*.yum");
    EXPECT_EQ(request.filters[1].label, "Tous les fichiers");

    EXPECT_TRUE(endsWith(title(frame), " - [gps.alm*]")) << title(frame);
    EXPECT_FALSE(app().store().saved);
    // The summary of the import (the almanac of this week keeps its satellites,
    // so it is not old), then the views follow the new almanac.
    ASSERT_EQ(messages_.texts().size(), 1u);
    EXPECT_NE(messages_.texts()[0].find("Importé !"), std::string::npos);
    EXPECT_EQ(frame.viewCount(), 1);
}

TEST_F(AppTest, CancelledImportChangesNothing)
{
    CFrmMain& frame = start();
    const std::string before = title(frame);
    answerFiles({});
    trigger(cmd::kImportNovatel);
    EXPECT_EQ(fileRequests().size(), 1u);
    EXPECT_EQ(title(frame), before);
    EXPECT_TRUE(app().store().saved);
    EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(AppTest, AlmanacInformationOfAnEmptyAndAFullStore)
{
    makeProgramFolder({"Almanac.alm", "WAAS.sat"});
    start();
    trigger(cmd::kAlmanacInfo);
    ASSERT_EQ(messages_.entries().size(), 1u);
    EXPECT_EQ(messages_.entries()[0].text, "Aucun almanach.");
    EXPECT_EQ(messages_.entries()[0].caption, "À propos de l'almanach");
    EXPECT_EQ(messages_.entries()[0].icon, platform::Icon::Warning);
    messages_.clear();

    const std::string gps = caseFolder_ + "gps.alm";
    const int n = writeAlmanac(gps, isGps);
    answerFiles({gps});
    trigger(cmd::kImportNative);
    messages_.clear();
    trigger(cmd::kAlmanacInfo);
    ASSERT_EQ(messages_.entries().size(), 1u);
    EXPECT_EQ(messages_.entries()[0].text, " \nFichier :\t\t" + gps + "\n\nSatellites :\t" + std::to_string(n) +
                                               " GPS,  0 Glonass,  0 Galileo,  0 Compass,  0 WAAS");
    EXPECT_EQ(messages_.entries()[0].icon, platform::Icon::Information);
    // The first almanac of an empty program is remembered for the next start.
    EXPECT_EQ(platform::registryRead(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue).value_or(""), gps);
}

TEST_F(AppTest, ClearingAsksFirstAndKeepsTheSbasSatellites)
{
    CFrmMain& frame = start();
    trigger(cmd::kViewSky);
    const int sbas = app().store().presentCounts().sbas;
    ASSERT_GT(sbas, 0);

    messages_.answer(Answer::No);
    trigger(cmd::kAlmanacLoad);
    EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Souhaitez-vous vraiment effacer l'almanach ?"}));
    EXPECT_EQ(messages_.entries()[0].buttons, platform::Buttons::YesNo);
    EXPECT_TRUE(fileRequests().empty()) << "refused clearing must not go on with loading";
    EXPECT_EQ(frame.viewCount(), 1);
    EXPECT_GT(app().store().presentCounts().gps, 0);

    messages_.answer(Answer::Yes);
    trigger(cmd::kAlmanacClear);
    EXPECT_EQ(frame.viewCount(), 0);
    const SystemCounts n = app().store().presentCounts();
    EXPECT_EQ(n.gps + n.glonass + n.galileo + n.compass, 0);
    EXPECT_EQ(n.sbas, sbas);
    EXPECT_TRUE(app().store().currentFile.empty());
    EXPECT_EQ(title(frame).find('['), std::string::npos);
}

TEST_F(AppTest, SavingNamesTheAlmanacAndRemembersIt)
{
    const std::string gps = caseFolder_ + "gps.alm";
    makeProgramFolder();
    writeAlmanac(gps, isGps);
    CFrmMain& frame = start();
    // A real almanac takes the nominal one's place whole: it is the file as saved.
    answerFiles({gps});
    trigger(cmd::kImportNative);
    EXPECT_TRUE(app().store().saved);
    EXPECT_EQ(app().store().currentFile, gps);
    EXPECT_TRUE(endsWith(title(frame), " - [gps.alm]")) << title(frame);

    const std::string saved = caseFolder_ + "campagne.alm";
    answerFiles({saved});
    trigger(cmd::kAlmanacSave);
    ASSERT_EQ(fileRequests().size(), 2u);
    EXPECT_EQ(fileRequests()[1].caption, "Enregistrer l'almanach");
    EXPECT_EQ(fileRequests()[1].mode, FileRequest::Mode::Save);
    EXPECT_TRUE(fileExists(saved));
    EXPECT_TRUE(app().store().saved);
    EXPECT_TRUE(endsWith(title(frame), " - [campagne.alm]")) << title(frame);
    EXPECT_EQ(platform::registryRead(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue).value_or(""), saved);
}

// Under a French desktop the program's process locale has a decimal comma:
// the saved almanac still holds the bytes of the C notation and loads back
// with every value it had.
TEST_F(AppTest, AlmanacSavedUnderAFrenchLocaleLoadsBackIdentical)
{
    const std::string gps = caseFolder_ + "gps.alm";
    makeProgramFolder();
    writeAlmanac(gps, isGps);
    LocaleGuard french("fr_FR.UTF-8");
    if (!french.ok()) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    start();
    answerFiles({gps});
    trigger(cmd::kImportNative);
    auto before = std::make_unique<AlmanacStore>(app().store());

    const std::string saved = caseFolder_ + "campagne-fr.alm";
    answerFiles({saved});
    trigger(cmd::kAlmanacSave);
    std::string bytes;
    ASSERT_TRUE(platform::readFile(saved, bytes));
    std::string expected;
    {
        LocaleGuard c("C");
        ASSERT_TRUE(formatNative(*before, expected));
    }
    EXPECT_TRUE(bytes == expected) << bytes.substr(0, 200);

    messages_.answer(Answer::Yes);
    answerFiles({saved});
    trigger(cmd::kAlmanacLoad);
    const AlmanacStore& after = app().store();
    int compared = 0;
    for (int i = 1; i <= kLastSatIndex; ++i) {
        if (systemOf(i) != SatSystem::Gps) continue;
        ASSERT_EQ(after.isPresent(i), before->isPresent(i)) << i;
        if (!after.isPresent(i)) continue;
        ++compared;
        EXPECT_NEAR(after[i].eccentricity, (*before)[i].eccentricity, 5e-7) << i;
        EXPECT_NEAR(std::sqrt(after[i].semiMajorAxis), std::sqrt((*before)[i].semiMajorAxis), 0.05) << i;
        EXPECT_NEAR(after[i].meanAnomaly, (*before)[i].meanAnomaly, 1e-5) << i;
        EXPECT_NEAR(after[i].rightAscension, (*before)[i].rightAscension, 1e-5) << i;
    }
    EXPECT_GT(compared, 20);
    QLocale::setDefault(QLocale::c());
}

// ---------------------------------------------------------------------------
// Closing

TEST_F(AppTest, ClosingWithAnUnsavedAlmanacAsks)
{
    const std::string gps = caseFolder_ + "gps.alm", glonass = caseFolder_ + "glonass.alm";
    makeProgramFolder();
    writeAlmanac(gps, isGps);
    writeAlmanac(glonass, isGlonass);
    CFrmMain& frame = start();
    answerFiles({gps, glonass}); // the second file is merged: the almanac is not saved
    trigger(cmd::kImportNative);
    ASSERT_FALSE(app().store().saved);
    messages_.clear();

    messages_.answer(Answer::Cancel);
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(messages_.texts(), (std::vector<std::string>{
                                     "L'almanach courant n'a pas été enregistré. Voulez-vous l'enregistrer maintenant ?"}));
    EXPECT_EQ(messages_.entries()[0].buttons, platform::Buttons::YesNoCancel);

    // Yes, but the save dialog is cancelled: the almanac would be lost, the window stays.
    messages_.answer(Answer::Yes);
    answerFiles({});
    EXPECT_FALSE(frame.close());

    messages_.answer(Answer::Yes);
    const std::string saved = caseFolder_ + "fin.alm";
    answerFiles({saved});
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(fileExists(saved));
}

TEST_F(AppTest, ClosingWithoutSavingWhenTheUserSaysNo)
{
    const std::string gps = caseFolder_ + "gps.alm", glonass = caseFolder_ + "glonass.alm";
    makeProgramFolder();
    writeAlmanac(gps, isGps);
    writeAlmanac(glonass, isGlonass);
    CFrmMain& frame = start();
    answerFiles({gps, glonass});
    trigger(cmd::kImportNative);
    ASSERT_FALSE(app().store().saved);
    messages_.answer(Answer::No);
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(fileRequests().size(), 1u); // no save dialog
}

// ---------------------------------------------------------------------------
// Printing

TEST_F(AppTest, PrintingWithoutAPrinterWritesPdfFiles)
{
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed: nothing is printed by tests";
    CFrmMain& frame = start();
    EXPECT_FALSE(frame.action(cmd::kPrint)->isEnabled());
    EXPECT_FALSE(frame.action(cmd::kPrintAll)->isEnabled());
    trigger(cmd::kViewElevation);
    trigger(cmd::kViewCount);
    trigger(cmd::kViewSky);
    EXPECT_TRUE(frame.action(cmd::kPrint)->isEnabled());

    auto pdfs = [&] {
        std::vector<std::string> found;
        for (const QString& f : QDir(QString::fromStdString(userFolder_)).entryList({QStringLiteral("*.pdf")}))
            found.push_back(f.toStdString());
        return found;
    };
    trigger(cmd::kPrint); // the active view: the sky plot
    EXPECT_EQ(pdfs().size(), 1u);

    // Every view: one question, one PDF file of one page per view.
    const std::string all = caseFolder_ + "chantier.pdf";
    answerFiles({all});
    messages_.clear();
    trigger(cmd::kPrintAll);
    ASSERT_EQ(fileRequests().size(), 1u);
    EXPECT_EQ(fileRequests()[0].mode, FileRequest::Mode::Save);
    ASSERT_EQ(fileRequests()[0].filters.size(), 1u);
    EXPECT_EQ(fileRequests()[0].filters[0].pattern, "*.pdf");
    EXPECT_TRUE(messages_.texts().empty());
    EXPECT_EQ(pdfs().size(), 1u);
    std::string bytes;
    ASSERT_TRUE(platform::readFile(all, bytes));
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // Pages of the file: "/Type /Page" not followed by "s" (the page tree).
    int pages = 0;
    for (size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
        if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
    EXPECT_EQ(pages, 3);

    // Printed again over the same file: replaced whole by a new file (never rewritten in
    // place, where a kill would leave half a PDF), with no partial file left beside it.
    struct stat before {};
    ASSERT_EQ(::stat(all.c_str(), &before), 0);
    answerFiles({all});
    trigger(cmd::kPrintAll);
    EXPECT_TRUE(messages_.texts().empty());
    struct stat after {};
    ASSERT_EQ(::stat(all.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    const QStringList left = QDir(QString::fromStdString(caseFolder_)).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("chantier.pdf")});

    // A target that cannot be replaced (here a folder) is refused with the reason, and nothing is written.
    const std::string folder = caseFolder_ + "dossier.pdf";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    answerFiles({folder});
    trigger(cmd::kPrintAll);
    ASSERT_EQ(messages_.texts().size(), 1u);
    EXPECT_NE(messages_.texts()[0].find("dossier.pdf"), std::string::npos) << messages_.texts()[0];
    EXPECT_EQ(QDir(QString::fromStdString(caseFolder_)).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("chantier.pdf")});
    messages_.clear();

    // A cancelled question prints nothing.
    answerFiles({});
    trigger(cmd::kPrintAll);
    EXPECT_EQ(fileRequests().size(), 4u);

    trigger(cmd::kCloseAll);
    EXPECT_FALSE(frame.action(cmd::kPrint)->isEnabled());
}

TEST_F(AppTest, PassLabelsOptionReachesTheSkyPlot)
{
    CFrmMain& frame = start();
    ASSERT_TRUE(frame.action(cmd::kShowPassLabels)->isChecked());
    trigger(cmd::kViewSky);
    ASSERT_EQ(frame.viewCount(), 1);
    EXPECT_GT(frame.view(0)->lastFill().passLabels, 0);
    trigger(cmd::kShowPassLabels);
    EXPECT_FALSE(frame.action(cmd::kShowPassLabels)->isChecked());
    EXPECT_EQ(frame.view(0)->lastFill().passLabels, 0);
}

// ---------------------------------------------------------------------------
// Reports

TEST_F(AppTest, MissingViewerGivesItsPathAndTheScriptStays)
{
    start();
    trigger(cmd::kReportIntervals);
    // in the user's working folder, never beside the program (shared by users)
    const std::string script = platform::userWorkFolder() + "Interval.mp";
    EXPECT_TRUE(fileExists(script));
    EXPECT_FALSE(fileExists(programFolder_ + "tmp/Interval.mp"));
    ASSERT_EQ(messages_.entries().size(), 1u);
    const auto& m = messages_.entries()[0];
    const std::string head = "Erreur - Impossible d'exécuter Folium.\n\n" + programFolder_ + "folium";
    EXPECT_EQ(m.text.substr(0, head.size()), head) << m.text;
    EXPECT_NE(m.text.find(script), std::string::npos) << m.text;
    EXPECT_EQ(m.icon, platform::Icon::Error);
}

TEST_F(AppTest, ViewerIsStartedWithTheScriptPath)
{
    makeProgramFolder();
    // A stand-in viewer that writes down what it was given.
    const std::string viewer = programFolder_ + "folium";
    const std::string record = caseFolder_ + "viewer-arguments.txt";
    ASSERT_TRUE(platform::writeFileAtomically(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".part'\nmv '" +
                                                          record + ".part' '" + record + "'\n"));
    ASSERT_EQ(::chmod(viewer.c_str(), 0755), 0);
    start();

    trigger(cmd::kReportDops);
    EXPECT_TRUE(messages_.texts().empty());
    for (int i = 0; i < 200 && !fileExists(record); ++i) QThread::msleep(25);
    std::string arguments;
    ASSERT_TRUE(platform::readFile(record, arguments)) << "the viewer was not started";
    EXPECT_EQ(arguments, platform::userWorkFolder() + "Dops.mp\n");
    EXPECT_TRUE(fileExists(platform::userWorkFolder() + "Dops.mp"));
}

} // namespace
} // namespace sitavo::app::test
