// The start-up sequence and the command line, on the real main window.
#include "app_fixture.h"

#include "resources.h"

#include "sitavo/almanac_file.h"
#include "sitavo/multistation.h"
#include "sitavo/sat_index.h"
#include "sitavo/system_settings.h"

#include "interfaces/pontiq.h"
#include "platform/atomic_file.h"
#include "platform/registry.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace sitavo::app::test {
namespace {

using platform::Hive;

struct Boxes {
    bool gps, glonass, galileo, compass, sbas;
};

Boxes checkBoxes(CFrmMain& frame)
{
    return {frame.systemCheckBox(ctl::kGps)->isChecked(), frame.systemCheckBox(ctl::kGlonass)->isChecked(),
            frame.systemCheckBox(ctl::kGalileo)->isChecked(), frame.systemCheckBox(ctl::kCompass)->isChecked(),
            frame.systemCheckBox(ctl::kSbas)->isChecked()};
}

std::string title(CFrmMain& frame) { return frame.windowTitle().toStdString(); }

bool isGps(int i) { return systemOf(i) == SatSystem::Gps; }
bool isGlonass(int i) { return systemOf(i) == SatSystem::Glonass; }

// ---------------------------------------------------------------------------
// System flags

struct FlagCase {
    const char* name;
    std::vector<std::string> parameters;
    Boxes expected; // GPS, Glonass, Galileo, Compass, WAAS
    int unknownMessages;
};

class SystemFlags : public AppTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(SystemFlags, TickTheNamedSystemsOnly)
{
    const FlagCase& c = GetParam();
    CFrmMain& frame = start(c.parameters);
    const Boxes b = checkBoxes(frame);
    EXPECT_EQ(b.gps, c.expected.gps);
    EXPECT_EQ(b.glonass, c.expected.glonass);
    EXPECT_EQ(b.galileo, c.expected.galileo);
    EXPECT_EQ(b.compass, c.expected.compass);
    EXPECT_EQ(b.sbas, c.expected.sbas);
    // The engine's switches are the check boxes.
    EXPECT_EQ(app().settings().gps != 0, c.expected.gps);
    EXPECT_EQ(app().settings().glonass != 0, c.expected.glonass);
    EXPECT_EQ(app().settings().sbas != 0, c.expected.sbas);
    int unknown = 0;
    for (const std::string& t : messages_.texts())
        if (endsWith(t, "\n\nParamètre inconnu !")) ++unknown;
    EXPECT_EQ(unknown, c.unknownMessages);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, SystemFlags,
    ::testing::Values(
        FlagCase{"none", {}, {true, true, false, false, false}, 0},
        // GLONASS is on at start, yet a command line naming GPS alone clears it.
        FlagCase{"gps", {"-GPS"}, {true, false, false, false, false}, 0},
        FlagCase{"lower_case", {"-gps", "-waas"}, {true, false, false, false, true}, 0},
        FlagCase{"glonass_and_sbas", {"-GLO", "-WAAS"}, {false, true, false, false, true}, 0},
        // A flag that only begins with GPS is unknown and changes nothing.
        FlagCase{"gpsx", {"-GPSX"}, {true, true, false, false, false}, 1}),
    [](const ::testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST_F(AppTest, SystemFlagsHoldOverTheSettingsFileWhichIsWrittenAtExit)
{
    makeProgramFolder();
    const std::string ini = userFolder_ + "Sitavo.ini";
    ASSERT_TRUE(platform::writeFileAtomically(ini, "[ChannelFilter]\r\nUsed=1\r\nNumberOfChannels=16\r\n"
                                                   "[SatSystems]\r\nGPS=0\r\nGLO=0\r\nGEO=0\r\nGAL=1\r\nCOM=1\r\n"));

    {
        // Without flags the file's switches replace the start values.
        CFrmMain& frame = start();
        const Boxes b = checkBoxes(frame);
        EXPECT_FALSE(b.gps);
        EXPECT_FALSE(b.glonass);
        EXPECT_TRUE(b.galileo);
        EXPECT_TRUE(b.compass);
        app_.reset();
    }

    CFrmMain& frame = start({"-GPS", "-WAAS"});
    const Boxes b = checkBoxes(frame);
    EXPECT_TRUE(b.gps);
    EXPECT_FALSE(b.glonass);
    EXPECT_FALSE(b.galileo);
    EXPECT_FALSE(b.compass);
    EXPECT_TRUE(b.sbas);
    // The channel filter still comes from the file.
    EXPECT_EQ(app().settings().channelFilter, 1);
    EXPECT_EQ(app().settings().channelCount, 16);

    // The user adds Galileo; the file is written from the boxes as they stand.
    frame.systemCheckBox(ctl::kGalileo)->click();
    processEvents();
    EXPECT_EQ(app().ExitInstance(), 0);
    SystemSettings written;
    written.gps = written.glonass = 7;
    ASSERT_TRUE(loadSettings(ini, written));
    EXPECT_EQ(written.gps, 1);
    EXPECT_EQ(written.glonass, 0);
    EXPECT_EQ(written.galileo, 1);
    EXPECT_EQ(written.compass, 0);
    EXPECT_EQ(written.sbas, 1);
    EXPECT_EQ(written.channelCount, 16);
}

// ---------------------------------------------------------------------------
// Almanac files

TEST_F(AppTest, TwoAlmanacFilesAreMergedAndLeaveNoFileName)
{
    makeProgramFolder();
    const std::string gps = caseFolder_ + "gps.alm", glonass = caseFolder_ + "glonass.alm";
    const int nGps = writeAlmanac(gps, isGps);
    const int nGlonass = writeAlmanac(glonass, isGlonass);
    ASSERT_GT(nGps, 0);
    ASSERT_GT(nGlonass, 0);

    CFrmMain& frame = start({gps, glonass});
    const SystemCounts n = app().store().presentCounts();
    EXPECT_EQ(n.gps, nGps);
    EXPECT_EQ(n.glonass, nGlonass);
    // The almanac of the last run (the shipped one, with Galileo) is not mixed in.
    EXPECT_EQ(n.galileo, 0);
    EXPECT_FALSE(app().store().saved);
    EXPECT_TRUE(app().store().currentFile.empty());
    EXPECT_EQ(title(frame).find('['), std::string::npos) << title(frame);
    EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(AppTest, ProjectNamesTheMergedAlmanac)
{
    makeProgramFolder();
    const std::string gps = caseFolder_ + "gps.alm", glonass = caseFolder_ + "glonass.alm";
    writeAlmanac(gps, isGps);
    writeAlmanac(glonass, isGlonass);
    CFrmMain& frame = start({"-Project=Campagne.alm", gps, glonass});
    EXPECT_EQ(app().store().currentFile, "Campagne.alm");
    EXPECT_TRUE(endsWith(title(frame), " - [Campagne.alm*]")) << title(frame);
}

TEST_F(AppTest, OneAlmanacFileBecomesTheCurrentFile)
{
    makeProgramFolder();
    const std::string gps = caseFolder_ + "gps.alm";
    writeAlmanac(gps, isGps);
    CFrmMain& frame = start({gps});
    EXPECT_EQ(app().store().currentFile, gps);
    EXPECT_TRUE(app().store().saved);
    EXPECT_TRUE(endsWith(title(frame), " - [gps.alm]")) << title(frame);
}

TEST_F(AppTest, UnknownFlagsAndMissingFilesAreReportedAndStartUpGoesOn)
{
    CFrmMain& frame = start({"-GPSX", "/nonexistent/folder/x.alm", "-Foo=1", "relative-missing.alm"});
    const std::vector<std::string> expected = {
        "GPSX\n\nParamètre inconnu !",
        "/nonexistent/folder/x.alm\n\nFichier non trouvé.",
        "Foo=1\n\nParamètre inconnu !",
        "relative-missing.alm\n\nFichier non trouvé.",
    };
    EXPECT_EQ(messages_.texts(), expected);
    for (const auto& e : messages_.entries()) EXPECT_EQ(e.buttons, platform::Buttons::Ok);
    // The almanac of the last run is loaded as when nothing was named.
    EXPECT_TRUE(endsWith(app().store().currentFile, "/Almanac.alm")) << app().store().currentFile;
    EXPECT_GT(app().store().presentCounts().gps, 0);
    EXPECT_TRUE(frame.isVisible());
}

TEST_F(AppTest, ShippedAlmanacAndSbasListAtStart)
{
    CFrmMain& frame = start();
    const AlmanacStore& store = app().store();
    EXPECT_EQ(store.currentFile, userFolder_ + "Almanac.alm");
    EXPECT_TRUE(store.saved); // the SBAS list does not make the almanac unsaved
    EXPECT_GT(store.presentCounts().sbas, 0);
    EXPECT_TRUE(endsWith(title(frame), " - [Almanac.alm (almanach nominal)]")) << title(frame);
    EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(AppTest, NoAlmanacAnywhereStartsEmpty)
{
    makeProgramFolder({"Almanac.alm", "WAAS.sat"});
    CFrmMain& frame = start();
    EXPECT_EQ(app().store().presentCounts().total(), 0);
    EXPECT_TRUE(app().store().currentFile.empty());
    EXPECT_EQ(title(frame).find('['), std::string::npos);
    EXPECT_TRUE(messages_.texts().empty());
}

// ---------------------------------------------------------------------------
// Station

TEST_F(AppTest, StationFlagMatchesInAnyCaseAndOpensTwoViewsTiled)
{
    start();
    Pontiq* service = app().stationService();
    ASSERT_NE(service, nullptr);
    putStation(*service, "Chantier-Nord");
    app_.reset();
    messages_.clear();

    CFrmMain& frame = start({"-station=Chantier-Nord"});
    const StationRecord* current = app().stationService()->CurrentStation();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->name(), "Chantier-Nord");
    EXPECT_EQ(platform::registryRead(Hive::CurrentUser, kRegistryKey, "CurrentSys").value_or(""), "Station");
    EXPECT_EQ(platform::registryRead(Hive::CurrentUser, kRegistryKey, "Station").value_or(""), "Chantier-Nord");
    EXPECT_NE(title(frame).find(" - Chantier-Nord, "), std::string::npos) << title(frame);

    // The posted commands: number of satellites, geometric DOP, tiled side by side.
    processEvents();
    EXPECT_EQ(viewClassNames(), (std::vector<std::string>{"CFrmNoOfSats0", "CFrmDilutionGEM"}));
    const QRect a = frame.view(0)->geometry(), b = frame.view(1)->geometry();
    EXPECT_EQ(a.top(), b.top());
    EXPECT_EQ(a.height(), b.height());
    EXPECT_LE(a.right(), b.left());
    EXPECT_TRUE(messages_.texts().empty());

    // The next start makes the same station current again.
    app_.reset();
    start();
    EXPECT_EQ(app().stationService()->CurrentStation()->name(), "Chantier-Nord");
}

TEST_F(AppTest, UnknownStationIsIgnored)
{
    CFrmMain& frame = start({"-Station=Nulle-Part"});
    processEvents();
    EXPECT_EQ(frame.viewCount(), 0);
    EXPECT_FALSE(platform::registryRead(Hive::CurrentUser, kRegistryKey, "Station").has_value());
    EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(AppTest, MultistationModeNamesTheMultistationInTheTitle)
{
    start();
    Pontiq* service = app().stationService();
    ASSERT_NE(service, nullptr);
    const StationRecord station = *service->CurrentStation();
    putStation(*service, "Chantier-Nord");
    app_.reset();

    // A multistation of two stations over the default station's day.
    CMultiStation network;
    network.setName("Réseau Seine");
    network.members = {station.name(), "Chantier-Nord"};
    network.header.setStart(station.start());
    network.header.setDuration(station.duration());
    network.header.setStep(station.step());
    CLstMultiStation list;
    list.store(network);
    std::string error;
    ASSERT_TRUE(list.saveTo(userFolder_ + kMultistationFileName, &error)) << error;
    ASSERT_TRUE(writeWorkMode(kWorkModeMultistation));
    ASSERT_TRUE(writeCurrentName(kWorkModeMultistation, "Réseau Seine"));

    CFrmMain& frame = start();
    EXPECT_EQ(app().workMode(), kWorkModeMultistation);
    EXPECT_TRUE(title(frame).rfind("Sitavo - Analyse des multistations: Réseau Seine - [", 0) == 0) << title(frame);
    trigger(cmd::kViewCount);
    ASSERT_EQ(frame.viewCount(), 1);
    EXPECT_EQ(frame.view(0)->mode(), kWorkModeMultistation);
    EXPECT_EQ(frame.view(0)->stationCount(), 2);
    EXPECT_FALSE(firstCurveValues(*frame.view(0)).empty());
}

TEST_F(AppTest, MultistationModeWithoutMultistationsFallsBackToTheStation)
{
    ASSERT_TRUE(writeWorkMode(kWorkModeMultistation));
    CFrmMain& frame = start();
    EXPECT_EQ(app().workMode(), kWorkModeStation);
    EXPECT_EQ(title(frame).find("multistations"), std::string::npos) << title(frame);
    EXPECT_NE(title(frame).find(app().stationService()->CurrentStation()->name()), std::string::npos);
}

// ---------------------------------------------------------------------------
// About box

TEST_F(AppTest, AboutBoxShowsVersionAndLegalNotice)
{
    start();
    CAboutDlg about(&frame());
    EXPECT_EQ(about.windowTitle().toStdString(), "À propos de Sitavo");
    auto* version = about.findChild<QLabel*>(QString::number(ctl::kAboutVersion));
    auto* notice = about.findChild<QLabel*>(QString::number(ctl::kAboutLegalNotice));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(version->text().toStdString(), "Sitavo Version 2.90");
    EXPECT_FALSE(notice->text().isEmpty());
}

} // namespace
} // namespace sitavo::app::test
