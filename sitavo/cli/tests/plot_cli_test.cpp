// sitavo-cli plot run as a program on a real YUMA almanac: views rendered
// into PNG, SVG and PDF files that hold what the views draw, and the usage
// errors and failures with their exit status.
#include "cli_runner.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using clitest::CliRun;
using clitest::readText;
using clitest::runCli;
using clitest::runProgram;

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Pixels of a colour (within a small tolerance for anti-aliasing).
int pixelsOf(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= 6 && std::abs(c.green() - colour.green()) <= 6 &&
                std::abs(c.blue() - colour.blue()) <= 6)
                ++n;
        }
    return n;
}

class PlotCli : public testing::Test {
protected:
    void SetUp() override
    {
        almanac = std::string(SITAVO_SHARED_DATA) + "/yuma/halsampson_current_wk147_toa589824.alm";
        if (!exists(almanac)) GTEST_SKIP() << "shared GNSS data not found: " << almanac;
    }

    /// Paris, clock one hour ahead of UTC, a day from 2022-02-05 at 10 minutes.
    std::vector<std::string> paris(const std::string& view, const std::string& out)
    {
        return {"plot",  "--almanac", almanac, "--lat", "48.8566", "--lon", "2.3522", "--height", "35",
                "--utc-offset", "1", "--start", "2022-02-05T00:00", "--systems", "GPS,GLO,GAL",
                "--view", view, "--out", out};
    }

    std::string almanac;
    const std::string folder = platform::tempFolder();
};

} // namespace

TEST_F(PlotCli, ViewsIntoPngSvgAndPdf)
{
    struct Case {
        const char* view;
        const char* file;
        const char* magic;
    } cases[] = {
        {"elevation", "elevation.png", "\x89PNG"},
        {"sky", "sky.svg", "<?xml"},
        {"dop-all", "dop.pdf", "%PDF-"},
        {"visibility-gps", "visibility.PNG", "\x89PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        const std::string out = folder + c.file;
        const CliRun run = runCli(paris(c.view, out));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readText(out).rfind(c.magic, 0), 0u);
        EXPECT_NE(run.out.find(c.view), std::string::npos) << run.out;
    }
    // The sky plot's title, its hour markers and tracks in the first colour of the cycle.
    const std::string svg = readText(folder + "sky.svg");
    EXPECT_NE(svg.find(">Carte du ciel</text>"), std::string::npos);
    EXPECT_NE(svg.find(">12</text>"), std::string::npos);
    EXPECT_NE(svg.find("stroke=\"#1f77b4\""), std::string::npos);
}

TEST_F(PlotCli, PngOfTheRequestedSizeWithTheCurvesInTheirColours)
{
    const std::string out = folder + "elevation-info.png";
    std::vector<std::string> args = paris("elevation", out);
    args.insert(args.end(), {"--size", "900x600", "--info", "--legend"});
    const CliRun run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage image(QString::fromStdString(out));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 900);
    EXPECT_EQ(image.height(), 600);
    // The first satellites of the colour cycle: blue (1) and red (2) of the palette.
    EXPECT_GT(pixelsOf(image, QColor(0x1F, 0x77, 0xB4)), 100);
    EXPECT_GT(pixelsOf(image, QColor(0xD6, 0x27, 0x28)), 100);
    // A view without satellites of its system leaves the plot empty but is no failure.
    const CliRun none = runCli(paris("visibility-com", folder + "compass.png"));
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.out.find("0 curves"), std::string::npos) << none.out;
}

TEST_F(PlotCli, UsageErrorsAndFailures)
{
    struct Case {
        std::vector<std::string> extra; // replacing --view/--out or added
        const char* view;
        const char* out;
        int status;
        const char* message;
    } cases[] = {
        {{}, "skyplot", "a.png", 2, "unknown view"},
        {{}, "sky", "a.gif", 2, "does not end in .png, .svg or .pdf"},
        {{}, "sky", "noextension", 2, "does not end in .png, .svg or .pdf"},
        {{"--size", "1200"}, "sky", "a.png", 2, "--size"},
        {{"--size", "12x800"}, "sky", "a.png", 2, "--size"},
        {{"--size", "-100x800"}, "sky", "a.png", 2, "--size"},
        {{"--size", "1200x800x3"}, "sky", "a.png", 2, "--size"},
        {{"--size", "20000x800"}, "sky", "a.png", 2, "--size"},
        {{"--colour", "red"}, "sky", "a.png", 2, "--colour"},
        {{}, "sky", "/nonexistent-folder/a.png", 1, "cannot write /nonexistent-folder/a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " " + c.out);
        const bool absolute = c.out[0] == '/';
        const std::string out = absolute ? std::string(c.out) : folder + c.out;
        std::vector<std::string> args = paris(c.view, out);
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(exists(out));
    }
    // Without --view or --out.
    std::vector<std::string> args = paris("sky", folder + "b.png");
    args.resize(args.size() - 4);
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--view"), std::string::npos) << run.err;
}

// A receiver's file beside the forecast: the station and span come from the
// file, the tracked epochs are drawn as dark bars under the rows.
TEST_F(PlotCli, ObservationFileAsSecondTrackStyle)
{
    const std::string data = std::string(SITAVO_SHARED_DATA) + "/";
    const std::string obs = data + "rinex-obs/brst155h.20o";
    const std::string yuma = data + "yuma/almanac.yuma.week0040.147456.txt";
    if (!exists(obs) || !exists(yuma)) GTEST_SKIP() << "shared observation file not found: " << obs;
    const QColor trackedBar(64, 64, 64);
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--cutoff", "5", "--info"}}) {
        const std::string out = folder + "tracked.png";
        std::vector<std::string> args = {"plot", "--obs", obs, "--almanac", yuma, "--systems", "GPS",
                                         "--view", "visibility-gps", "--out", out};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const QImage image(QString::fromStdString(out));
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(pixelsOf(image, trackedBar), 5000);
    }

    const CliRun missing = runCli({"plot", "--obs", data + "no-such.obs", "--almanac", yuma, "--view", "sky", "--out",
                                   folder + "never.png"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no-such.obs"), std::string::npos) << missing.err;
    EXPECT_FALSE(exists(folder + "never.png"));
}
