#include "sitavo/multi_calc.h"
#include "sitavo/multistation.h"

#include "sky_fixture.h"

#include <platform/atomic_file.h>
#include <platform/folders.h>
#include <platform/input_file.h>
#include <platform/message_box.h>

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sitavo;
using namespace sitavo::testing;

namespace {

constexpr EngineTime kT = EngineTime(2200) * 604800 + 345600;

StationRecord stationAt(const std::string& name, double lat, double lon, int cutoff = 10)
{
    StationRecord r;
    r.setName(name);
    const Ecef p = geodeticToEcef(lat, lon, 100.0);
    r.setPosition(p.x, p.y, p.z);
    r.setCutoff(cutoff);
    r.setStart(double(kT) + 3600.0);
    r.setOffset(3600);
    r.setDuration(86400);
    r.setStep(600);
    return r;
}

CMultiStation multistation(const std::string& name, std::vector<std::string> members)
{
    CMultiStation ms;
    ms.setName(name);
    ms.header.setOffset(3600);
    ms.members = std::move(members);
    return ms;
}

} // namespace

TEST(MeanAzimuth, NearerOfTheMeanAndItsOpposite)
{
    struct Case {
        std::vector<double> azimuths;
        double mean;
    } cases[] = {
        {{350, 10}, 0},      // m = 180, m' = 0; S = 340, S' = 20
        {{90, 270}, 0},      // S = S' = 180: a tie gives m'
        {{10, 20, 30}, 20},  // the plain mean
        {{200.5}, 200.5},    // one station
        {{170, 190}, 180},
        {{10, 200}, 285},    // m = 105, m' = 285; S = 190, S' = 170
        // three stations seeing a satellite near north: north, not 60 or 300
        {{340, 359.5, 20.5}, 0},
        {{359, 0.5, 1.0}, 0.5 / 3},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(meanAzimuth(c.azimuths.data(), c.azimuths.size()), c.mean, 1e-9) << c.azimuths[0];
    }
}

TEST(MultistationText, DialogRulesAndTexts)
{
    CMultiStation ms;
    EXPECT_EQ(ms.stationCountText(), "Aucune station");
    ms.members = {"Paris, Nord", "Lyon", "Brest"};
    EXPECT_EQ(ms.stationCountText(), "3 Stations");
    EXPECT_EQ(ms.memberListText(), "Paris, Lyon, Brest");
    EXPECT_EQ(ms.header.duration(), 86400);
    EXPECT_EQ(ms.header.step(), 600);
    // 1998-11-03 is 6876 days after 1980-01-06
    EXPECT_EQ(ms.header.start(), 6876.0 * 86400.0);

    EXPECT_EQ(checkMultistation("Réseau", 1), "Une multistation doit contenir au moins deux stations!");
    EXPECT_EQ(checkMultistation("", 2), "Veuillez sélectionner un nouveau nom pour la multistation");
    EXPECT_EQ(checkMultistation("[NOUV. MULTISTATION]", 3),
              "Veuillez sélectionner un nouveau nom pour la multistation");
    EXPECT_EQ(checkMultistation("Réseau", 2), "");
    EXPECT_EQ(stationInUseMessage({"Nord", "Sud"}),
              "Cette station fait partie des multistations suivantes:\nNord, Sud\nElle ne peut donc pas être effacée!.");
}

TEST(MultistationList, FindRemoveStoreAndMembership)
{
    CLstMultiStation list;
    list.store(multistation("A", {"s1", "s2"}));
    list.store(multistation("B", {"s2", "s3"}));
    list.store(multistation("A", {"s1", "s4"})); // overwrites
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(0).members[1], "s4");
    EXPECT_EQ(list.find("a", true), nullptr); // exact text
    EXPECT_EQ(list.current(), nullptr);
    ASSERT_NE(list.find("B", true), nullptr);
    EXPECT_EQ(list.current()->name(), "B");
    EXPECT_EQ(list.containing("s2"), (std::vector<std::string>{"B"}));
    EXPECT_EQ(list.containing("s1"), (std::vector<std::string>{"A"}));
    list.remove("B");
    EXPECT_EQ(list.current(), nullptr);
    EXPECT_EQ(list.size(), 1u);
}

TEST(MultistationFile, RoundTripAndACutShortRecord)
{
    CLstMultiStation list;
    CMultiStation a = multistation("Réseau nord", {"Lille", "Arras", "Douai"});
    a.header.setMask(17, 22.5);
    a.header.setTimeZone("Europe/Paris");
    list.store(a);
    list.store(multistation("Sud", {"Nice", "Toulon"}));
    const std::string bytes = list.serialize();
    // header 3054 + count 4 + three names (4 + length each)
    EXPECT_EQ(bytes.size(), (3054 + 4 + 4 + 5 + 4 + 5 + 4 + 5) + (3054 + 4 + 4 + 4 + 4 + 6));

    CLstMultiStation back;
    EXPECT_EQ(back.parse(bytes), 2u);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at(0).name(), "Réseau nord");
    EXPECT_EQ(back.at(0).members, (std::vector<std::string>{"Lille", "Arras", "Douai"}));
    EXPECT_EQ(back.at(0).header.mask(17), 22.5);
    EXPECT_EQ(back.at(0).header.timeZone(), "Europe/Paris");
    EXPECT_EQ(back.at(0).header.offset(), 3600);
    EXPECT_EQ(back.at(1).members, (std::vector<std::string>{"Nice", "Toulon"}));

    // cut inside the second record's name list: the first record stays
    for (size_t cut : {bytes.size() - 1, bytes.size() - 7, size_t(3054 + 30), size_t(3054 + 4 + 4 + 2)}) {
        CLstMultiStation partial;
        partial.parse(std::string_view(bytes).substr(0, cut));
        EXPECT_EQ(partial.size(), cut >= 3085 ? 1u : 0u) << cut;
    }
    // a negative count or length ends the reading too
    std::string bad = bytes;
    const std::int32_t minusOne = -1;
    std::memcpy(bad.data() + (bytes.size() - (3054 + 4 + 4 + 4 + 4 + 6)) + 3054, &minusOne, 4);
    CLstMultiStation negative;
    EXPECT_EQ(negative.parse(bad), 1u);
}

class MultistationFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        programFolder = platform::tempFolder() + "program-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        ASSERT_TRUE(platform::makeDirectories(programFolder));
        platform::setProgramFolder(programFolder);
        userFile = platform::userDataFolder() + kMultistationFileName;
        ::unlink(userFile.c_str());
    }
    void TearDown() override
    {
        platform::setProgramFolder("");
        ::unlink(userFile.c_str());
    }
    static bool exists(const std::string& path)
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }
    std::string programFolder;
    std::string userFile;
};

TEST_F(MultistationFolders, ShippedCopyIsReadAndTheUsersCopyWritten)
{
    CLstMultiStation list;
    EXPECT_TRUE(list.load()); // no file: empty list
    EXPECT_EQ(list.size(), 0u);

    // a copy beside the program is read until the user saves; saving never
    // writes there (a shared or read-only folder)
    CLstMultiStation shipped;
    shipped.store(multistation("beside the program", {"s1", "s2"}));
    ASSERT_TRUE(shipped.saveTo(programFolder + kMultistationFileName));
    const std::string shippedBytes = shipped.serialize();
    ASSERT_TRUE(list.load());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.at(0).name(), "beside the program");
    list.store(multistation("added", {"s3", "s4"}));
    ASSERT_TRUE(list.save());
    EXPECT_TRUE(exists(userFile));
    std::string programBytes;
    ASSERT_TRUE(platform::readFile(programFolder + kMultistationFileName, programBytes));
    EXPECT_EQ(programBytes, shippedBytes);

    // the user's copy wins from then on: nothing written is lost at the next start
    CLstMultiStation again;
    ASSERT_TRUE(again.load());
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again.at(1).name(), "added");
}

TEST_F(MultistationFolders, UnwritableProgramFolderIsNoHindrance)
{
    // a program folder that cannot be written: its name is a plain file's
    ASSERT_TRUE(platform::writeFileAtomically(programFolder + "not-a-folder", "x"));
    platform::setProgramFolder(programFolder + "not-a-folder/");
    CLstMultiStation list;
    list.store(multistation("A", {"s1", "s2"}));
    ASSERT_TRUE(list.save());
    EXPECT_TRUE(exists(userFile));
    CLstMultiStation back;
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back.size(), 1u);
}

TEST_F(MultistationFolders, FailedWriteNamesTheFile)
{
    // The user data file cannot be written: a folder has its name.
    ASSERT_TRUE(platform::makeDirectories(userFile + "/"));
    CLstMultiStation list;
    list.store(multistation("A", {"s1", "s2"}));
    {
        platform::MessageRecorder recorder;
        EXPECT_FALSE(list.save());
        ASSERT_EQ(recorder.texts().size(), 1u);
        EXPECT_NE(recorder.texts()[0].find(kMultistationFileName), std::string::npos) << recorder.texts()[0];
    }
    std::string error;
    EXPECT_FALSE(list.save(&error));
    EXPECT_NE(error.find(kMultistationFileName), std::string::npos);
    ::rmdir(userFile.c_str());
}

// Three stations across Europe; one satellite hidden by one station's mask,
// one below another station's cut-off.
class MultiCalcSky : public ::testing::Test {
protected:
    MultiCalcSky() : engine(store, settings), calc(engine, stations, list)
    {
        settings.galileo = 1;
        StationRecord brest = stationAt("Brest", 48.39, -4.49);
        ObstructionMask mask{};
        for (int k = 150; k <= 200; ++k) mask[size_t(k)] = 60.0; // a wall to the south
        brest.setMaskValues(mask);
        stations.add(stationAt("Paris", 48.86, 2.35));
        stations.add(brest);
        stations.add(stationAt("Vienne", 48.21, 16.37, 15));
        list.store(multistation("Trio", {"Paris", "Brest", "Vienne"}));
    }

    // Places a satellite in a direction from the centre of the three stations.
    void place(int index, double az, double el)
    {
        Ecef c;
        for (const char* name : {"Paris", "Brest", "Vienne"}) {
            const StationRecord r = *stations.findStation(name);
            c = Ecef{c.x + r.x() / 3, c.y + r.y() / 3, c.z + r.z() / 3};
        }
        StationGeometry centre;
        setUpStation(centre, c, nullptr);
        placeSatellite(store, index, centre, az, el, kT);
    }

    AlmanacStore store;
    SystemSettings settings;
    Engine engine;
    MemoryStationSource stations;
    CLstMultiStation list;
    CMultiCalc calc;
};

TEST_F(MultiCalcSky, CommonVisibilityAcrossThreeStations)
{
    list.find("Trio", true);
    const CMultiCalc::Preparation prep = calc.prepare(kWorkModeMultistation);
    ASSERT_TRUE(prep.ready);
    EXPECT_EQ(prep.mode, kWorkModeMultistation);
    EXPECT_TRUE(prep.unknownMembers.empty());
    EXPECT_EQ(calc.stationCount(), 3);
    EXPECT_EQ(engine.blockCount(), 4);

    const std::int64_t clock = kT + 3600; // the header's offset is one hour
    place(1, 40, 70);
    place(2, 130, 45);
    place(3, 250, 35);
    place(4, 300, 55);
    place(5, 180, 40);  // behind Brest's wall
    place(6, 270, 14);  // above 10 degrees at Paris and Brest, too low at Vienna
    place(201, 10, 30);
    const SystemCounts counts = calc.countCommon(clock);
    EXPECT_EQ(counts.gps, 4);
    EXPECT_EQ(counts.galileo, 1);
    EXPECT_EQ(counts.total(), 5);
    EXPECT_EQ(calc.commonFlags()[5], 0);
    EXPECT_EQ(calc.commonFlags()[6], 0);
    EXPECT_EQ(calc.commonFlags()[201], 1);
    EXPECT_FALSE(calc.visibleEverywhere(clock, 5));
    EXPECT_TRUE(engine.visibleAt(1, kT, 5, 10, true));  // Paris sees it
    EXPECT_FALSE(engine.visibleAt(2, kT, 5, 10, true)); // Brest does not
    EXPECT_TRUE(engine.visibleAt(1, kT, 6, 10, true));
    EXPECT_TRUE(engine.visibleAt(2, kT, 6, 10, true));
    EXPECT_FALSE(engine.visibleAt(3, kT, 6, 15, true));

    double az = 0, el = 0;
    bool visible = true;
    ASSERT_TRUE(calc.commonObservation(clock, 5, az, el, visible));
    EXPECT_FALSE(visible);
    EXPECT_NEAR(el, 40.0, 3); // the means are there even when hidden
    ASSERT_TRUE(calc.commonObservation(clock, 1, az, el, visible));
    EXPECT_TRUE(visible);
    EXPECT_NEAR(az, 40, 5);
    EXPECT_NEAR(el, 70, 3);

    // The DOPs use only the common satellites at every station, averaged.
    const Dops mean = calc.commonDilution(clock, true);
    ASSERT_TRUE(std::isfinite(mean.pdop));
    double pdopSum = 0;
    for (int k = 1; k <= 3; ++k) {
        const Dops d = engine.dilution(k, kT, calc.station(k).cutoff(), &calc.commonFlags());
        EXPECT_EQ(engine.block(k).designRowCount, 5);
        pdopSum += d.pdop;
    }
    EXPECT_NEAR(mean.pdop, pdopSum / 3, 1e-12);
    EXPECT_EQ(calc.dilutionOf(clock, 1), mean.pdop);
}

TEST_F(MultiCalcSky, OneStationWithoutDopsMakesAllNaN)
{
    list.find("Trio", true);
    ASSERT_TRUE(calc.prepare(kWorkModeMultistation).ready);
    place(1, 40, 70);
    place(2, 130, 45);
    place(3, 300, 55);
    place(4, 180, 40); // hidden at Brest: three common satellites only
    const Dops d = calc.commonDilution(kT + 3600, true);
    EXPECT_TRUE(std::isnan(d.gdop) && std::isnan(d.pdop) && std::isnan(d.hdop) && std::isnan(d.vdop) &&
                std::isnan(d.tdop));
}

TEST_F(MultiCalcSky, ModeFallsBackAndUnknownMembersAreNamed)
{
    // mode 2 without a current multistation: the current station (Paris, the first added)
    CMultiCalc::Preparation prep = calc.prepare(kWorkModeMultistation);
    EXPECT_EQ(prep.mode, kWorkModeStation);
    EXPECT_EQ(calc.stationCount(), 1);
    EXPECT_EQ(engine.blockCount(), 1);
    EXPECT_EQ(calc.timeHeader().name(), "Paris");
    EXPECT_EQ(calc.span().count, 144);
    EXPECT_EQ(calc.span().clockTime(1), kT + 3600 + 600);
    place(1, 40, 70);
    EXPECT_TRUE(calc.visibleEverywhere(kT + 3600, 1));

    list.store(multistation("Lost", {"Paris", "Atlantis"}));
    list.find("Lost", true);
    prep = calc.prepare(kWorkModeMultistation);
    EXPECT_EQ(prep.mode, kWorkModeMultistation);
    EXPECT_EQ(prep.unknownMembers, (std::vector<std::string>{"Atlantis"}));
    EXPECT_EQ(calc.station(2).cutoff(), 0); // the zero record
}
