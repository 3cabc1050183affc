// Files of the computation core under a process locale with a decimal comma
// (as Qt sets it from a French or German desktop): the writers produce the
// same bytes as under the C locale and the readers read the same values.
#include "almanac_test_util.h"

#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"
#include "sitavo/obstacle_file.h"

#include "locale_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace sitavo;
using namespace sitavo::testing;

namespace {

std::string nativeText()
{
    auto store = std::make_unique<AlmanacStore>();
    for (int i : nativeIndexes(7)) fillSatellite(*store, i, i == 3 ? 1 : 0);
    (*store)[2].used = 0; // the user's selection in the trailer too
    (*store)[3].used = 1;
    std::string text;
    formatNative(*store, text);
    return text;
}

std::string obstacleText()
{
    ObstructionMask mask{};
    for (std::size_t k = 0; k < mask.size(); ++k) mask[k] = 0.25 * static_cast<double>(k % 40);
    return obstacleFileText(mask, "Sitavo");
}

std::string savedAlmanacFile()
{
    auto store = std::make_unique<AlmanacStore>();
    for (int i : nativeIndexes(3)) fillSatellite(*store, i);
    const std::string path = tempPath("locale-saved.alm");
    writeNative(path, *store);
    return readAll(path);
}

struct WriterCase {
    const char* name;
    std::function<std::string()> write;
};

const WriterCase kWriters[] = {
    {"native almanac text", nativeText},
    {"native almanac file", savedAlmanacFile},
    {"obstacle file", obstacleText},
};

// Every value of the records that a reader fills, compared exactly.
void expectSameStores(const AlmanacStore& a, const AlmanacStore& b)
{
    for (int i = 1; i < kSatTableSize; ++i) {
        ASSERT_EQ(a.isPresent(i), b.isPresent(i)) << i;
        if (!a.isPresent(i)) continue;
        const AlmanacRecord& x = a[i];
        const AlmanacRecord& y = b[i];
        const double xs[] = {x.eccentricity, x.inclination, x.semiMajorAxis, x.clockBias, x.clockDrift,
                             x.rightAscension, x.argumentOfPerigee, x.meanAnomaly, x.rateOfRightAscension,
                             x.referenceTime, x.sbasX, x.sbasY, x.sbasZ};
        const double ys[] = {y.eccentricity, y.inclination, y.semiMajorAxis, y.clockBias, y.clockDrift,
                             y.rightAscension, y.argumentOfPerigee, y.meanAnomaly, y.rateOfRightAscension,
                             y.referenceTime, y.sbasX, y.sbasY, y.sbasZ};
        for (std::size_t k = 0; k < std::size(xs); ++k) EXPECT_EQ(xs[k], ys[k]) << "satellite " << i << " value " << k;
        EXPECT_EQ(x.week, y.week) << i;
        EXPECT_EQ(x.health, y.health) << i;
    }
}

struct ReaderCase {
    const char* file; ///< beside the program (data/) or in the shared data folder
    bool shared;
    AlmanacFormat format;
};

const ReaderCase kReaders[] = {
    {"Almanac.alm", false, AlmanacFormat::Native},
    {"WAAS.sat", false, AlmanacFormat::SbasList},
    {"yuma/halsampson_current_wk147_toa589824.alm", true, AlmanacFormat::Yuma},
    {"sem/orekit_current_wk862.al3", true, AlmanacFormat::Sem},
    {"novatel/edie_GLOALMANACA_wk2167.asc", true, AlmanacFormat::Novatel},
};

class CoreFilesUnderLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(CoreFilesUnderLocale, WritersWriteTheBytesOfTheCLocale)
{
    for (const WriterCase& w : kWriters) {
        SCOPED_TRACE(w.name);
        const std::string expected = w.write();
        ASSERT_NE(expected.find('.'), std::string::npos);
        LocaleGuard locale(GetParam());
        if (!locale.ok()) GTEST_SKIP() << GetParam() << " is not installed";
        EXPECT_EQ(w.write(), expected);
    }
}

TEST_P(CoreFilesUnderLocale, ReadersReadTheValuesOfTheCLocale)
{
    for (const ReaderCase& r : kReaders) {
        SCOPED_TRACE(r.file);
        const std::string path = r.shared ? std::string(SITAVO_SHARED_DATA) + "/" + r.file
                                          : std::string(SITAVO_SOURCE_DIR) + "/data/" + r.file;
        if (!std::filesystem::exists(path)) {
            if (r.shared) continue; // the shared data folder is optional
            FAIL() << "missing " << path;
        }
        auto inC = std::make_unique<ImportBuffer>();
        ASSERT_EQ(readAlmanac(path, r.format, *inC), readcode::kOk);
        auto inLocale = std::make_unique<ImportBuffer>();
        {
            LocaleGuard locale(GetParam());
            if (!locale.ok()) GTEST_SKIP() << GetParam() << " is not installed";
            ASSERT_EQ(readAlmanac(path, r.format, *inLocale), readcode::kOk);
        }
        expectSameStores(*inC, *inLocale);
    }

    // The obstacle reader: fractions after the point are kept.
    ObstructionMask inC{}, inLocale{};
    applyObstacleText("0 359 12.75\n", inC);
    {
        LocaleGuard locale(GetParam());
        applyObstacleText("0 359 12.75\n", inLocale);
    }
    EXPECT_EQ(inC[0], 12.75);
    EXPECT_EQ(inLocale, inC);
}

// The saved almanac comes back with its eccentricity, sqrt(A) and angles when
// both the save and the load run under the user's locale.
TEST_P(CoreFilesUnderLocale, SavedAlmanacReadsBackUnderTheSameLocale)
{
    LocaleGuard locale(GetParam());
    if (!locale.ok()) GTEST_SKIP() << GetParam() << " is not installed";
    auto store = std::make_unique<AlmanacStore>();
    for (int i : nativeIndexes(6)) fillSatellite(*store, i);
    const std::string path = tempPath("locale-roundtrip.alm");
    ASSERT_TRUE(writeNative(path, *store));
    auto back = std::make_unique<AlmanacStore>();
    ASSERT_EQ(readNative(path, *back), readcode::kOk);
    for (int i : nativeIndexes(6)) {
        EXPECT_NEAR((*back)[i].eccentricity, (*store)[i].eccentricity, 1e-6) << i;
        EXPECT_NEAR(std::sqrt((*back)[i].semiMajorAxis), std::sqrt((*store)[i].semiMajorAxis), 0.05) << i;
        EXPECT_NEAR((*back)[i].meanAnomaly, (*store)[i].meanAnomaly, 1e-5) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(DecimalComma, CoreFilesUnderLocale, ::testing::ValuesIn(kDecimalCommaLocales));

} // namespace
