// The shipped nominal almanac as a placeholder: its trailer, the imports that
// replace it instead of merging with it, and the age of an almanac for a
// forecast.
#include "almanac_test_util.h"

#include "sitavo/almanac_age.h"
#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"

#include "platform/message_box.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sitavo;
using namespace sitavo::testing;

namespace {

constexpr double kWeek = 604800.0;
constexpr double kDay = 86400.0;

/// A native file of the given satellites, all of GPS week `week`; nominal or real.
std::string nativeFile(const std::string& name, const std::vector<int>& indexes, int week, bool nominal)
{
    auto table = std::make_unique<AlmanacStore>();
    for (int i : indexes) {
        fillSatellite(*table, i);
        (*table)[i].week = week;
        (*table)[i].referenceTime = 0;
    }
    table->nominal = nominal;
    const std::string path = tempPath(name);
    EXPECT_TRUE(writeNative(path, *table));
    return path;
}

} // namespace

TEST(NominalAlmanac, TheTrailerMarksTheTableAndReadersStopBeforeIt)
{
    const std::string nominal = nativeFile("nominal.alm", {1, 2, 3, 40, 201}, 2448, true);
    const std::string real = nativeFile("real.alm", {1, 2, 3, 40, 201}, 2448, false);
    const std::string bytes = readAll(nominal);
    ASSERT_NE(bytes.find(kNominalMarker), std::string::npos);
    // The trailer follows an empty line after the last block: the blocks read the same.
    EXPECT_EQ(bytes.substr(0, readAll(real).size()), readAll(real));

    auto a = std::make_unique<AlmanacStore>();
    auto b = std::make_unique<AlmanacStore>();
    ASSERT_EQ(readNative(nominal, *a), readcode::kOk);
    ASSERT_EQ(readNative(real, *b), readcode::kOk);
    EXPECT_TRUE(a->nominal);
    EXPECT_FALSE(b->nominal);
    for (int i = 0; i < kSatTableSize; ++i) EXPECT_EQ(std::memcmp(&(*a)[i], &(*b)[i], sizeof(AlmanacRecord)), 0) << i;
    EXPECT_EQ(recogniseFormat(nominal), AlmanacFormat::Native);

    // Clearing leaves nothing nominal.
    a->clearKeepingSbas();
    EXPECT_FALSE(a->nominal);
}

TEST(NominalAlmanac, ARealImportReplacesItThenTheMergeRuleApplies)
{
    const std::string nominal = nativeFile("nominal.alm", {1, 2, 3, 4, 5, 40, 201}, 2448, true);
    const std::string sbas = writeTemp("WAAS.sat", "EGNOS 120 15.5E\n");
    // Two real almanacs older than the nominal one, of fewer satellites.
    const std::string older = nativeFile("older.alm", {2, 3}, 2190, false);
    const std::string newer = nativeFile("newer.alm", {3, 4, 6}, 2195, false);
    const double start = 2448 * kWeek; // nearer the nominal almanac than any real one

    auto store = std::make_unique<AlmanacStore>();
    ASSERT_EQ(importAlmanac(*store, nominal, AlmanacFormat::Native, start).code, readcode::kOk);
    ASSERT_EQ(importAlmanac(*store, sbas, AlmanacFormat::SbasList, start).code, readcode::kOk);
    EXPECT_TRUE(store->nominal); // the SBAS list changes nothing of it
    EXPECT_EQ(store->currentFile, nominal);
    store->saved = true;

    // The first real almanac: exactly its satellites (and the SBAS list).
    ImportOutcome first = importAlmanac(*store, older, AlmanacFormat::Native, start);
    ASSERT_EQ(first.code, readcode::kOk);
    EXPECT_TRUE(first.replacedNominal);
    EXPECT_FALSE(store->nominal);
    EXPECT_EQ(first.imported, (SystemCounts{2, 0, 0, 0, 0}));
    EXPECT_EQ(first.total, (SystemCounts{2, 0, 0, 0, 1}));
    EXPECT_EQ(store->currentFile, older); // a native file into what is now an empty store
    EXPECT_TRUE(store->saved);

    // The second real almanac merges: satellite 3 of the newer file is nearer the start.
    ImportOutcome second = importAlmanac(*store, newer, AlmanacFormat::Native, start);
    ASSERT_EQ(second.code, readcode::kOk);
    EXPECT_FALSE(second.replacedNominal);
    EXPECT_EQ(second.imported, (SystemCounts{3, 0, 0, 0, 0}));
    EXPECT_EQ(second.total, (SystemCounts{4, 0, 0, 0, 1}));
    EXPECT_EQ((*store)[2].week, 2190);
    EXPECT_EQ((*store)[3].week, 2195);
    EXPECT_EQ(store->currentFile, older);
    EXPECT_FALSE(store->saved);

    // The nominal almanac is never merged into real satellites.
    const AlmanacRecord kept = (*store)[3];
    ImportOutcome refused = importAlmanac(*store, nominal, AlmanacFormat::Native, start);
    EXPECT_EQ(refused.code, readcode::kNominalOverReal);
    EXPECT_EQ(std::memcmp(&kept, &(*store)[3], sizeof kept), 0);
    EXPECT_EQ(store->presentCounts(), (SystemCounts{4, 0, 0, 0, 1}));
    EXPECT_NE(importFailureText(nominal, refused.code).find("nominal"), std::string::npos);
}

TEST(NominalAlmanac, AForeignFormatReplacesItAndTheFileNameGoes)
{
    const std::string nominal = nativeFile("nominal.alm", {1, 2, 3}, 2448, true);
    auto store = std::make_unique<AlmanacStore>();
    ASSERT_EQ(importAlmanac(*store, nominal, AlmanacFormat::Native, std::nullopt).code, readcode::kOk);
    // An SSF file of one GPS almanac: type 73, length, 44 bytes of payload, trailer.
    std::string payload(44, '\0');
    payload[0] = 7; // satellite 7, system GPS
    putLe(payload, 6, 2190, 2);
    putLe(payload, 8, floatBits(0.004f), 4);
    putLe(payload, 24, floatBits(5153.6f), 4);
    std::string ssf(4, '\0');
    putLe(ssf, 0, 73, 2);
    putLe(ssf, 2, payload.size() + 2, 2);
    ssf += payload;
    ssf += std::string(2, '\0');
    putLe(ssf, ssf.size() - 2, payload.size() + 8, 2);
    const std::string path = writeTemp("real.ssf", ssf);
    ImportOutcome o = importAlmanac(*store, path, AlmanacFormat::Ssf, std::nullopt);
    ASSERT_EQ(o.code, readcode::kOk);
    EXPECT_TRUE(o.replacedNominal);
    EXPECT_EQ(store->presentCounts(), (SystemCounts{1, 0, 0, 0, 0}));
    EXPECT_TRUE(store->isPresent(7));
    EXPECT_TRUE(store->currentFile.empty()); // the file name no longer says what the store holds
    EXPECT_FALSE(store->saved);
}

TEST(NominalAlmanac, TheImportCommandRemembersTheRealFileThatReplacedIt)
{
    const std::string nominal = nativeFile("nominal.alm", {1, 2}, 2448, true);
    const std::string real = nativeFile("real.alm", {5}, 2195, false);
    auto store = std::make_unique<AlmanacStore>();
    ASSERT_EQ(importAlmanac(*store, nominal, AlmanacFormat::Native, std::nullopt).code, readcode::kOk);
    platform::MessageRecorder recorder;
    EXPECT_TRUE(importSelectedFiles(*store, {real}, AlmanacFormat::Native, std::nullopt));
    EXPECT_EQ(store->currentFile, real);
    EXPECT_EQ(platform::registryRead(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue), real);
    platform::registryDelete(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue);
}

// ---------------------------------------------------------------------------
// Age

TEST(AlmanacAge, TheMedianOfTheRecordsInUse)
{
    SystemSettings gpsOnly;
    gpsOnly.gps = 1;
    gpsOnly.glonass = gpsOnly.galileo = gpsOnly.compass = gpsOnly.sbas = 0;
    auto store = std::make_unique<AlmanacStore>();
    EXPECT_FALSE(almanacReferenceEpoch(*store, gpsOnly).has_value());

    const int weeks[] = {2195, 2195, 2196, 1900}; // one stray record of another week
    for (int k = 0; k < 4; ++k) {
        fillSatellite(*store, k + 1);
        (*store)[k + 1].week = weeks[k];
        (*store)[k + 1].referenceTime = 0;
    }
    fillSatellite(*store, 40); // GLONASS, switched off: not in use
    (*store)[40].week = 100;
    EXPECT_EQ(almanacReferenceEpoch(*store, gpsOnly), 2195 * kWeek);

    // With no record in use, every present one (SBAS aside) counts.
    SystemSettings none = gpsOnly;
    none.gps = 0;
    fillSatellite(*store, 125);
    EXPECT_EQ(almanacReferenceEpoch(*store, none), 2195 * kWeek);
}

struct AgeCase {
    const char* name;
    double startAfterReference; ///< [s]
    int days;
    bool old;
};

class AlmanacAgeCases : public ::testing::TestWithParam<AgeCase> {};

TEST_P(AlmanacAgeCases, OldBeyondThirtyDaysEitherWay)
{
    const AgeCase& c = GetParam();
    auto store = std::make_unique<AlmanacStore>();
    fillSatellite(*store, 1);
    const double reference = (*store)[1].referenceEpoch();
    const AlmanacAge age = almanacAge(*store, SystemSettings{}, reference + c.startAfterReference);
    EXPECT_EQ(age.days(), c.days);
    EXPECT_EQ(age.old(), c.old);
    EXPECT_EQ(agetext::statusNote(age).empty(), !c.old);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, AlmanacAgeCases,
    ::testing::Values(AgeCase{"same_day", 3600, 0, false}, AgeCase{"a_week_later", 7 * kDay, 7, false},
                      AgeCase{"thirty_days", 30 * kDay, 30, false},
                      AgeCase{"just_over_thirty_days", 30 * kDay + 60, 30, true},
                      AgeCase{"thirty_days_before_the_reference", -30 * kDay - 60, -30, true},
                      AgeCase{"four_point_eight_years", 1753 * kDay + 7200, 1753, true}),
    [](const ::testing::TestParamInfo<AgeCase>& info) { return std::string(info.param.name); });

TEST(AlmanacAge, TheNominalAlmanacIsFlaggedAndNeverOld)
{
    auto store = std::make_unique<AlmanacStore>();
    fillSatellite(*store, 1);
    store->nominal = true;
    const AlmanacAge age = almanacAge(*store, SystemSettings{}, (*store)[1].referenceEpoch() + 400 * kDay);
    EXPECT_FALSE(age.old());
    EXPECT_EQ(agetext::note(age, "01/02/2022"), "almanach nominal");
    EXPECT_EQ(agetext::statusNote(age), "Almanach nominal");
}

TEST(AlmanacAge, TextsNameTheDateTheWeekAndTheDays)
{
    auto store = std::make_unique<AlmanacStore>();
    fillSatellite(*store, 1);
    (*store)[1].week = 2195;
    (*store)[1].referenceTime = 589824;
    const double reference = (*store)[1].referenceEpoch();
    const AlmanacAge recent = almanacAge(*store, SystemSettings{}, reference + 2 * kDay);
    EXPECT_EQ(agetext::note(recent, "29/01/2022"), "almanach du 29/01/2022");
    const AlmanacAge old = almanacAge(*store, SystemSettings{}, reference + 1780.5 * kDay);
    EXPECT_EQ(agetext::note(old, "29/01/2022"), "almanach du 29/01/2022, 1780 jours avant la période");
    const std::string message = agetext::oldMessage(old, "29/01/2022");
    EXPECT_NE(message.find("29/01/2022 (semaine GPS 2195) : 1780 jours avant le début"), std::string::npos) << message;
    EXPECT_NE(message.find("Importez un almanach récent (Almanach > Importer)."), std::string::npos) << message;
    const AlmanacAge future = almanacAge(*store, SystemSettings{}, reference - 40 * kDay);
    EXPECT_EQ(agetext::note(future, "29/01/2022"), "almanach du 29/01/2022, 40 jours après le début de la période");
}
