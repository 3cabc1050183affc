// Real almanac files written by others (../shared/data): every file of one of
// the import formats imports with the satellites it holds.
#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"
#include "sitavo/orbit.h"

#include "platform/input_file.h"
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

struct GpsAlmanacFile {
    AlmanacFormat format;
    const char* file;
    int gps;        ///< satellites in the file
    int unhealthy;  ///< of which with a nonzero health
    int week;       ///< full week after the 1024-week window of week 2448
    int missing;    ///< a PRN the file does not hold
};

// Counts, health and weeks as the files state them (SOURCES.md and the blocks).
const GpsAlmanacFile kGpsAlmanacFiles[] = {
    {AlmanacFormat::Yuma, "yuma/almanac.yuma.week0038.061440.txt", 31, 1, 2086, 18},
    {AlmanacFormat::Yuma, "yuma/almanac.yuma.week0040.147456.txt", 31, 1, 2088, 18},
    {AlmanacFormat::Yuma, "yuma/almanac.yuma.week0149.147456.txt", 31, 1, 2197, 28},
    {AlmanacFormat::Yuma, "yuma/almanac.yuma.week0149.405504.txt", 31, 1, 2197, 28},
    {AlmanacFormat::Yuma, "yuma/essgnss_yuma431.txt", 31, 1, 1455, 29},
    {AlmanacFormat::Yuma, "yuma/gpstk_gps_almanac_wk819.txt", 31, 0, 1843, 8},
    {AlmanacFormat::Yuma, "yuma/gpstk_yuma377.txt", 30, 2, 2425, 12}, // week 1401 of 2006 lies outside the window of 2448
    {AlmanacFormat::Yuma, "yuma/halsampson_current_wk147_toa233472.alm", 31, 1, 2195, 28},
    {AlmanacFormat::Yuma, "yuma/halsampson_current_wk147_toa589824.alm", 31, 1, 2195, 28},
    {AlmanacFormat::Yuma, "yuma/orekit_20160331_wk866.alm", 31, 0, 1890, 4},
    {AlmanacFormat::Yuma, "yuma/orekit_yuma_wk862.txt", 31, 2, 1886, 4},
    {AlmanacFormat::Sem, "sem/gpstk_sem387.txt", 30, 1, 2435, 15}, // week 1411 of 2007, as above
    {AlmanacFormat::Sem, "sem/mdsgs_fork_almanac_wk269.sem", 31, 1, 2317, 1},
    {AlmanacFormat::Sem, "sem/orekit_current_wk862.al3", 31, 2, 1886, 4},
};

} // namespace

TEST(RealAlmanacFiles, YumaAndSemFilesImportWithTheirSatellites)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    FixedWeek week;
    for (const GpsAlmanacFile& f : kGpsAlmanacFiles) {
        SCOPED_TRACE(f.file);
        const std::string path = sharedFile(f.file);
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << "missing " << path;
            continue;
        }
        EXPECT_EQ(recogniseFormat(path), f.format);
        auto store = std::make_unique<AlmanacStore>();
        ImportOutcome o = importAlmanac(*store, path, f.format, std::nullopt);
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

TEST(RealAlmanacFiles, QzssYumaAlmanacFillsTheQzssSatellites)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    FixedWeek week;
    auto store = std::make_unique<AlmanacStore>();
    const std::string path = sharedFile("yuma/orekit_qzss_q2019034_wk1015.alm");
    ImportOutcome o = importAlmanac(*store, path, AlmanacFormat::Yuma, std::nullopt);
    ASSERT_EQ(o.code, readcode::kOk);
    EXPECT_EQ(o.imported.qzss, 4);
    EXPECT_EQ(o.imported.total(), 4);
    SystemSettings qzss;
    qzss.qzss = 1;
    // PRN 193, 194, 195 and 199 are J01, J02, J03 and J07
    for (int number : {1, 2, 3, 7}) {
        const int index = indexOf(SatSystem::Qzss, number);
        EXPECT_TRUE(store->isUsable(index, qzss)) << number;
        EXPECT_EQ((*store)[index].week, 2039);
        EXPECT_EQ(store->label(index, true), "J0" + std::to_string(number));
    }
    EXPECT_FALSE(store->isPresent(193));
    EXPECT_EQ(store->healthyUsedCounts(qzss).total(), 4);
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

TEST(RealAlmanacFiles, SemHealthOf63LeavesTheSatelliteUnused)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    FixedWeek week;
    // PRN-7 of the 2024 file
    auto store = std::make_unique<AlmanacStore>();
    ASSERT_EQ(importAlmanac(*store, sharedFile("sem/mdsgs_fork_almanac_wk269.sem"), AlmanacFormat::Sem, std::nullopt).code,
              readcode::kOk);
    EXPECT_EQ((*store)[7].index, -7);
    EXPECT_EQ((*store)[7].health, 63);
    EXPECT_EQ((*store)[7].used, 0);
}

TEST(RealAlmanacFiles, SemValuesInSemicirclesBecomeRadians)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    FixedWeek week;
    auto buf = std::make_unique<ImportBuffer>();
    ASSERT_EQ(readAlmanac(sharedFile("sem/mdsgs_fork_almanac_wk269.sem"), AlmanacFormat::Sem, *buf), readcode::kOk);
    // PRN 2 of the file (CR LF lines):
    //  1.59840583801270E-02  7.84873962402344E-03 -2.56477505899966E-09
    //  5.15365185546875E+03  5.77083706855774E-01 -3.75960826873779E-01
    // -5.71095705032349E-01 -4.24385070800781E-04  7.27595761418343E-12
    const double pi = 3.14159265358979323846;
    const AlmanacRecord& r = (*buf)[2];
    EXPECT_EQ(r.index, 2);
    EXPECT_DOUBLE_EQ(r.eccentricity, 1.59840583801270E-02);
    EXPECT_DOUBLE_EQ(r.inclination, (0.30 + 7.84873962402344E-03) * pi);
    EXPECT_DOUBLE_EQ(r.rateOfRightAscension, -2.56477505899966E-09 * pi);
    EXPECT_DOUBLE_EQ(r.semiMajorAxis, 5.15365185546875E+03 * 5.15365185546875E+03);
    EXPECT_DOUBLE_EQ(r.rightAscension, 5.77083706855774E-01 * pi);
    EXPECT_DOUBLE_EQ(r.argumentOfPerigee, -3.75960826873779E-01 * pi);
    EXPECT_DOUBLE_EQ(r.meanAnomaly, -5.71095705032349E-01 * pi);
    EXPECT_DOUBLE_EQ(r.clockBias, -4.24385070800781E-04 * 1e9);
    EXPECT_DOUBLE_EQ(r.clockDrift, 7.27595761418343E-12 * 1e9);
    EXPECT_DOUBLE_EQ(r.referenceTime, 147456.0);
}

TEST(RealAlmanacFiles, SemAndYumaOfTheSameWeekGiveTheSamePositions)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    FixedWeek week;
    auto sem = std::make_unique<AlmanacStore>();
    auto yuma = std::make_unique<AlmanacStore>();
    ASSERT_EQ(importAlmanac(*sem, sharedFile("sem/orekit_current_wk862.al3"), AlmanacFormat::Sem, std::nullopt).code,
              readcode::kOk);
    ASSERT_EQ(importAlmanac(*yuma, sharedFile("yuma/orekit_yuma_wk862.txt"), AlmanacFormat::Yuma, std::nullopt).code,
              readcode::kOk);
    EXPECT_EQ(sem->presentCounts(), yuma->presentCounts());
    int compared = 0;
    for (int i = 1; i <= 32; ++i) {
        ASSERT_EQ(sem->isPresent(i), yuma->isPresent(i)) << i;
        if (!sem->isPresent(i)) continue;
        EXPECT_EQ((*sem)[i].index, (*yuma)[i].index) << i;
        // over a day from the time of applicability: the same to the rounding of the
        // YUMA text (omega to 1e-9 rad, 2.6 cm at the orbit)
        for (EngineTime t = 1886LL * 604800 + 319488; t <= 1886LL * 604800 + 319488 + 86400; t += 21600) {
            Ecef a, b;
            ASSERT_EQ(computeSatellitePosition((*sem)[i], i, t, a), OrbitStatus::Ok);
            ASSERT_EQ(computeSatellitePosition((*yuma)[i], i, t, b), OrbitStatus::Ok);
            EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), 0.5) << i << " at " << t;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 31 * 5);
}

TEST(RealAlmanacFiles, MalformedSemFailsWithBadFormat)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    FixedWeek week;
    auto store = std::make_unique<AlmanacStore>();
    ImportOutcome o =
        importAlmanac(*store, sharedFile("sem/orekit_MALFORMED_wrong_sem.txt"), AlmanacFormat::Sem, std::nullopt);
    EXPECT_EQ(o.code, readcode::kBadFormat); // PRN-1 lacks one line of its orbit
    EXPECT_EQ(store->presentCounts().total(), 0);
}

TEST(RealAlmanacFiles, SemFileCutBetweenRecordsFailsWithBadFormat)
{
    if (!sharedDataPresent()) GTEST_SKIP() << "shared data folder absent: " << SITAVO_SHARED_DATA;
    FixedWeek week;
    std::string bytes;
    ASSERT_TRUE(platform::readFile(sharedFile("sem/orekit_current_wk862.al3"), bytes));
    // the header announces 31 records; keep the first 30 (9 lines each after 3 header lines)
    std::size_t at = 0;
    for (int line = 0; line < 3 + 30 * 9; ++line) at = bytes.find('\n', at) + 1;
    auto buf = std::make_unique<ImportBuffer>();
    EXPECT_EQ(readAlmanacBytes(bytes.substr(0, at), AlmanacFormat::Sem, *buf), readcode::kBadFormat);
    EXPECT_EQ(readAlmanacBytes(bytes, AlmanacFormat::Sem, *buf), readcode::kOk);
}
