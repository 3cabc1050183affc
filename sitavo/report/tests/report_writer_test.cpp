// The report scripts: byte for byte against golden files for a small fixed
// almanac (tests/data/small.alm: 12 GPS and 4 GLONASS satellites of the
// nominal constellations, week 2305) at a fixed station and a multistation of
// two stations, and the writer's edge cases on results laid out epoch by epoch.
//
// The golden files are rewritten only on purpose: SITAVO_UPDATE_GOLDEN=1.
#include "report_fixture.h"

#include "sitavo/report/reporter.h"

#include "kernova/mbcs.h"
#include "platform/folders.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace sitavo;
using namespace sitavo::testing;

namespace {

/// The first line where two texts differ, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b)
{
    // Reads both texts line by line and stops at the first line that differs or that only one of
    // them has.
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = bool(std::getline(sa, la)), gb = bool(std::getline(sb, lb));
        // Both ran out with all lines equal, so only a final newline differs: "a\n" and "a" both
        // read as the single line "a".
        if (!ga && !gb) return "texts differ only in their last line end";
        if (ga != gb || la != lb)
            return "line " + std::to_string(line) + ":\n  written: " + (ga ? la : "<end>") +
                   "\n  golden:  " + (gb ? lb : "<end>");
    }
}

// Pins the locale once for the whole test program, before any test runs.
class PinnedLocale : public ::testing::Environment {
public:
    void SetUp() override { pinLocale(); }
};
// Registered during static initialisation; googletest takes ownership of the environment.
const auto* const kPinnedLocale = ::testing::AddGlobalTestEnvironment(new PinnedLocale);

/// A computation over the small almanac, and a folder of its own to write in
/// (the current folder, so that the scripts name themselves by file name only).
class ReportTest : public ::testing::Test, protected ReportComputation {
protected:
    // Each test gets a fresh folder and makes it current, so scripts written by bare file name
    // land there and name themselves without a folder.
    void SetUp() override
    {
        load();
        folder = platform::tempFolder() + "report-" + std::to_string(++serial) + "/";
        ASSERT_TRUE(platform::makeDirectories(folder));
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        // Saved just before the chdir. If an assertion stops SetUp earlier, previousFolder stays
        // empty and TearDown leaves the current folder alone.
        previousFolder = cwd;
        ASSERT_EQ(::chdir(folder.c_str()), 0);
    }
    void TearDown() override
    {
        if (!previousFolder.empty()) {
            EXPECT_EQ(::chdir(previousFolder.c_str()), 0);
        }
    }

    /// Results laid out by hand: per epoch the visible satellites (all at 45
    /// degrees, azimuth 10 x index) and the PDOP (GDOP = PDOP + 1, the others
    /// below it); the DOPs are missing below four satellites.
    std::vector<ReportEpoch> epochsOf(const std::vector<std::vector<int>>& lists, const std::vector<double>& pdops)
    {
        std::vector<ReportEpoch> epochs;
        // Clock times come from the prepared span, so the station's start, duration and step
        // decide the times printed.
        const EpochSpan span = calc.span();
        for (size_t k = 0; k < lists.size(); ++k) {
            ReportEpoch e;
            e.clockTime = span.clockTime(static_cast<std::int64_t>(k));
            for (int n : lists[k]) {
                // The azimuth is 10 times the index, wrapped: index 38 gives 380 mod 360 = 20.
                e.visible.push_back(ReportSatellite{n, 45.0, std::fmod(10.0 * n, 360.0)});
                e.counts.count(n);
            }
            // DOPs are set only with four or more satellites and a finite PDOP. Otherwise they
            // keep their defaults, which the DOP list prints as empty cells. With PDOP 1.234 the
            // values are GDOP 2.234, HDOP 0.7404 and VDOP 0.9872, printed as 2.23, 0.74 and 0.99.
            if (lists[k].size() >= 4 && k < pdops.size() && std::isfinite(pdops[k])) {
                e.dops.pdop = pdops[k];
                e.dops.gdop = pdops[k] + 1.0;
                e.dops.tdop = 0.5;
                e.dops.hdop = pdops[k] * 0.6;
                e.dops.vdop = pdops[k] * 0.8;
            }
            epochs.push_back(e);
        }
        return epochs;
    }

    /// The body of a script: what follows the common head, up to the footer.
    static std::string bodyOf(const std::string& script)
    {
        const std::string head = "# -----------------\n\n";
        const std::string footer = "# \n# Free Resources\n# \n/end\n\n";
        // The body starts after the first dashed line and its blank line, and ends at the last
        // footer. The result is "<no body>" when either marker is missing or they are out of
        // order.
        const size_t from = script.find(head);
        const size_t to = script.rfind(footer);
        if (from == std::string::npos || to == std::string::npos || to < from) return "<no body>";
        return script.substr(from + head.size(), to - from - head.size());
    }

    std::string writeWith(const std::vector<ReportEpoch>& epochs, ReportKind kind)
    {
        // Writes the given epochs rather than computed ones, to the kind's file name in the test
        // folder.
        const std::string path = folder + reportFileName(kind);
        EXPECT_EQ(writeReportScript(inputs, epochs, path.c_str(), kind), 1);
        return readAll(path);
    }

    static inline int serial = 0;
    std::string folder;
    std::string previousFolder;
};

// ---- golden scripts ---------------------------------------------------------

struct GoldenCase {
    int mode;
    ReportKind kind;
};

class GoldenScript : public ReportTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenScript, MatchesTheGoldenFileByteForByte)
{
    const GoldenCase c = GetParam();
    prepare(c.mode);
    const char* name = reportFileName(c.kind);
    // Writes by bare file name into the current folder. Exactly one file must appear, since
    // without a multibyte code page there is no indirection.
    ASSERT_EQ(writeReportScript(inputs, name, c.kind), 1);
    // One file, no indirection without a double-byte code page.
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{name});

    const std::string written = readAll(folder + name);
    const std::string golden =
        kData + "/golden/" + (c.mode == kWorkModeStation ? "station/" : "multistation/") + name;
    const char* update = std::getenv("SITAVO_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites the golden file, and nothing is compared then.
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(writeAll(golden, written)) << "cannot write " << golden;
        std::printf("rewrote %s\n", golden.c_str());
        return;
    }
    const std::string expected = readAll(golden);
    // An empty golden file counts as missing.
    ASSERT_FALSE(expected.empty()) << "no golden file " << golden;
    // Compared byte for byte; on failure the first differing line is shown.
    EXPECT_TRUE(written == expected) << golden << " differs at " << firstDifference(written, expected);
}

std::string goldenName(const ::testing::TestParamInfo<GoldenCase>& info)
{
    // Indexed by the enum value, so the list must follow ReportKind's order.
    static const char* kinds[] = {"IntervalList", "ElevationAzimuth", "DopList", "Visibility", "BestSelection"};
    return std::string(info.param.mode == kWorkModeStation ? "Station_" : "Multistation_") +
           kinds[static_cast<int>(info.param.kind)];
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, GoldenScript,
    ::testing::Values(GoldenCase{kWorkModeStation, ReportKind::IntervalList},
                      GoldenCase{kWorkModeStation, ReportKind::ElevationAzimuth},
                      GoldenCase{kWorkModeStation, ReportKind::DopList},
                      GoldenCase{kWorkModeStation, ReportKind::Visibility},
                      GoldenCase{kWorkModeStation, ReportKind::BestSelection},
                      GoldenCase{kWorkModeMultistation, ReportKind::IntervalList},
                      GoldenCase{kWorkModeMultistation, ReportKind::ElevationAzimuth},
                      GoldenCase{kWorkModeMultistation, ReportKind::DopList},
                      GoldenCase{kWorkModeMultistation, ReportKind::Visibility},
                      GoldenCase{kWorkModeMultistation, ReportKind::BestSelection}),
    goldenName);

// The computed results behind the golden files: the interval list and the DOP
// list print from the same epochs, so their counts must agree with each other
// and with the engine's own count and DOP for the station.
TEST_F(ReportTest, EpochResultsAgreeWithTheEngine)
{
    prepare(kWorkModeStation);
    const std::vector<ReportEpoch> epochs = computeReportEpochs(calc);
    // Lyon's 6 h at 15 min give 21600 / 900 = 24 epochs.
    ASSERT_EQ(epochs.size(), 24u);
    int withDops = 0, without = 0;
    for (const ReportEpoch& e : epochs) {
        const EngineTime t = calc.engineTime(e.clockTime);
        // Engine index 0 at 10 degrees, Lyon's cutoff: counts and DOPs must equal what the engine
        // gives for the same time.
        EXPECT_EQ(e.counts, engine.countVisibleBySystem(0, t, 10.0));
        EXPECT_EQ(int(e.visible.size()), e.counts.total());
        const Dops d = engine.dilution(0, t, 10.0);
        // A PDOP the engine lacks must stay NaN in the epoch; a present one must match to double
        // precision.
        if (std::isnan(d.pdop)) {
            EXPECT_TRUE(std::isnan(e.dops.pdop));
            ++without;
        } else {
            EXPECT_DOUBLE_EQ(e.dops.pdop, d.pdop);
            ++withDops;
        }
        // Visible satellites come in strictly rising index order, and none is below the cutoff.
        for (size_t j = 1; j < e.visible.size(); ++j) EXPECT_LT(e.visible[j - 1].index, e.visible[j].index);
        for (const ReportSatellite& s : e.visible) EXPECT_GE(s.elevationDeg, 10.0);
    }
    // The small almanac gives both kinds of epoch, so the golden files show both.
    EXPECT_GT(withDops, 0);
    // Both kinds of epoch are required, so the golden files cover both filled and empty DOP cells.
    EXPECT_GT(without, 0);
}

// ---- bodies on results laid out by hand ----------------------------------------

TEST_F(ReportTest, NoEpochsGiveTheBodiesTheirHeadsOnly)
{
    StationRecord r = lyon();
    // A zero duration gives an empty span. Each body is then only its table head, and the DOP list
    // keeps its default limit of 6.0.
    r.setDuration(0);
    useStation(r);
    ASSERT_EQ(calc.span().count, 0);
    const std::vector<ReportEpoch> none;

    EXPECT_EQ(bodyOf(writeWith(none, ReportKind::IntervalList)),
              "/taborientleft 1\n/taborientleft 2\n/taborientleft 3\n/taborientleft 4\n"
              "/autotab \"#Sat.\" \"De\" \"Jusqu'à\" \"PDOP\" \"satellites\"\n"
              "/autoend\n");
    EXPECT_EQ(bodyOf(writeWith(none, ReportKind::ElevationAzimuth)),
              "/tabinit 1 1 0\n/taboffset -10 6\nset tl 0\nset tabwidth 100\n/tab [expr 1*$tabwidth]\n");
    EXPECT_EQ(bodyOf(writeWith(none, ReportKind::DopList)),
              "/variable DOPLIMIT \"Limite critique GDOP\" 6.0\n"
              "proc /markcritics { time gdop tdop pdop hdop vdop gps glo gal com total } {\n"
              "global DOPLIMIT\n"
              "\tif { \"$gdop\" != \"\" && $gdop>$DOPLIMIT } { /tabmarknextred }\n"
              "\t/autoset $time $gdop $tdop $pdop $hdop $vdop $gps $glo $gal $com $total\n"
              "}\n"
              "/autotab Temps GDOP TDOP PDOP HDOP VDOP GPS GLN GAL COM Total\n");
}

TEST_F(ReportTest, IntervalsEndWithTheSpanAndWhenTheSatelliteSetChanges)
{
    StationRecord r = lyon();
    // 7 × 900 s gives seven epochs, from 09:00 to 10:30.
    r.setDuration(7 * 900);
    useStation(r);
    // 09:00 .. 10:30 at 15 min. The set of four changes at epoch 2 (G04 -> G05)
    // with the count staying 4: the first interval keeps epoch 2 with the old
    // names and ends at t(3); the next one opens at epoch 3 and lasts to the
    // last epoch, ending at t(7) = 10:45. Epoch 6 has three satellites (no DOPs).
    const std::vector<ReportEpoch> epochs = epochsOf(
        {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 3, 5}, {1, 2, 3, 5}, {1, 2, 3, 5}, {1, 2, 3}},
        {2.0, 2.5, 3.25, 1.5, 1.75, 2.0, NAN});
    // Each PDOP range runs from the lowest to the highest PDOP of its interval. Epochs 0 to 2 give
    // 2.00 - 3.25, epochs 3 to 5 give 1.50 - 2.00, and the last interval, without DOPs, gets an
    // empty range.
    EXPECT_EQ(bodyOf(writeWith(epochs, ReportKind::IntervalList)),
              "/taborientleft 1\n/taborientleft 2\n/taborientleft 3\n/taborientleft 4\n"
              "/autotab \"#Sat.\" \"De\" \"Jusqu'à\" \"PDOP\" \"satellites\"\n"
              "/autoset  4   \"09:00\" \"09:45\"  \"  2.00 -   3.25\" \"G01 G02 G03 G04 \"\n"
              "/autoset  4   \"09:45\" \"10:30\"  \"  1.50 -   2.00\" \"G01 G02 G03 G05 \"\n"
              "/autoset  3   \"10:30\" \"10:45\"  \"\" \"G01 G02 G03 \"\n"
              "/autoend\n");
}

TEST_F(ReportTest, AnIntervalWithAnEpochWithoutPdopHasNoPdopRange)
{
    StationRecord r = lyon();
    r.setDuration(3 * 900);
    useStation(r);
    // Four satellites throughout, the PDOP missing at the middle epoch.
    const std::vector<ReportEpoch> epochs = epochsOf({{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}, {2.0, NAN, 3.0});
    // One NaN in the interval empties its whole PDOP range instead of showing the 2.00 - 3.00 of
    // the other epochs. The interval still ends at t(3) = 09:45.
    EXPECT_EQ(bodyOf(writeWith(epochs, ReportKind::IntervalList)),
              "/taborientleft 1\n/taborientleft 2\n/taborientleft 3\n/taborientleft 4\n"
              "/autotab \"#Sat.\" \"De\" \"Jusqu'à\" \"PDOP\" \"satellites\"\n"
              "/autoset  4   \"09:00\" \"09:45\"  \"\" \"G01 G02 G03 G04 \"\n"
              "/autoend\n");
}

TEST_F(ReportTest, DopRowsLeaveMissingDopsEmptyAndMarkNoon)
{
    StationRecord r = lyon();
    // Starting at 11:45, the three epochs fall at 11:45, 12:00 and 12:15, so the span crosses
    // noon.
    r.setStart(double(clockOf(2024, 3, 15, 11, 45)));
    r.setDuration(3 * 900);
    useStation(r);
    inputs.gdopLimit = 4.5;
    // The first epoch has four satellites but no PDOP, and index 38 is counted in the GLN column.
    // The last epoch has two satellites and no DOPs.
    const std::vector<ReportEpoch> epochs = epochsOf({{1, 2, 3, 38}, {1, 2, 3, 4, 38}, {1, 2}}, {NAN, 1.234, NAN});
    // The limit set in the inputs reaches the /variable line, and "/anno 12 am" comes just before
    // the 12:00 row. Marking a row red is left to /markcritics in the script.
    EXPECT_EQ(bodyOf(writeWith(epochs, ReportKind::DopList)),
              "/variable DOPLIMIT \"Limite critique GDOP\" 4.5\n"
              "proc /markcritics { time gdop tdop pdop hdop vdop gps glo gal com total } {\n"
              "global DOPLIMIT\n"
              "\tif { \"$gdop\" != \"\" && $gdop>$DOPLIMIT } { /tabmarknextred }\n"
              "\t/autoset $time $gdop $tdop $pdop $hdop $vdop $gps $glo $gal $com $total\n"
              "}\n"
              "/autotab Temps GDOP TDOP PDOP HDOP VDOP GPS GLN GAL COM Total\n"
              "/markcritics 11:45 \"\" \"\" \"\" \"\" \"\"  \" 3\" \" 1\" \" 0\" \" 0\" \" 4\" \n"
              "/anno 12 am\n"
              "/markcritics 12:00 \"2.23\" \"0.50\" \"1.23\" \"0.74\" \"0.99\"  \" 4\" \" 1\" \" 0\" \" 0\" \" 5\" \n"
              "/markcritics 12:15 \"\" \"\" \"\" \"\" \"\"  \" 2\" \" 0\" \" 0\" \" 0\" \" 2\" \n");
}

TEST_F(ReportTest, ElevationTableRepeatsItsHeadingOnlyWhenTheSatellitesChange)
{
    StationRecord r = lyon();
    r.setDuration(4 * 900);
    useStation(r);
    // G01 G02 G03, then G01 G02 (same first entries: no new heading), then
    // G01 G02 G04 (a new heading).
    const std::vector<ReportEpoch> epochs = epochsOf({{1, 2, 3}, {1, 2}, {1, 2, 4}, {1, 2, 4}}, {});
    // One /tab is written per column: the time plus the satellites, here four for three
    // satellites. Every time row follows a /tabpagebreak, and only a new heading adds a /tabmark
    // and the "Heure" row.
    EXPECT_EQ(bodyOf(writeWith(epochs, ReportKind::ElevationAzimuth)),
              "/tabinit 1 1 0\n/taboffset -10 6\nset tl 0\nset tabwidth 100\n"
              "/tab [expr 1*$tabwidth]\n/tab [expr 2*$tabwidth]\n/tab [expr 3*$tabwidth]\n/tab [expr 4*$tabwidth]\n"
              "/tabpagebreak\n/tabmark $tl\n/tabset 0 $tl \"Heure\"\n/tabset 1 $tl \"G01\"\n"
              "/tabset 2 $tl \"G02\"\n/tabset 3 $tl \"G03\"\nset tl [expr $tl+1]\n"
              "/tabset 0 $tl \"09:00\"\n/tabset 1 $tl \"45  10\"\n/tabset 2 $tl \"45  20\"\n"
              "/tabset 3 $tl \"45  30\"\nset tl [expr $tl+1]\n"
              "/tabpagebreak\n"
              "/tabset 0 $tl \"09:15\"\n/tabset 1 $tl \"45  10\"\n/tabset 2 $tl \"45  20\"\nset tl [expr $tl+1]\n"
              "/tabpagebreak\n/tabmark $tl\n/tabset 0 $tl \"Heure\"\n/tabset 1 $tl \"G01\"\n"
              "/tabset 2 $tl \"G02\"\n/tabset 3 $tl \"G04\"\nset tl [expr $tl+1]\n"
              "/tabset 0 $tl \"09:30\"\n/tabset 1 $tl \"45  10\"\n/tabset 2 $tl \"45  20\"\n"
              "/tabset 3 $tl \"45  40\"\nset tl [expr $tl+1]\n"
              "/tabpagebreak\n"
              "/tabset 0 $tl \"09:45\"\n/tabset 1 $tl \"45  10\"\n/tabset 2 $tl \"45  20\"\n"
              "/tabset 3 $tl \"45  40\"\nset tl [expr $tl+1]\n");
}

// ---- names that are Tcl syntax -------------------------------------------------

TEST_F(ReportTest, NamesWithTclSyntaxAreWrittenEscapedInsideTheirWords)
{
    StationRecord r = lyon();
    r.setName("Site \"A\" $1 [x] \\");
    r.setDuration(900);
    useStation(r);
    // An SBAS satellite with a name of the SBAS list that is Tcl syntax too.
    AlmanacRecord& sbas = store[120];
    sbas.index = 120;
    sbas.used = 1;
    // snprintf keeps the name within the record's buffer.
    std::snprintf(sbas.sbasName, sizeof sbas.sbasName, "%s", "W$[A]\"S");
    const std::vector<ReportEpoch> epochs = epochsOf({{1, 2, 3, 120}}, {2.0});

    const std::string interval = writeWith(epochs, ReportKind::IntervalList);
    // The quoted station name must escape quote, dollar, brackets and backslash.
    EXPECT_NE(interval.find("/tabbedsmall \"Nom de station\" \t\"Site \\\"A\\\" \\$1 \\[x\\] \\\\\" \n"),
              std::string::npos)
        << interval;
    EXPECT_NE(interval.find("\"G01 G02 G03 W\\$\\[A\\]\\\"S \"\n"), std::string::npos) << interval;

    const std::string table = writeWith(epochs, ReportKind::ElevationAzimuth);
    // In the elevation table the SBAS name heads column 4, after G01 to G03.
    EXPECT_NE(table.find("/tabset 4 $tl \"W\\$\\[A\\]\\\"S\"\n"), std::string::npos) << table;
}

TEST_F(ReportTest, TitleFrameAndAnnotationAreWrittenAsTheyAre)
{
    useStation(lyon());
    // Brackets in the product name and the notice are written as they are, inside braces, where
    // Tcl performs no substitution.
    inputs.productName = "Sitavo [Pro]";
    inputs.legalNotice = "© Korvex [2024]";
    const std::string script = writeWith({}, ReportKind::Visibility);
    EXPECT_NE(script.find("\n/pageframe {Sitavo [Pro] / © Korvex [2024]}\n/title {Sitavo [Pro]: Visibilité}\n"
                          "/anno Info. de station\n"),
              std::string::npos)
        << script;
    // The header comment names the product, followed by a space.
    EXPECT_NE(script.find("# Generated by Sitavo [Pro] \n"), std::string::npos);
}

TEST(ReporterEscape, EscapesEveryCharacterSpecialInAQuotedWord)
{
    // Backslash, dollar, brackets and double quote get a backslash. Braces, semicolon, hash and
    // non-ASCII text pass unchanged, and the empty text stays empty.
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"Paris 13e", "Paris 13e"},
        {"[exec rm]", "\\[exec rm\\]"},
        {"$env(HOME)", "\\$env(HOME)"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\tmp\\", "C:\\\\tmp\\\\"},
        {"{braces} ; # stay", "{braces} ; # stay"},
        {"Élévation °", "Élévation °"},
    };
    for (const Case& c : cases) EXPECT_EQ(Reporter::escape(c.text), c.escaped) << c.text;
}

// ---- files that cannot be written ----------------------------------------------

TEST_F(ReportTest, AFileThatCannotBeCreatedIsReportedWithItsNameAndReason)
{
    prepare(kWorkModeStation);
    platform::MessageRecorder recorder;
    // The folder "missing" does not exist, so opening fails with the system's reason.
    const std::string path = folder + "missing/Interval.mp";
    EXPECT_EQ(writeReportScript(inputs, path.c_str(), ReportKind::IntervalList), 0);
    ASSERT_EQ(recorder.entries().size(), 1u);
    const std::string text = recorder.entries()[0].text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    EXPECT_EQ(recorder.entries()[0].icon, platform::Icon::Error);
    // Opening failed before the reporter became current, so none is left set.
    EXPECT_EQ(currentReporter, nullptr);
}

TEST_F(ReportTest, AScriptThatCannotBeWrittenCompletelyIsReported)
{
    prepare(kWorkModeStation);
    platform::MessageRecorder recorder;
    // /dev/full opens, but writing to it fails with ENOSPC, which finish reports.
    EXPECT_EQ(writeReportScript(inputs, "/dev/full", ReportKind::DopList), 0);
    ASSERT_EQ(recorder.entries().size(), 1u);
    EXPECT_NE(recorder.entries()[0].text.find("/dev/full"), std::string::npos) << recorder.entries()[0].text;
    EXPECT_NE(recorder.entries()[0].text.find("No space left on device"), std::string::npos);
}

TEST_F(ReportTest, NoPathOrNoPreparedStationWritesNothing)
{
    platform::MessageRecorder recorder;
    // Nothing is prepared yet, so the writer shows one message box and returns 0.
    EXPECT_EQ(writeReportScript(inputs, "Interval.mp", ReportKind::IntervalList), 0); // nothing prepared
    EXPECT_EQ(recorder.entries().size(), 1u);
    prepare(kWorkModeStation);
    // A null path returns 0 and creates no file in the folder.
    EXPECT_EQ(writeReportScript(inputs, nullptr, ReportKind::IntervalList), 0);
    EXPECT_TRUE(filesIn(folder).empty());
}

// ---- double-byte code page ------------------------------------------------------

TEST_F(ReportTest, ADoubleByteCodePageWritesAnIndirectionToANumberedUtf8Script)
{
    prepare(kWorkModeStation);
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    // The first of these locales that is installed and makes CMBCS report a multibyte code page is
    // used.
    const char* locales[] = {"ja_JP.eucJP", "ja_JP.EUC-JP", "zh_CN.GB2312", "ko_KR.EUC-KR", "zh_TW.Big5"};
    bool found = false;
    for (const char* l : locales)
        if (std::setlocale(LC_CTYPE, l) != nullptr && CMBCS::sIsMBCSInUse() == 1) {
            found = true;
            break;
        }
    if (!found) {
        // The locale is restored before skipping.
        std::setlocale(LC_CTYPE, previous.c_str());
        GTEST_SKIP() << "no double-byte locale installed (package locales-all)";
    }

    const std::string path = folder + "Dops.mp";
    const int first = writeReportScript(inputs, path.c_str(), ReportKind::DopList);
    const std::string indirection = readAll(path);
    const int second = writeReportScript(inputs, path.c_str(), ReportKind::DopList);
    const std::string again = readAll(path);
    // Restored before the assertions, so a failure cannot leave later tests under the double-byte
    // locale.
    std::setlocale(LC_CTYPE, previous.c_str());
    ASSERT_EQ(first, 1);
    ASSERT_EQ(second, 1);

    const std::string lead = "#\n# Please note: The intended script is now evaluated\n"
                             "#              with help of the following indirection.\n#\n"
                             "encoding system \"utf-8\"\nsource \"" + folder + "Dops";
    ASSERT_EQ(indirection.compare(0, lead.size(), lead), 0) << indirection;
    // The counter is process-wide and earlier tests may have used numbers, so the first number is
    // read from the file. The second write must then use the next one.
    const int n = std::atoi(indirection.c_str() + lead.size());
    // The sourced path keeps the folder because the given path was absolute and no shown folder
    // was set.
    EXPECT_EQ(indirection, lead + std::to_string(n) + ".mp\"\n");
    EXPECT_EQ(again, lead + std::to_string(n + 1) + ".mp\"\n");

    // The numbered script is the report itself, in UTF-8 (degree signs included).
    const std::string script = readAll(folder + "Dops" + std::to_string(n) + ".mp");
    // The numbered script carries the UTF-8 degree sign, in both the cutoff and Lyon's latitude,
    // and has no encoding line of its own.
    EXPECT_NE(script.find("/tabbedsmall \"Angle de coupure\" \t\"10\xC2\xB0\" \n"), std::string::npos) << script;
    EXPECT_NE(script.find("\t\"N 45\xC2\xB0 45.840'\" \n"), std::string::npos) << script;
    EXPECT_EQ(script.find("encoding system"), std::string::npos);
    // The indirection at Dops.mp is overwritten by the second write, while both numbered scripts
    // remain.
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"Dops.mp", "Dops" + std::to_string(n) + ".mp",
                                                         "Dops" + std::to_string(n + 1) + ".mp"}));
}

} // namespace
