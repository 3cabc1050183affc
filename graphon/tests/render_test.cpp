// Rendering into files: PNG, SVG and PDF by the extension, refusals of bad
// requests, the curve colours on the page, and sample plots of the kinds the
// views draw (elevation over a time axis, satellites over several days, the
// sky plot with its mask, visibility bars, DOP curves, ground tracks over the
// world picture) written under the build folder for a person to look at.
#include "gui_fixture.h"

#include "kernova/ttime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using graphon_test::PlotTest;

namespace {

// Pi to double precision, used for the sine shapes of the sample tracks and for the
// degree-to-radian conversions in the sky and world plots.
constexpr double kPi = 3.14159265358979323846;

// Returns the folder under the build directory, with a trailing slash, where sample renders are
// kept for viewing. mkpath creates any missing parents and leaves an existing folder alone, so
// each caller can append a file name straight away.
std::string outputFolder()
{
    std::string folder = std::string(SITAVO_BUILD_DIR) + "/graphon-renders/";
    QDir().mkpath(QString::fromStdString(folder));
    return folder;
}

// Builds a scratch path for throwaway renders under TMPDIR, or under /tmp when the variable is
// unset. These files are only checked, never kept with the samples.
std::string sandboxPath(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
}

// Reads up to n leading bytes so a file's format signature can be checked. A file that cannot be
// opened gives an empty array, so startsWith then fails the expectation instead of the test
// crashing.
QByteArray head(const std::string& path, int n)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(n);
}

/// Clock time of a calendar date [s since 1980-01-06].
double clock(int y, int m, int d, int h, int mi) { return tTime(y, m, d, h, mi, 0.0, tTime::NONE).get_roguetime(); }

// Puts the x axis in time mode and fixes both ends by clearing the automatic flags. The plot then
// spans exactly start to end instead of fitting the data.
void setTimeAxis(PlotSettings& s, double start, double end)
{
    s.xAxis.timeAxis = 1;
    s.xAxis.autoMin = s.xAxis.autoMax = 0;
    s.xAxis.minimum = start;
    s.xAxis.maximum = end;
}

// Fixes one axis to lo..hi by turning off both automatic ends. It leaves timeAxis as the caller
// set it.
void setRange(PlotAxis& a, double lo, double hi)
{
    a.autoMin = a.autoMax = 0;
    a.minimum = lo;
    a.maximum = hi;
}

// Fills the plot's legend text with four fixed lines; the count passed to SetLegend must match the
// array length.
void setInfo(Graphon* plot)
{
    const char* lines[] = {
        "Station: Paris-Observatoire  Latitude: 48° 50' N  Longitude: 2° 20' E  Altitude: 67 m  Angle de coupure: 10°",
        "Obstacles: 8.6 %",
        "Heure: 15/03/2024 06:00 - 15/03/2024 18:00 (UTC+1.0h)",
        "satellites: 45  GPS: 31  Glonass: 14  Filtre: 12 canaux  [Almanac.alm (14/03/2024)]",
    };
    plot->SetLegend(lines, 4, 0);
}

// Colour values of the views' cycle: 1..10, 12..14, restarting per system.
int cycleColour(int k)
{
    // The table has 13 entries, so k wraps every 13 curves: k = 13 gives 1 and k = 15 gives 3. k
    // must not be negative, since a negative remainder would index before the table.
    static const int cycle[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14};
    return cycle[k % 13];
}

// One two-point curve is enough to produce a file. Each name is rendered and its first five bytes
// are compared with that format's signature; the upper-case .PDF case shows the extension is
// matched regardless of case. Afterwards the PNG's pixel size and a set of refused requests are
// checked.
TEST_F(PlotTest, RendersPngSvgAndPdfByTheExtension)
{
    int c = plot->CreateCurve(4);
    plot->AddPoint(c, 0, 0, 1, 0, nullptr, 0);
    plot->AddPoint(c, 3600, 1, 1, 0, nullptr, 0);
    struct Case {
        const char* name;
        const char* magic;
    };
    // startsWith compares only the magic's own length, so the four-byte PNG signature is matched
    // against five bytes read.
    for (Case k : {Case{"plot.png", "\x89PNG"}, Case{"plot.svg", "<?xml"}, Case{"plot.PDF", "%PDF-"}}) {
        std::string path = sandboxPath(k.name);
        ASSERT_EQ(plot->RenderToFile(path.c_str(), 640, 400), 1) << k.name;
        EXPECT_TRUE(head(path, 5).startsWith(k.magic)) << k.name;
    }
    // Reloads the PNG written in the loop to confirm the requested width and height are kept
    // exactly.
    QImage png(QString::fromStdString(sandboxPath("plot.png")));
    EXPECT_EQ(png.size(), QSize(640, 400));

    // Each of these must return 0: an unknown extension, no extension, a width of 8, a height of
    // 100000, a folder that does not exist and a null path. The last check confirms nothing was
    // written into the missing folder.
    EXPECT_EQ(plot->RenderToFile(sandboxPath("plot.gif").c_str(), 640, 400), 0);
    EXPECT_EQ(plot->RenderToFile(sandboxPath("plot").c_str(), 640, 400), 0);
    EXPECT_EQ(plot->RenderToFile(sandboxPath("tiny.png").c_str(), 8, 400), 0);
    EXPECT_EQ(plot->RenderToFile(sandboxPath("huge.png").c_str(), 640, 100000), 0);
    EXPECT_EQ(plot->RenderToFile("/nonexistent-folder/plot.png", 640, 400), 0);
    EXPECT_EQ(plot->RenderToFile(nullptr, 640, 400), 0);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nonexistent-folder/plot.png")));
}

TEST_F(PlotTest, CurvesAppearInTheirPaletteColour)
{
    // Leaves time mode and fixes both axes to 0..10, so the curve at y = 5 crosses the middle of
    // the plot area from edge to edge.
    PlotSettings s;
    plot->GetSettings(&s);
    s.xAxis.timeAxis = 0;
    setRange(s.xAxis, 0, 10);
    setRange(s.yAxis, 0, 10);
    plot->SetSettings(s, 0);
    PlotLayout layout;
    plot->GetLayout(&layout);
    layout.fraction[graphon::kLayoutLineWidth] = 0.01; // a thick line to find
    plot->SetLayout(layout, 0);
    int red = plot->CreateCurve(2);
    plot->SetCurveStyle(red, 2);
    plot->AddPoint(red, 0, 5, 1, 0, nullptr, 0);
    plot->AddPoint(red, 10, 5, 1, 0, nullptr, 0);
    int hidden = plot->CreateCurve(2);
    plot->SetCurveStyle(hidden, 3);
    plot->AddPoint(hidden, 0, 2, 1, 0, nullptr, 0);
    plot->AddPoint(hidden, 10, 2, 1, 0, nullptr, 0);
    // The curve is hidden after its points were added, so this checks that ShowCurve with 0
    // suppresses data already present.
    plot->ShowCurve(hidden, 0);
    std::string path = sandboxPath("colours.png");
    ASSERT_EQ(plot->RenderToFile(path.c_str(), 400, 300), 1);
    QImage image(QString::fromStdString(path));
    int reds = 0, greens = 0;
    // Counts pixels exactly equal to the colours expected for styles 2 and 3. Antialiased edges
    // blend with the background and miss the exact match, which is why the line width was raised.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor c = image.pixelColor(x, y);
            if (c == QColor(0xD6, 0x27, 0x28)) ++reds;
            if (c == QColor(0x2C, 0xA0, 0x2C)) ++greens;
        }
    EXPECT_GT(reds, 200); // a line across the plot area
    EXPECT_EQ(greens, 0); // a hidden curve is not drawn
}

// Shows the parent so the child widget named Plot2d can be grabbed from the screen. A diagonal
// style-2 curve is drawn with the readout feature off. The shot must hold many reddish pixels and
// plain white near the top, and it is saved beside the samples.
TEST_F(PlotTest, TheWindowPaintsThePlot)
{
    parent->show();
    PlotSettings s;
    plot->GetSettings(&s);
    s.xAxis.timeAxis = 0;
    setRange(s.xAxis, 0, 10);
    setRange(s.yAxis, 0, 10);
    plot->SetSettings(s, 0);
    int c = plot->CreateCurve(2);
    plot->SetCurveStyle(c, 2);
    plot->SetCurveName(c, "G01");
    plot->AddPoint(c, 0, 0, 1, 0, nullptr, 0);
    plot->AddPoint(c, 10, 10, 1, 0, nullptr, 0);
    plot->Enable(graphon::kFeatureReadout, 0);
    plot->Redraw();
    auto* window = parent->findChild<QWidget*>(QStringLiteral("Plot2d"));
    ASSERT_NE(window, nullptr);
    QImage shot = window->grab().toImage();
    // grab returns device pixels, so the expected size is the parent's size scaled by the ratio; a
    // 640 by 400 parent at ratio 2 gives 1280 by 800. Comparing with the parent's size also
    // requires the plot widget to fill its parent.
    ASSERT_EQ(shot.size(), parent->size() * shot.devicePixelRatio());
    int curve = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            QColor c = shot.pixelColor(x, y); // the curve's red, antialiased
            // Loose thresholds accept antialiased blends of the line: a pixel of (200, 100, 100)
            // counts, while (200, 130, 100) does not.
            if (c.red() > 180 && c.green() < 120 && c.blue() < 120) ++curve;
        }
    EXPECT_GT(curve, 300);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 5), QColor(Qt::white));
    shot.save(QString::fromStdString(outputFolder() + "window.png"));
}

// Samples: a plot of each kind the views draw.
class SampleRender : public PlotTest {
protected:
    // Renders the current plot into the output folder and stops the test if RenderToFile fails.
    // Only PNG files are read back to confirm their size; SVG and PDF are checked for success
    // alone. The printed path tells a person where to look.
    void render(const std::string& name, int width = 1200, int height = 800)
    {
        std::string path = outputFolder() + name;
        ASSERT_EQ(plot->RenderToFile(path.c_str(), width, height), 1) << path;
        if (QFileInfo(QString::fromStdString(path)).suffix() == QLatin1String("png")) {
            QImage image(QString::fromStdString(path));
            EXPECT_EQ(image.size(), QSize(width, height)) << path;
        }
        std::printf("rendered %s\n", path.c_str());
    }
};

TEST_F(SampleRender, ElevationOverATimeAxis)
{
    // The window starts at a clock time in seconds, the same scale the points' x values use, and
    // ends 12 hours later.
    const double start = clock(2024, 3, 15, 6, 0);
    const double end = start + 12 * 3600;
    PlotSettings s;
    plot->GetSettings(&s);
    setTimeAxis(s, start, end);
    setRange(s.yAxis, 0, 90);
    std::strcpy(s.secondText, "© 2024 Korvex Geosystems — Sitavo 2.90");
    // featureFlag gives a writable reference into the settings, so this turns the legend on before
    // SetSettings applies them.
    graphon::featureFlag(s, graphon::kFeatureLegend) = 1;
    plot->SetSettings(s, 0);
    plot->SetTitle("Élévation");
    plot->SetYLabel("Élévation atteinte");
    setInfo(plot);
    // For satellite k, rises step 1900 s apart and begin 3 h before the window, so the first
    // satellites are already up at the start. Each pass lasts 5 h plus 0, 30, 60 or 90 minutes by
    // k % 4. The peak is 25 + (37k mod 60); for example, k = 2 gives 25 + 14 = 39 degrees.
    for (int k = 0; k < 16; ++k) {
        int c = plot->CreateCurve(200);
        char name[8];
        std::snprintf(name, sizeof name, "G%02d", k + 1);
        plot->SetCurveName(c, name);
        plot->SetCurveStyle(c, cycleColour(k));
        double rise = start - 3 * 3600 + k * 1900.0;
        double set = rise + 5 * 3600 + (k % 4) * 1800.0;
        double top = 25 + (k * 37) % 60;
        for (double t = start; t <= end; t += 300) {
            double el = -10;
            if (t >= rise && t <= set) el = top * std::sin(kPi * (t - rise) / (set - rise));
            // Outside its pass a satellite sits at -10. The third argument is 1 only from 10
            // degrees up, the same 10 degrees as the cutoff in the info lines.
            plot->AddPoint(c, t, el, el >= 10 ? 1 : 0, 0, nullptr, 0);
        }
    }
    plot->Redraw();
    // The same plot goes out at two sizes and in all three formats so they can be compared side by
    // side.
    render("elevation.png");
    render("elevation-small.png", 520, 360);
    render("elevation.svg");
    render("elevation.pdf");
}

TEST_F(SampleRender, SatelliteCountOverSeveralDays)
{
    const double start = clock(2024, 3, 15, 14, 0);
    const double end = start + 72 * 3600;
    PlotSettings s;
    plot->GetSettings(&s);
    setTimeAxis(s, start, end);
    // Only the lower end is pinned at 0; autoMax stays as GetSettings returned it.
    s.yAxis.autoMin = 0;
    s.yAxis.minimum = 0;
    std::strcpy(s.secondText, "© 2024 Korvex Geosystems — Sitavo 2.90");
    plot->SetSettings(s, 0);
    plot->SetTitle("Visibilité");
    plot->SetYLabel("Nombre de satellites");
    int c = plot->CreateCurve(500);
    // 72 hours in 600 s steps give 433 points.
    for (double t = start; t <= end; t += 600) {
        // Two sines of different periods are rounded to whole counts; at the start both are zero,
        // giving 9.
        double n = std::round(9 + 2.5 * std::sin((t - start) / 7000.0) + 1.5 * std::sin((t - start) / 2300.0));
        plot->AddPoint(c, t, n, 1, 0, nullptr, 0);
    }
    plot->Redraw();
    render("count-3-days.png");
}

TEST_F(SampleRender, SkyPlotWithMaskAndHourMarkers)
{
    // Static, so its storage outlives the test body, since only its address goes into the
    // settings. It starts zero-filled, meaning no mask.
    static std::array<double, 360> mask{};
    // A hump from 40 to 80 degrees, 25 at both ends and 35 at 60 where the sine reaches 1. It is
    // followed by flat steps, and the 348..359 and 0..8 runs join across north.
    for (int az = 40; az <= 80; ++az) mask[static_cast<std::size_t>(az)] = 25 + 10 * std::sin((az - 40) * kPi / 40);
    for (int az = 200; az <= 232; ++az) mask[static_cast<std::size_t>(az)] = 15;
    for (int az = 348; az < 360; ++az) mask[static_cast<std::size_t>(az)] = 12;
    for (int az = 0; az <= 8; ++az) mask[static_cast<std::size_t>(az)] = 12;
    PlotSettings s;
    plot->GetSettings(&s);
    s.plotKind = graphon::kPlotKindSky;
    s.xAxis.timeAxis = 0;
    // The sky plot uses coordinates within ±90 on both axes, with the zenith at the centre.
    setRange(s.xAxis, -90, 90);
    setRange(s.yAxis, -90, 90);
    s.maskMode = 1;
    s.mask = mask.data();
    std::strcpy(s.secondText, "© 2024 Korvex Geosystems — Sitavo 2.90");
    graphon::featureFlag(s, graphon::kFeatureLegend) = 1;
    plot->SetSettings(s, 0);
    plot->SetTitle("Carte du ciel");
    setInfo(plot);
    const double start = clock(2024, 3, 15, 6, 0);
    for (int k = 0; k < 10; ++k) {
        int c = plot->CreateCurve(200);
        char name[8];
        std::snprintf(name, sizeof name, "G%02d", k * 3 + 2);
        plot->SetCurveName(c, name);
        plot->SetCurveStyle(c, cycleColour(k));
        // Azimuth sweeps from 41k to 41k + 110 + 7k, and the peak is 20 + (23k mod 65). For k = 3
        // that is 123 to 254 degrees, peaking at 24.
        double az0 = k * 41.0, az1 = az0 + 110 + k * 7;
        double top = 20 + (k * 23) % 65;
        for (int i = 0; i <= 72; ++i) {
            double t = start + i * 300.0;
            double f = i / 72.0;
            double az = std::fmod(az0 + (az1 - az0) * f, 360.0);
            double el = top * std::sin(kPi * f);
            // r is the zenith distance; x grows toward east with sin(az) and y toward north with
            // cos(az). For example, azimuth 90 at elevation 45 lands at (45, 0).
            double r = 90 - el;
            double x = r * std::sin(az * kPi / 180), y = r * std::cos(az * kPi / 180);
            // Points whose clock time is a whole hour get a star and a two-digit hour label, which
            // fits label with its terminator.
            bool hour = std::fmod(t, 3600.0) == 0;
            char label[4];
            std::snprintf(label, sizeof label, "%02d", static_cast<int>(std::fmod(t, 86400.0) / 3600));
            plot->AddPoint(c, x, y, el >= 10 ? 1 : 0, hour ? graphon::kMarkerStar : 0, hour ? label : nullptr, 0);
        }
    }
    // Five identical points at azimuth 160 and elevation 33, each with a star and an empty label,
    // draw a satellite that stays in place.
    int sbas = plot->CreateCurve(10);
    plot->SetCurveName(sbas, "X20");
    plot->SetCurveStyle(sbas, 1);
    for (int i = 0; i < 5; ++i) {
        double r = 90 - 33, az = 160;
        plot->AddPoint(sbas, r * std::sin(az * kPi / 180), r * std::cos(az * kPi / 180), 1, graphon::kMarkerStar, "", 0);
    }
    plot->Redraw();
    render("sky.png");
    render("sky-small.png", 480, 360);
}

TEST_F(SampleRender, VisibilityBarsNamedOnTheAxis)
{
    const double start = clock(2024, 3, 15, 0, 0);
    const double end = start + 24 * 3600;
    PlotSettings s;
    plot->GetSettings(&s);
    setTimeAxis(s, start, end);
    s.yAxis.callerTickLabels = 1;
    graphon::featureFlag(s, graphon::kFeatureDrawStyle) = graphon::kDrawBars;
    std::strcpy(s.secondText, "© 2024 Korvex Geosystems — Sitavo 2.90");
    plot->SetSettings(s, 0);
    plot->SetTitle("Visibilité GPS");
    plot->SetYLabel("satellites");
    for (int j = 0; j < 31; ++j) {
        int c = plot->CreateCurve(150);
        char name[8];
        std::snprintf(name, sizeof name, "G%02d", j + 1);
        plot->SetCurveName(c, name);
        plot->SetCurveStyle(c, cycleColour(j));
        for (double t = start; t <= end; t += 600) {
            // A sine with a 43082 s period and a phase per row, offset per row; a row is visible
            // above 0.2. Row 7 is also forced visible at start + 30000, which is exactly 50 steps
            // of 600 s, so one sample lands on it.
            double phase = std::sin((t - start) / 43082.0 * 2 * kPi + j * 0.7) + 0.35 * std::sin(j * 1.3);
            bool visible = phase > 0.2 || (j == 7 && std::fabs(t - (start + 30000)) < 1);
            plot->AddPoint(c, t, j + 2, visible ? 1 : 0, 0, nullptr, 0);
        }
    }
    plot->Redraw();
    render("visibility-gps.png");
    // Rendered a second time with the legend feature off, giving a pair of files to compare.
    plot->Enable(graphon::kFeatureLegend, 0);
    render("visibility-gps-legend.png");
}

TEST_F(SampleRender, AllSystemsVisibilityWithManyRows)
{
    const double start = clock(2024, 3, 15, 0, 0);
    const double end = start + 24 * 3600;
    PlotSettings s;
    plot->GetSettings(&s);
    setTimeAxis(s, start, end);
    s.yAxis.callerTickLabels = 1;
    graphon::featureFlag(s, graphon::kFeatureDrawStyle) = graphon::kDrawBars;
    plot->SetSettings(s, 0);
    plot->SetTitle("Visibilité tous systèmes");
    plot->SetYLabel("satellites");
    // 110 rows test crowding; "S%02d" widens to S110 for the last row, which still fits name.
    for (int j = 0; j < 110; ++j) {
        int c = plot->CreateCurve(150);
        char name[8];
        std::snprintf(name, sizeof name, "S%02d", j + 1);
        plot->SetCurveName(c, name);
        plot->SetCurveStyle(c, cycleColour(j));
        for (double t = start; t <= end; t += 600) {
            bool visible = std::sin((t - start) / 43082.0 * 2 * kPi + j * 0.9) > 0.3;
            plot->AddPoint(c, t, j + 2, visible ? 1 : 0, 0, nullptr, 0);
        }
    }
    plot->Enable(graphon::kFeatureLegend, 0);
    plot->Redraw();
    render("visibility-all.png");
}

TEST_F(SampleRender, DopCurves)
{
    const double start = clock(2024, 3, 15, 6, 0);
    const double end = start + 12 * 3600;
    PlotSettings s;
    plot->GetSettings(&s);
    setTimeAxis(s, start, end);
    graphon::featureFlag(s, graphon::kFeatureLegend) = 1;
    graphon::featureFlag(s, graphon::kFeatureDrawStyle) = graphon::kDrawLinesAndPoints;
    plot->SetSettings(s, 0);
    plot->SetTitle("DOP tous");
    plot->SetYLabel("DOP");
    const char* names[] = {"Géométrique", "Position", "Vertical", "Horizontal", "Heure"};
    // Colours are set per DOP kind directly, not through cycleColour.
    const int colours[] = {12, 2, 1, 6, 14};
    const double scale[] = {2.2, 1.9, 1.5, 1.0, 0.9};
    for (int k = 0; k < 5; ++k) {
        int c = plot->CreateCurve(200);
        plot->SetCurveName(c, names[k]);
        plot->SetCurveStyle(c, colours[k]);
        for (double t = start; t <= end; t += 600) {
            double v = scale[k] * (1.2 + 0.4 * std::sin((t - start) / 5000.0));
            // Within 700 s of the 5-hour mark, three samples at offsets -600, 0 and 600 s are
            // forced to 20.
            if (std::fabs(t - (start + 5 * 3600)) < 700) v = 20; // capped
            plot->AddPoint(c, t, std::min(v, 20.0), 1, 0, nullptr, 0);
        }
    }
    plot->Redraw();
    render("dop-all.png");
}

TEST_F(SampleRender, RegressionOfAHeightSeries)
{
    const double start = clock(2024, 3, 15, 8, 0);
    PlotSettings s;
    plot->GetSettings(&s);
    setTimeAxis(s, start, start + 6 * 3600);
    graphon::featureFlag(s, graphon::kFeatureLegend) = 1;
    plot->SetSettings(s, 0);
    plot->SetTitle("Altura da antena");
    plot->SetYLabel("Altura [m]");
    int c = plot->CreateCurve(100);
    plot->SetCurveName(c, "Antena");
    plot->SetCurveStyle(c, 1);
    // 73 samples 300 s apart rise 0.012 per 12 samples, one hour, plus a small wobble.
    for (int i = 0; i <= 72; ++i) {
        double t = start + i * 300.0;
        plot->AddPoint(c, t, 102.35 + 0.012 * i / 12.0 + 0.004 * std::sin(i * 1.7), 1, 0, nullptr, 0);
    }
    // A negative return from AddStatisticsCurve means failure, so each added statistic must yield
    // a non-negative result.
    ASSERT_GE(plot->AddStatisticsCurve(c, graphon::kStatRegression), 0);
    ASSERT_GE(plot->AddStatisticsCurve(c, graphon::kStatMean), 0);
    ASSERT_EQ(plot->SetStatisticsDisplay(c, 1, 31), 1);
    plot->Redraw();
    render("regression.png");
}

TEST_F(SampleRender, GroundTracksOverTheWorldPicture)
{
    std::string picture = std::string(SITAVO_SOURCE_DIR) + "/data/Bitmaps/World1.bmp";
    // GTEST_SKIP ends the test as skipped, not failed, when the picture is absent.
    if (!QFileInfo::exists(QString::fromStdString(picture))) GTEST_SKIP() << "no world picture in data/Bitmaps";
    PlotSettings s;
    plot->GetSettings(&s);
    s.xAxis.timeAxis = 0;
    setRange(s.xAxis, -180, 180);
    setRange(s.yAxis, -90, 90);
    s.xAxis.intervals = 6;
    s.yAxis.intervals = 6;
    std::strcpy(s.backgroundPicture, picture.c_str());
    graphon::featureFlag(s, graphon::kFeatureLegend) = 1;
    plot->SetSettings(s, 0);
    plot->SetTitle("Projection mondiale");
    plot->SetXLabel("Longitude");
    plot->SetYLabel("Latitude");
    for (int k = 0; k < 4; ++k) {
        int c = plot->CreateCurve(300);
        char name[8];
        std::snprintf(name, sizeof name, "G%02d", k * 5 + 3);
        plot->SetCurveName(c, name);
        plot->SetCurveStyle(c, cycleColour(k));
        for (int i = 0; i <= 144; ++i) {
            // Adding 540 keeps fmod's argument positive before shifting into -180..180. For k = 0
            // and i = 0, -170 + 540 = 370 wraps to 10, giving -170. At 2.5 degrees per step, 144
            // steps go once round.
            double lon = std::fmod(-170 + k * 60 + i * 2.5 + 540, 360) - 180;
            double lat = 55 * std::sin(i / 144.0 * 4 * kPi + k);
            // Markers fall every 6 samples except i = 0 and i = 144; labels run (i / 6) % 24, so i
            // = 6 shows 01 and i = 138 shows 23.
            bool hour = i % 6 == 0 && i % 144 != 0;
            char label[4];
            std::snprintf(label, sizeof label, "%02d", (i / 6) % 24);
            plot->AddPoint(c, lon, lat, 1, hour ? graphon::kMarkerCross : 0, hour ? label : nullptr, 0);
        }
    }
    plot->Redraw();
    render("world.png");
}

} // namespace
