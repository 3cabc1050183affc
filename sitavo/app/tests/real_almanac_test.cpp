// The almanac a forecast rests on, as the main window shows it: the shipped
// nominal almanac flagged as such and replaced by the first real one, the
// merge of the real ones that follow, almanac files of any format on the
// command line, and the warning of an almanac far from the span.
#include "app_fixture.h"

#include "resources.h"

#include "sitavo/almanac_age.h"
#include "sitavo/almanac_import.h"
#include "sitavo/sat_index.h"

#include <QLabel>
#include <QStatusBar>

#include <cstdio>
#include <memory>
#include <sys/wait.h>

namespace sitavo::app::test {
namespace {

const char* const kNewer = "yuma/almanac.yuma.week0149.405504.txt";       // GPS week 2197, 31 satellites
const char* const kOlder = "yuma/halsampson_current_wk147_toa589824.alm"; // GPS week 2195, the same satellites

std::string title(CFrmMain& frame) { return frame.windowTitle().toStdString(); }

std::string statusNote(CFrmMain& frame)
{
    auto* note = frame.statusBar()->findChild<QLabel*>(QStringLiteral("almanacAge"));
    return note != nullptr && note->isVisibleTo(&frame) ? note->text().toStdString() : std::string();
}

int count(const std::vector<std::string>& texts, const std::string& part)
{
    int n = 0;
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) ++n;
    return n;
}

/// The satellites of a file as the import reads them.
SystemCounts satellitesOf(const std::string& path)
{
    auto buffer = std::make_unique<ImportBuffer>();
    EXPECT_EQ(readAlmanac(path, AlmanacFormat::Yuma, *buffer), 0);
    return buffer->presentCounts();
}

TEST_F(AppTest, TheShippedAlmanacIsShownAsNominal)
{
    CFrmMain& frame = start();
    EXPECT_TRUE(app().store().nominal);
    EXPECT_TRUE(endsWith(title(frame), " - [Almanac.alm (almanach nominal)]")) << title(frame);
    EXPECT_EQ(statusNote(frame), "Almanach nominal");
    EXPECT_TRUE(messages_.texts().empty()); // flagged, not warned about
}

TEST_F(AppTest, ARealYumaFileReplacesTheNominalAlmanacThenImportsMerge)
{
    const std::string newer = sharedData(kNewer), older = sharedData(kOlder);
    if (newer.empty() || older.empty()) GTEST_SKIP() << "shared data folder " << SITAVO_SHARED_DATA << " is absent";
    CFrmMain& frame = start();
    const int sbas = app().store().presentCounts().sbas;
    ASSERT_GT(sbas, 0);
    trigger(cmd::kViewSky);

    // Exactly the file's satellites: none of the nominal constellation is kept.
    answerFiles({newer});
    trigger(cmd::kImportYuma);
    const SystemCounts file = satellitesOf(newer);
    ASSERT_EQ(file.gps, 31);
    SystemCounts expected = file;
    expected.sbas = sbas;
    EXPECT_EQ(app().store().presentCounts(), expected);
    EXPECT_FALSE(app().store().nominal);
    EXPECT_EQ(title(frame).find("nominal"), std::string::npos) << title(frame);
    EXPECT_EQ(app().store().lastImport.gps, 31);
    for (int i = 1; i <= 32; ++i) {
        if (!app().store().isPresent(i)) continue;
        EXPECT_EQ(app().store()[i].week, 2197) << i;
    }

    // The summary, then one warning: the almanac is years before today's span.
    ASSERT_EQ(messages_.texts().size(), 2u);
    EXPECT_NE(messages_.texts()[0].find("Importé !"), std::string::npos);
    EXPECT_NE(messages_.texts()[1].find("(semaine GPS 2197) : "), std::string::npos) << messages_.texts()[1];
    EXPECT_EQ(messages_.entries()[1].icon, platform::Icon::Warning);
    const AlmanacAge age = almanacAge(app().store(), app().settings(), *app().forecastStart());
    EXPECT_GT(age.days(), 30);
    EXPECT_EQ(statusNote(frame), "Almanach ancien : " + std::to_string(age.days()) + " jours");
    // The sky plot follows the real almanac.
    ASSERT_EQ(frame.viewCount(), 1);
    EXPECT_GT(frame.view(0)->lastFill().curves, 0);

    // A second real almanac merges by the rule: today's span is nearer week 2197,
    // so the older file replaces no satellite; the warning is not repeated.
    messages_.clear();
    answerFiles({older});
    trigger(cmd::kImportYuma);
    EXPECT_EQ(app().store().lastImport.gps, 0);
    EXPECT_EQ(app().store().presentCounts(), expected);
    EXPECT_EQ(app().store()[1].week, 2197);
    EXPECT_EQ(count(messages_.texts(), "semaine GPS"), 0);
    EXPECT_EQ(count(messages_.texts(), "Importé !"), 1);
}

TEST_F(AppTest, ANominalAlmanacIsNotMergedIntoARealOne)
{
    const std::string newer = sharedData(kNewer);
    if (newer.empty()) GTEST_SKIP() << "shared data folder " << SITAVO_SHARED_DATA << " is absent";
    start({newer});
    const SystemCounts before = app().store().presentCounts();
    messages_.clear();
    answerFiles({std::string(SITAVO_BIN_DIR) + "/Almanac.alm"});
    trigger(cmd::kImportNative);
    EXPECT_EQ(app().store().presentCounts(), before);
    ASSERT_EQ(messages_.texts().size(), 1u);
    EXPECT_EQ(messages_.texts()[0].rfind("Almanac.alm\n\nCet almanach nominal", 0), 0u) << messages_.texts()[0];
}

TEST_F(AppTest, AYumaFileOnTheCommandLineIsRecognised)
{
    const std::string newer = sharedData(kNewer);
    if (newer.empty()) GTEST_SKIP() << "shared data folder " << SITAVO_SHARED_DATA << " is absent";
    CFrmMain& frame = start({"-GPS", newer});
    EXPECT_EQ(app().store().presentCounts().gps, 31);
    EXPECT_EQ(app().store().presentCounts().galileo, 0); // the almanac of the last run is not loaded
    EXPECT_FALSE(app().store().nominal);
    EXPECT_EQ(count(messages_.texts(), "Mauvais format"), 0);
    // Read, not saved: no file name, as for merged files.
    EXPECT_TRUE(app().store().currentFile.empty());
    EXPECT_EQ(title(frame).find('['), std::string::npos) << title(frame);
    EXPECT_EQ(count(messages_.texts(), "(semaine GPS 2197)"), 1);
    // The native format is read as before.
    EXPECT_EQ(commandLineFormat(std::string(SITAVO_BIN_DIR) + "/Almanac.alm"), AlmanacFormat::Native);
    EXPECT_EQ(commandLineFormat(caseFolder_ + "missing.alm"), AlmanacFormat::Native);
}

TEST_F(AppTest, HelpPrintsTheUsageAndExitsWithoutAWindow)
{
    for (const char* flag : {"--help", "-h"}) {
        const std::string command = std::string(SITAVO_BIN_DIR) + "/sitavo " + flag + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        const int status = ::pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << flag;
        EXPECT_EQ(WEXITSTATUS(status), 0) << flag;
        EXPECT_EQ(out, usageText()) << flag;
    }
    const std::string usage = usageText();
    for (const char* part : {"-Station=NOM", "-Project=NOM", "-GPS, -GLO, -WAAS", "ALMANACH...", "YUMA"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    EXPECT_TRUE(isHelpRequest({"a.alm", "-h"}));
    EXPECT_FALSE(isHelpRequest({"-help", "-H", "--HELP"})); // flags of their own, reported as unknown
}

} // namespace
} // namespace sitavo::app::test
