// The sky plot: directions from plot coordinates, the mask shape and the
// editing of the mask by dragging, also across north.
#include "sky_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace graphon;

namespace {

TEST(SkyMask, DirectionsFromPlotCoordinates)
{
    struct Case {
        double x, y, az, el;
    };
    for (Case c : {Case{0, 90, 0, 0}, Case{45, 0, 90, 45}, Case{0, -30, 180, 60}, Case{-90, 0, 270, 0},
                   Case{0, 0, 0, 90}, Case{100, 0, 90, -10}}) {
        SkyPosition p = skyPosition(c.x, c.y);
        EXPECT_NEAR(p.azimuthDeg, c.az, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(p.elevationDeg, c.el, 1e-9) << c.x << "," << c.y;
    }
    PlotPoint q = skyPoint(135, 30);
    SkyPosition back = skyPosition(q.x, q.y);
    EXPECT_NEAR(back.azimuthDeg, 135, 1e-9);
    EXPECT_NEAR(back.elevationDeg, 30, 1e-9);
}

TEST(SkyMask, RaisingAcrossNorthFillsTheDegreesBetween)
{
    std::array<double, 360> mask{};
    MaskEditor editor;
    ASSERT_TRUE(editor.press(true, {350.2, 10}));
    EXPECT_EQ(mask[350], 0); // the press changes nothing
    ASSERT_TRUE(editor.move({10.3, 20}, mask.data()));
    // From 350 (elevation 10) to 370 (elevation 20), 370 itself excluded.
    EXPECT_NEAR(mask[350], 10.0, 1e-12);
    EXPECT_NEAR(mask[355], 12.5, 1e-12);
    EXPECT_NEAR(mask[0], 15.0, 1e-12);
    EXPECT_NEAR(mask[9], 19.5, 1e-12);
    EXPECT_EQ(mask[10], 0);
    EXPECT_EQ(mask[349], 0);
    // The next move starts where the last ended; a lower line does not lower the mask.
    editor.move({5, 2}, mask.data());
    EXPECT_EQ(mask[10], 20.0);
    EXPECT_NEAR(mask[9], 19.5, 1e-12);
    EXPECT_TRUE(editor.release());
    EXPECT_FALSE(editor.move({30, 50}, mask.data()));
    EXPECT_EQ(mask[20], 0);
}

TEST(SkyMask, LoweringTheOtherWayAcrossNorth)
{
    std::array<double, 360> mask;
    mask.fill(30.0);
    MaskEditor editor;
    ASSERT_TRUE(editor.press(false, {10, 5}));
    editor.move({350, 5}, mask.data());
    for (int az : {10, 5, 0, 359, 351}) EXPECT_EQ(mask[static_cast<std::size_t>(az)], 5.0) << az;
    EXPECT_EQ(mask[350], 30.0);
    EXPECT_EQ(mask[11], 30.0);
}

TEST(SkyMask, PressOutsideTheDiscDoesNotEdit)
{
    std::array<double, 360> mask{};
    MaskEditor editor;
    EXPECT_FALSE(editor.press(true, {90, -3}));
    EXPECT_FALSE(editor.move({100, 40}, mask.data()));
    EXPECT_EQ(mask[95], 0);
    // A move outside the disc while editing is left out too.
    ASSERT_TRUE(editor.press(true, {90, 10}));
    EXPECT_FALSE(editor.move({120, -5}, mask.data()));
    EXPECT_EQ(mask[100], 0);
}

TEST(SkyMask, ShapeOfRunsAndOfAFullRing)
{
    std::array<double, 360> mask{};
    EXPECT_TRUE(maskShape(mask.data()).empty());
    for (int az = 350; az < 360; ++az) mask[static_cast<std::size_t>(az)] = 20;
    for (int az = 0; az < 10; ++az) mask[static_cast<std::size_t>(az)] = 20;
    for (int az = 90; az < 95; ++az) mask[static_cast<std::size_t>(az)] = 40;
    MaskShape shape = maskShape(mask.data());
    ASSERT_EQ(shape.size(), 2u);
    // The run across north is one polygon: 20 limits and 20 horizon points.
    std::size_t sizes[2] = {shape[0].size(), shape[1].size()};
    std::sort(std::begin(sizes), std::end(sizes));
    EXPECT_EQ(sizes[0], 10u);
    EXPECT_EQ(sizes[1], 40u);
    for (const auto& loop : shape)
        for (const PlotPoint& p : loop) EXPECT_LE(std::hypot(p.x, p.y), 90.0 + 1e-9);

    mask.fill(5);
    shape = maskShape(mask.data());
    ASSERT_EQ(shape.size(), 2u); // inner limits and the horizon, filled odd-even
    EXPECT_NEAR(std::hypot(shape[0][0].x, shape[0][0].y), 85.0, 1e-9);
    EXPECT_NEAR(std::hypot(shape[1][0].x, shape[1][0].y), 90.0, 1e-9);
}

} // namespace
