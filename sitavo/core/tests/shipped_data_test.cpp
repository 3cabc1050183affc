// The data files shipped beside the programs: the nominal default almanac,
// the SBAS list and the branding selector read as the program reads them.
#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"
#include "sitavo/branding.h"
#include "sitavo/geodesy.h"

#include "platform/input_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace sitavo;

namespace {

std::string shipped(const char* name)
{
    return std::string(SITAVO_SOURCE_DIR) + "/data/" + name;
}

} // namespace

TEST(ShippedData, NominalAlmanacHoldsThreeConstellations)
{
    auto store = std::make_unique<AlmanacStore>();
    ASSERT_EQ(readNative(shipped("Almanac.alm"), *store), readcode::kOk);
    EXPECT_EQ(store->presentCounts(), (SystemCounts{24, 24, 24, 0, 0}));
    EXPECT_TRUE(store->nominal); // its trailer marks it as the placeholder it is
    // written again byte for byte (the trailer included) (the numbering of every system it holds is kept)
    std::string again, original;
    ASSERT_TRUE(formatNative(*store, again));
    ASSERT_TRUE(platform::readFile(shipped("Almanac.alm"), original));
    EXPECT_EQ(again, original);
    EXPECT_EQ(store->healthyUsedCounts(SystemSettings{1, 1, 1, 1, 1, 0, 12}), (SystemCounts{24, 24, 24, 0, 0}));
    struct Expected {
        SatSystem system;
        double aKm, inclinationDeg;
    } systems[] = {{SatSystem::Gps, 26559.7, 55.0}, {SatSystem::Glonass, 25508.0, 64.8}, {SatSystem::Galileo, 29600.0, 56.0}};
    for (const Expected& e : systems) {
        const SatRange range = systemRange(e.system);
        for (int i = range.first; i < range.end; ++i) {
            if (!store->isPresent(i)) continue;
            const AlmanacRecord& r = (*store)[i];
            // sqrt(A) is written to 0.1 m^1/2: A to about 1 km
            EXPECT_NEAR(r.semiMajorAxis / 1000.0, e.aKm, 1.0) << i;
            EXPECT_NEAR(r.inclination * kRadToDeg, e.inclinationDeg, 1e-4) << i;
            EXPECT_EQ(r.eccentricity, 0.0) << i;
            EXPECT_LT(r.rateOfRightAscension, 0.0) << i; // nodes regress westward
            EXPECT_GT(r.rateOfRightAscension, -1e-8) << i;
            EXPECT_EQ(r.week, 2448) << i;
            EXPECT_EQ(r.referenceTime, 319488.0) << i;
        }
    }
    // the four satellites of a GPS plane share its node, six planes 60 degrees apart
    for (int plane = 0; plane < 6; ++plane) {
        const double node = (*store)[1 + 4 * plane].rightAscension;
        for (int k = 1; k < 4; ++k) EXPECT_NEAR((*store)[1 + 4 * plane + k].rightAscension, node, 1e-9);
        const double next = (*store)[1 + 4 * ((plane + 1) % 6)].rightAscension;
        EXPECT_NEAR(std::remainder(next - node, 2 * M_PI) * kRadToDeg, 60.0, 0.002) << plane;
    }
}

TEST(ShippedData, SbasListReadsWithEverySatellite)
{
    auto buffer = std::make_unique<ImportBuffer>();
    ASSERT_EQ(readAlmanac(shipped("WAAS.sat"), AlmanacFormat::SbasList, *buffer), readcode::kOk);
    EXPECT_EQ(buffer->presentCounts(), (SystemCounts{0, 0, 0, 0, 15}));
    for (int prn = 120; prn <= 138; ++prn) {
        if (!buffer->isPresent(prn)) continue;
        const AlmanacRecord& r = (*buffer)[prn];
        EXPECT_NE(r.sbasName[0], '\0') << prn;
        EXPECT_NEAR(std::hypot(r.sbasX, r.sbasY), wgs84::kA + 36000000.0, 1e-3) << prn;
        EXPECT_EQ(r.sbasZ, 0.0) << prn;
    }
    // WAAS-Galaxy30 at 125 degrees west
    EXPECT_STREQ((*buffer)[135].sbasName, "WAAS-Galaxy30");
    EXPECT_NEAR(std::atan2((*buffer)[135].sbasY, (*buffer)[135].sbasX) * kRadToDeg, -125.0, 1e-9);
    EXPECT_EQ(recogniseFormat(shipped("WAAS.sat")), AlmanacFormat::SbasList);
    EXPECT_EQ(recogniseFormat(shipped("Almanac.alm")), AlmanacFormat::Native);
}

TEST(ShippedData, OemIniSelectsTheDefaultRow)
{
    BrandingTable table;
    EXPECT_EQ(table.select(shipped("oem.ini")), BrandingTable::kDefaultIndex);
}
