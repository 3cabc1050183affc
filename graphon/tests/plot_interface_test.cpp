// The plotting plug-in through its interface: binding and windows, curves,
// settings and switches, zoom by mouse notifications, the sky plot's mask
// editing and position messages, statistics, refusals and printing.
#include "gui_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using graphon_test::PlotTest;

namespace {

// Holds what a subscribed callback saw: the message and wparam of each call, in order. Sky
// position messages also add their two doubles.
struct Received {
    std::vector<int> messages;
    std::vector<std::intptr_t> wparams;
    std::vector<std::array<double, 2>> positions;
};

// Given to Subscribe together with a Received as its context. For kMsgSkyPosition, lparam is read
// as the address of two doubles, which the sky test checks as azimuth and elevation in degrees.
long recordMessage(void* context, int message, std::intptr_t wparam, std::intptr_t lparam)
{
    auto* r = static_cast<Received*>(context);
    r->messages.push_back(message);
    r->wparams.push_back(wparam);
    if (message == graphon::kMsgSkyPosition) {
        const auto* p = reinterpret_cast<const double*>(lparam);
        r->positions.push_back({p[0], p[1]});
    }
    return 0;
}

TEST_F(PlotTest, FactoryMakesPlotWindowsOnlyWithAParent)
{
    // The factory answers only its own interface id, and 321 gives null. Release returns 1, and
    // creating a window without a parent gives null.
    EXPECT_EQ(factory->GetInterface(GraphonFactory::kInterfaceId), factory);
    EXPECT_EQ(factory->GetInterface(321), nullptr);
    EXPECT_EQ(factory->Release(), 1);
    EXPECT_EQ(factory->CreateFill(1, nullptr), nullptr);
    EXPECT_EQ(factory->CreateAt(1, nullptr, 0, 0, 10, 10), nullptr);

    // The fixture's filling plot is a child named "Plot2d" that covers the whole parent. Once the
    // parent is shown, it also follows the parent's resize.
    auto* window = parent->findChild<QWidget*>(QStringLiteral("Plot2d"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), parent->rect());
    parent->show();
    parent->resize(640, 480); // a filling plot follows its parent
    EXPECT_EQ(window->size(), QSize(640, 480));

    // Width and height are the absolute differences of the corners.
    Graphon* at = factory->CreateAt(1, parent.get(), 300, 200, 100, 50);
    ASSERT_NE(at, nullptr);
    PlotRect rect{10, 20, 110, 220};
    Graphon* inRect = factory->CreateInRect(1, parent.get(), &rect);
    ASSERT_NE(inRect, nullptr);
    std::vector<QRect> geometries;
    for (QWidget* w : parent->findChildren<QWidget*>(QStringLiteral("Plot2d"), Qt::FindDirectChildrenOnly))
        geometries.push_back(w->geometry());
    EXPECT_NE(std::find(geometries.begin(), geometries.end(), QRect(100, 50, 200, 150)), geometries.end());
    EXPECT_NE(std::find(geometries.begin(), geometries.end(), QRect(10, 20, 100, 200)), geometries.end());
    // Releasing each plot removes its window, leaving only the fixture's plot.
    EXPECT_EQ(at->Release(), 1);
    EXPECT_EQ(inRect->Release(), 1);
    EXPECT_EQ(parent->findChildren<QWidget*>(QStringLiteral("Plot2d")).size(), 1);

    // The message sink comes from the window-message service.
    ASSERT_NE(sink(), nullptr);
    EXPECT_EQ(plot->GetInterface(524), nullptr);
}

TEST_F(PlotTest, CurvesThroughTheInterface)
{
    // The interface hands out curve indices with the store's rule: freed slots come back last
    // freed first, and deleting an empty slot gives -1.
    for (int i = 0; i < 6; ++i) ASSERT_EQ(plot->CreateCurve(10), i);
    EXPECT_EQ(plot->DeleteCurve(3), 3);
    EXPECT_EQ(plot->DeleteCurve(5), 5);
    EXPECT_EQ(plot->DeleteCurve(5), -1);
    EXPECT_EQ(plot->CreateCurve(10), 5);
    EXPECT_EQ(plot->CreateCurve(10), 3);
    EXPECT_EQ(plot->CountCurves(), 6);

    // 256 and -1 are out of range and 7 is an empty slot, so each is refused with -1.
    EXPECT_EQ(plot->AddPoint(256, 0, 0, 1, 0, nullptr, 0), -1);
    EXPECT_EQ(plot->AddPoint(-1, 0, 0, 1, 0, nullptr, 0), -1);
    EXPECT_EQ(plot->AddPoint(7, 0, 0, 1, 0, nullptr, 0), -1); // empty slot
    EXPECT_EQ(plot->AddPoint(0, 1.0, 2.0, 1, graphon::kMarkerStar, "14", 0), 1);
    // A valid argument of 0 stores the point as invalid, and GetPoint reports valid 0 for it.
    EXPECT_EQ(plot->AddPoint(0, 2.0, 3.0, 0, graphon::kMarkerStar, "15", 0), 1);
    const double xs[] = {3, 4, 5};
    const double ys[] = {6, 7};
    // Only as many pairs as the shorter array are added: (3, 6) and (4, 7) at indices 2 and 3. The
    // third x is dropped, so index 4 does not exist.
    EXPECT_EQ(plot->AddPoints(0, xs, 3, ys, 2), 1);
    double x = 0, y = 0;
    int valid = -1;
    EXPECT_EQ(plot->GetPoint(0, 1, &x, &y, &valid), 1);
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(plot->GetPoint(0, 3, &x, &y, &valid), 1);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(plot->GetPoint(0, 4, &x, &y, &valid), -1);

    EXPECT_EQ(plot->SetCurveName(0, "G01"), 1);
    EXPECT_STREQ(plot->GetCurveName(0), "G01");
    EXPECT_EQ(plot->GetCurveName(200), nullptr);
    // A curve's style is -1 until one is set, and an unknown curve also gives -1.
    EXPECT_EQ(plot->GetCurveStyle(0), -1);
    EXPECT_EQ(plot->SetCurveStyle(0, 12), 1);
    EXPECT_EQ(plot->GetCurveStyle(0), 12);
    EXPECT_EQ(plot->GetCurveStyle(200), -1);

    EXPECT_EQ(plot->CountShownCurves(), 6);
    // ToggleCurve returns the new shown state, 0 here. That moves the first shown curve to 1.
    EXPECT_EQ(plot->ToggleCurve(0), 0);
    EXPECT_EQ(plot->IsCurveShown(0), 0);
    EXPECT_EQ(plot->FirstShownCurve(), 1);
    EXPECT_EQ(plot->IsEnabled(graphon::kFeatureAllCurves, 0), 0);
    // kFeatureAllCurves shows every curve again, so curve 0 reads as enabled. The Disable call
    // that follows hides curve 2 alone.
    EXPECT_EQ(plot->Enable(graphon::kFeatureAllCurves, 0), 1);
    EXPECT_EQ(plot->IsEnabled(graphon::kFeatureCurve, 0), 1);
    EXPECT_EQ(plot->Disable(graphon::kFeatureCurve, 2), 1);
    EXPECT_EQ(plot->IsCurveShown(2), 0);
    EXPECT_EQ(plot->IsCurveShown(200), -1);
    // After kFeatureFirstCurves is disabled, no curve of the six is shown and FirstShownCurve
    // gives -1.
    EXPECT_EQ(plot->Disable(graphon::kFeatureFirstCurves, 0), 1);
    EXPECT_EQ(plot->CountShownCurves(), 0);
    EXPECT_EQ(plot->FirstShownCurve(), -1);

    // A difference without a common x is an empty curve.
    int d = plot->DifferenceCurve(0, 1);
    ASSERT_GE(d, 0);
    EXPECT_EQ(plot->GetPoint(d, 0, &x, &y, &valid), -1);
    // ClearCurve keeps the slot but removes its points, and an unknown index gives -1.
    EXPECT_EQ(plot->ClearCurve(0), 1);
    EXPECT_EQ(plot->GetPoint(0, 0, &x, &y, &valid), -1);
    EXPECT_EQ(plot->ClearCurve(250), -1);
}

TEST_F(PlotTest, SettingsDefaultsRoundTripAndFeatureSwitches)
{
    PlotSettings s;
    // The defaults a fresh plot reports: kind 1 in simple mode, a time axis for x only, step -1
    // and no mask.
    ASSERT_EQ(plot->GetSettings(&s), 1);
    EXPECT_EQ(s.plotKind, 1);
    EXPECT_EQ(plot->IsSimpleMode(), 1);
    // Switches 1, 2, 0, 3, 4, 5 in this order: 2 and 5 on.
    EXPECT_EQ(std::vector<int>(s.feature, s.feature + 6), (std::vector<int>{0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(s.xAxis.timeAxis, 1);
    EXPECT_EQ(s.yAxis.timeAxis, 0);
    EXPECT_EQ(s.xAxis.step, -1.0);
    EXPECT_EQ(s.maskMode, 0);
    EXPECT_EQ(s.mask, nullptr);

    // The reserved bytes and the second text must come back byte for byte through SetSettings and
    // GetSettings. With plotKind 6, IsSimpleMode reports 0.
    std::memcpy(s.xAxis.reserved, "kept", 5);
    std::strcpy(s.secondText, "© Korvex");
    s.plotKind = 6;
    EXPECT_EQ(plot->SetSettings(s, 0), 1);
    PlotSettings back;
    plot->GetSettings(&back);
    EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
    EXPECT_EQ(plot->IsSimpleMode(), 0);

    EXPECT_EQ(plot->Enable(graphon::kFeatureLegend, 0), 1);
    // The draw style switch stores its value, kDrawBars, in its own slot of the feature array and
    // reports that value through IsEnabled.
    EXPECT_EQ(plot->Enable(graphon::kFeatureDrawStyle, graphon::kDrawBars), 1);
    EXPECT_EQ(plot->Disable(graphon::kFeatureMouseZoom, 0), 1);
    plot->GetSettings(&back);
    EXPECT_EQ(back.feature[0], 1);               // switch 1
    EXPECT_EQ(back.feature[2], graphon::kDrawBars); // switch 0
    EXPECT_EQ(back.feature[5], 0);               // switch 5
    EXPECT_EQ(plot->IsEnabled(graphon::kFeatureDrawStyle, 0), graphon::kDrawBars);
    // Switch 12 is unknown and gives -1.
    EXPECT_EQ(plot->Enable(12, 0), -1);

    EXPECT_EQ(plot->SetTitle("Élévation"), 1);
    char title[100];
    plot->GetTitle(title);
    EXPECT_STREQ(title, "Élévation");
    std::string longLabel(80, 'x');
    // An 80-character label is kept as its first 49 characters.
    plot->SetYLabel(longLabel.c_str());
    plot->GetSettings(&back);
    EXPECT_EQ(std::strlen(back.yAxis.label), 49u);

    PlotColours colours{};
    plot->GetColours(&colours);
    // The defaults are a white background, a label gap of 3 and a halo alpha of 124.
    EXPECT_EQ(colours.value[graphon::kColourBackground], graphon::rgb(255, 255, 255));
    PlotMarkStyle mark{};
    plot->GetMarkStyle(&mark);
    EXPECT_EQ(mark.labelGap, 3);
    EXPECT_EQ(mark.haloAlpha, 124);
    PlotLayout layout{};
    plot->GetLayout(&layout);
    // Layout fraction 16 survives the round trip through SetLayout and GetLayout.
    layout.fraction[16] = 0.9;
    plot->SetLayout(layout, 0);
    PlotLayout layoutBack{};
    plot->GetLayout(&layoutBack);
    EXPECT_EQ(layoutBack.fraction[16], 0.9);

    std::vector<std::string> lines(35, "line");
    std::vector<const char*> texts;
    for (const auto& l : lines) texts.push_back(l.c_str());
    // Of 35 legend lines only 30 are kept, and SetLegend returns the number it kept.
    EXPECT_EQ(plot->SetLegend(texts.data(), static_cast<int>(texts.size()), 0), 30);
}

// A plot with numeric axes 0..100 on both sides.
void numericAxes(Graphon* plot)
{
    // Makes x numeric, fixes both axes at 0 to 100 and applies this with second argument 1. It
    // then adds one curve through (10, 10) and (90, 90).
    PlotSettings s;
    plot->GetSettings(&s);
    s.xAxis.timeAxis = 0;
    for (PlotAxis* a : {&s.xAxis, &s.yAxis}) {
        a->autoMin = a->autoMax = 0;
        a->minimum = 0;
        a->maximum = 100;
    }
    plot->SetSettings(s, 1);
    int c = plot->CreateCurve(2);
    plot->AddPoint(c, 10, 10, 1, 0, nullptr, 0);
    plot->AddPoint(c, 90, 90, 1, 0, nullptr, 0);
}

// Sends a press with the left button at `from`, a single move to `to`, then a release at `to`.
// Both positions are packed window pixels such as pixelOf makes. The press and release messages
// can be swapped for other kinds.
void drag(WimsaSink* sink, std::intptr_t from, std::intptr_t to, int press = graphon::kNotifyPress,
          int release = graphon::kNotifyRelease)
{
    sink->Send(press, wimsa::kButtonLeft, from, nullptr);
    sink->Send(graphon::kNotifyMove, wimsa::kButtonLeft, to, nullptr);
    sink->Send(release, 0, to, nullptr);
}

TEST_F(PlotTest, ZoomStackByMouseNotifications)
{
    numericAxes(plot);
    double x[2], y[2], x2[2], y2[2];
    plot->GetZoomRanges(x, y, x2, y2);
    EXPECT_EQ(x[0], 0);
    EXPECT_EQ(x[1], 100);

    // Back with nothing zoomed: 0 and nothing changes.
    EXPECT_EQ(plot->ZoomBack(), 0);
    EXPECT_EQ(plot->IsZoomed(), 0);
    double xa[2], ya[2];
    plot->GetZoomRanges(xa, ya, nullptr, nullptr);
    EXPECT_EQ(xa[0], 0);
    EXPECT_EQ(ya[1], 100);

    Received received;
    sink()->Subscribe(wimsa::kWmCommand, recordMessage, &received);
    // The drag runs from the top left to the bottom right, in plot coordinates. It zooms to x 20
    // to 60 and y 30 to 70, while x2 and y2 keep the full ranges. The 0.5 tolerance covers
    // rounding to whole pixels.
    drag(sink(), pixelOf(20, 70), pixelOf(60, 30));
    ASSERT_EQ(plot->IsZoomed(), 1);
    plot->GetZoomRanges(x, y, x2, y2);
    EXPECT_NEAR(x[0], 20, 0.5);
    EXPECT_NEAR(x[1], 60, 0.5);
    EXPECT_NEAR(y[0], 30, 0.5);
    EXPECT_NEAR(y[1], 70, 0.5);
    EXPECT_EQ(x2[0], 0); // the full ranges
    EXPECT_EQ(y2[1], 100);
    // The owner hears of the zoom after the operation.
    EXPECT_TRUE(received.messages.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(received.messages.size(), 1u);
    EXPECT_EQ(received.wparams[0], graphon::kCmdZoomChanged);

    // A second level, then back twice.
    drag(sink(), pixelOf(30, 60), pixelOf(40, 40));
    plot->GetZoomRanges(x, y, nullptr, nullptr);
    EXPECT_NEAR(x[0], 30, 0.5);
    EXPECT_NEAR(x[1], 40, 0.5);
    // The kZoomBack notification leaves one level, back to 20 to 60. ZoomBack then returns 1 and
    // leaves the last level.
    sink()->Send(graphon::kNotifyZoomBack, 0, 0, nullptr);
    plot->GetZoomRanges(x, y, nullptr, nullptr);
    EXPECT_NEAR(x[0], 20, 0.5);
    EXPECT_NEAR(x[1], 60, 0.5);
    EXPECT_EQ(plot->ZoomBack(), 1);
    EXPECT_EQ(plot->IsZoomed(), 0);
    plot->GetZoomRanges(x, y, nullptr, nullptr);
    EXPECT_EQ(x[0], 0);
    EXPECT_EQ(x[1], 100);

    // A click is no band; with switch 5 off nothing zooms.
    drag(sink(), pixelOf(50, 50), pixelOf(50, 50));
    EXPECT_EQ(plot->IsZoomed(), 0);
    plot->Disable(graphon::kFeatureMouseZoom, 0);
    drag(sink(), pixelOf(20, 70), pixelOf(60, 30));
    EXPECT_EQ(plot->IsZoomed(), 0);
    plot->Enable(graphon::kFeatureMouseZoom, 0);

    // With the y axis locked only x is zoomed.
    PlotSettings s;
    plot->GetSettings(&s);
    // The lock is applied with second argument 0. The next drag then changes only x, y stays at 0
    // to 100, and ZoomReset returns 1.
    s.yAxis.zoomLock = 1;
    plot->SetSettings(s, 0);
    drag(sink(), pixelOf(20, 70), pixelOf(60, 30));
    plot->GetZoomRanges(x, y, nullptr, nullptr);
    EXPECT_NEAR(x[0], 20, 0.5);
    EXPECT_EQ(y[0], 0);
    EXPECT_EQ(y[1], 100);
    EXPECT_EQ(plot->ZoomReset(), 1);
    EXPECT_EQ(plot->IsZoomed(), 0);
}

TEST_F(PlotTest, RealMouseDragZoomsAndTheOtherButtonZoomsBack)
{
    numericAxes(plot);
    parent->show();
    auto* window = parent->findChild<QWidget*>(QStringLiteral("Plot2d"));
    ASSERT_NE(window, nullptr);
    // Sends a real Qt mouse event to the plot window, unpacking the pixel that pixelOf packed. The
    // parent must be shown so that mapToGlobal has a place on screen.
    auto send = [&](QEvent::Type type, std::intptr_t at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QPointF local(wimsa::pointX(at), wimsa::pointY(at));
        QMouseEvent e(type, local, window->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &e);
    };
    const std::intptr_t from = pixelOf(20, 70), to = pixelOf(60, 30);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(plot->IsZoomed(), 1);
    double x[2], y[2];
    plot->GetZoomRanges(x, y, nullptr, nullptr);
    EXPECT_NEAR(x[0], 20, 0.5);
    EXPECT_NEAR(y[1], 70, 0.5);
    // A right-button click zooms back one level. After the single left drag, that means nothing is
    // zoomed.
    send(QEvent::MouseButtonPress, to, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(plot->IsZoomed(), 0);
}

TEST_F(PlotTest, SkyMaskEditedByDraggingAcrossNorthAndPositionsSentToTheOwner)
{
    // The mask has one elevation per whole degree of azimuth and starts at zero. Mask mode 2 hands
    // the plot this array to write into.
    std::array<double, 360> mask{};
    PlotSettings s;
    plot->GetSettings(&s);
    s.plotKind = graphon::kPlotKindSky;
    s.xAxis.timeAxis = 0;
    for (PlotAxis* a : {&s.xAxis, &s.yAxis}) {
        a->autoMin = a->autoMax = 0;
        a->minimum = -90;
        a->maximum = 90;
    }
    s.maskMode = 2;
    s.mask = mask.data();
    plot->SetSettings(s, 1);

    Received owner;
    sink()->Subscribe(graphon::kMsgSkyPosition, recordMessage, &owner);
    // Turns azimuth and elevation into plot coordinates: the radius is 90 - elevation and azimuth
    // 0 points up. For example, at(350, 10) gives a radius of 80, about x -13.9 and y 78.8.
    auto at = [&](double azDeg, double elDeg) {
        double r = 90 - elDeg;
        double a = azDeg * M_PI / 180;
        return pixelOf(r * std::sin(a), r * std::cos(a));
    };
    sink()->Send(graphon::kNotifyPress, wimsa::kButtonLeft, at(350, 10), nullptr);
    sink()->Send(graphon::kNotifyMove, wimsa::kButtonLeft, at(10, 10), nullptr);
    sink()->Send(graphon::kNotifyRelease, 0, at(10, 10), nullptr);

    // The drag crosses north, so azimuths 350 to 359 and 0 to 9 are raised to about 10. Azimuths
    // 349, 11 and 180 stay at 0.
    for (int az : {350, 355, 0, 5, 9}) EXPECT_NEAR(mask[static_cast<std::size_t>(az)], 10.0, 1.5) << az;
    EXPECT_EQ(mask[349], 0);
    EXPECT_EQ(mask[11], 0);
    EXPECT_EQ(mask[180], 0);

    // Every notification told the owner where the mouse was.
    ASSERT_EQ(owner.positions.size(), 3u);
    EXPECT_NEAR(owner.positions[0][0], 350, 1.0);
    EXPECT_NEAR(owner.positions[0][1], 10, 1.0);
    EXPECT_NEAR(owner.positions[1][0], 10, 1.0);

    // The other button lowers; outside the disc the elevation is negative.
    sink()->Send(graphon::kNotifyPressOther, wimsa::kButtonRight, at(0, 5), nullptr);
    sink()->Send(graphon::kNotifyMove, wimsa::kButtonRight, at(5, 5), nullptr);
    sink()->Send(graphon::kNotifyReleaseOther, 0, at(5, 5), nullptr);
    EXPECT_NEAR(mask[0], 5.0, 1.5);
    EXPECT_NEAR(mask[9], 10.0, 1.5);
    // Elevation -10 means a radius of 100, beyond the disc's 90. The position sent then has a
    // negative elevation.
    sink()->Send(graphon::kNotifyMove, 0, at(90, -10), nullptr);
    EXPECT_LT(owner.positions.back()[1], 0.0);
    EXPECT_EQ(plot->IsZoomed(), 0); // no zoom in the sky plot
}

TEST_F(PlotTest, StatisticsCurvesAndTexts)
{
    numericAxes(plot);
    int c = 0;
    plot->SetYLabel("Altura [cm]");
    // Curve 0 already holds (10, 10) and (90, 90). This loop adds x 20 to 80, with y one above x
    // for odd i and one below for even i, so the curve ends with 9 valid points.
    for (int i = 2; i <= 8; ++i) plot->AddPoint(c, i * 10.0, i * 10.0 + (i % 2 ? 1 : -1), 1, 0, nullptr, 0);
    int line = plot->AddStatisticsCurve(c, graphon::kStatRegression);
    ASSERT_GE(line, 0);
    // The statistics curves get names in Portuguese: "Regressão" and "Média".
    EXPECT_STREQ(plot->GetCurveName(line), "Regressão");
    int mean = plot->AddStatisticsCurve(c, graphon::kStatMean);
    EXPECT_STREQ(plot->GetCurveName(mean), "Média");
    // Again: the old curve goes, its shown state stays.
    plot->ShowCurve(mean, 0);
    int mean2 = plot->AddStatisticsCurve(c, graphon::kStatMean);
    EXPECT_EQ(plot->IsCurveShown(mean2), 0);
    EXPECT_EQ(plot->CountCurves(), 3);

    // Removal works only through the analysed curve and only for a kind that was made. After the
    // regression goes, 2 curves are left.
    EXPECT_EQ(plot->RemoveStatisticsCurve(line, graphon::kStatRegression), -1); // not the analysed curve
    EXPECT_EQ(plot->RemoveStatisticsCurve(c, graphon::kStatResidual), -1);      // none made
    EXPECT_EQ(plot->RemoveStatisticsCurve(c, graphon::kStatRegression), 1);
    EXPECT_EQ(plot->CountCurves(), 2);
    // A third argument of 0 or 32 is refused, and so is the unknown curve 99. The value 31 is
    // accepted.
    EXPECT_EQ(plot->SetStatisticsDisplay(c, 1, 0), -1);
    EXPECT_EQ(plot->SetStatisticsDisplay(c, 1, 32), -1);
    EXPECT_EQ(plot->SetStatisticsDisplay(99, 1, 31), -1);
    EXPECT_EQ(plot->SetStatisticsDisplay(c, 1, 31), 1);

    GraphonCurveInfo info{};
    ASSERT_EQ(plot->GetCurveInfo(c, &info), 1);
    // GetCurveInfo counts the 9 valid points and reports a positive x scale. Curve 77 gives -1.
    EXPECT_EQ(info.valid, 9);
    EXPECT_GT(info.xScale, 0);
    EXPECT_EQ(plot->GetCurveInfo(77, &info), -1);

    // Deleting the analysed curve forgets the analysis.
    EXPECT_EQ(plot->DeleteCurve(c), c);
    EXPECT_EQ(plot->RemoveStatisticsCurve(c, graphon::kStatMean), -1);
}

TEST_F(PlotTest, RefusedAxisLimitsAreReported)
{
    // The recorder collects message box texts in order. Equal limits give the first message. A
    // minimum of 10 above the maximum of 5 gives the second. Limits 0 to 5 with step 0.01 give the
    // third. Step 1 is accepted silently.
    platform::MessageRecorder recorder;
    PlotSettings s;
    plot->GetSettings(&s);
    s.xAxis.timeAxis = 0;
    s.yAxis.autoMin = s.yAxis.autoMax = 0;
    s.yAxis.minimum = s.yAxis.maximum = 5;
    plot->SetSettings(s, 1);
    s.yAxis.minimum = 10;
    plot->SetSettings(s, 1);
    s.yAxis.minimum = 0;
    s.yAxis.step = 0.01; // 501 ticks
    plot->SetSettings(s, 1);
    s.yAxis.step = 1;
    plot->SetSettings(s, 1);
    EXPECT_EQ(recorder.texts(),
              (std::vector<std::string>{"Os valores min. e máx. do eixo são iguais. Erro!",
                                        "Erro na especificação dos limites dos eixos e das suas marcações!",
                                        "Erro na especificação dos limites dos eixos e das suas marcações!"}));
}

TEST_F(PlotTest, CursorReadOutFollowsTheAxisLabels)
{
    numericAxes(plot);
    std::string x, y;
    // Before any mouse move there is no read-out, and GetCursorTexts returns 0.
    EXPECT_EQ(plot->GetCursorTexts(x, y), 0);
    sink()->Send(graphon::kNotifyMove, 0, pixelOf(25, 75), nullptr);
    EXPECT_EQ(plot->GetCursorTexts(x, y), 1);
    EXPECT_NEAR(std::stod(x), 25, 0.5);
    EXPECT_NEAR(std::stod(y), 75, 0.5);
    // The read-out has two more decimals than the tick labels (steps of 10: none).
    EXPECT_EQ(x.size() - x.find('.') - 1, 2u);
}

TEST_F(PlotTest, WithoutAPrinterThePlotIsWrittenAsPdf)
{
    platform::MessageRecorder recorder;
    plot->SetTitle("Élévation");
    int c = plot->CreateCurve(2);
    plot->AddPoint(c, 0, 1, 1, 0, nullptr, 0);
    plot->AddPoint(c, 3600, 2, 1, 0, nullptr, 0);
    // With no default printer, the first message must be "No Standard Printer!"; any other first
    // message skips the test. The second message gives the path of a PDF named after the title in
    // the user data folder.
    int printed = plot->PrintDefault();
    std::vector<std::string> texts = recorder.texts();
    if (!texts.empty() && texts[0] != "No Standard Printer!") GTEST_SKIP() << "a default printer is installed";
    ASSERT_EQ(printed, 1);
    ASSERT_EQ(texts.size(), 2u);
    const std::string prefix = "No printer is installed: the plot was written to ";
    ASSERT_EQ(texts[1].rfind(prefix, 0), 0u) << texts[1];
    std::string path = texts[1].substr(prefix.size());
    EXPECT_EQ(path, platform::userDataFolder() + "Élévation.pdf");
    QFile pdf(QString::fromStdString(path));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    // A second print never overwrites the first.
    recorder.clear();
    // Print finds the first file already there and writes "Élévation-2.pdf" instead.
    ASSERT_EQ(plot->Print(), 1);
    EXPECT_NE(recorder.texts().back().find("Élévation-2.pdf"), std::string::npos);
}

} // namespace
