// The report data and its commands, run as the viewer runs them: report
// scripts through the built tabulon plug-in on the viewer's host side, in an
// interpreter that tabulon makes itself (interface 123) unless the host
// offers one (interface 120).
#include "folium/report_host.h"
#include "folium/test_program_folder.h"
#include "interfaces/heraldo.h"
#include "interfaces/report_settings_sheet.h"
#include "interfaces/tabulon.h"
#include "platform/folders.h"

#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Runs report scripts through the loaded tabulon plug-in and checks pages, items, errors, settings
// and the file commands by what the Tabulon interface and the interpreter answer. SetUp gives each
// test a fresh ReportHost whose messages are collected in lines_. It then loads the plug-in by
// module name, creates one report through its factory and keeps that report's interpreter.
// TearDown destroys the report through the same factory. Scripts are written into the sandbox and
// run by their path. Item mirrors one RD item as the accessors return it, so a whole page compares
// as one vector.
struct Item {
    int code;
    int x;
    int y;
    std::string text;
    bool operator==(const Item&) const = default;
};

// Lets gtest print a mismatching item as {code,x,y,"text"} when two pages differ.
std::ostream& operator<<(std::ostream& os, const Item& i)
{
    return os << "{" << i.code << "," << i.x << "," << i.y << ",\"" << i.text << "\"}";
}

// Global because the callback is a plain function. Each call records its second argument, which
// the completion test compares with the report's own pointer. SetUp clears it because it outlives
// each test.
std::vector<std::intptr_t> gCompleted;
void onComplete(int, std::intptr_t arg, std::intptr_t) { gCompleted.push_back(arg); }

class TabulonTest : public testing::Test {
protected:
    // Set once for the suite. This folder is where tabulon.dll is loaded from, and it is also the
    // value scripts see as EXEDIR.
    static void SetUpTestSuite() { folder_ = folium::testing::useTestProgramFolder(SITAVO_BIN_DIR); }

    void SetUp() override
    {
        // Each message the host outputs is appended to lines_ as text. The two numbers that come
        // with it are ignored, so tests compare only the wording and the order of lines.
        host_ = std::make_unique<folium::ReportHost>(
            [this](int, int, const std::string& text) { lines_.push_back(text); });
        // Naming the module before the first GetInterface lets the manager load the built plug-in,
        // whose LoadApp registers the factory that GetInterface then returns.
        host_->manager().SetModuleName(TabulonFactory::kInterfaceId, (folder_ + "tabulon.dll").c_str());
        factory_ = static_cast<TabulonFactory*>(host_->manager().GetInterface(TabulonFactory::kInterfaceId));
        ASSERT_NE(factory_, nullptr);
        report_ = factory_->create();
        ASSERT_NE(report_, nullptr);
        // Kept so that eval and error run commands in the same interpreter that report_'s scripts
        // use.
        interp_ = report_->interpreter();
        gCompleted.clear();
    }
    void TearDown() override
    {
        // report_ stays null when SetUp stopped at an assertion before create. Otherwise destroy
        // must find the report and answer 0.
        if (report_ != nullptr) {
            EXPECT_EQ(factory_->destroy(report_), 0);
        }
    }

    // Each call with the default name overwrites report.mp, so run always executes the latest
    // text. The path is returned for tests that expect it inside messages.
    std::string writeScript(const std::string& text, const std::string& name = "report.mp")
    {
        std::string path = testSandbox() + name;
        std::ofstream(path) << text;
        return path;
    }
    int run(const std::string& text) { return report_->runScript(writeScript(text).c_str()); }

    // Selects page p, expecting 0, and reads its items through the index accessors. A null text is
    // kept as an empty string so that pages compare by value.
    std::vector<Item> page(int p)
    {
        std::vector<Item> items;
        EXPECT_EQ(report_->selectPage(p), 0);
        for (int i = 0; i < report_->itemCount(); ++i) {
            const char* t = report_->itemText(i);
            items.push_back({report_->itemCode(i), report_->itemX(i), report_->itemY(i), t != nullptr ? t : ""});
        }
        return items;
    }
    // Expects the command to succeed with 0 and answers the interpreter's result. On failure the
    // error text is printed beside the mismatch.
    std::string eval(const std::string& script)
    {
        EXPECT_EQ(interp_->eval(script.c_str()), 0) << interp_->getResultText();
        return interp_->getResult();
    }
    // Expects the command to fail with 1 and answers the error text, which the tests compare word
    // for word.
    std::string error(const std::string& script)
    {
        EXPECT_EQ(interp_->eval(script.c_str()), 1);
        return interp_->getResultText();
    }

    static std::string folder_;
    std::unique_ptr<folium::ReportHost> host_;
    std::vector<std::string> lines_;
    TabulonFactory* factory_ = nullptr;
    Tabulon* report_ = nullptr;
    INTERPRETER* interp_ = nullptr;
};
std::string TabulonTest::folder_;

TEST_F(TabulonTest, PagesAndItemsOfAScript)
{
    ASSERT_EQ(run("/text lost before start\n"
                  "/start\n/text first run\n"
                  "/start\n"
                  "/page\n"
                  "/text\n/text one\n/text a  b c\n"
                  "/circle 100 100 10\n"
                  "/move 70000 -70000\n"
                  "/rect 1 2 3 4\n"
                  "/roundrect 1 2 3 4 5\n"
                  "/pen 1 2 3\n/brush 255 255 0\n/width 2\n/left 10\n/right 20\n"
                  "/textadjust center\n"
                  "/reptitle 2 {Titre}\n/reptitle 1 Autre -10\n"
                  "/html {<b>x</b>}\n/htmlstyle {p {}}\n"
                  "/anno note\n/comment c\n/homelink\n/bitmap 5 6 pic.png\n"
                  "/end\n"),
              0)
        << (lines_.empty() ? "" : lines_.back());
    // Two pages result. Page 0 holds only the Start item: the text before the first /start is
    // lost, and the second /start drops the first run's text. Everything after /page is on page 1.
    ASSERT_EQ(report_->pageCount(), 2);
    EXPECT_EQ(page(0), (std::vector<Item>{{RD::Start, 0, 0, ""}}));
    std::vector<Item> p1 = page(1);
    // /circle 100 100 10 moves to the centre minus the radius (90,90) and records the other corner
    // at plus the radius (110,110). 70000 and -70000 become 4464 and -4464 (70000 - 65536). /rect
    // and /roundrect record their first corner as a move, and /roundrect keeps its fifth number as
    // one byte of text. Colours pack red + 256 * green into x and blue into y, so 255 255 0 gives
    // 65535, stored as -1. /htmlstyle is an Html item with x 1.
    std::vector<Item> expected = {
        {RD::Page, 2, 0, ""},
        {RD::Text, 0, 0, ""},
        {RD::Text, 0, 0, "one"},
        {RD::Text, 0, 0, "a b c"}, // several words joined with single blanks
        {RD::MoveAbs, 90, 90, ""},
        {RD::Ellipse, 110, 110, ""},
        {RD::MoveAbs, 4464, -4464, ""},
        {RD::MoveAbs, 1, 2, ""},
        {RD::Rect, 3, 4, ""},
        {RD::MoveAbs, 1, 2, ""},
        {RD::RoundRect, 3, 4, std::string("\x05", 1)},
        {RD::PenColor, 1 + 256 * 2, 3, ""},
        {RD::BrushColor, 255 + 256 * 255 - 65536, 0, ""},
        {RD::PenWidth, 2, 0, ""},
        {RD::LeftMargin, 10, 0, ""},
        {RD::RightMargin, 20, 0, ""},
        {RD::TextAdjust, 2, 0, ""},
        {RD::RepTitle, 2, 0, "Titre"},
        {RD::RepTitle, 1, -10, "Autre"},
        {RD::Html, 0, 0, "<b>x</b>"},
        {RD::Html, 1, 0, "p {}"},
        {RD::Anno, 0, 0, "note"},
        {RD::Comment, 0, 0, "c"},
        {RD::HomeLink, 0, 0, ""},
        {RD::Bitmap, 5, 6, "pic.png"},
        {RD::End, 0, 0, ""},
    };
    EXPECT_EQ(p1, expected);
}

TEST_F(TabulonTest, AccessorsWithoutASelectedPage)
{
    ASSERT_EQ(run("/start\n/text x\n"), 0);
    // No page is selected yet, so the accessors answer their empty values: -1 items, NoItem, 0 and
    // a null text.
    EXPECT_EQ(report_->itemCount(), -1);
    EXPECT_EQ(report_->itemCode(0), RD::NoItem);
    EXPECT_EQ(report_->itemX(0), 0);
    EXPECT_EQ(report_->itemText(0), nullptr);
    // Only page 0 exists; an index past the end or below zero is refused with -1.
    EXPECT_EQ(report_->selectPage(1), -1);
    EXPECT_EQ(report_->selectPage(-1), -1);
    EXPECT_EQ(report_->selectPage(0), 0);
    EXPECT_EQ(report_->itemCount(), 2);
    // Page 0 holds Start and Text, so index 2 is past the end and reads as NoItem.
    EXPECT_EQ(report_->itemCode(2), RD::NoItem);
    // Every run clears the selection.
    ASSERT_EQ(run("/start\n"), 0);
    EXPECT_EQ(report_->itemCount(), -1);
    // An empty path is refused with -1.
    EXPECT_EQ(report_->runScript(""), -1);
}

TEST_F(TabulonTest, FontRecordsAndTheirErrors)
{
    ASSERT_EQ(run("/start\n/font -face Arial -size 12 -weight 700 -italic 1\n/font\n"), 0);
    report_->selectPage(0);
    ASSERT_EQ(report_->itemCode(1), RD::Font);
    ReportFont font;
    // A font item's text is the raw bytes of a ReportFont record, so it is copied out instead of
    // being read as a string.
    std::memcpy(&font, report_->itemText(1), sizeof font);
    EXPECT_STREQ(font.faceName, "Arial");
    EXPECT_EQ(font.height, 12);
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.italic, 1);
    // /font with no options records a zeroed record: height 0 and an empty face name.
    std::memcpy(&font, report_->itemText(2), sizeof font);
    EXPECT_EQ(font.height, 0);
    EXPECT_STREQ(font.faceName, "");

    // An option without its value is reported as a count error that asks for 2 words. An unknown
    // option name is quoted in the error.
    EXPECT_EQ(error("/font -size"), "[/font] wrong number of parameters, required: 2");
    EXPECT_EQ(error("/font -bold 1"), "Wrong argument in command /font: -bold");
}

TEST_F(TabulonTest, ArgumentChecksUseTheTextsOfTheCommands)
{
    // The started report gives page 0 its Start item, the only item the failed commands below must
    // leave behind.
    ASSERT_EQ(run("/start\n"), 0);
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"/bar 1 2 3", "[/bar] wrong number of parameters, required: 4"},
        {"/roundrect 1 2 3 4", "[/roundrect] wrong number of parameters, required: 5"},
        {"/bitmapstretch 1 2 3 4", "[/bitmapstretch] wrong number of parameters, required: 5"},
        {"/circle 1 2", "[/circle] wrong number of parameters, required: 3"},
        {"/variable V label", "[/variable] wrong number of parameters, required: 3"},
        {"/section S", "[/section] wrong number of parameters, required: 2"},
        {"/reptitle 1", "[/reptitle] wrong number of parameters, required: 2"},
        {"/html", "[/html] wrong number of parameters, required: 1"},
        {"/textadjust middle", "Unknown argument: middle"},
        {"loadapp", "[loadapp] wrong number of parameters, required: 1"},
    };
    // Count errors name the command in brackets and the number of arguments it needs. /textadjust
    // rejects a name it does not know by quoting it.
    for (const Case& c : cases) EXPECT_EQ(error(c.script), c.message) << c.script;
    // Nothing was recorded by the failed commands.
    EXPECT_EQ(page(0).size(), 1u);
}

TEST_F(TabulonTest, ScriptErrorsReachTheMessageOutputWithTheirLine)
{
    std::string path = writeScript("/start\n/text ok\n/textadjust middle\n/text never\n", "broken.mp");
    // A failed run answers -1 and writes three lines: a heading naming the script, the indented
    // error, then where it happened.
    EXPECT_EQ(report_->runScript(path.c_str()), -1);
    EXPECT_EQ(lines_, (std::vector<std::string>{"Problems evaluating macro file <" + path + ">:",
                                                "   Unknown argument: middle", "   at line 3 of <" + path + ">"}));
    // The pages made so far stay.
    EXPECT_EQ(page(0).size(), 2u);

    // An error in a file the script sources: the line there, then the script's line.
    lines_.clear();
    std::string macros = writeScript("proc fails {} {\n  error {no such thing}\n}\nfails\n", "macros.m");
    std::string outer = writeScript("/start\n\nsource {" + macros + "}\n", "outer.mp");
    EXPECT_EQ(report_->runScript(outer.c_str()), -1);
    EXPECT_EQ(lines_, (std::vector<std::string>{"Problems evaluating macro file <" + outer + ">:",
                                                "   no such thing", "   at line 4 of <" + macros + ">",
                                                "   at line 3 of <" + outer + ">"}));
}

TEST_F(TabulonTest, SectionsAndVariablesKeepTheirFirstDeclaration)
{
    const char* script = "/start\n"
                         "/variable LIMIT {Limite critique GDOP} 6.0\n"
                         "/variable LIMIT {Other label} 9.0\n"
                         "/section SHOWN {Visible part}\n"
                         "/section HIDDEN {Hidden part} 0\n"
                         "/section OTHER {Other part} no\n"
                         "set seen [list $LIMIT $SHOWN $HIDDEN $OTHER]\n";
    ASSERT_EQ(run(script), 0);
    // The first /variable LIMIT wins over the second (6.0, not 9.0) and shows with fifteen
    // decimals. A /section without a value gives 1, the value 0 gives 0, and the word no still
    // gives 1.
    EXPECT_EQ(eval("set seen"), "6.000000000000000 1 0 1");
    report_->selectPage(0);
    // Each declaration is also an item of the page: a Section item at index 1, after Start,
    // carrying the variable name and its label.
    ASSERT_EQ(report_->itemCode(1), RD::Section);
    EXPECT_STREQ(report_->itemName(1), "LIMIT");
    EXPECT_STREQ(report_->itemText(1), "Limite critique GDOP");

    // Values kept in the records override the script's defaults on a re-run,
    // and copySettings hands them to another report.
    eval("set LIMIT 1");
    // Neither the interpreter's 1 nor the script's new default 3.0 reaches LIMIT. The value
    // recorded from the first run, 6.0, is applied when the script declares the name again.
    ASSERT_EQ(run("/start\n/variable LIMIT {Limite} 3.0\n"), 0);
    EXPECT_EQ(eval("set LIMIT"), "6.000000000000000");

    Tabulon* other = factory_->create();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->copySettings(report_), 0);
    std::string path = writeScript("/start\n/variable LIMIT {Limite} 3.0\n/section HIDDEN x\n", "other.mp");
    // The other report starts from the copied records: LIMIT is 6 despite the default 3.0, and
    // HIDDEN keeps 0 although its script gives x.
    ASSERT_EQ(other->runScript(path.c_str()), 0);
    EXPECT_EQ(other->interpreter()->eval("list $LIMIT $HIDDEN"), 0);
    EXPECT_STREQ(other->interpreter()->getResult(), "6.000000000000000 0");
    EXPECT_EQ(factory_->destroy(other), 0);
    // A report already destroyed is no longer known to the factory, so the second destroy answers
    // -1.
    EXPECT_EQ(factory_->destroy(other), -1);
}

TEST_F(TabulonTest, ReportOptionsAndInstallationVariables)
{
    // A fresh report answers every option with its entry in kReportOptionDefaults.
    for (int k = 0; k < kReportOptionCount; ++k) EXPECT_EQ(report_->getOption(k), kReportOptionDefaults[k]) << k;
    // setOption answers 3, the FO_ContLevel value the settings test also sees before any change.
    // The new value appears at once as a Tcl variable of the same name.
    EXPECT_EQ(report_->setOption(FO_ContLevel, 2), 3);
    EXPECT_EQ(report_->getOption(FO_ContLevel), 2);
    EXPECT_EQ(eval("set FO_ContLevel"), "2");
    EXPECT_EQ(eval("set EXEDIR"), folder_);
    // The character-set service gave the interpreter the degree sign.
    EXPECT_EQ(eval("set DEGSIGN"), "\xC2\xB0");
    // With no settings sheet registered, showSettings answers 2, the same answer a cancelled sheet
    // gives.
    EXPECT_EQ(report_->showSettings(nullptr), 2);
}

/// A settings sheet that answers as a user would: OK with its changes, or cancel.
class ScriptedSheet final : public ReportSettingsSheet {
public:
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    // Answers 0 and frees nothing, because the sheet is a stack object of the test.
    int Release() override { return 0; }
    // Records what it was shown. On cancel it answers 2 and changes nothing. On OK it flips each
    // section between 0 and 1, sets each variable to 7.5, turns FO_ShowNum off and answers 1.
    int edit(QWidget*, ReportSettings* settings) override
    {
        shown = *settings;
        if (!ok) return 2;
        for (ReportSection& s : settings->sections) s.value = s.kind == ReportSection::kSection ? 1.0 - s.value : 7.5;
        settings->options[FO_ShowNum] = 0;
        return 1;
    }
    bool ok = true;
    ReportSettings shown;
};

TEST_F(TabulonTest, SettingsSheetChangesSectionsVariablesAndOptionsThenRunsAgain)
{
    const std::string script = writeScript("/start\n"
                                           "/variable LIMIT {Limite critique GDOP} 6.0\n"
                                           "/section DETAIL {Détail} 0\n"
                                           "set seen [list $LIMIT $DETAIL $FO_ShowNum]\n",
                                           "settings.mp");
    ASSERT_EQ(report_->runScript(script.c_str()), 0);
    ScriptedSheet sheet;
    // Registering the sheet under its interface id is what lets showSettings find it. It is
    // revoked before the test ends because it lives on the stack.
    host_->manager().RegisterInterface(ReportSettingsSheet::kInterfaceId, &sheet);

    sheet.ok = false;
    EXPECT_EQ(report_->showSettings(nullptr), 2);
    ASSERT_EQ(sheet.shown.sections.size(), 2u);
    EXPECT_EQ(sheet.shown.sections[0].name, "LIMIT");
    EXPECT_EQ(sheet.shown.sections[0].label, "Limite critique GDOP");
    EXPECT_EQ(sheet.shown.sections[0].kind, ReportSection::kVariable);
    // Settings are shown in declaration order: LIMIT first as a variable, then DETAIL with its
    // declared 0. The options carry their defaults, such as FO_ContLevel 3.
    EXPECT_EQ(sheet.shown.sections[1].value, 0.0);
    EXPECT_EQ(sheet.shown.options[FO_ContLevel], 3);
    EXPECT_EQ(eval("set seen"), "6.000000000000000 0 1"); // cancelled: nothing changed, no run

    sheet.ok = true;
    gCompleted.clear();
    // OK answers 1 and reruns the script with the sheet's values: LIMIT 7.5, DETAIL flipped from 0
    // to 1, FO_ShowNum 0.
    EXPECT_EQ(report_->showSettings(nullptr), 1);
    EXPECT_EQ(eval("set seen"), "7.500000000000000 1 0"); // the script ran again with the choices
    host_->manager().RevokeInterface(ReportSettingsSheet::kInterfaceId, &sheet);
}

TEST_F(TabulonTest, SettingsGivenBeforeARunApplyWhenTheScriptDeclaresThem)
{
    // Settings are given before any run. The two names are kept aside, and setSettings answers 2
    // for the two names left over. The option takes effect at once.
    ReportSettings given;
    given.sections = {{ReportSection::kVariable, "LIMIT", "", 4.25}, {ReportSection::kSection, "DETAIL", "", 0}};
    given.options[FO_OneFile] = 1;
    EXPECT_EQ(report_->setSettings(&given), 2); // neither is declared yet
    ASSERT_EQ(run("/start\n/variable LIMIT {Limite} 6.0\n/section DETAIL {Détail}\nset seen [list $LIMIT $DETAIL]\n"), 0);
    // The kept values win over the script's defaults on the first run: 4.25 instead of 6.0, and 0
    // for a section that would otherwise be 1.
    EXPECT_EQ(eval("set seen"), "4.250000000000000 0");
    EXPECT_EQ(report_->getOption(FO_OneFile), 1);

    ReportSettings now;
    ASSERT_EQ(report_->getSettings(&now), 0);
    ASSERT_EQ(now.sections.size(), 2u);
    EXPECT_EQ(now.sections[0].label, "Limite"); // the script's label
    EXPECT_EQ(now.sections[0].value, 4.25);
    // Declared now: a change matches by name and nothing is left over.
    now.sections[0].value = 5;
    EXPECT_EQ(report_->setSettings(&now), 0);
    ASSERT_EQ(run("/start\n/variable LIMIT {Limite} 6.0\nset seen $LIMIT\n"), 0);
    EXPECT_EQ(eval("set seen"), "5.000000000000000");
}

TEST_F(TabulonTest, CompletionIsNotifiedOncePerRun)
{
    Heraldo* notify = host_->notification();
    ASSERT_NE(notify, nullptr);
    // onComplete is subscribed to the completion event; each notification should carry the
    // report's pointer as its argument.
    notify->subscribeCallback(&onComplete, kEventReportDataComplete, 0);
    auto self = reinterpret_cast<std::intptr_t>(report_);

    ASSERT_EQ(run("/start\n/text a\n"), 0); // no "/end": told at the end of the script
    // Two /end commands in one run still notify only once, so the two runs give exactly two
    // entries.
    ASSERT_EQ(run("/start\n/end\n/text after\n/end\n"), 0);
    EXPECT_EQ(gCompleted, (std::vector<std::intptr_t>{self, self}));
    // A run that fails reports no completion, which leaves the count at 2.
    ASSERT_EQ(run("/start\n/textadjust middle\n"), -1); // failed: not complete
    EXPECT_EQ(gCompleted.size(), 2u);
    // Unsubscribed before the test ends, since the callback writes into a global.
    notify->unsubscribeCallback(&onComplete);
}

TEST_F(TabulonTest, UtilityCommands)
{
    // print joins its arguments, each followed by one blank, and sends the line to the message
    // output.
    ASSERT_EQ(run("print Hello {a b} 3\n"), 0);
    EXPECT_EQ(lines_, (std::vector<std::string>{"Hello a b 3 "}));
    // concats joins its arguments with no separator: a, b c and d give ab cd.
    EXPECT_EQ(eval("concats a {b c} d"), "ab cd");
    EXPECT_EQ(eval("/textwidth anything"), "0");
    // These commands are accepted and answer an empty result, just as /textwidth answers 0 for any
    // text.
    EXPECT_EQ(eval("/push; /pop; /line 1 2; registerdll x"), "");
}

TEST_F(TabulonTest, HostInterpreterIsUsedWithoutFileCommands)
{
    // The plug-in's own interpreter has the file commands.
    ASSERT_EQ(eval("info commands fopen"), "fopen");
    // A host that offers its interpreter (120) gets the report commands there,
    // and no file commands are added to it.
    host_->setActiveInterpreter(interp_);
    Tabulon* shared = factory_->create();
    ASSERT_NE(shared, nullptr);
    // The new report works in the interpreter the host offers instead of making one.
    EXPECT_EQ(shared->interpreter(), interp_);
    EXPECT_EQ(factory_->destroy(shared), 0);
    host_->setActiveInterpreter(nullptr);

    // A second host whose only interpreter is made through its TimFactory. It shows that the file
    // commands a report's own interpreter gets are absent from a host's.
    folium::ReportHost bare([](int, int, const std::string&) {});
    INTERPRETER* own = nullptr;
    {
        auto* timFactory = static_cast<TimFactory*>(bare.manager().GetInterface(TimFactory::kInterfaceId));
        ASSERT_NE(timFactory, nullptr);
        std::string path = folder_ + "prog";
        const char* argv[] = {path.c_str(), nullptr};
        // The interpreter is owned by the test, with argv[0] in the program folder, and is
        // released at the end.
        own = timFactory->create(1, argv, nullptr, nullptr);
        ASSERT_NE(own, nullptr);
    }
    bare.setActiveInterpreter(own);
    bare.manager().SetModuleName(TabulonFactory::kInterfaceId, (folder_ + "tabulon.dll").c_str());
    auto* factory = static_cast<TabulonFactory*>(bare.manager().GetInterface(TabulonFactory::kInterfaceId));
    Tabulon* report = factory->create();
    ASSERT_NE(report, nullptr);
    // Only the report commands were added to the host's interpreter: fopen is unknown and /start
    // exists.
    EXPECT_EQ(own->eval("list [info commands fopen] [info commands /start]"), 0);
    EXPECT_STREQ(own->getResult(), "{} /start");
    EXPECT_EQ(factory->destroy(report), 0);
    // Destroying the report data took its commands out of the host's interpreter.
    EXPECT_EQ(own->eval("info commands /start"), 0);
    EXPECT_STREQ(own->getResult(), "");
    // The host stops offering the interpreter before the test releases it.
    bare.setActiveInterpreter(nullptr);
    own->release();
}

// ---- file commands (the handle table is shared by the whole process) ----

class FileCommandsTest : public TabulonTest {
protected:
};

TEST_F(FileCommandsTest, HandleTableChecks)
{
    // Before any "fopen" of the process.
    EXPECT_EQ(error("fread d 1"), "Working on invalid file handle");
    EXPECT_EQ(error("fclose"), "Working on invalid file handle");

    std::string dir = testSandbox() + "handles/";
    platform::makeDirectories(dir);
    // Sixteen handles fill the table, so the seventeenth fopen fails. fcloseall then closes them
    // all, after which ftell finds no open file.
    for (int k = 0; k < 16; ++k) eval("fopen f" + std::to_string(k) + " {" + dir + "f" + std::to_string(k) + "} w");
    EXPECT_EQ(error("fopen f16 {" + dir + "f16} w"), "Too many open files");
    eval("fcloseall");
    EXPECT_EQ(error("ftell"), "Working on closed or non-existant file");

    std::string missing = dir + "no/such/file";
    // A file that cannot be opened is reported with its full path and its mode.
    EXPECT_EQ(error("fopen x {" + missing + "} r"), "Cannot open file: " + missing + " (mode r)");
    // A path longer than the limit fails the same way instead of being cut.
    std::string longPath = dir + std::string(300, 'a');
    EXPECT_EQ(error("fopen x {" + longPath + "} w"), "Cannot open file: " + longPath + " (mode w)");
    struct stat st {};
    // No file exists under the path cut to 260 characters.
    EXPECT_NE(::stat(longPath.substr(0, 260).c_str(), &st), 0);
    EXPECT_EQ(error("feof"), "Working on closed or non-existant file");
}

TEST_F(FileCommandsTest, BinaryValuesRoundTrip)
{
    std::string path = testSandbox() + "values.bin";
    eval("fopen out {" + path + "} wb");
    // Two doubles of 8 bytes each make the 16-byte file checked below, and the command answers 1.
    EXPECT_EQ(eval("fwrite d 1.5 2"), "1");
    eval("fclose");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 16);

    eval("fopen out {" + path + "} wb");
    eval("fwrite 1 -2; fwrite 3 70000; fwrite f 0.25; fwrite c Zebra; fwrite z {Élé}; fwrite s abcdef 3; "
         "fwrite s ab 4; fwrite q 1");
    // Each type writes a fixed size: 2 bytes for 1, 4 for 3, 4 for f, 1 for c and 6 for the z
    // text. s writes exactly its count: 3 bytes of abcdef and 4 for ab. q writes nothing, so ftell
    // gives 24.
    EXPECT_EQ(eval("ftell"), std::to_string(2 + 4 + 4 + 1 + 6 + 3 + 4));
    eval("fclose");

    eval("fopen in {" + path + "} rb");
    EXPECT_EQ(eval("feof"), "0");
    EXPECT_EQ(eval("fread 1 1"), "-2");
    // The 4-byte value keeps 70000, unlike item values, which are cut to 16 bits.
    EXPECT_EQ(eval("fread 3 1"), "70000");
    EXPECT_EQ(eval("fread f 1"), "0.250000000000000");
    // c reads back as the number of the stored byte.
    EXPECT_EQ(eval("fread c 1"), "90");
    EXPECT_EQ(eval("fread z 1"), "Élé");
    EXPECT_EQ(eval("fread s 3"), "abc");
    // The s field written with count 4 from ab reads back as text of length 2.
    EXPECT_EQ(eval("string length [fread s 4]"), "2");
    // All 24 bytes have been read, so feof answers 1.
    EXPECT_EQ(eval("feof"), "1");
    eval("frewind");
    EXPECT_EQ(eval("fread 1 1"), "-2");
    // fseek answers 0 on success; -4 from the end puts the position at 24 - 4 = 20.
    EXPECT_EQ(eval("fseek -4 end"), "0");
    EXPECT_EQ(eval("ftell"), "20");
    // With no origin the offset counts from the start: 2 skips the 2-byte value, so the read gets
    // the 4-byte 70000.
    EXPECT_EQ(eval("fseek 2"), "0");
    EXPECT_EQ(eval("fread 3 1"), "70000");
    eval("fclose");
}

TEST_F(FileCommandsTest, FormattedWritingAndText)
{
    // sput answers the formatted text instead of writing it. %q stays as typed and uses no value,
    // so rest goes to %s.
    EXPECT_EQ(eval("sput {%5.1f|%q|%s} 3.14159 rest"), "  3.1|%q|rest");
    std::string path = testSandbox() + "formatted.txt";
    eval("fopen out {" + path + "} w");
    eval("fput {%d;%s\n} 42 Élévation");
    // With one value for two conversions, the second %d is written as typed, as the file content
    // below shows.
    eval("fput {%d %d\n} 1");
    eval("fclose");
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), "42;Élévation\n1 %d\n");
    EXPECT_EQ(error("fput"), "[fput] wrong number of parameters, required: 1");
}

TEST_F(FileCommandsTest, FoldersAndWildcards)
{
    std::string dir = testSandbox() + "cards/";
    platform::makeDirectories(dir + "sub");
    for (const char* n : {"a.txt", "b.txt", "c.dat"}) std::ofstream(dir + n) << n;
    // ffirst answers ? when nothing matches. After the last match, fnext keeps answering ?.
    EXPECT_EQ(eval("ffirst {" + dir + "*.none}"), "?");
    EXPECT_EQ(eval("ffirst {" + dir + "*.txt}"), "a.txt");
    EXPECT_EQ(eval("fnext"), "b.txt");
    EXPECT_EQ(eval("fnext"), "?");
    EXPECT_EQ(eval("fnext"), "?");

    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // fcd changes the process's working folder, so the old one is saved above and restored with
    // chdir at the end.
    EXPECT_EQ(eval("fcd {" + dir + "sub}"), "0");
    EXPECT_EQ(eval("fcwd"), dir + "sub");
    // filecopy copies the two .txt files of dir into the working folder sub and answers their
    // count.
    EXPECT_EQ(eval("filecopy {" + dir + "} *.txt"), "2");
    EXPECT_EQ(eval("fdup a.txt a2.txt"), "1");
    // fdup answers 1 for a copy made and 0 when the source does not exist. frename answers 0 on
    // success.
    EXPECT_EQ(eval("fdup missing.txt x.txt"), "0");
    EXPECT_EQ(eval("frename a2.txt a3.txt"), "0");
    // fdel answers 3 for a.txt, b.txt and a3.txt. That leaves sub empty, so ffirst * answers ?.
    EXPECT_EQ(eval("fdel *.txt"), "3");
    EXPECT_EQ(eval("ffirst *"), "?");
    // fmd and fremove answer 0 on success, and nonzero when the folder already exists or the file
    // is already gone.
    EXPECT_EQ(eval("fmd new"), "0");
    EXPECT_NE(eval("fmd new"), "0");
    EXPECT_EQ(eval("fremove {" + dir + "c.dat}"), "0");
    EXPECT_NE(eval("fremove {" + dir + "c.dat}"), "0");
    EXPECT_EQ(::chdir(cwd), 0);
}

} // namespace
