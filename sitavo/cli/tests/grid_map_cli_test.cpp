// sitavo-cli grid drawing its maps: the three kinds into PNG, SVG and PDF at
// the size asked, the map's cells in the scale's colours over the world map,
// the same picture whatever the threads; bad map options refused.
#include "cli_runner.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using clitest::CliRun;
using clitest::readText;
using clitest::runCli;

class GridMapCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        yuma = std::string(SITAVO_SHARED_DATA) + "/yuma/halsampson_current_wk147_toa589824.alm";
        if (!std::filesystem::exists(yuma)) GTEST_SKIP() << "shared data not found: " << yuma;
        folder = std::filesystem::temp_directory_path() / "grid_maps";
        std::filesystem::create_directories(folder);
    }
    CliRun grid(std::vector<std::string> more) const
    {
        std::vector<std::string> a = {"grid", "--almanac", yuma, "--start", "2022-01-22T00:00", "--hours", "6",
                                      "--step", "1800", "--res", "10"};
        a.insert(a.end(), more.begin(), more.end());
        return runCli(a);
    }
    std::string yuma;
    std::string folder;
};

// Share of the pixels in colour (not white, grey or black): the map's cells.
double colouredShare(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const int high = std::max({qRed(c), qGreen(c), qBlue(c)});
            const int low = std::min({qRed(c), qGreen(c), qBlue(c)});
            if (high - low > 25) ++n;
        }
    return double(n) / (image.width() * image.height());
}

TEST_F(GridMapCli, EveryKindIntoEveryFormat)
{
    for (const char* kind : {"pdop", "availability", "visible"}) {
        SCOPED_TRACE(kind);
        const std::string base = folder + "/" + kind;
        const CliRun run = grid({"--map", kind, "--size", "900x500", "--out", base + ".png", "--out", base + ".svg",
                                 "--out", base + ".pdf", "--threads", "1"});
        ASSERT_EQ(run.status, 0) << run.err;
        const QImage image(QString::fromStdString(base + ".png"));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 900);
        EXPECT_EQ(image.height(), 500);
        EXPECT_NE(readText(base + ".svg").find("<svg"), std::string::npos);
        EXPECT_EQ(readText(base + ".pdf").rfind("%PDF", 0), 0u);
    }
    // Cells cover the whole world, the larger part of the picture.
    const QImage pdop(QString::fromStdString(folder + "/pdop.png"));
    EXPECT_GT(colouredShare(pdop), 0.5);

    const CliRun again = grid({"--size", "900x500", "--out", folder + "/two.png", "--threads", "2"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readText(folder + "/two.png"), readText(folder + "/pdop.png"));
}

TEST_F(GridMapCli, BadMapOptions)
{
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--map", "hdop", "--out", "m.png"}, "--map: 'hdop' is not pdop, availability or visible"},
        {{"--size", "10x10", "--out", "m.png"}, "--size: width and height"},
        {{"--out", "m.jpg"}, "does not end in one of .csv .geojson .json .png .svg .pdf"},
    };
    for (const auto& c : cases) {
        const CliRun run = grid(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

} // namespace
