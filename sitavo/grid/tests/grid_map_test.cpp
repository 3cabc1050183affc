// The colours of grid maps: the class of each figure at and around the class
// bounds, points without the figure, and the cells of a world grid: north at
// the top, the western column again at the east so the date line has no seam.
#include "sitavo/grid/grid_map.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sitavo::grid;

namespace {

PointStats withPdop(double mean)
{
    PointStats p;
    p.epochs = 1;
    p.minVisible = p.maxVisible = 5;
    p.dops[kGridPdop].add(mean);
    return p;
}

PointStats withShare(std::int64_t within, std::int64_t epochs)
{
    PointStats p;
    p.epochs = epochs;
    p.pdopWithinLimit = within;
    return p;
}

PointStats withFewest(int visible)
{
    PointStats p;
    p.epochs = 3;
    p.minVisible = visible;
    return p;
}

TEST(GridMap, ClassesAtTheirBounds)
{
    const struct {
        const char* name;
        MapQuantity quantity;
        PointStats point;
        int expected; // -1: no value
    } cases[] = {
        {"PDOP at the first bound", MapQuantity::MeanPdop, withPdop(1.25), 0},
        {"PDOP just over it", MapQuantity::MeanPdop, withPdop(1.2500001), 1},
        {"PDOP at the limit", MapQuantity::MeanPdop, withPdop(6.0), 7},
        {"PDOP over the limit", MapQuantity::MeanPdop, withPdop(6.01), 8},
        {"PDOP never formed", MapQuantity::MeanPdop, PointStats{}, -1},
        {"every epoch good", MapQuantity::Availability, withShare(1000, 1000), 0},
        {"one epoch short of all", MapQuantity::Availability, withShare(999, 1000), 1},
        {"half", MapQuantity::Availability, withShare(500, 1000), 5},
        {"under half", MapQuantity::Availability, withShare(499, 1000), 6},
        {"no epochs", MapQuantity::Availability, PointStats{}, -1},
        {"twelve satellites", MapQuantity::MinVisible, withFewest(12), 0},
        {"four satellites", MapQuantity::MinVisible, withFewest(4), 5},
        {"three satellites", MapQuantity::MinVisible, withFewest(3), 6},
    };
    for (const auto& c : cases) {
        const MapScale scale = mapScale(c.quantity, 6.0);
        EXPECT_EQ(scale.classOf(c.point), c.expected) << c.name;
    }
    // The names say the bounds the classes use.
    EXPECT_EQ(mapScale(MapQuantity::MeanPdop, 6).classes[1].name, "1.25 - 1.5");
    // Every scale runs from the ramp's green to its red.
    for (MapQuantity q : {MapQuantity::MeanPdop, MapQuantity::Availability, MapQuantity::MinVisible}) {
        const MapScale scale = mapScale(q, 6);
        EXPECT_EQ(scale.classes.front().argb & 0xFFFFFFu, 0x1A9850u);
        EXPECT_EQ(scale.classes.back().argb & 0xFFFFFFu, 0xD73027u);
    }
    EXPECT_EQ(mapScale(MapQuantity::MinVisible, 6).classes[5].name, "4");
    EXPECT_EQ(mapScale(MapQuantity::Availability, 4.5).title, "Epochs with PDOP up to 4.5");
    EXPECT_FALSE(mapQuantityFromName("hdop"));
}

TEST(GridMap, WorldCellsWrapAtTheDateLineNorthFirst)
{
    GridArea world;
    world.resolutionDeg = 30; // 7 rows, 12 columns
    std::vector<PointStats> stats(size_t(world.pointCount()));
    // Each point's mean PDOP tells its row and column apart in the classes.
    for (int row = 0; row < world.rows(); ++row)
        for (int column = 0; column < world.columns(); ++column)
            stats[size_t(row * world.columns() + column)] = withPdop(column == 0 ? 1.0 : row == 6 ? 8.0 : 3.5);
    const MapScale scale = mapScale(MapQuantity::MeanPdop, 6);
    const MapRaster r = mapRaster(world, stats, scale);
    EXPECT_EQ(r.rows, 7);
    EXPECT_EQ(r.columns, 13);
    EXPECT_DOUBLE_EQ(r.west, -195);
    EXPECT_DOUBLE_EQ(r.east, 195);
    EXPECT_DOUBLE_EQ(r.south, -105);
    EXPECT_DOUBLE_EQ(r.north, 105);
    for (int row = 0; row < r.rows; ++row) {
        EXPECT_EQ(r.argb[size_t(row * 13)], scale.classes[0].argb) << "west column, row " << row;
        EXPECT_EQ(r.argb[size_t(row * 13 + 12)], r.argb[size_t(row * 13)]) << "the date line, row " << row;
    }
    EXPECT_EQ(r.argb[1], scale.classes[8].argb) << "the north pole's row first";
    EXPECT_EQ(r.argb[size_t(6 * 13 + 1)], scale.classes[6].argb);

    // A box that does not go round gets no extra column; one across the date
    // line lies on a raster as wide as the world, its eastern columns at the west.
    GridArea box;
    ASSERT_TRUE(parseBoundingBox("-10,150,10,-170", box, nullptr));
    box.resolutionDeg = 10; // columns 150, 160, 170, 180, -170
    std::vector<PointStats> boxStats(size_t(box.pointCount()), withPdop(1.0));
    const MapRaster b = mapRaster(box, boxStats, scale);
    EXPECT_EQ(b.columns, 37);
    EXPECT_DOUBLE_EQ(b.west, -185);
    EXPECT_DOUBLE_EQ(b.east, 185);
    for (int column : {1, 33, 34, 35, 36}) EXPECT_EQ(b.argb[size_t(column)], scale.classes[0].argb) << column;
    for (int column : {0, 2, 20, 32}) EXPECT_EQ(b.argb[size_t(column)], 0u) << column;

    GridArea europe;
    ASSERT_TRUE(parseBoundingBox("35,-10,60,30", europe, nullptr));
    europe.resolutionDeg = 5;
    const MapRaster e = mapRaster(europe, std::vector<PointStats>(size_t(europe.pointCount())), scale);
    EXPECT_EQ(e.columns, 9);
    EXPECT_DOUBLE_EQ(e.west, -12.5);
    EXPECT_DOUBLE_EQ(e.east, 32.5);
    EXPECT_EQ(e.argb[0], scale.noValue.argb);
}

} // namespace
