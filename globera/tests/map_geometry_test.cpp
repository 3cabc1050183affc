// The picker's projection and position texts.
#include "map_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const globera::MapFrame kFrame{1026, 514, 1, 1};

TEST(MapProjection, PositionsAndPointsAreEachOthersInverse)
{
    // the control's top-left interior pixel: 90 degrees north and 180 west, less
    // the border's correction
    const globera::MapPosition corner = globera::positionOf(kFrame, {0, 0});
    EXPECT_DOUBLE_EQ(corner.latitudeDeg, 90.0 - 2 * 180.0 / 514);
    EXPECT_DOUBLE_EQ(corner.longitudeDeg, 2 * 360.0 / 1026 - 180.0);
    // the centre of the outer rectangle is 0/0
    const globera::MapPoint centre = globera::pointOf(kFrame, {0, 0});
    EXPECT_DOUBLE_EQ(centre.x, 513 - 2);
    EXPECT_DOUBLE_EQ(centre.y, 257 - 2);
    for (const globera::MapPosition p : {globera::MapPosition{48.8566, 2.3522}, globera::MapPosition{-33.87, 151.21},
                                         globera::MapPosition{89.9, -179.9}}) {
        const globera::MapPosition back = globera::positionOf(kFrame, globera::pointOf(kFrame, p));
        EXPECT_NEAR(back.latitudeDeg, p.latitudeDeg, 1e-9);
        EXPECT_NEAR(back.longitudeDeg, p.longitudeDeg, 1e-9);
    }
    // a control of no size gives no position rather than a division by zero
    const globera::MapPosition none = globera::positionOf({0, 0, 0, 0}, {5, 5});
    EXPECT_EQ(none.latitudeDeg, 0.0);
}

struct PartCase {
    double degrees;
    bool longitude;
    const char* text;
};

TEST(MapPositionText, LettersDegreesAndMinutes)
{
    // The library's letters: west is "O".
    const PartCase cases[] = {
        {48.8566, false, "N 48\xC2\xB0" "51' "},
        {-33.87, false, "S 33\xC2\xB0" "52' "},
        {0.0, false, "S 0\xC2\xB0" "00' "},   // exactly 0: the southern letter
        {0.0, true, "O 0\xC2\xB0" "00' "},    // exactly 0: the western letter
        {0.5, true, "E 0\xC2\xB0" "30' "},
        {-0.5, true, "O 0\xC2\xB0" "30' "},
        {95.0, false, "N 90\xC2\xB0" "00' "}, // beyond the pole
        {-190.0, true, "O 180\xC2\xB0" "00' "},
        {10.99999, false, "N 11\xC2\xB0" "00' "}, // rounded seconds carry into the degrees
    };
    for (const PartCase& c : cases) EXPECT_EQ(globera::anglePart(c.degrees, c.longitude), c.text) << c.degrees;
    EXPECT_EQ(globera::positionText({48.8566, 2.3522}), "N 48\xC2\xB0" "51'   E 2\xC2\xB0" "21' ");
}

} // namespace
