// The regression analysis: the fitted line, its spread and the statistics
// texts with their units.
#include "statistics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace graphon;

namespace {

TEST(Statistics, SlopeUnitFollowsTheXSpan)
{
    struct Case {
        double span;
        const char* unit;
    };
    for (Case c : {Case{0, "s"}, Case{59.9, "s"}, Case{60, "min"}, Case{3599, "min"}, Case{7200, "h"},
                   Case{86399, "h"}, Case{86400, "dia"}, Case{2591999, "dia"}, Case{2592000, "ano"}})
        EXPECT_STREQ(slopeUnit(c.span).text, c.unit) << c.span;
}

TEST(Statistics, FitsALineAndWritesTheTextsInTheAxisUnit)
{
    // y = 1 + 0.5 per hour over two hours, with one invalid point far off.
    Curve c(8);
    for (int i = 0; i <= 8; ++i) c.addPoint(1000.0 + i * 900.0, 1.0 + 0.5 * i * 900.0 / 3600.0, true);
    c.addPoint(9000.0, 500.0, false);
    LineFit f = fitLine(c, false, 0, 0);
    EXPECT_EQ(f.n, 9);
    EXPECT_EQ(f.x0, 1000.0);
    EXPECT_NEAR(f.a, 1.0, 1e-12);
    EXPECT_NEAR(f.b * 3600.0, 0.5, 1e-12);
    EXPECT_NEAR(f.mean, 1.5, 1e-12);
    EXPECT_NEAR(f.rms, 0.0, 1e-12);
    EXPECT_EQ(f.xSpan, 7200.0);
    EXPECT_EQ(statisticsText(0, f, unitFromLabel("Altura [cm]")), "y = 1.0000 [cm] +0.5000 [cm]/h * x");
    EXPECT_EQ(statisticsText(1, f, "m"), "Média = 1.5000 [m]");
    EXPECT_EQ(statisticsText(2, f, "m"), "EMQ = 0.0000 [m]");
    EXPECT_EQ(statisticsText(3, f, "m"), "Std.Dev. offset = 0.0000 [m]");
    EXPECT_EQ(statisticsText(4, f, "m"), "Std.Dev. inclinado = 0.0000 [m]/h");

    // Restricted to a range: only the points inside count.
    LineFit r = fitLine(c, true, 1000.0, 2800.0);
    EXPECT_EQ(r.n, 3);
    EXPECT_EQ(r.xSpan, 1800.0);
    EXPECT_STREQ(slopeUnit(r.xSpan).text, "min");
}

TEST(Statistics, SpreadOfANoisyLine)
{
    // Four points scattered about a line.
    Curve c(4);
    const double ys[] = {1, 1, 5, 5};
    for (int i = 0; i < 4; ++i) c.addPoint(i, ys[i], true);
    LineFit f = fitLine(c, false, 0, 0);
    // Least squares of (0,1) (1,1) (2,5) (3,5): slope 1.6, intercept 0.6.
    EXPECT_NEAR(f.b, 1.6, 1e-12);
    EXPECT_NEAR(f.a, 0.6, 1e-12);
    // Residuals 0.4, -1.2, 1.2, -0.4: sum of squares 3.2.
    EXPECT_NEAR(f.rms, std::sqrt(3.2 / 4), 1e-12);
    EXPECT_NEAR(f.sdB, std::sqrt(3.2 / 2 / 5.0), 1e-12);
    EXPECT_NEAR(f.sdA, std::sqrt(3.2 / 2 * (0.25 + 2.25 / 5.0)), 1e-12);
}

TEST(Statistics, TooFewPointsGiveNoLine)
{
    Curve one(1);
    one.addPoint(5, 7, true);
    LineFit f = fitLine(one, false, 0, 0);
    EXPECT_EQ(f.n, 1);
    EXPECT_EQ(f.mean, 7);
    EXPECT_TRUE(std::isnan(f.b));
    Curve none(1);
    EXPECT_TRUE(std::isnan(fitLine(none, false, 0, 0).mean));
    EXPECT_EQ(unitFromLabel("DOP"), "m");
    EXPECT_EQ(unitFromLabel(nullptr), "m");
    EXPECT_EQ(unitFromLabel("Élévation [°]"), "°");
}

} // namespace
