// "Sitavo.ini", the work mode and current names in the registry store, the
// selection test and the branding rows.
#include "almanac_test_util.h"

#include "sitavo/branding.h"
#include "sitavo/system_settings.h"

#include "platform/registry.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sitavo;
using namespace sitavo::testing;

TEST(SettingsFile, EdgeCases)
{
    struct Case {
        const char* name;
        const char* text;
        SystemSettings expected;
    } cases[] = {
        {"all keys",
         "[Sitavo]\r\nVersion=1.0\r\n[ChannelFilter]\r\nUsed=1\r\nNumberOfChannels=24\r\n"
         "[SatSystems]\r\nGPS=1\r\nGLO=0\r\nGEO=1\r\nGAL=1\r\nCOM=1\r\n",
         {1, 0, 1, 1, 1, 1, 24}},
        {"only the channel filter: every system off",
         "[ChannelFilter]\nUsed=0\nNumberOfChannels=16\n", {0, 0, 0, 0, 0, 0, 16}},
        {"8 channels ignored", "[ChannelFilter]\nNumberOfChannels=8\n[SatSystems]\nGPS=1\n", {1, 0, 0, 0, 0, 0, 12}},
        {"64 channels taken", "[ChannelFilter]\nNumberOfChannels=64\n", {0, 0, 0, 0, 0, 0, 64}},
        {"65 channels ignored", "[ChannelFilter]\nNumberOfChannels=65\n", {0, 0, 0, 0, 0, 0, 12}},
        {"names in any case, blanks and comments",
         "# settings\n[satsystems]\n  gps =  1 \n\tGlo\t=\t1\n[CHANNELFILTER]\nused=1\n", {1, 1, 0, 0, 0, 1, 12}},
        {"empty file", "", {0, 0, 0, 0, 0, 0, 12}},
        {"QZSS and NavIC", "[SatSystems]\nQZS=1\nIRN=1\n", {0, 0, 0, 0, 0, 0, 12, 1, 1}},
    };
    for (const Case& c : cases) {
        const std::string path = writeTemp("Sitavo.ini", c.text);
        SystemSettings s; // defaults: GPS and GLONASS on, 12 channels
        ASSERT_TRUE(loadSettings(path, s)) << c.name;
        EXPECT_EQ(s.gps, c.expected.gps) << c.name;
        EXPECT_EQ(s.glonass, c.expected.glonass) << c.name;
        EXPECT_EQ(s.sbas, c.expected.sbas) << c.name;
        EXPECT_EQ(s.galileo, c.expected.galileo) << c.name;
        EXPECT_EQ(s.compass, c.expected.compass) << c.name;
        EXPECT_EQ(s.channelFilter, c.expected.channelFilter) << c.name;
        EXPECT_EQ(s.channelCount, c.expected.channelCount) << c.name;
        EXPECT_EQ(s.qzss, c.expected.qzss) << c.name;
        EXPECT_EQ(s.navic, c.expected.navic) << c.name;
    }
    SystemSettings untouched;
    untouched.channelCount = 20;
    EXPECT_FALSE(loadSettings(tempPath("no-settings.ini"), untouched));
    EXPECT_EQ(untouched.gps, 1);
    EXPECT_EQ(untouched.glonass, 1);
    EXPECT_EQ(untouched.channelCount, 20);
}

TEST(SettingsFile, SaveWritesCrLfAndReadsBack)
{
    const std::string path = writeTemp("Sitavo.ini", "[Other]\nKeep=yes\n");
    SystemSettings s;
    s.gps = 0;
    s.galileo = 1;
    s.qzss = 1;
    s.channelFilter = 1;
    s.channelCount = 40;
    std::string error;
    ASSERT_TRUE(saveSettings(path, s, &error)) << error;
    const std::string text = readAll(path);
    EXPECT_NE(text.find("[Sitavo]\r\nVersion=1.0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[ChannelFilter]\r\nUsed=1\r\nNumberOfChannels=40\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[SatSystems]\r\nGPS=0\r\nGLO=1\r\nGEO=0\r\nGAL=1\r\nCOM=0\r\nQZS=1\r\nIRN=0\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Keep=yes"), std::string::npos);
    SystemSettings back;
    ASSERT_TRUE(loadSettings(path, back));
    EXPECT_EQ(back.gps, 0);
    EXPECT_EQ(back.glonass, 1);
    EXPECT_EQ(back.galileo, 1);
    EXPECT_EQ(back.qzss, 1);
    EXPECT_EQ(back.channelFilter, 1);
    EXPECT_EQ(back.channelCount, 40);
    EXPECT_FALSE(saveSettings(tempPath("no-folder/Sitavo.ini"), s, &error));
}

TEST(WorkMode, RegistryValues)
{
    EXPECT_EQ(readWorkMode(), kWorkModeStation); // missing value
    EXPECT_EQ(readCurrentName(kWorkModeStation), "");
    ASSERT_TRUE(writeWorkMode(kWorkModeMultistation));
    EXPECT_EQ(platform::registryRead(platform::Hive::CurrentUser, kRegistryKey, "CurrentSys"), "Multistation");
    EXPECT_EQ(readWorkMode(), kWorkModeMultistation);
    ASSERT_TRUE(writeWorkMode(kWorkModeStation));
    EXPECT_EQ(platform::registryRead(platform::Hive::CurrentUser, kRegistryKey, "CurrentSys"), "Station");
    EXPECT_EQ(readWorkMode(), kWorkModeStation);
    platform::registryWrite(platform::Hive::CurrentUser, kRegistryKey, "CurrentSys", "multistation");
    EXPECT_EQ(readWorkMode(), kWorkModeStation); // only the exact text selects mode 2

    ASSERT_TRUE(writeCurrentName(kWorkModeStation, "Paris Nord"));
    ASSERT_TRUE(writeCurrentName(kWorkModeMultistation, "Réseau Île-de-France"));
    EXPECT_EQ(readCurrentName(kWorkModeStation), "Paris Nord");
    EXPECT_EQ(readCurrentName(kWorkModeMultistation), "Réseau Île-de-France");
    EXPECT_EQ(platform::registryRead(platform::Hive::CurrentUser, kRegistryKey, "Station"), "Paris Nord");
}

TEST(Selection, SystemCheckAndUserChoice)
{
    auto store = std::make_unique<AlmanacStore>();
    fillSatellite(*store, 125);
    fillSatellite(*store, 3, 1);
    (*store)[3].used = 1; // switched on by the user although unhealthy
    fillSatellite(*store, 80);
    SystemSettings s; // SBAS off
    EXPECT_TRUE(isSelected(*store, s, 125, false));
    EXPECT_FALSE(isSelected(*store, s, 125, true));
    EXPECT_TRUE(isSelected(*store, s, 3, true));
    EXPECT_FALSE(isSelected(*store, s, 80, false)); // an index of no system
    EXPECT_FALSE(isSelected(*store, s, 0, false));
    EXPECT_FALSE(isSelected(*store, s, 300, false));
}

TEST(Branding, RowSelectedByTheFirstLineOfTheFile)
{
    struct Case {
        const char* firstLine;
        int index;
        int row;
    } cases[] = {
        {"4", 4, 4}, {"1\nignored", 1, 1}, {"3", 3, 3}, {"2", 2, 2},
        {"7", 7, 2}, {"-1", -1, 2}, {"abc", 2, 2}, {"", 2, 2}, {"  4 trailing text", 4, 4},
        {"99999999999999999999", 2, 2},
    };
    for (const Case& c : cases) {
        const std::string path = writeTemp("oem.ini", c.firstLine);
        BrandingTable table;
        EXPECT_EQ(table.select(path), c.index) << c.firstLine;
        EXPECT_EQ(table.rowIndex(), c.index) << c.firstLine;
        EXPECT_EQ(table.legalNotice(), BrandingTable::row(c.row).legalNotice) << c.firstLine;
        EXPECT_EQ(table.shortName(), BrandingTable::row(c.row).shortName) << c.firstLine;
        EXPECT_EQ(table.webAddress(), BrandingTable::row(c.row).webAddress) << c.firstLine;
    }
    BrandingTable missing;
    EXPECT_EQ(missing.select(tempPath("no-oem.ini")), BrandingTable::kDefaultIndex);
    EXPECT_EQ(missing.productName(), BrandingTable::row(2).productName);

    // rows 1, 3 and 4 differ from the default row and from one another
    for (int a : {1, 2, 3, 4})
        for (int b : {1, 2, 3, 4})
            if (a != b) {
                EXPECT_STRNE(BrandingTable::row(a).legalNotice, BrandingTable::row(b).legalNotice);
            }
}

TEST(Branding, ASecondQueryDoesNotReadTheFileAgain)
{
    const std::string path = writeTemp("oem.ini", "4\n");
    BrandingTable table;
    EXPECT_EQ(table.select(path), 4);
    writeTemp("oem.ini", "1\n");
    EXPECT_EQ(table.select(path), 4);
    EXPECT_EQ(table.shortName(), BrandingTable::row(4).shortName);
}

TEST(Branding, TheProgramReadsOemIniFromItsFolder)
{
    const std::string folder = platform::tempFolder() + "brandprog/";
    platform::makeDirectories(folder);
    platform::writeFileAtomically(folder + "oem.ini", "3\r\n");
    platform::setProgramFolder(folder);
    EXPECT_EQ(brandingIndex(), 3);
    EXPECT_EQ(brandingLegalNotice(), BrandingTable::row(3).legalNotice);
    EXPECT_EQ(brandingShortName(), BrandingTable::row(3).shortName);
    platform::setProgramFolder("");
}
