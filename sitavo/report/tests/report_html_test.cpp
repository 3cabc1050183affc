// The report scripts run through the report libraries (interpreter host,
// report commands, macro library m/std.m and m/header.m, HTML generator) as
// the viewer runs them, for every kind, a station and a multistation: the
// HTML pages hold the title, the station block and the kind's table with one
// row per line the script wrote, and names reach the pages as written.
#include "report_fixture.h"

#include "folium/report_host.h"
#include "folium/test_program_folder.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

using namespace sitavo;
using namespace sitavo::testing;

namespace {

// Counts non-overlapping matches, because the search resumes after each one: "aa" occurs twice in
// "aaaa", not three times.
size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The leading newline lets the script's first line count as well.
size_t linesStartingWith(const std::string& script, const std::string& start)
{
    return occurrences("\n" + script, "\n" + start);
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

class ReportHtml : public ::testing::Test, protected ReportComputation {
protected:
    // The locale is pinned before anything formats dates. The assertion stops the test early when
    // the macro library the scripts rely on is missing from the program folder.
    void SetUp() override
    {
        pinLocale();
        programFolder = folium::testing::useTestProgramFolder(SITAVO_BIN_DIR);
        ASSERT_TRUE(exists(programFolder + "m/std.m")) << "the macro library is not in the program folder";
        load();
    }

    /// Writes the script of `kind` into a folder of its own, converts it and
    /// gives the text of all its pages, in order.
    std::string convert(ReportKind kind)
    {
        // The static serial gives every conversion, across all tests, a fresh folder, so pages
        // left by one report are never read for another.
        const std::string folder = platform::tempFolder() + "html-" + std::to_string(++serial) + "/";
        EXPECT_TRUE(platform::makeDirectories(folder));
        const std::string script = folder + reportFileName(kind);
        EXPECT_EQ(writeReportScript(inputs, script.c_str(), kind), 1);
        // The script text is kept so that table rows can be compared with the lines the script
        // wrote.
        scriptText = readAll(script);
        messages.clear();
        std::string frameset;
        // A result of 0 means success; the converter's messages are joined to explain a failure.
        const int result = folium::convertReportToHtml(script, folder + "html", &messages, &frameset);
        std::string joined;
        for (const std::string& m : messages) joined += m + "\n";
        EXPECT_EQ(result, 0) << joined;
        // The stem is the file name up to its first dot. The frameset is html/<stem>.htm, and the
        // pages m_<stem>_00.htm, m_<stem>_01.htm and so on are read until the first number with no
        // file.
        const std::string stem = std::string(reportFileName(kind)).substr(0, std::string(reportFileName(kind)).find('.'));
        EXPECT_EQ(frameset, folder + "html/" + stem + ".htm");
        EXPECT_TRUE(exists(frameset));
        std::string pages;
        pageCount = 0;
        for (int n = 0;; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, "m_%s_%02d.htm", stem.c_str(), n);
            if (!exists(folder + "html/" + name)) break;
            pages += readAll(folder + "html/" + name);
            ++pageCount;
        }
        EXPECT_GT(pageCount, 0) << "no page written for " << script;
        return pages;
    }

    static inline int serial = 0;
    std::string programFolder;
    std::string scriptText;
    std::vector<std::string> messages;
    int pageCount = 0;
};

struct Case {
    int mode;
    ReportKind kind;
};

class EveryReport : public ReportHtml, public ::testing::WithParamInterface<Case> {};

TEST_P(EveryReport, PagesShowTitleStationBlockAndOneTableRowPerScriptRow)
{
    const Case c = GetParam();
    prepare(c.mode);
    const std::string html = convert(c.kind);

    // The title and the station block.
    EXPECT_NE(html.find(std::string("<h1>") + reportTitle(c.kind) + "</h1>"), std::string::npos);
    EXPECT_NE(html.find("<table class=\"sv-info\">"), std::string::npos);
    EXPECT_NE(html.find("<th>Plage horaire</th>"), std::string::npos);
    EXPECT_NE(html.find("<th>Éditeur d'obstructions</th>"), std::string::npos);
    if (c.mode == kWorkModeStation) {
        EXPECT_NE(html.find("<th>Nom de station</th><td>Lyon</td>"), std::string::npos);
        EXPECT_NE(html.find("<td>6%</td>"), std::string::npos) << "the obstruction of Lyon: 6 %";
    } else {
        EXPECT_NE(html.find("<th>Analyse des multistations</th><td>Sud-Ouest</td>"), std::string::npos);
        EXPECT_NE(html.find("<th>2 Stations</th><td>Lyon, Bordeaux</td>"), std::string::npos);
        EXPECT_NE(html.find("(H. été)"), std::string::npos);
    }

    // The number of epochs in the prepared span, which the per-epoch tables must match.
    const std::int64_t epochs = calc.span().count;
    switch (c.kind) {
    case ReportKind::IntervalList: {
        EXPECT_NE(html.find("<th>#Sat.</th><th class=\"sv-left\">De</th>"), std::string::npos);
        EXPECT_NE(html.find(">Jusqu'à</th>"), std::string::npos);
        // Each /autoset line of the script must become exactly one row that starts with <tr><td.
        const size_t rows = linesStartingWith(scriptText, "/autoset ");
        EXPECT_GT(rows, 0u);
        EXPECT_EQ(occurrences(html, "<tr><td"), rows);
        break;
    }
    case ReportKind::ElevationAzimuth:
        EXPECT_NE(html.find("sv-eleazi"), std::string::npos);
        // One time cell per epoch. There must be at least as many "Heure" headings as /tabmark
        // lines, and more are allowed.
        EXPECT_EQ(occurrences(html, "<td class=\"sv-time\">"), size_t(epochs));
        EXPECT_GE(occurrences(html, "<th>Heure</th>"), size_t(linesStartingWith(scriptText, "/tabmark ")));
        break;
    case ReportKind::DopList:
        EXPECT_NE(html.find("<th>GDOP</th>"), std::string::npos);
        // Plain and critical rows together make exactly one row per epoch.
        EXPECT_EQ(occurrences(html, "<tr><td") + occurrences(html, "<tr class=\"sv-critical\"><td"), size_t(epochs));
        break;
    case ReportKind::Visibility:
    case ReportKind::BestSelection:
        EXPECT_EQ(html.find("<table class=\"sv-grid"), std::string::npos) << "a report without a body has no table";
        break;
    }
}

// The array is indexed by the enum value, so it must list the kinds in ReportKind's order.
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    static const char* kinds[] = {"IntervalList", "ElevationAzimuth", "DopList", "Visibility", "BestSelection"};
    return std::string(info.param.mode == kWorkModeStation ? "Station_" : "Multistation_") +
           kinds[static_cast<int>(info.param.kind)];
}

// Two modes times five kinds give ten cases, named by caseName.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryReport,
    ::testing::Values(Case{kWorkModeStation, ReportKind::IntervalList},
                      Case{kWorkModeStation, ReportKind::ElevationAzimuth},
                      Case{kWorkModeStation, ReportKind::DopList}, Case{kWorkModeStation, ReportKind::Visibility},
                      Case{kWorkModeStation, ReportKind::BestSelection},
                      Case{kWorkModeMultistation, ReportKind::IntervalList},
                      Case{kWorkModeMultistation, ReportKind::ElevationAzimuth},
                      Case{kWorkModeMultistation, ReportKind::DopList},
                      Case{kWorkModeMultistation, ReportKind::Visibility},
                      Case{kWorkModeMultistation, ReportKind::BestSelection}),
    caseName);

TEST_F(ReportHtml, CriticalGdopRowsAreTheEpochsAboveTheLimit)
{
    prepare(kWorkModeStation);
    inputs.gdopLimit = 2.5;
    int above = 0;
    // Counts the epochs whose GDOP is finite and strictly above the limit: a missing GDOP, or one
    // equal to 2.5, is not critical.
    for (const ReportEpoch& e : computeReportEpochs(calc))
        if (std::isfinite(e.dops.gdop) && e.dops.gdop > 2.5) ++above;
    ASSERT_GT(above, 0) << "the small almanac should give GDOPs above 2.5";
    const std::string html = convert(ReportKind::DopList);
    EXPECT_EQ(occurrences(html, "<tr class=\"sv-critical\">"), size_t(above));
}

TEST_F(ReportHtml, AStationNameWithTclAndHtmlSyntaxShowsAsWritten)
{
    StationRecord r = lyon();
    // The name mixes Tcl syntax (quote, dollar, brackets, backslash) with HTML. Quotes and angle
    // brackets must reach the page as entities, and everything else unchanged.
    r.setName("Site \"A\" $1 [x] \\ <b>");
    useStation(r);
    for (ReportKind kind : {ReportKind::Visibility, ReportKind::IntervalList}) {
        const std::string html = convert(kind);
        EXPECT_NE(html.find("<td>Site &quot;A&quot; $1 [x] \\ &lt;b&gt;</td>"), std::string::npos)
            << reportFileName(kind);
        // No "<b>" may appear anywhere in the pages, so the page templates must not use that tag
        // either.
        EXPECT_EQ(html.find("<b>"), std::string::npos) << "markup of the name reached the page";
    }
}

} // namespace
