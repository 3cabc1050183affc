// Ticks and labels of the axes: the tick rounding, automatic ticks for spans
// and densities, the label-fitting loop, time ticks, decimals and label texts.
#include "axis_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace graphon;

namespace {

TEST(AxisRules, NiceNumberRoundsTheLeadingDigit)
{
    struct Case {
        double x, nice;
    };
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{4.5, 4}, Case{5.9, 5}, Case{6.2, 5}, Case{6.7, 8},
                   Case{7, 8}, Case{8.9, 8}, Case{9.5, 10}, Case{0.03, 0.04}, Case{1.111, 1}, Case{250, 200}})
        EXPECT_DOUBLE_EQ(niceNumber(c.x), c.nice) << c.x;
}

TEST(AxisRules, AutomaticTicksForSpansAndDensities)
{
    struct Case {
        const char* what;
        double lo, hi;
        int n;
        bool keepLower, keepUpper;
        double lower, upper, step;
        int intervals;
    };
    const Case cases[] = {
        {"elevation 0..90", 0, 90, 10, false, false, 0, 90, 10, 9},
        {"elevation, density 8", 0, 90, 8, false, false, 0, 100, 12.5, 8},
        {"unit span", 0, 1, 10, false, false, 0, 1, 0.1, 10},
        {"ends rounded outward", -3.7, 12.2, 10, false, false, -4, 13, 1, 17},
        {"both zero", 0, 0, 10, false, false, -1, 1, 0.2, 10},
        {"one value", 5, 5, 10, false, false, 4, 6, 0.2, 10},
        {"satellite count", 0, 37, 10, false, false, 0, 37.5, 2.5, 15},
        {"density 0: one interval", 0, 37, 0, false, false, 0, 50, 50, 1},
        {"lower kept", 0.3, 9.7, 10, true, false, 0.3, 10, 1, 9},
        {"upper kept", 0.3, 9.7, 10, false, true, 0, 9.7, 1, 9},
        {"both keep flags round both", 0.3, 9.7, 10, true, true, 0, 10, 1, 10},
        {"large values", 1.2e9, 1.2e9 + 86400, 10, false, false, 1.2e9, 1.2e9 + 90000, 10000, 9},
        {"small span", 0.001, 0.0042, 10, false, false, 0.001, 0.00425, 0.00025, 13},
        {"reversed ends", 90, 0, 10, false, false, 0, 90, 10, 9},
    };
    for (const Case& c : cases) {
        Ticks t = autoTicks(c.lo, c.hi, c.n, c.keepLower, c.keepUpper);
        EXPECT_NEAR(t.lower, c.lower, 1e-9 * std::max(1.0, std::fabs(c.lower))) << c.what;
        EXPECT_NEAR(t.upper, c.upper, 1e-9 * std::max(1.0, std::fabs(c.upper))) << c.what;
        EXPECT_NEAR(t.step, c.step, 1e-12 * std::max(1.0, c.step)) << c.what;
        EXPECT_EQ(t.intervals, c.intervals) << c.what;
        EXPECT_EQ(t.count(), c.intervals + 1) << c.what;
    }
}

TEST(AxisRules, AnAxisOfCountsHasWholeNumberSteps)
{
    struct Case {
        const char* what;
        double hi;
        int n;
        double step, upper;
    } cases[] = {
        {"half steps become 1", 3, 10, 1, 3},       // automatic: 0.25
        {"2.5 becomes 5", 37, 10, 5, 40},          // automatic: 2.5
        {"whole steps stay", 90, 10, 10, 90},
        {"12.5 becomes 20", 90, 7, 20, 100},       // automatic: 12.5
        {"one satellite", 1, 10, 1, 1},
    };
    for (const Case& c : cases) {
        Ticks t = autoTicks(0, c.hi, c.n, false, false, true);
        EXPECT_DOUBLE_EQ(t.step, c.step) << c.what;
        EXPECT_DOUBLE_EQ(t.lower, 0) << c.what;
        EXPECT_DOUBLE_EQ(t.upper, c.upper) << c.what;
        for (int i = 0; i < t.count(); ++i) EXPECT_EQ(t.at(i), std::round(t.at(i))) << c.what;
    }
    // Fitted to a short axis the steps stay whole.
    auto needed = [](const Ticks& t) { return t.count() * 1.5 * 14.0; };
    for (double available : {1000.0, 200.0, 60.0}) {
        Ticks t = fitTicks(0, 13, false, false, available, 2, needed, true);
        EXPECT_EQ(t.step, std::round(t.step)) << available;
        EXPECT_GE(t.step, 1.0) << available;
    }
}

TEST(AxisRules, FittingLowersTheDensityUntilTheLabelsFit)
{
    // y axis 0..90 with 14-pixel labels: 21 pixels per tick.
    auto needed = [](const Ticks& t) { return t.count() * 1.5 * 14.0; };
    struct Case {
        double available;
        double step;
        double upper;
    };
    for (Case c : {Case{1000, 10, 90}, Case{200, 12.5, 100}, Case{100, 50, 100}, Case{10, 100, 100}}) {
        Ticks t = fitTicks(0, 90, false, false, c.available, 2, needed);
        EXPECT_DOUBLE_EQ(t.step, c.step) << c.available;
        EXPECT_DOUBLE_EQ(t.upper, c.upper) << c.available;
    }
}

TEST(AxisRules, TimeTicksTakeTheSmallestStepThatFits)
{
    auto perTick = [](double px) { return [px](const TimeTicks& t) { return t.values.size() * px; }; };
    struct Case {
        double lo, hi, available, px, step;
        std::size_t ticks;
        double first;
    };
    for (Case c : {Case{0, 86400, 1000, 60, 7200, 13, 0}, Case{0, 86400, 4000, 60, 1800, 49, 0},
                   Case{1000, 4600, 300, 60, 900, 4, 1800}, Case{0, 4 * 86400, 600, 60, 43200, 9, 0}}) {
        TimeTicks t = fitTimeTicks(c.lo, c.hi, c.available, perTick(c.px));
        EXPECT_EQ(t.step, c.step) << c.hi << " over " << c.available;
        ASSERT_EQ(t.values.size(), c.ticks) << c.hi;
        EXPECT_EQ(t.values.front(), c.first);
    }
    // Never more than 200 ticks, even when nothing fits.
    TimeTicks t = fitTimeTicks(0, 1e9, 1, perTick(60));
    EXPECT_LE(t.values.size(), 200u);
    EXPECT_FALSE(t.values.empty());
}

TEST(AxisRules, DecimalsOfTickLabels)
{
    struct Case {
        double first, step;
        int decimals;
    };
    for (Case c : {Case{0, 0.5, 1}, Case{0, 0.25, 2}, Case{0, 0.1, 2}, Case{0, 0.01, 3}, Case{0, 2.5, 1},
                   Case{100, 10, 0}, Case{0.3, 1, 1}, Case{-1234.5678, 1, 4}, Case{0, 12.5, 1}})
        EXPECT_EQ(tickDecimals(c.first, c.step), c.decimals) << c.first << " / " << c.step;
    EXPECT_EQ(decimalsFormat(2), "%.2f");
    EXPECT_EQ(decimalsFormat(0), "%.0f");
}

TEST(AxisRules, OnlySafeNumberPicturesAreUsed)
{
    struct Case {
        const char* format;
        bool safe;
    };
    for (Case c : {Case{"%.2f", true}, Case{"%+8.3lf [m]", true}, Case{"%g", true}, Case{"%e", true},
                   Case{"%s", false}, Case{"%d", false}, Case{"%n", false}, Case{"%.2f %.2f", false},
                   Case{"100%%", false}, Case{"%", false}, Case{"", false}})
        EXPECT_EQ(isDoubleFormat(c.format), c.safe) << c.format;
    EXPECT_EQ(formatNumber("%s", 1.5), "1.5");
    EXPECT_EQ(formatNumber("%.3f", 1.5), "1.500");
}

TEST(AxisRules, LabelTextsOfTimeAndNumberAxes)
{
    // 1980-01-13 01:01:01.5 on the time scale (week 1, 3661.5 s).
    const double t = 7 * 86400.0 + 3661.5;
    struct Case {
        bool time, gps;
        int style;
        const char* format;
        double value;
        std::string text;
    };
    const Case cases[] = {
        {true, false, 0, "", t, "01:01:1.50"}, // the seconds picture is "%.2f"
        {true, false, 1, "", t, "01:01:01"},
        {true, false, 4, "", t, "13-01-1980"},
        {true, false, 2, "", t, "13-01-1980: 01:01:01"},
        {true, true, 1, "", t, "3661"},
        {true, false, 1, "", 86400.0 - 0.0004, "00:00:00"}, // within the resolution of midnight
        {false, false, 1, "%.1f", 12.25, "12.2"},
        {false, false, 1, "%.3f", -0.5, "-0.500"},
    };
    for (const Case& c : cases) {
        AxisText a;
        a.timeAxis = c.time;
        a.gpsSeconds = c.gps;
        a.timeStyle = c.style;
        a.format = c.format;
        EXPECT_EQ(axisText(a, c.value), c.text) << c.style << " " << c.value;
    }
    EXPECT_EQ(dateText(2 * 86400.0), "08-01-1980");
    EXPECT_TRUE(isMidnight(3 * 86400.0));
    EXPECT_FALSE(isMidnight(3 * 86400.0 + 60));
}

} // namespace
