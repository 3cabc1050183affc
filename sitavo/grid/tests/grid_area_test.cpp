// The points of a grid: rows and columns of a box, the date line, the poles,
// the box option and its errors, and the coordinates as written.
#include "sitavo/grid/grid_area.h"

#include <gtest/gtest.h>

using namespace sitavo::grid;

namespace {

struct BoxCase {
    const char* name;
    const char* box;
    double res;
    int rows, columns;
    double firstLat, lastLat, firstLon, lastLon;
};

// The world repeats no column at 180; a box across the date line runs through
// 180 to negative longitudes; a box of one point holds one point.
const BoxCase kBoxes[] = {
    {"world at 2 degrees", "-90,-180,90,180", 2, 91, 180, -90, 90, -180, 178},
    {"world at 1.5 degrees", "-90,-180,90,180", 1.5, 121, 240, -90, 90, -180, 178.5},
    {"across the date line", "-10,170,10,-170", 5, 5, 5, -10, 10, 170, -170},
    {"one point", "45,7,45,7", 1, 1, 1, 45, 45, 7, 7},
    {"spacing not dividing the box", "0,0,10,10", 3, 4, 4, 0, 9, 0, 9},
    {"tenths add up", "0,0,1,1", 0.1, 11, 11, 0, 1, 0, 1},
    {"polar cap all the way round", "80,-180,90,180", 10, 2, 36, 80, 90, -180, 170},
};

TEST(GridArea, RowsColumnsAndCorners)
{
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.name);
        GridArea a;
        std::string error;
        ASSERT_TRUE(parseBoundingBox(c.box, a, &error)) << error;
        a.resolutionDeg = c.res;
        EXPECT_EQ(checkArea(a), "");
        EXPECT_EQ(a.rows(), c.rows);
        EXPECT_EQ(a.columns(), c.columns);
        EXPECT_EQ(a.latitudeDeg(0), c.firstLat);
        EXPECT_EQ(a.latitudeDeg(a.rows() - 1), c.lastLat);
        EXPECT_EQ(a.longitudeDeg(0), c.firstLon);
        EXPECT_EQ(a.longitudeDeg(a.columns() - 1), c.lastLon);
    }
}

TEST(GridArea, BadBoxesAndSpacingsAreRefusedWithTheReason)
{
    const struct {
        const char* box;
        const char* reason;
    } boxes[] = {
        {"10,0,0,10", "southern edge"},
        {"-91,0,0,10", "latitudes"},
        {"0,-181,10,10", "longitudes"},
        {"0,0,10", "four numbers"},
        {"0,0,10,10,5", "four numbers"},
        {"0;0;10;10", "four numbers"},
        {"0,0,1e400,10", "four numbers"},
        {"0,nan,10,10", "four numbers"},
        {"", "four numbers"},
    };
    for (const auto& b : boxes) {
        GridArea a;
        std::string error;
        EXPECT_FALSE(parseBoundingBox(b.box, a, &error)) << b.box;
        EXPECT_NE(error.find(b.reason), std::string::npos) << b.box << ": " << error;
        EXPECT_EQ(a.southDeg, -90.0) << "a refused box leaves the area as it was";
    }
    GridArea a;
    for (double res : {0.0, -1.0, 0.001, 91.0}) {
        a.resolutionDeg = res;
        EXPECT_NE(checkArea(a).find("spacing"), std::string::npos) << res;
    }
    a.resolutionDeg = 0.05; // 3601 x 7200 points
    EXPECT_NE(checkArea(a).find("coarser spacing"), std::string::npos);
}

TEST(GridArea, CoordinatesInCNotationWithoutTrailingZeros)
{
    const struct {
        double deg;
        const char* text;
    } cases[] = {{-90, "-90"}, {2.5, "2.5"}, {0.125, "0.125"}, {-0.0, "0"}, {179.9999999999, "180"}, {1e-7, "0"}};
    for (const auto& c : cases) EXPECT_EQ(formatDegrees(c.deg), c.text) << c.deg;
}

} // namespace
