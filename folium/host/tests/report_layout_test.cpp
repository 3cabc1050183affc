// The report scripts of the five kinds (single station and multistation, in
// the writer's format) through the whole chain: the viewer's host side, the
// HTML generator, the report library, the interpreter and the shipped macro
// library std.m and page template header.m. The pages must hold real tables
// with header rows, critical rows marked, long tables split over pages and
// every text escaped.
#include "folium/report_host.h"
#include "folium/test_program_folder.h"
#include "interfaces/webloom.h"
#include "platform/folders.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

std::vector<std::string> scriptLines(const std::string& script, const std::string& command)
{
    std::vector<std::string> lines;
    std::istringstream in(readFile(script));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(command, 0) == 0) lines.push_back(line);
    return lines;
}

struct Report {
    std::string frameset;
    std::vector<std::string> pages;
    std::string all; ///< every page, one after the other
};

class ReportLayoutTest : public testing::Test {
protected:
    static void SetUpTestSuite() { folium::testing::useTestProgramFolder(SITAVO_BIN_DIR); }

    void SetUp() override
    {
        host_ = std::make_unique<folium::ReportHost>([this](int, int, const std::string& t) { lines_.push_back(t); });
    }

    std::string sample(const std::string& variant, const std::string& name)
    {
        return std::string(SITAVO_TEST_DATA) + "/" + variant + "/" + name;
    }

    Report convert(const std::string& variant, const std::string& name)
    {
        std::string out = platform::withSlash(std::getenv("SITAVO_TEST_SANDBOX")) + "html-" + variant + "/";
        Report r;
        EXPECT_EQ(folium::convertReportToHtml(*host_, sample(variant, name), out, &r.frameset), 0)
            << (lines_.empty() ? std::string() : lines_.back());
        std::string stem = name.substr(0, name.find('.'));
        for (int k = 0;; ++k) {
            char file[64];
            std::snprintf(file, sizeof file, "m_%s_%02d.htm", stem.c_str(), k);
            std::string page = readFile(out + file);
            if (page.empty()) break;
            r.pages.push_back(page);
            r.all += page;
        }
        return r;
    }

    // Every page: frame, balanced tables, footer.
    void expectPageFrames(const Report& r)
    {
        ASSERT_FALSE(r.pages.empty());
        for (std::size_t k = 0; k < r.pages.size(); ++k) {
            const std::string& p = r.pages[k];
            EXPECT_EQ(count(p, "<div class=\"sv-frame\"><span class=\"sv-product\">Sitavo</span>"), 1) << "page " << k;
            EXPECT_EQ(count(p, "<table"), count(p, "</table>")) << "page " << k;
            EXPECT_NE(p.find("Seite " + std::to_string(k + 1) + "/" + std::to_string(r.pages.size())), std::string::npos);
            if (k > 0) {
                EXPECT_NE(p.find("<div class=\"sv-continued\">"), std::string::npos) << "page " << k;
            }
        }
        // The title block; the product, named by the frame, is not repeated above the title.
        EXPECT_NE(r.pages[0].find("<div class=\"sv-title\"><h1>"), std::string::npos);
        // The style sheet of the template reaches every page.
        for (const std::string& p : r.pages) EXPECT_NE(p.find("table.sv-grid"), std::string::npos);
    }

    std::unique_ptr<folium::ReportHost> host_;
    std::vector<std::string> lines_;
};

TEST_F(ReportLayoutTest, StationBlockIsATwoColumnTableWithEscapedValues)
{
    Report r = convert("single", "Sichtbar.mp");
    EXPECT_TRUE(lines_.empty());
    expectPageFrames(r);
    ASSERT_EQ(r.pages.size(), 1u);
    const std::string& p = r.pages[0];
    EXPECT_NE(p.find("<h1>Visibilité</h1>"), std::string::npos);
    EXPECT_EQ(count(p, "<table class=\"sv-info\">"), 1);
    EXPECT_EQ(count(p, "<tr><th>"), 13);
    EXPECT_NE(p.find("<tr><th>Nom de station</th><td>Site &quot;A&quot; $1 &lt;B&gt;</td></tr>"), std::string::npos);
    EXPECT_EQ(p.find("<B>"), std::string::npos);
    EXPECT_NE(p.find("<tr><th>Altitude</th><td>35 [m]</td></tr>"), std::string::npos);
    EXPECT_NE(p.find("<tr><th>Éditeur d'obstructions</th><td>7%</td></tr>"), std::string::npos);
    EXPECT_NE(p.find("<td class=\"sv-none\">- aucun -</td>"), std::string::npos);
    EXPECT_EQ(p.find("sv-grid\""), std::string::npos);
    // The frameset carries the report's name.
    EXPECT_NE(r.frameset.find("/Sichtbar.htm"), std::string::npos);

    Report multi = convert("multi", "BestAusw.mp");
    expectPageFrames(multi);
    EXPECT_NE(multi.all.find("<h1>Sélection optimale</h1>"), std::string::npos);
    EXPECT_NE(multi.all.find("<tr><th>Analyse des multistations</th><td>Nord-Est</td></tr>"), std::string::npos);
    EXPECT_NE(multi.all.find("<tr><th>3 Stations</th><td>Paris-Nord Orly-Est A&lt;B</td></tr>"), std::string::npos);
    EXPECT_EQ(multi.all.find("Angle de coupure"), std::string::npos);
}

TEST_F(ReportLayoutTest, DopListIsATableWithCriticalRowsInRed)
{
    for (const char* variant : {"single", "multi"}) {
        SCOPED_TRACE(variant);
        Report r = convert(variant, "Dops.mp");
        EXPECT_TRUE(lines_.empty());
        expectPageFrames(r);
        EXPECT_GT(r.pages.size(), 1u) << "144 rows do not fit one page";

        // Every table of the list starts with its header row.
        int tables = count(r.all, "<table class=\"sv-grid sv-auto\">");
        EXPECT_EQ(tables, static_cast<int>(r.pages.size()));
        EXPECT_EQ(count(r.all, "<thead><tr><th>Temps</th><th>GDOP</th><th>TDOP</th><th>PDOP</th><th>HDOP</th><th>VDOP</th>"
                               "<th>GPS</th><th>GLN</th><th>GAL</th><th>COM</th><th>Total</th></tr></thead>"),
                  tables);

        // One row per epoch; the rows whose GDOP is above the limit are red.
        std::vector<std::string> rows = scriptLines(sample(variant, "Dops.mp"), "/markcritics ");
        ASSERT_EQ(rows.size(), 144u);
        int critical = 0, missing = 0;
        std::regex gdop("^/markcritics \\S+ \"([^\"]*)\"");
        for (const std::string& line : rows) {
            std::smatch m;
            ASSERT_TRUE(std::regex_search(line, m, gdop)) << line;
            if (m[1].str().empty())
                ++missing;
            else if (std::stod(m[1].str()) > 6.0)
                ++critical;
        }
        ASSERT_GT(critical, 0);
        ASSERT_GT(missing, 0);
        EXPECT_EQ(count(r.all, "<tr class=\"sv-critical\">"), critical);
        EXPECT_EQ(count(r.all, "<tr class=\"sv-critical\">") + count(r.all, "<tr><td>"), 144);
        // A DOP that cannot be formed is shown as a dash, never as 0.
        EXPECT_EQ(count(r.all, "<td class=\"sv-na\">\u2014</td>"), 5 * missing);
        EXPECT_NE(r.all.find("<p class=\"sv-legend\"><span class=\"sv-swatch\"></span>Lignes en rouge : GDOP au-dessus "
                             "de la limite critique (6.0)</p>"),
                  std::string::npos);
        EXPECT_NE(r.all.find("<tr><td>00:00</td><td>1.71</td>"), std::string::npos);
    }
}

TEST_F(ReportLayoutTest, IntervalListKeepsOneRowPerIntervalOverSeveralPages)
{
    Report r = convert("single", "Interval.mp");
    EXPECT_TRUE(lines_.empty());
    expectPageFrames(r);
    EXPECT_GT(r.pages.size(), 1u);
    int intervals = static_cast<int>(scriptLines(sample("single", "Interval.mp"), "/autoset ").size());
    ASSERT_GT(intervals, 40);
    EXPECT_EQ(count(r.all, "<tr><td>"), intervals);
    EXPECT_EQ(count(r.all, "<thead><tr><th>#Sat.</th><th class=\"sv-left\">De</th><th class=\"sv-left\">Jusqu'à</th>"
                           "<th class=\"sv-left\">PDOP</th><th class=\"sv-left\">satellites</th></tr></thead>"),
              static_cast<int>(r.pages.size()));
    // Padded values read as one text each; the satellites column is left-aligned.
    EXPECT_NE(r.all.find("<tr><td>19</td><td class=\"sv-left\">00:20</td><td class=\"sv-left\">00:30</td>"
                         "<td class=\"sv-left\">1.75 - 1.75</td><td class=\"sv-left\">G02 G03 G05 G10"),
              std::string::npos);
    EXPECT_EQ(r.all.find("<tr class=\"sv-critical\">"), std::string::npos);

    Report multi = convert("multi", "Interval.mp");
    expectPageFrames(multi);
    EXPECT_EQ(count(multi.all, "<tr><td>"),
              static_cast<int>(scriptLines(sample("multi", "Interval.mp"), "/autoset ").size()));
}

TEST_F(ReportLayoutTest, ElevationTableRepeatsItsHeaderOnEveryPage)
{
    for (const char* variant : {"single", "multi"}) {
        SCOPED_TRACE(variant);
        Report r = convert(variant, "EleAzi.mp");
        EXPECT_TRUE(lines_.empty());
        expectPageFrames(r);
        int epochs = static_cast<int>(scriptLines(sample(variant, "EleAzi.mp"), "/tabpagebreak").size());
        int headers = static_cast<int>(scriptLines(sample(variant, "EleAzi.mp"), "/tabmark ").size());
        EXPECT_EQ(count(r.all, "<td class=\"sv-time\">"), epochs);
        EXPECT_GE(count(r.all, "<tr class=\"sv-head\"><th>Heure</th>"), headers);
        // Each page's table begins with a header row naming the satellites.
        for (const std::string& p : r.pages) {
            std::size_t table = p.find("<table class=\"sv-grid sv-eleazi");
            if (table == std::string::npos) continue;
            const std::string header = "<tr class=\"sv-head\"><th>Heure</th>";
            EXPECT_EQ(p.compare(p.find("<tr", table), header.size(), header), 0);
        }
        EXPECT_NE(r.all.find("<span class=\"sv-el\">"), std::string::npos);
        EXPECT_NE(r.all.find("<span class=\"sv-az\">"), std::string::npos);
        if (std::string(variant) == "single") {
            EXPECT_GT(r.pages.size(), 2u);
        }
    }
}

TEST_F(ReportLayoutTest, RerunningAScriptGivesTheSameReport)
{
    // The viewer runs a report again (options changed, reload) in the same
    // interpreter: the macro library starts afresh every time.
    auto* factory = static_cast<WebloomFactory*>(host_->manager().GetInterface(WebloomFactory::kInterfaceId));
    ASSERT_NE(factory, nullptr);
    Webloom* generator = factory->create();
    ASSERT_NE(generator, nullptr);
    std::string script = sample("single", "Dops.mp");
    ASSERT_EQ(generator->load(script.c_str()), 0) << (lines_.empty() ? "" : lines_.back());
    int pages = generator->pageCount();
    std::string first = readFile(generator->pageFileName(pages - 1));
    ASSERT_EQ(generator->load(script.c_str()), 0) << (lines_.empty() ? "" : lines_.back());
    EXPECT_EQ(generator->pageCount(), pages);
    std::string again = readFile(generator->pageFileName(pages - 1));
    // Same pages apart from the temporary file names in the footer links.
    EXPECT_EQ(count(again, "<tr"), count(first, "<tr"));
    EXPECT_EQ(factory->destroy(generator), 0);
}

TEST_F(ReportLayoutTest, ScriptErrorsAreTheTwoLinesOfTheReportLibrary)
{
    std::string broken = platform::withSlash(std::getenv("SITAVO_TEST_SANDBOX")) + "Broken.mp";
    std::ofstream(broken) << "/start\nsource [file join $EXEDIR \"m/std.m\"]\n/autotab A B\n/textadjust middle\n/end\n";
    std::string out = platform::withSlash(std::getenv("SITAVO_TEST_SANDBOX")) + "broken-out/";
    EXPECT_EQ(folium::convertReportToHtml(*host_, broken, out), -1);
    EXPECT_EQ(lines_, (std::vector<std::string>{"Problems evaluating macro file <" + broken + ">:",
                                                "   Unknown argument: middle", "   at line 4 of <" + broken + ">"}));

    lines_.clear();
    EXPECT_EQ(folium::convertReportToHtml(*host_, out + "none.mp", out), -1);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("Cannot open the report script <" + out + "none.mp>"), std::string::npos);
}

TEST_F(ReportLayoutTest, ViewerCommandsInTheReportInterpreter)
{
    std::string script = platform::withSlash(std::getenv("SITAVO_TEST_SANDBOX")) + "Viewer.mp";
    std::ofstream(script) << "/start\n/text [version language]\n"
                             "if {[catch {loadapp nothing.dll} why]} { /text $why }\n"
                             "if {[catch {version colour} why]} { /text $why }\n/end\n";
    std::string out = platform::withSlash(std::getenv("SITAVO_TEST_SANDBOX")) + "viewer-out/";
    platform::MessageRecorder recorder;
    ASSERT_EQ(folium::convertReportToHtml(*host_, script, out), 0);
    EXPECT_EQ(recorder.texts(), (std::vector<std::string>{"Loading Application: nothing.dll failed! (Module not found)"}));
    std::string page = readFile(out + "m_Viewer_00.htm");
    EXPECT_NE(page.find("ja<br>\nCannot load application: nothing.dll<br>\nUnknown subcommand of version: colour<br>"),
              std::string::npos);
}

} // namespace
