// Real almanac files written by others (../shared/data): every file of one of
// the import formats imports with the satellites it holds.
#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"

#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

using namespace sitavo;

namespace {

std::string sharedFile(const std::string& relative)
{
    return std::string(SITAVO_SHARED_DATA) + "/" + relative;
}

bool sharedDataPresent()
{
    return std::filesystem::is_directory(SITAVO_SHARED_DATA);
}

/// The current GPS week fixed for the YUMA window: 2448 (December 2026).
class FixedWeek {
public:
    FixedWeek() { setCurrentGpsWeekSource([] { return 2448; }); }
    ~FixedWeek() { setCurrentGpsWeekSource(nullptr); }
};

struct YumaFile {
    const char* file;
    int gps;        ///< satellites in the file
    int unhealthy;  ///< of which with a nonzero health
    int week;       ///< full week after the 1024-week window of week 2448
    int missing;    ///< a PRN the file does not hold
};

// Counts, health and weeks as the files state them (SOURCES.md and the blocks).
const YumaFile kYumaFiles[] = {
    {"yuma/almanac.yuma.week0038.061440.txt", 31, 1, 2086, 18},
    {"yuma/almanac.yuma.week0040.147456.txt", 31, 1, 2088, 18},
    {"yuma/almanac.yuma.week0149.147456.txt", 31, 1, 2197, 28},
    {"yuma/almanac.yuma.week0149.405504.txt", 31, 1, 2197, 28},
    {"yuma/essgnss_yuma431.txt", 31, 1, 1455, 29},
    {"yuma/gpstk_gps_almanac_wk819.txt", 31, 0, 1843, 8},
    {"yuma/gpstk_yuma377.txt", 30, 2, 2425, 12}, // week 1401 of 2006 lies outside the window of 2448
    {"yuma/halsampson_current_wk147_toa233472.alm", 31, 1, 2195, 28},
    {"yuma/halsampson_current_wk147_toa589824.alm", 31, 1, 2195, 28},
    {"yuma/orekit_20160331_wk866.alm", 31, 0, 1890, 4},
    {"yuma/orekit_yuma_wk862.txt", 31, 2, 1886, 4},
};

} // namespace

TEST(RealAlmanacFiles, YumaFilesImportWithTheirSatellites)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    FixedWeek week;
    for (const YumaFile& f : kYumaFiles) {
        SCOPED_TRACE(f.file);
        const std::string path = sharedFile(f.file);
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << "missing " << path;
            continue;
        }
        EXPECT_EQ(recogniseFormat(path), AlmanacFormat::Yuma);
        auto store = std::make_unique<AlmanacStore>();
        ImportOutcome o = importAlmanac(*store, path, AlmanacFormat::Yuma, std::nullopt);
        ASSERT_EQ(o.code, readcode::kOk);
        EXPECT_EQ(o.imported, (SystemCounts{f.gps, 0, 0, 0, 0}));
        SystemSettings all;
        EXPECT_EQ(store->healthyUsedCounts(all).gps, f.gps - f.unhealthy);
        EXPECT_FALSE(store->isPresent(f.missing));
        for (int i = 1; i <= 32; ++i) {
            if (!store->isPresent(i)) continue;
            const AlmanacRecord& r = (*store)[i];
            EXPECT_EQ(r.week, f.week) << i;
            // a GPS orbit: A near 26,560 km, inclination near 55 degrees
            EXPECT_NEAR(r.semiMajorAxis, 26560e3, 200e3) << i;
            EXPECT_NEAR(r.inclination * 57.29577951308232, 55, 5) << i;
            EXPECT_LT(std::abs(r.clockBias), 1e6) << i; // af0 in ns: below a millisecond
        }

        // the native file written from it imports back with the same counts
        const std::string saved = platform::tempFolder() + "real.alm";
        std::string error;
        ASSERT_TRUE(writeNative(saved, *store, &error)) << error;
        auto back = std::make_unique<AlmanacStore>();
        ASSERT_EQ(readNative(saved, *back), readcode::kOk);
        EXPECT_EQ(back->presentCounts(), store->presentCounts());
        EXPECT_EQ(back->healthyUsedCounts(all), store->healthyUsedCounts(all));
    }
}

TEST(RealAlmanacFiles, EssgnssPrn1Values)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    FixedWeek week;
    auto buf = std::make_unique<ImportBuffer>();
    ASSERT_EQ(readAlmanac(sharedFile("yuma/essgnss_yuma431.txt"), AlmanacFormat::Yuma, *buf), readcode::kOk);
    // PRN-01 of the file, CR LF lines
    const AlmanacRecord& r = (*buf)[1];
    EXPECT_DOUBLE_EQ(r.eccentricity, 0.7102489471E-002);
    EXPECT_DOUBLE_EQ(r.referenceTime, 589824.0);
    EXPECT_DOUBLE_EQ(r.inclination, 0.9908943176);
    EXPECT_DOUBLE_EQ(r.rateOfRightAscension, -0.7632479537E-008);
    EXPECT_DOUBLE_EQ(r.semiMajorAxis, 5153.553711 * 5153.553711);
    EXPECT_DOUBLE_EQ(r.rightAscension, -0.1041447520E+001);
    EXPECT_DOUBLE_EQ(r.argumentOfPerigee, -1.798838139);
    EXPECT_DOUBLE_EQ(r.meanAnomaly, -0.2883712769E+001);
    EXPECT_DOUBLE_EQ(r.clockBias, 0.1697540283E-003 * 1e9);
    EXPECT_DOUBLE_EQ(r.clockDrift, 0.3637978807E-011 * 1e9);
    EXPECT_EQ((*buf)[32].index, -32); // PRN-32 health 063
    EXPECT_EQ((*buf)[32].health, 63);
}

TEST(RealAlmanacFiles, MalformedYumaFailsWithBadFormat)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    FixedWeek week;
    auto store = std::make_unique<AlmanacStore>();
    ImportOutcome o = importAlmanac(*store, sharedFile("yuma/orekit_MALFORMED_wrong_yuma.txt"), AlmanacFormat::Yuma,
                                    std::nullopt);
    EXPECT_EQ(o.code, readcode::kBadFormat); // PRN-01 lacks its eccentricity line
    EXPECT_EQ(store->presentCounts().total(), 0);
    EXPECT_EQ(importFailureText("/x/orekit_MALFORMED_wrong_yuma.txt", o.code),
              "orekit_MALFORMED_wrong_yuma.txt\n\nMauvais format de fichier. Echec de l'importation de fichier.");
}

TEST(RealAlmanacFiles, QzssNumbersLandAtIndexesOfNoSystem)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    FixedWeek week;
    auto store = std::make_unique<AlmanacStore>();
    const std::string path = sharedFile("yuma/orekit_qzss_q2019034_wk1015.alm");
    ImportOutcome o = importAlmanac(*store, path, AlmanacFormat::Yuma, std::nullopt);
    ASSERT_EQ(o.code, readcode::kOk);
    EXPECT_EQ(o.imported.total(), 0);
    EXPECT_EQ(o.total.total(), 0);
    SystemSettings all;
    all.sbas = all.galileo = all.compass = 1;
    for (int prn : {193, 194, 195, 199}) {
        EXPECT_TRUE(store->isPresent(prn)) << prn;
        EXPECT_EQ(systemOf(prn), SatSystem::None);
        EXPECT_FALSE(isSelected(*store, all, prn, false)) << prn;
        EXPECT_FALSE(store->isUsable(prn, all)) << prn;
        EXPECT_EQ((*store)[prn].week, 2039);
    }
    EXPECT_EQ(store->healthyUsedCounts(all).total(), 0);
}

TEST(RealAlmanacFiles, NovatelGlonassLogHoldsNoAlmaRecord)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    const std::string path = sharedFile("novatel/edie_GLOALMANACA_wk2167.asc");
    auto store = std::make_unique<AlmanacStore>();
    ImportOutcome o = importAlmanac(*store, path, AlmanacFormat::Novatel, std::nullopt);
    EXPECT_EQ(o.code, readcode::kOk);
    EXPECT_EQ(o.imported.total(), 0);
    EXPECT_EQ(importSummaryText(path, o.imported, o.total),
              "edie_GLOALMANACA_wk2167.asc Importé !\n\nSatellites importés :\t0  GPS,  0 Glonass,  0 Galileo, 0 "
              "Compass, 0 WAAS.\n\nNombre total de satellites :\t0  GPS,  0 Glonass,  0 Galileo, 0 Compass, 0 WAAS.");
    // it is not an "$ALMA" file, nor any other format this program reads
    EXPECT_EQ(recogniseFormat(path), std::nullopt);
}
