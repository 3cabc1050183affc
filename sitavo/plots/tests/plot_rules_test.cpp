// The rules of the plot contents against a recording plot and a scripted
// computation: colours, labels, satellites that are never visible, DOP cap,
// hour and SBAS markers of the sky plot, hour markers and the date line of
// the world view, axes and texts, the curve limit and cancelling.
#include "recording_plot.h"

#include "sitavo/geodesy.h"
#include "sitavo/plots/plot_texts.h"
#include "sitavo/plots/plot_view.h"

#include "kernova/mtime.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

using namespace sitavo;
using namespace sitavo::plots;
using plots_test::RecordedCurve;
using plots_test::RecordedPoint;
using plots_test::RecordingPlot;
using plots_test::ScriptedSource;

namespace {

/// Clock time of a calendar date and time [s since 1980-01-06].
std::int64_t clockAt(int y, int m, int d, int h, int mi)
{
    return static_cast<std::int64_t>(mTime(y, m, d, h, mi, 0.0).get_roguetime());
}

std::vector<int> styles(const RecordingPlot& plot)
{
    std::vector<int> s;
    for (const RecordedCurve& c : plot.list()) s.push_back(c.style);
    return s;
}

std::vector<std::string> names(const RecordingPlot& plot)
{
    std::vector<std::string> s;
    for (const RecordedCurve& c : plot.list()) s.push_back(c.name);
    return s;
}

FillResult fillView(RecordingPlot& plot, ScriptedSource& source, ViewSpec spec, ViewOptions options = {})
{
    PlotView view(plot, spec);
    return view.fill(source, options);
}

} // namespace

TEST(SatelliteLabel, PatternOfEachSystemAndOfTheViewOfAllSystems)
{
    struct Case {
        int index;
        bool all;
        const char* label;
    } cases[] = {
        {5, false, "G05"},   {32, false, "G32"},  {38, false, "R01"},  {64, false, "R27"},
        {120, false, "X120"}, {201, false, "E01"}, {236, false, "E36"}, {264, false, "C01"},
        {5, true, "S05"},     {38, true, "S38"},   {201, true, "S201"}, {120, true, "S120"},
    };
    for (const Case& c : cases) EXPECT_EQ(satelliteLabel(c.index, c.all), c.label) << c.index;
}

TEST(ColourCycle, RestartsPerSystemSkipsElevenAndWraps)
{
    // Fifteen GPS satellites, then two GLONASS: the GPS run wraps after 14, and
    // the two GLONASS satellites after the last GPS one start again at 1.
    ScriptedSource source;
    for (int n = 1; n <= 15; ++n) source.satellites.push_back(n);
    source.satellites.push_back(38);
    source.satellites.push_back(39);
    RecordingPlot plot;
    fillView(plot, source, {ViewKind::Elevation, 0});
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 1, 2, 1, 2};
    EXPECT_EQ(styles(plot), expected);
    EXPECT_EQ(names(plot).front(), "G01");
    EXPECT_EQ(names(plot).back(), "R02");
}

TEST(NeverVisible, DroppedFromTheSatelliteViewsAndTheColourAdvancesOnlyAfterKeptCurves)
{
    // G02 is never visible, G03 only at the last epoch.
    ScriptedSource source;
    source.satellites = {1, 2, 3, 38};
    source.sky = [&](std::int64_t clock, int n) {
        const bool last = clock == source.epochs.clockTime(source.epochs.count - 1);
        return SkyState{true, 10, n == 2 ? -5.0 : 30.0, n != 2 && (n != 3 || last)};
    };
    for (ViewSpec spec : {ViewSpec{ViewKind::Elevation, 0}, ViewSpec{ViewKind::Sky, 0},
                          ViewSpec{ViewKind::Visibility, kVisibilityAll}}) {
        RecordingPlot plot;
        const FillResult r = fillView(plot, source, spec);
        SCOPED_TRACE(viewName(spec));
        EXPECT_EQ(r.dropped, 1);
        EXPECT_EQ(r.curves, 3);
        EXPECT_EQ(styles(plot), (std::vector<int>{1, 2, 1}));
        if (spec.kind == ViewKind::Visibility)
            EXPECT_EQ(names(plot), (std::vector<std::string>{"S01", "S03", "S38"}));
        else
            EXPECT_EQ(names(plot), (std::vector<std::string>{"G01", "G03", "R01"}));
    }
    // The ground tracks keep every satellite.
    RecordingPlot world;
    EXPECT_EQ(fillView(world, source, {ViewKind::World, 0}).curves, 4);
}

TEST(ElevationView, PointsAtTheEpochsWithTheVisibilityAsValidFlag)
{
    ScriptedSource source;
    source.epochs = {clockAt(2024, 3, 15, 6, 0), 300, 4};
    source.satellites = {7};
    source.sky = [&](std::int64_t clock, int) {
        const double el = double(clock - source.epochs.startClock) / 100.0; // 0, 3, 6, 9 degrees
        return SkyState{true, 0, el, el >= 5};
    };
    RecordingPlot plot;
    fillView(plot, source, {ViewKind::Elevation, 0});
    ASSERT_EQ(plot.curves.size(), 1u);
    const RecordedCurve& c = plot.curves.begin()->second;
    ASSERT_EQ(c.points.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(c.points[k].x, double(source.epochs.clockTime(std::int64_t(k))));
        EXPECT_DOUBLE_EQ(c.points[k].y, 3.0 * double(k));
        EXPECT_EQ(c.points[k].valid, k >= 2);
        EXPECT_EQ(c.points[k].marker, 0);
    }
    EXPECT_EQ(plot.title, "Élévation");
    EXPECT_EQ(plot.yLabel, "Élévation atteinte");
    EXPECT_EQ(plot.settings.xAxis.timeAxis, 1);
    EXPECT_EQ(plot.settings.xAxis.minimum, double(source.epochs.startClock));
    EXPECT_EQ(plot.settings.xAxis.maximum, double(source.epochs.startClock + 1200));
    EXPECT_EQ(plot.settings.yAxis.autoMin, 0);
    EXPECT_EQ(plot.settings.yAxis.autoMax, 0);
    EXPECT_EQ(plot.settings.yAxis.minimum, 0.0);
    EXPECT_EQ(plot.settings.yAxis.maximum, 90.0);
}

TEST(LongSpan, CurvesHoldWhatThePlotCanShowNotEveryEpoch)
{
    // 20 days at a 10 s step: far more epochs than pixel columns.
    ScriptedSource source;
    source.epochs = {clockAt(2024, 3, 15, 0, 0), 10, 172800};
    source.satellites = {7};
    source.sky = [&](std::int64_t clock, int) {
        const double t = double(clock - source.epochs.startClock);
        const double el = 45.0 + 50.0 * std::sin(t / 7000.0);
        return SkyState{true, 0, el, el >= 10};
    };
    for (ViewSpec spec : {ViewSpec{ViewKind::Elevation, 0}, ViewSpec{ViewKind::Count, 0},
                          ViewSpec{ViewKind::Visibility, kVisibilityGps}, ViewSpec{ViewKind::Dilution, kDopAll}}) {
        SCOPED_TRACE(viewName(spec));
        RecordingPlot plot;
        const FillResult r = fillView(plot, source, spec);
        ASSERT_GT(r.curves, 0);
        EXPECT_EQ(r.epochs, 172800);
        for (const auto& [index, curve] : plot.curves) {
            EXPECT_LE(curve.points.size(), 6u * kReductionColumns) << curve.name;
            EXPECT_GE(curve.points.size(), 2u * std::min<size_t>(kReductionColumns, 1000)) << curve.name;
            ASSERT_FALSE(curve.points.empty());
            EXPECT_EQ(curve.points.front().x, double(source.epochs.startClock));
            EXPECT_EQ(curve.points.back().x, double(source.epochs.clockTime(172799)));
        }
    }
    // The elevation curve keeps its extremes: the highest and lowest values of the track.
    RecordingPlot plot;
    fillView(plot, source, {ViewKind::Elevation, 0});
    double low = 90, high = 0;
    for (const RecordedPoint& p : plot.curves.begin()->second.points) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    EXPECT_NEAR(high, 95.0, 1e-3);
    EXPECT_NEAR(low, -5.0, 1e-3);
}

TEST(LongSpan, SkyAndWorldTracksFollowTheirShapeNotTheStep)
{
    // Three days of a satellite of a 12-hour orbit, seen in passes, its track
    // crossing the date line: at a 1 s step the views keep about the points
    // of a 60 s step, and the same hour markers, names and breaks.
    constexpr double kOrbitS = 43082.0, kSiderealDayS = 86164.0;
    const auto sky = [](std::int64_t t, int) {
        const double a = 360.0 * kDegToRad * double(t) / kOrbitS;
        const double el = 30.0 + 50.0 * std::sin(a);
        return SkyState{true, std::fmod(360.0 + 200.0 * std::cos(a / 2), 360.0), el, el >= 10};
    };
    const auto ground = [sky](std::int64_t t, int n) {
        const double a = 360.0 * kDegToRad * double(t) / kOrbitS;
        const double lon = std::remainder(360.0 * (double(t) / kOrbitS - double(t) / kSiderealDayS), 360.0);
        return GroundPoint{true, 55.0 * std::sin(a), lon, sky(t, n).visible};
    };
    struct Picture {
        std::vector<std::string> markerLabels;
        std::vector<std::pair<double, double>> names;
        int breaks = 0;
        size_t points = 0;
    };
    const auto draw = [&](ViewKind kind, std::int64_t step) {
        ScriptedSource source;
        source.epochs = {clockAt(2024, 3, 15, 0, 0), step, 3 * 86400 / step};
        source.satellites = {7};
        source.sky = [&](std::int64_t clock, int n) { return sky(clock - source.epochs.startClock, n); };
        source.ground = [&](std::int64_t clock, int n) { return ground(clock - source.epochs.startClock, n); };
        RecordingPlot plot;
        fillView(plot, source, {kind, 0});
        Picture picture;
        EXPECT_EQ(plot.curves.size(), 1u);
        const RecordedCurve& c = plot.curves.begin()->second;
        for (const RecordedPoint& m : c.markers()) picture.markerLabels.push_back(m.label);
        for (const RecordedPoint& m : c.extraMarkers) picture.names.emplace_back(m.x, m.y);
        for (size_t i = 1; i < c.points.size(); ++i) picture.breaks += c.points[i - 1].valid && !c.points[i].valid;
        picture.points = c.points.size();
        return picture;
    };
    for (ViewKind kind : {ViewKind::Sky, ViewKind::World}) {
        SCOPED_TRACE(kind == ViewKind::Sky ? "sky" : "world");
        const Picture fine = draw(kind, 1);
        const Picture coarse = draw(kind, 60);
        EXPECT_EQ(fine.markerLabels, coarse.markerLabels);
        EXPECT_GE(fine.markerLabels.size(), 30u);
        EXPECT_GE(fine.breaks, 3);
        EXPECT_EQ(fine.breaks, coarse.breaks);
        // A pass begins at the first epoch above the cut-off: within a minute
        // of each other at the two steps.
        ASSERT_EQ(fine.names.size(), coarse.names.size());
        EXPECT_GE(fine.names.size(), 5u);
        for (size_t i = 0; i < fine.names.size(); ++i) {
            EXPECT_NEAR(fine.names[i].first, coarse.names[i].first, 1.0);
            EXPECT_NEAR(fine.names[i].second, coarse.names[i].second, 1.0);
        }
        EXPECT_LT(fine.points, 3u * 86400u / 100u);
        EXPECT_LT(fine.points, coarse.points * 3 / 2);
    }
}

TEST(DopView, CapAtTwentyColoursNamesAndDrawingStyle)
{
    ScriptedSource source;
    source.epochs = {0, 600, 1};
    source.dops = [](std::int64_t) {
        Dops d;
        d.gdop = 35;                   // above the cap
        d.pdop = 19.9;                 // unchanged
        d.vdop = std::nan("");         // cannot be formed
        d.hdop = 20;                   // at the cap
        d.tdop = 1.25;
        return d;
    };
    struct Case {
        int variant;
        std::vector<std::string> names;
        std::vector<int> colours;
        std::vector<double> values;
        int drawStyle;
    } cases[] = {
        {0, {"Géométrique"}, {12}, {20.0}, graphon::kDrawLinesAndPoints},
        {1, {"Position"}, {2}, {19.9}, graphon::kDrawLinesAndPoints},
        {2, {"Vertical"}, {1}, {20.0}, graphon::kDrawLinesAndPoints},
        {3, {"Horizontal"}, {6}, {20.0}, graphon::kDrawLinesAndPoints},
        {4, {"Heure"}, {14}, {1.25}, graphon::kDrawLinesAndPoints},
        {kDopAll, {"Géométrique", "Position", "Vertical", "Horizontal", "Heure"}, {12, 2, 1, 6, 14},
         {20.0, 19.9, 20.0, 20.0, 1.25}, graphon::kDrawLinesAndPoints},
        {kDopAllLines, {"Géométrique", "Position", "Vertical", "Horizontal", "Heure"}, {12, 2, 1, 6, 5},
         {20.0, 19.9, 20.0, 20.0, 1.25}, graphon::kDrawLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        RecordingPlot plot;
        fillView(plot, source, {ViewKind::Dilution, c.variant});
        EXPECT_EQ(names(plot), c.names);
        EXPECT_EQ(styles(plot), c.colours);
        std::vector<double> values;
        for (const RecordedCurve& curve : plot.list()) {
            ASSERT_EQ(curve.points.size(), 1u);
            EXPECT_TRUE(curve.points[0].valid);
            values.push_back(curve.points[0].y);
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(graphon::featureFlag(plot.settings, graphon::kFeatureDrawStyle), c.drawStyle);
        EXPECT_EQ(plot.yLabel, "DOP");
        EXPECT_EQ(plot.title.rfind("DOP", 0), 0u);
        // A curve held at the cap stays below the top of the frame.
        const bool capped = std::find(c.values.begin(), c.values.end(), kDopCap) != c.values.end();
        EXPECT_EQ(plot.settings.yAxis.autoMax, capped ? 0 : 1);
        if (capped) {
            EXPECT_EQ(plot.settings.yAxis.maximum, 21.0);
        }
    }
}

TEST(SkyView, HourMarkersOnlyAtWholeHoursOfTheClock)
{
    struct Case {
        const char* what;
        std::int64_t start;
        std::int64_t step;
        std::int64_t count;
        std::vector<std::string> labels;
    } cases[] = {
        // A minute step from 10:30: markers at 11, 12 and 13 o'clock only.
        {"60 s from 10:30", clockAt(2024, 3, 15, 10, 30), 60, 180, {"11", "12", "13"}},
        // Seven minutes from a whole hour: a whole hour every 7 hours.
        {"7 min from 00:00", clockAt(2024, 3, 15, 0, 0), 420, 24 * 60 / 7 + 1, {"00", "07", "14", "21"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedSource source;
        source.epochs = {c.start, c.step, c.count};
        source.satellites = {12};
        RecordingPlot plot;
        const FillResult r = fillView(plot, source, {ViewKind::Sky, 0});
        ASSERT_EQ(plot.curves.size(), 1u);
        std::vector<std::string> labels;
        for (const auto& p : plot.curves.begin()->second.points) {
            if (p.marker == 0) continue;
            EXPECT_EQ(p.marker, graphon::kMarkerStar);
            labels.push_back(p.label);
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(r.markers, std::int64_t(c.labels.size()));
    }
}

TEST(SkyView, SbasMarkedAtEveryPointAndTheDiscCoordinates)
{
    ScriptedSource source;
    source.epochs = {clockAt(2024, 3, 15, 10, 30), 600, 6};
    source.satellites = {5, 124};
    source.sky = [](std::int64_t, int n) {
        return n == 124 ? SkyState{true, 180, 30, true} : SkyState{true, 90, 30, true};
    };
    RecordingPlot plot;
    fillView(plot, source, {ViewKind::Sky, 0});
    const RecordedCurve* gps = plot.byName("G05");
    const RecordedCurve* sbas = plot.byName("X124");
    ASSERT_NE(gps, nullptr);
    ASSERT_NE(sbas, nullptr);
    for (const auto& p : sbas->points) {
        EXPECT_EQ(p.marker, graphon::kMarkerStar);
        EXPECT_EQ(p.label, "");
        EXPECT_NEAR(p.x, 0.0, 1e-9); // south
        EXPECT_NEAR(p.y, -60.0, 1e-9);
    }
    // East at 30 degrees: (60, 0), the y exactly 0 for a single station.
    EXPECT_NEAR(gps->points[0].x, 60.0, 1e-9);
    EXPECT_EQ(gps->points[0].y, 0.0);
    EXPECT_EQ(gps->markers().size(), 1u); // 11:00
    EXPECT_EQ(plot.settings.plotKind, graphon::kPlotKindSky);
    EXPECT_EQ(plot.settings.xAxis.timeAxis, 0);
    EXPECT_EQ(plot.settings.xAxis.minimum, -90.0);
    EXPECT_EQ(plot.settings.yAxis.maximum, 90.0);
    EXPECT_EQ(plot.settings.maskMode, 0); // nothing to paint without obstructions
    EXPECT_EQ(plot.title, "Carte du ciel");

    // A multistation's mean direction is drawn as it is; a mask is painted.
    source.multi = true;
    source.mask[90] = 20;
    RecordingPlot multi;
    PlotView view(multi, {ViewKind::Sky, 0});
    view.fill(source, {});
    EXPECT_NE(multi.byName("G05")->points[0].y, 0.0);
    EXPECT_EQ(multi.settings.maskMode, 1);
    ASSERT_NE(multi.settings.mask, nullptr);
    EXPECT_EQ(multi.settings.mask[90], 20.0);
}

TEST(PassLabels, EachVisiblePassNamedWhereItBeginsInTheSkyAndOnTheMap)
{
    // G07 is seen in two passes (epochs 2..4 and 8..9), R01 from the first
    // epoch on, G09 never (the sky plot leaves it out, the map keeps its track).
    ScriptedSource source;
    source.epochs = {clockAt(2024, 3, 15, 10, 0), 600, 10};
    source.satellites = {7, 9, 38};
    auto seen = [&](std::int64_t clock, int n) {
        const std::int64_t k = (clock - source.epochs.startClock) / 600;
        if (n == 7) return (k >= 2 && k <= 4) || k >= 8;
        return n == 38;
    };
    source.sky = [&](std::int64_t clock, int n) {
        const std::int64_t k = (clock - source.epochs.startClock) / 600;
        return SkyState{true, 10.0 * double(k), 40, seen(clock, n)};
    };
    source.ground = [&](std::int64_t clock, int n) {
        const std::int64_t k = (clock - source.epochs.startClock) / 600;
        return GroundPoint{true, 5.0 * double(n), 3.0 * double(k), seen(clock, n)};
    };
    auto starts = [](const RecordedCurve& c) {
        std::vector<std::string> labels;
        for (const RecordedPoint& m : c.extraMarkers) {
            EXPECT_EQ(m.marker, graphon::kMarkerPassStart);
            labels.push_back(m.label);
        }
        return labels;
    };

    RecordingPlot sky;
    FillResult r = fillView(sky, source, {ViewKind::Sky, 0});
    EXPECT_EQ(r.passLabels, 3);
    ASSERT_NE(sky.byName("G07"), nullptr);
    EXPECT_EQ(starts(*sky.byName("G07")), (std::vector<std::string>{"G07", "G07"}));
    EXPECT_EQ(starts(*sky.byName("R01")), (std::vector<std::string>{"R01"}));
    // At the first visible point of each pass: azimuth 20 and 80 degrees at 50 degrees from the zenith.
    const std::vector<RecordedPoint>& g07 = sky.byName("G07")->extraMarkers;
    EXPECT_NEAR(g07[0].x, 50 * std::sin(20 * kDegToRad), 1e-9);
    EXPECT_NEAR(g07[1].x, 50 * std::sin(80 * kDegToRad), 1e-9);
    EXPECT_NEAR(sky.byName("R01")->extraMarkers[0].y, 50.0, 1e-9);
    // The hour markers stay as they are: at 10:00, 11:00 on the points themselves.
    EXPECT_EQ(sky.byName("R01")->markers().size(), 2u);

    RecordingPlot world;
    r = fillView(world, source, {ViewKind::World, 0});
    EXPECT_EQ(r.passLabels, 4);
    ASSERT_EQ(world.byName("G07")->extraMarkers.size(), 2u);
    EXPECT_EQ(world.byName("G07")->extraMarkers[0].x, 6.0);  // longitude at epoch 2
    EXPECT_EQ(world.byName("G07")->extraMarkers[1].x, 24.0); // at epoch 8
    // A satellite the station never sees is named where its track begins.
    ASSERT_EQ(starts(*world.byName("G09")), (std::vector<std::string>{"G09"}));
    EXPECT_EQ(world.byName("G09")->extraMarkers[0].x, 0.0);

    // The option off: no names, the rest unchanged.
    ViewOptions off;
    off.passLabels = false;
    RecordingPlot plain;
    r = fillView(plain, source, {ViewKind::Sky, 0}, off);
    EXPECT_EQ(r.passLabels, 0);
    EXPECT_TRUE(plain.byName("G07")->extraMarkers.empty());
    EXPECT_EQ(plain.byName("R01")->markers().size(), 2u);
}

TEST(CountView, TheAxisOfSatellitesHasWholeSteps)
{
    ScriptedSource source;
    source.count = [](std::int64_t) { return 3; };
    RecordingPlot plot;
    fillView(plot, source, {ViewKind::Count, 0});
    EXPECT_EQ(plot.settings.yAxis.wholeSteps, 1);
    RecordingPlot dop;
    fillView(dop, source, {ViewKind::Dilution, 0});
    EXPECT_EQ(dop.settings.yAxis.wholeSteps, 0);
}

TEST(WorldView, HourMarkersAtWholeEngineHoursButNotMidnightWithTheClockHour)
{
    // The clock is one hour ahead of engine time.
    ScriptedSource source;
    source.offset = 3600;
    source.epochs = {clockAt(2024, 3, 15, 0, 0), 1800, 52}; // 26 hours
    source.satellites = {3};
    RecordingPlot plot;
    fillView(plot, source, {ViewKind::World, 0});
    std::vector<std::string> labels;
    for (const auto& p : plot.curves.begin()->second.markers()) {
        EXPECT_EQ(p.marker, graphon::kMarkerCross);
        labels.push_back(p.label);
    }
    // Clock 01:00 is engine midnight: no marker there, on either day.
    std::vector<std::string> expected = {"00"};
    for (int h = 2; h <= 23; ++h) expected.push_back((h < 10 ? "0" : "") + std::to_string(h));
    expected.push_back("00");
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(plot.xLabel, "Longitude");
    EXPECT_EQ(plot.yLabel, "Latitude");
    EXPECT_EQ(plot.settings.xAxis.minimum, -180.0);
    EXPECT_EQ(plot.settings.xAxis.maximum, 180.0);
    EXPECT_EQ(plot.settings.yAxis.minimum, -90.0);
    EXPECT_EQ(plot.settings.xAxis.intervals, 6);
    EXPECT_EQ(plot.settings.yAxis.intervals, 6);
    EXPECT_EQ(plot.settings.xAxis.timeAxis, 0);
}

TEST(WorldView, TracksEndAtTheMapEdgesInsteadOfCrossingTheMap)
{
    ScriptedSource source;
    source.epochs = {0, 600, 40};
    source.satellites = {8, 9};
    // Satellite 8 moves east by 25 degrees per epoch, 9 west; both cross the date line.
    source.ground = [](std::int64_t clock, int n) {
        const double k = double(clock / 600);
        const double lon = std::remainder(150.0 + (n == 8 ? 25.0 : -25.0) * k, 360.0);
        return GroundPoint{true, 10.0 + k, lon};
    };
    RecordingPlot plot;
    fillView(plot, source, {ViewKind::World, 0});
    for (const auto& [index, curve] : plot.curves) {
        SCOPED_TRACE(curve.name);
        int edges = 0;
        const plots_test::RecordedPoint* previous = nullptr;
        for (const auto& p : curve.points) {
            if (!p.valid) {
                previous = nullptr;
                continue;
            }
            if (previous != nullptr) {
                EXPECT_LE(std::fabs(p.x - previous->x), 180.0);
            }
            if (std::fabs(p.x) == 180.0) ++edges;
            previous = &p;
        }
        EXPECT_GE(edges, 4); // two crossings at least, each ending at one edge and starting at the other
        // Both ends of a crossing are at the same latitude.
        for (size_t i = 0; i + 2 < curve.points.size(); ++i) {
            if (!curve.points[i + 1].valid) {
                EXPECT_EQ(curve.points[i].y, curve.points[i + 2].y);
                EXPECT_EQ(curve.points[i].x, -curve.points[i + 2].x);
            }
        }
    }
}

TEST(CountView, OneCurveInThePlotsColourFromZero)
{
    ScriptedSource source;
    source.epochs = {clockAt(2024, 3, 15, 0, 0), 600, 3};
    source.count = [&](std::int64_t clock) { return int((clock - source.epochs.startClock) / 600) + 7; };
    RecordingPlot plot;
    fillView(plot, source, {ViewKind::Count, 0});
    ASSERT_EQ(plot.curves.size(), 1u);
    const RecordedCurve& c = plot.curves.begin()->second;
    EXPECT_EQ(c.style, -1);
    ASSERT_EQ(c.points.size(), 3u);
    EXPECT_EQ(c.points[2].y, 9.0);
    EXPECT_EQ(plot.title, "Visibilité");
    EXPECT_EQ(plot.yLabel, "Nombre de satellites");
    // From 0 to one above the highest count, which the frame would hide.
    EXPECT_EQ(plot.settings.yAxis.autoMin, 0);
    EXPECT_EQ(plot.settings.yAxis.minimum, 0.0);
    EXPECT_EQ(plot.settings.yAxis.autoMax, 0);
    EXPECT_EQ(plot.settings.yAxis.maximum, 10.0);
}

TEST(VisibilityView, RowsOfTheSystemAtSuccessiveHeightsNamedOnTheAxis)
{
    ScriptedSource source;
    source.satellites = {1, 4, 38, 40, 120, 201, 264};
    source.sky = [](std::int64_t clock, int n) { return SkyState{true, 0, 20, (clock / 600 + n) % 2 == 0}; };
    struct Case {
        int variant;
        std::vector<std::string> rows;
    } cases[] = {
        {kVisibilityGps, {"G01", "G04"}},     {kVisibilityGlonass, {"R01", "R03"}},
        {kVisibilityGalileo, {"E01"}},        {kVisibilityCompass, {"C01"}},
        {kVisibilitySbas, {"X120"}},
        {kVisibilityAll, {"S01", "S04", "S38", "S40", "S120", "S201", "S264"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        RecordingPlot plot;
        fillView(plot, source, {ViewKind::Visibility, c.variant});
        EXPECT_EQ(names(plot), c.rows);
        double height = 2;
        for (const RecordedCurve& curve : plot.list()) {
            for (const auto& p : curve.points) EXPECT_EQ(p.y, height);
            height += 1;
        }
        EXPECT_EQ(plot.settings.yAxis.callerTickLabels, 1);
        EXPECT_EQ(graphon::featureFlag(plot.settings, graphon::kFeatureDrawStyle), graphon::kDrawBars);
        EXPECT_EQ(plot.yLabel, "satellites");
        EXPECT_EQ(plot.title.rfind("Visibilité ", 0), 0u);
    }
}

TEST(Recompute, ReplacesTheCurvesLastFirstAndSetsTheTexts)
{
    ScriptedSource source;
    source.satellites = {1, 2, 3};
    RecordingPlot plot;
    PlotView view(plot, {ViewKind::Elevation, 0});
    ViewOptions options;
    options.showInfo = true;
    options.showLegend = true;
    options.info = {"ligne 1", "ligne 2"};
    // 60 two-byte characters: the 100-byte field keeps 49 of them, never half of one.
    for (int i = 0; i < 60; ++i) options.secondText += "é";
    view.fill(source, options);
    EXPECT_EQ(view.curves(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(plot.legend, options.info);
    EXPECT_EQ(graphon::featureFlag(plot.settings, graphon::kFeatureLegend), 1);
    EXPECT_EQ(std::string(plot.settings.secondText), options.secondText.substr(0, 98));

    // Removed last first: the freed indices come back in the same order.
    options.showInfo = false;
    options.showLegend = false;
    view.recompute(source, options);
    EXPECT_EQ(plot.deletions, 3);
    EXPECT_EQ(view.curves(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(plot.curves.size(), 3u);
    EXPECT_TRUE(plot.legend.empty());
    EXPECT_EQ(graphon::featureFlag(plot.settings, graphon::kFeatureLegend), 0);
    EXPECT_GT(plot.redraws, 0);
}

TEST(Recompute, APlotWithoutRoomKeepsTheCurvesItCanHold)
{
    ScriptedSource source;
    source.satellites = {1, 2, 3, 4, 5};
    RecordingPlot plot;
    plot.free = {7, 6, 5}; // three free slots: 5, 6 and 7 in this order
    const FillResult r = fillView(plot, source, {ViewKind::Elevation, 0});
    EXPECT_EQ(r.curves, 3);
    EXPECT_EQ(r.noRoom, 2);
    EXPECT_EQ(names(plot), (std::vector<std::string>{"G01", "G02", "G03"}));
    EXPECT_EQ(styles(plot), (std::vector<int>{1, 2, 3}));
}

TEST(Recompute, ProgressReportsEpochsAndCanStopTheWork)
{
    ScriptedSource source;
    source.epochs = {0, 600, 10};
    source.satellites = {1, 2};
    RecordingPlot plot;
    PlotView view(plot, {ViewKind::Sky, 0});
    std::vector<std::int64_t> seen;
    FillResult r = view.recompute(source, {}, [&](std::int64_t done, std::int64_t total) {
        EXPECT_EQ(total, 10);
        seen.push_back(done);
        return true;
    });
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.back(), 10);
    EXPECT_EQ(r.epochs, 10);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(plot.curves.size(), 2u);

    r = view.recompute(source, {}, [](std::int64_t done, std::int64_t) { return done < 4; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.epochs, 4);
    EXPECT_TRUE(plot.curves.empty());
    EXPECT_TRUE(view.curves().empty());
}

TEST(WorldView, ThePictureFromTheProgramFolder)
{
    const std::string folder = platform::tempFolder() + "program-folder/";
    ASSERT_TRUE(platform::makeDirectories(folder + "Bitmaps"));
    ScriptedSource source;
    ViewOptions options;
    options.programFolder = folder;
    auto picture = [&] {
        RecordingPlot plot;
        fillView(plot, source, {ViewKind::World, 0}, options);
        return std::string(plot.settings.backgroundPicture);
    };
    EXPECT_EQ(picture(), ""); // neither file: the grid alone
    ASSERT_TRUE(platform::writeFileAtomically(folder + "World1.bmp", "BM"));
    EXPECT_EQ(picture(), folder + "World1.bmp");
    ASSERT_TRUE(platform::writeFileAtomically(folder + "Bitmaps/World1.bmp", "BM"));
    EXPECT_EQ(picture(), folder + "Bitmaps/World1.bmp");
}

TEST(ViewNames, EveryNameNamesItsView)
{
    std::set<std::string> seen;
    for (const std::string& name : viewNames()) {
        const std::optional<ViewSpec> spec = viewFromName(name);
        ASSERT_TRUE(spec.has_value()) << name;
        EXPECT_EQ(viewName(*spec), name);
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), viewNames().size());
    EXPECT_FALSE(viewFromName("dop").has_value());
    EXPECT_FALSE(viewFromName("Sky").has_value());
    EXPECT_EQ(viewFromName("dop-all-lines")->variant, kDopAllLines);
    EXPECT_EQ(viewFromName("visibility-sbas")->variant, kVisibilitySbas);
}

TEST(InformationBlock, FourLinesWithTheirCaptions)
{
    PlotInfo info;
    info.name = "Paris";
    info.latitudeDeg = 48.8566;
    info.longitudeDeg = 2.3522;
    info.heightM = 35;
    info.cutoffMinDeg = info.cutoffMaxDeg = 10;
    info.obstaclePercents = {4};
    info.startClock = clockAt(2022, 2, 5, 0, 0);
    info.endClock = clockAt(2022, 2, 6, 0, 0);
    info.offsetS = 3600;
    info.satellites.gps = 31;
    info.satellites.galileo = 2;
    info.channels = 12;
    info.almanacFiles = {"/nowhere/almanac.yuma.txt"};
    const std::vector<std::string> lines = informationLines(info);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Paris  N 48° 51.40'  E 2° 21.13'  Altitude: 35 m  Angle de coupure: 10°");
    EXPECT_EQ(lines[1], "Obstacles: 4 %");
    EXPECT_EQ(lines[2], "Heure: " + clockDateTimeText(info.startClock) + " - " + clockDateTimeText(info.endClock) +
                            " (UTC+1.0h)");
    EXPECT_NE(lines[2].find("00:00 - "), std::string::npos);
    // Without a reference time (no satellite) the file's name alone.
    EXPECT_EQ(lines[3], "satellites: 33  GPS: 31  Galileo: 2  Filtre: 12 canaux  [almanac.yuma.txt]");

    // A multistation with different cut-offs and masks, no filter, two files of
    // an almanac two months older than the span: its reference date and age.
    info.name = "Chantier";
    info.stationCount = 3;
    info.longitudeDeg = -1.5;
    info.cutoffMaxDeg = 15;
    info.obstaclePercents = {0, 3, 12};
    info.offsetS = -5 * 3600 - 1800;
    info.channels = 0;
    info.almanacFiles = {"/data/a.yum", "/data/Almanac.alm"};
    info.almanac.referenceEpoch = double(clockAt(2021, 12, 5, 0, 0));
    info.almanac.ageS = 62 * 86400.0 + 3600;
    const std::vector<std::string> multi = informationLines(info);
    EXPECT_EQ(multi[0], "Chantier (3 Stations)  N 48° 51.40'  O 1° 30.00'  Altitude: 35 m  Angle de coupure: 10° - 15°");
    info.heightM = -0.3; // a station at the ellipsoid, a hair below after the way back from Earth-fixed
    EXPECT_NE(informationLines(info)[0].find("  Altitude: 0 m  "), std::string::npos) << informationLines(info)[0];
    EXPECT_EQ(multi[1], "Obstacles: 0 % / 3 % / 12 %");
    EXPECT_NE(multi[2].find("(UTC-5.5h)"), std::string::npos);
    EXPECT_EQ(multi[3], "satellites: 33  GPS: 31  Galileo: 2  [a.yum, Almanac.alm (almanach du " +
                            referenceDateText(*info.almanac.referenceEpoch) + ", 62 jours avant la période)]");

    // The shipped almanac says what it is, not a date.
    info.almanacFiles = {"/usr/lib/sitavo/Almanac.alm"};
    info.almanac.nominal = true;
    EXPECT_EQ(informationLines(info)[3], "satellites: 33  GPS: 31  Galileo: 2  [Almanac.alm (almanach nominal)]");
    // An almanac read from a file not saved under a name: the note alone.
    info.almanacFiles.clear();
    EXPECT_EQ(informationLines(info)[3], "satellites: 33  GPS: 31  Galileo: 2  [almanach nominal]");
}

TEST(ClockTexts, HourTextIsTheTwoDigitHourOfTheClock)
{
    EXPECT_EQ(hourText(clockAt(2024, 3, 15, 0, 0)), "00");
    EXPECT_EQ(hourText(clockAt(2024, 3, 15, 7, 0)), "07");
    EXPECT_EQ(hourText(clockAt(2024, 3, 15, 14, 0)), "14");
    EXPECT_EQ(hourText(clockAt(2024, 3, 15, 23, 59)), "23");
}

namespace {

/// A receiver whose tracking a test scripts by engine time and SatIndex.
class ScriptedTracking : public TrackingSource {
public:
    std::function<Tracking(std::int64_t, int)> at = [](std::int64_t, int) { return Tracking::NoData; };
    Tracking trackingAt(std::int64_t engineTime, int index) const override { return at(engineTime, index); }
    std::string description() const override { return "Observations: test.obs"; }
};

} // namespace

// Six epochs 600 s apart; clock = engine + 3600. G01 is visible at every
// epoch and tracked at epochs 2..4; G02 is never visible but tracked at epoch 0
// (below the cut-off); G03 is visible at every epoch and never tracked; the
// file covers epochs 0..4 only.
TEST(TrackingStyle, SkyCrossesAtTrackedEpochsAndVisibilityBarsUnderTheRows)
{
    ScriptedSource source;
    source.epochs = {clockAt(2024, 3, 15, 10, 0), 600, 6};
    source.offset = 3600;
    source.satellites = {1, 2, 3};
    source.sky = [](std::int64_t, int n) { return SkyState{true, 90, n == 2 ? 5.0 : 40.0, n != 2}; };
    const std::int64_t start = source.epochs.startClock - source.offset;
    ScriptedTracking receiver;
    receiver.at = [start](std::int64_t t, int n) {
        const std::int64_t k = (t - start) / 600;
        if (k > 4) return Tracking::NoData;
        const bool on = (n == 1 && k >= 2) || (n == 2 && k == 0);
        return on ? Tracking::Tracked : Tracking::NotTracked;
    };
    ViewOptions options;
    options.tracking = &receiver;
    options.showInfo = true;
    options.info = {"ligne 1"};
    const std::vector<bool> g01 = {false, false, true, true, true, false};
    const std::vector<bool> g02 = {true, false, false, false, false, false};

    // Sky: G01's forecast, then its tracked stretch (nameless, same colour,
    // a cross at each tracked epoch); G02 tracked only, named; G03 forecast only.
    RecordingPlot sky;
    FillResult r = fillView(sky, source, {ViewKind::Sky, 0}, options);
    EXPECT_EQ(names(sky), (std::vector<std::string>{"G01", "", "G02", "G03"}));
    EXPECT_EQ(styles(sky), (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(r.tracked, 4);
    const std::vector<RecordedCurve> curves = sky.list();
    // The satellites stand still: the crosses of one stretch fall on one
    // pixel and the reduced track keeps the stretches, each with its cross.
    const auto stretches = [](const std::vector<bool>& valid) {
        std::vector<bool> runs;
        for (bool v : valid)
            if (runs.empty() || runs.back() != v) runs.push_back(v);
        return runs;
    };
    for (const auto& [curve, expected] : {std::pair{&curves[1], g01}, std::pair{&curves[2], g02}}) {
        std::vector<bool> valid;
        for (const RecordedPoint& p : curve->points) {
            valid.push_back(p.valid);
            EXPECT_EQ(p.marker, p.valid ? graphon::kMarkerCross : 0);
            // Due east: x is the zenith distance, 50 degrees for G01 and 85 for G02.
            EXPECT_NEAR(p.x, curve == &curves[1] ? 50.0 : 85.0, 1e-9);
        }
        EXPECT_EQ(stretches(valid), stretches(expected)) << curve->name;
    }
    EXPECT_EQ(sky.legend, (std::vector<std::string>{"ligne 1", "Observations: test.obs"}));

    // Visibility: G01's bar at row 2 and its tracked bar 0.4 under it; G02
    // only its tracked bar (row 3); G03 its forecast (row 4).
    RecordingPlot bars;
    r = fillView(bars, source, {ViewKind::Visibility, kVisibilityGps}, options);
    EXPECT_EQ(names(bars), (std::vector<std::string>{"G01", "G01 suivi", "G02 suivi", "G03"}));
    EXPECT_EQ(r.tracked, 4);
    const std::vector<RecordedCurve> rows = bars.list();
    EXPECT_EQ(rows[0].points[0].y, 2.0);
    EXPECT_DOUBLE_EQ(rows[1].points[0].y, 1.6);
    EXPECT_DOUBLE_EQ(rows[2].points[0].y, 2.6);
    EXPECT_EQ(rows[3].points[0].y, 4.0);
    EXPECT_EQ(rows[1].style, rows[2].style);
    EXPECT_GT(rows[1].style, 14); // one colour value of its own, not the palette's
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(rows[1].points[k].valid, g01[k]) << k;
        EXPECT_EQ(rows[2].points[k].valid, g02[k]) << k;
    }

    // Other views, and every view of a multistation, leave the receiver out.
    RecordingPlot elevation;
    fillView(elevation, source, {ViewKind::Elevation, 0}, options);
    EXPECT_EQ(names(elevation), (std::vector<std::string>{"G01", "G03"}));
    EXPECT_EQ(elevation.legend, options.info);
    source.multi = true;
    RecordingPlot multi;
    r = fillView(multi, source, {ViewKind::Visibility, kVisibilityGps}, options);
    EXPECT_EQ(names(multi), (std::vector<std::string>{"G01", "G03"}));
    EXPECT_EQ(r.tracked, 0);
    EXPECT_EQ(multi.legend, options.info);
}
