// The observation windows of a DOP view ("Graphiques > DOP > Fenêtres
// d'observation..."): the windows the dialog lists are those sitavo-cli
// windows finds for the same station and conditions, and the plot gets them
// marked; requests that cannot be searched are refused with a reason.
#include "app_fixture.h"

#include "dialogs/dialog_texts.h"
#include "dialogs/dlg_windows.h"
#include "resources.h"

#include "sitavo/obstacle_file.h"
#include "sitavo/sat_index.h"

#include "interfaces/pontiq.h"

#include "interfaces/graphon.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTreeWidget>

#include <cstdio>
#include <ctime>
#include <sstream>

namespace sitavo::app::test {
namespace {

bool isGps(int index) { return systemOf(index) == SatSystem::Gps; }

/// The clock time as sitavo-cli writes it.
std::string cliTime(std::int64_t clockTime)
{
    const std::time_t unix = std::time_t(clockTime) + 315964800; // 1980-01-06 in Unix time
    std::tm tm{};
    gmtime_r(&unix, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    return text;
}

/// "start,end,best_start,best_end" of every window, best first.
using WindowTimes = std::vector<std::string>;

WindowTimes cliWindows(CQuendaApp& app, const std::string& almanac, const std::string& maskFile, const WindowRequest& r)
{
    QStringList args = QStringList{"windows"} + cliStationArguments(app, almanac);
    args << "--mask" << QString::fromStdString(maskFile);
    args << "--need" << QString::number(r.needHours, 'f', 6) << "--min-sats"
         << QString::number(r.condition.minSatellites) << "--max-pdop" << QString::number(r.condition.maxPdop, 'f', 6);
    std::istringstream out(runCli(args));
    WindowTimes rows;
    std::string line;
    std::getline(out, line); // header
    while (std::getline(out, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string x; std::getline(fields, x, ',');) f.push_back(x);
        if (f.size() == 10) rows.push_back(f[1] + "," + f[2] + "," + f[7] + "," + f[8]);
    }
    return rows;
}

TEST_F(AppTest, TheWindowsOfADopViewAreThoseOfTheCommandLineAndAreMarkedOnThePlot)
{
    const std::string almanac = caseFolder_ + "gps.alm";
    writeAlmanac(almanac, isGps);
    CFrmMain& frame = start({almanac});
    trigger(cmd::kViewDopPosition);
    auto* view = dynamic_cast<CFrmDilution*>(frame.view(0));
    ASSERT_NE(view, nullptr);
    const EpochSpan span = view->windowSpan();
    ASSERT_GT(span.count, 0);
    // The station's horizon (tests before may have drawn one) goes to sitavo-cli too.
    const std::string maskFile = caseFolder_ + "mask.txt";
    ASSERT_TRUE(writeObstacleFile(maskFile, app().stationService()->CurrentStation()->maskValues(), "Sitavo"));

    // GPS alone: loose and strict conditions, the strict ones breaking the day
    // into several windows or leaving none.
    const WindowRequest requests[] = {
        {1.0, {4, 6.0}},
        {0.5, {7, 2.5}},
        {2.0, {6, 3.0}},
        {3.0, {12, 1.0}},
        {1.0, {4, 50.0}}, // a limit above the axis
    };
    size_t found = 0, several = 0;
    for (const WindowRequest& r : requests) {
        SCOPED_TRACE(r.needHours);
        std::vector<ObservationWindow> listed;
        int rows = -1;
        answerDialog([&](QDialog& d) {
            d.findChild<QDoubleSpinBox*>("need")->setValue(r.needHours);
            d.findChild<QSpinBox*>("minSats")->setValue(r.condition.minSatellites);
            d.findChild<QDoubleSpinBox*>("maxPdop")->setValue(r.condition.maxPdop);
            clickButton(d, "search");
            listed = dynamic_cast<CDlgWindows&>(d).windows();
            rows = d.findChild<QTreeWidget*>("windows")->topLevelItemCount();
            clickButton(d, "close");
            return d.result();
        });
        trigger(cmd::kObservationWindows);
        ASSERT_EQ(size_t(rows), listed.size());
        WindowTimes desktop;
        for (const ObservationWindow& w : listed)
            desktop.push_back(cliTime(span.clockTime(w.first)) + "," + cliTime(span.clockTime(w.last)) + "," +
                              cliTime(span.clockTime(w.bestFirst)) + "," + cliTime(span.clockTime(w.bestLast)));
        EXPECT_EQ(desktop, cliWindows(app(), almanac, maskFile, r));
        found += listed.empty() ? 0 : 1;
        several += listed.size() > 1 ? 1 : 0;

        // The marks: a segment at the PDOP limit over each window, in place
        // of those of the search before.
        Graphon& plot = *view->plot();
        const int marks = view->windowMarksCurve();
        ASSERT_GE(marks, 0);
        EXPECT_EQ(plot.CountCurves(), int(view->plotView()->curves().size()) + 1);
        for (size_t i = 0; i < listed.size(); ++i) {
            double x = 0, y = 0;
            int valid = 0;
            ASSERT_EQ(plot.GetPoint(marks, int(3 * i), &x, &y, &valid), 1);
            EXPECT_EQ(x, double(span.clockTime(listed[i].first)));
            // At the limit, lowered into the plot when the axis ends below it.
            double xr[2], yr[2];
            plot.GetZoomRanges(xr, yr, nullptr, nullptr);
            EXPECT_LE(y, r.condition.maxPdop);
            EXPECT_GT(y, yr[0]);
            EXPECT_LT(y, yr[1]);
            EXPECT_TRUE(y == r.condition.maxPdop || y > yr[0] + 0.9 * (yr[1] - yr[0])) << y;
            EXPECT_EQ(valid, 1);
            ASSERT_EQ(plot.GetPoint(marks, int(3 * i + 1), &x, &y, &valid), 1);
            EXPECT_EQ(x, double(span.clockTime(listed[i].last)));
        }
    }
    EXPECT_GT(found, 0u);
    EXPECT_GT(several, 0u);

    // A new forecast drops the marks of the old one.
    view->Recalc(nullptr);
    EXPECT_EQ(view->windowMarksCurve(), -1);
    EXPECT_EQ(view->plot()->CountCurves(), int(view->plotView()->curves().size()));
}

TEST_F(AppTest, ObservationWindowsNeedADopViewAndASearchableRequest)
{
    CFrmMain& frame = start();
    trigger(cmd::kObservationWindows);
    ASSERT_EQ(messages_.texts().size(), 1u);
    EXPECT_NE(messages_.texts().front().find("graphique DOP"), std::string::npos) << messages_.texts().front();
    EXPECT_TRUE(dialogsRun().empty());
    (void)frame;

    struct Case {
        WindowRequest request;
        const char* reason; ///< a part of the refusal, empty when searchable
    };
    const Case cases[] = {
        {{1.0, {4, 6.0}}, ""},
        {{24.0, {4, 6.0}}, ""},
        {{0.0, {4, 6.0}}, "durée"},
        {{24.5, {4, 6.0}}, "durée"},
        {{1.0, {0, 6.0}}, "satellites"},
        {{1.0, {351, 6.0}}, "satellites"},
        {{1.0, {4, 0.0}}, "PDOP"},
    };
    for (const Case& c : cases) {
        const std::string error = windowRequestError(c.request, 24.0).toStdString();
        if (*c.reason == '\0')
            EXPECT_EQ(error, "") << c.request.needHours;
        else
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace
} // namespace sitavo::app::test
