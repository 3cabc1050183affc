// The HTML generator, run as the viewer runs it: report scripts through the
// built webloom plug-in (which loads tabulon) on the viewer's host side.
#include "folium/report_host.h"
#include "folium/test_program_folder.h"
#include "interfaces/heraldo.h"
#include "interfaces/webloom.h"
#include "platform/folders.h"
#include "platform/message_box.h"

#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size check comes first so that text.size() - end.size() cannot wrap around for a short
    // text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool exists(const std::string& path)
{
    struct stat st {};
    // True for any path stat can reach, folders as well as files.
    return ::stat(path.c_str(), &st) == 0;
}

// Records the first argument of each generated notification; the first test expects exactly one
// entry, equal to the generator's own pointer.
std::vector<std::intptr_t> gGenerated;
void onGenerated(int, std::intptr_t arg, std::intptr_t) { gGenerated.push_back(arg); }

class WebloomTest : public testing::Test {
protected:
    // Runs once per suite; folder_ keeps the program folder so a test that changes it can set it
    // back.
    static void SetUpTestSuite() { folder_ = folium::testing::useTestProgramFolder(SITAVO_BIN_DIR); }
    void SetUp() override
    {
        // Every message line the host reports lands in lines_, which the failure test compares in
        // full.
        host_ = std::make_unique<folium::ReportHost>([this](int, int, const std::string& t) { lines_.push_back(t); });
        factory_ = static_cast<WebloomFactory*>(host_->manager().GetInterface(WebloomFactory::kInterfaceId));
        // An ASSERT in SetUp stops the test before its body runs, so the tests may use factory_
        // and gen_ without checks.
        ASSERT_NE(factory_, nullptr);
        gen_ = factory_->create();
        ASSERT_NE(gen_, nullptr);
    }
    void TearDown() override
    {
        // Tests that destroy gen_ themselves set it to nullptr, so it is never destroyed twice.
        if (gen_ != nullptr) {
            EXPECT_EQ(factory_->destroy(gen_), 0);
        }
    }
    // Writes the text into the sandbox and returns its path; calls that share the default name
    // overwrite the same file.
    std::string script(const std::string& text, const std::string& name = "report.mp")
    {
        std::string path = testSandbox() + name;
        std::ofstream(path) << text;
        return path;
    }
    // Contents of page n as the generator last wrote it.
    std::string page(int n) { return readFile(gen_->pageFileName(n)); }

    static std::string folder_;
    std::unique_ptr<folium::ReportHost> host_;
    std::vector<std::string> lines_;
    WebloomFactory* factory_ = nullptr;
    Webloom* gen_ = nullptr;
};
std::string WebloomTest::folder_;

TEST_F(WebloomTest, LoadWritesPagesContentsAndFramesets)
{
    Heraldo* notify = host_->notification();
    ASSERT_NE(notify, nullptr);
    // gGenerated is global, so it is cleared before subscribing to count only this load.
    gGenerated.clear();
    notify->subscribeCallback(&onGenerated, kEventHtmlGenerated, 0);
    // Before any load the start file is about:blank.
    EXPECT_STREQ(gen_->startFileName(), "about:blank");

    ASSERT_EQ(gen_->load(script("/start\n/htmlstyle {p { color: red; }}\n/text Hello\n/page\n/text World\n/end\n").c_str()),
              0);
    // One load sends exactly one notification, carrying the generator's pointer.
    EXPECT_EQ(gGenerated, (std::vector<std::intptr_t>{reinterpret_cast<std::intptr_t>(gen_)}));
    notify->unsubscribeCallback(&onGenerated);

    EXPECT_EQ(gen_->pageCount(), 2);
    std::string p0 = gen_->pageFileName(0);
    // rfind(x, 0) == 0 is a prefix test: the page lies in the user's work folder and its name
    // starts with m_FO.
    EXPECT_EQ(p0.rfind(platform::userWorkFolder() + "m_FO", 0), 0u) << p0;
    EXPECT_EQ(gen_->pageIndexOfFile(p0.c_str()), 0);
    std::string first = page(0);
    EXPECT_EQ(first.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"\n"
                          "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n<html>\n<head>\n",
                          0),
              0u);
    EXPECT_NE(first.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(first.find("<!--\np { color: red; }-->\n</style>"), std::string::npos);
    EXPECT_NE(first.find("<meta http-equiv=\"content-language\" content=\"ja\">\n<body>\n"), std::string::npos);
    EXPECT_NE(first.find("Hello<br>\n"), std::string::npos);
    // The /page command moved World onto the second page.
    EXPECT_EQ(first.find("World"), std::string::npos);
    // The style sheet of the first page applies to every page.
    EXPECT_NE(page(1).find("p { color: red; }"), std::string::npos);
    EXPECT_TRUE(endsWith(first, "</body>\n</html>\n"));

    std::string contents = readFile(gen_->contentsFileName());
    EXPECT_NE(contents.find("<body background=\"cbkg.jpg\">"), std::string::npos);
    // The contents background picture is copied beside the pages.
    EXPECT_TRUE(exists(platform::userWorkFolder() + "cbkg.jpg"));
    // One or no heading: no contents frame.
    EXPECT_EQ(gen_->hasContents(), 0);
    std::string start = gen_->startFileName();
    // f0_ marks the frameset without a contents frame; its cols="0,*" hides the left frame.
    EXPECT_NE(start.find("/f0_FO"), std::string::npos) << start;
    std::string frameset = readFile(start);
    EXPECT_NE(frameset.find("<frameset cols=\"0,*\" border=0 frameborder=0 framespacing=0>"), std::string::npos);
    EXPECT_NE(frameset.find("<h2>Sorry, you are not able to display frames!</h2>"), std::string::npos);

    // The temporary files go with the generator.
    EXPECT_EQ(factory_->destroy(gen_), 0);
    // Cleared so that TearDown does not destroy it a second time.
    gen_ = nullptr;
    EXPECT_FALSE(exists(p0));
    EXPECT_FALSE(exists(start));
}

TEST_F(WebloomTest, FootersLinkNeighbouringPages)
{
    ASSERT_EQ(gen_->load(script("/start\n/text one\n/end\n").c_str()), 0);
    std::string single = page(0);
    // A single page gets the page counter but no links to neighbours.
    EXPECT_NE(single.find("<td align=center>Seite 1/1</td>"), std::string::npos);
    EXPECT_EQ(single.find("<a href"), std::string::npos);

    std::string twelve = "/start\n";
    // The loop adds 11 /page commands after /start, giving 12 pages numbered 00 to 11.
    for (int k = 1; k < 12; ++k) twelve += "/page\n/text page" + std::to_string(k) + "\n";
    ASSERT_EQ(gen_->load(script(twelve).c_str()), 0);
    ASSERT_EQ(gen_->pageCount(), 12);
    std::string last = gen_->pageFileName(11);
    EXPECT_NE(last.find("_11.htm"), std::string::npos);
    EXPECT_EQ(gen_->pageIndexOfFile(last.c_str()), 11);
    // Only page files map to an index: the contents file, a bare name without its folder and null
    // all give -1.
    EXPECT_EQ(gen_->pageIndexOfFile(gen_->contentsFileName()), -1);
    EXPECT_EQ(gen_->pageIndexOfFile("m_report_11.htm"), -1);
    EXPECT_EQ(gen_->pageIndexOfFile(nullptr), -1);

    std::string middle = page(5);
    std::string base = std::string(gen_->pageFileName(0));
    // Cuts the folder and the "/m_" prefix (3 characters) and the "_00.htm" tail (7 characters),
    // so ".../m_NAME_00.htm" yields NAME.
    base = base.substr(base.rfind("/m_") + 3, base.size() - base.rfind("/m_") - 3 - 7);
    // The sixth page (index 5) links back to _04, labelled 5, and forward to _06, labelled 7; the
    // last page has no forward link.
    EXPECT_NE(middle.find("<a href=\"m_" + base + "_04.htm\" target=\"main\"> &lt 5&nbsp </a>"), std::string::npos);
    EXPECT_NE(middle.find("Seite 6/12"), std::string::npos);
    EXPECT_NE(middle.find("<a href=\"m_" + base + "_06.htm\" target=\"main\">&nbsp;7 &gt </a>"), std::string::npos);
    EXPECT_EQ(page(11).find("&gt </a>"), std::string::npos);

    // Without footers a page ends right after its items.
    gen_->reportData()->setOption(FO_ShowFooter, 0);
    ASSERT_EQ(gen_->load(script("/start\n/text only\n/end\n").c_str()), 0);
    std::string bare = page(0);
    EXPECT_TRUE(endsWith(bare, "only<br>\n</body>\n</html>\n")) << bare;
    gen_->reportData()->setOption(FO_ShowFooter, 1);
    // Printing leaves the footer out even though FO_ShowFooter is on again.
    gen_->setPrinting();
    EXPECT_EQ(gen_->reportData()->getOption(FO_Printing), 1);
    ASSERT_EQ(gen_->load(script("/start\n/text only\n/end\n").c_str()), 0);
    EXPECT_EQ(page(0).find("Seite"), std::string::npos);
}

TEST_F(WebloomTest, HeadingsAreNumberedAndListedInTheContents)
{
    // Levels 1 to 3 are numbered and listed; level 0 is a plain line and level 5 is dropped
    // without taking an anchor number.
    ASSERT_EQ(gen_->load(script("/start\n/reptitle 1 Intro\n/reptitle 2 {Part A}\n/page\n/reptitle 2 {Part B}\n"
                                "/reptitle 3 Deep\n/reptitle 1 {Next} -10\n/reptitle 0 Plain\n/reptitle 5 Ignored\n"
                                "/end\n")
                             .c_str()),
              0);
    std::string p0 = page(0), p1 = page(1);
    // Anchors count every kept heading across all pages: Intro is reptitle0 and Plain is
    // reptitle5.
    EXPECT_NE(p0.find("<a name=\"reptitle0\">\n<br><font size=+2><b>1.&nbspIntro</b></font>\n</a>\n"), std::string::npos);
    EXPECT_NE(p0.find("<a name=\"reptitle1\">\n<br><font size=+1><b>1.1.&nbspPart A</b></font>\n</a>\n"), std::string::npos);
    EXPECT_NE(p1.find("<br><font size=+1><b>1.2.&nbspPart B</b></font>"), std::string::npos);
    // Font size falls with the level, from +2 at level 1 to +0 at level 3.
    EXPECT_NE(p1.find("<br><font size=+0><b>1.2.1.&nbspDeep</b></font>"), std::string::npos);
    // A number of -10 leaves the heading line out; the anchor stays.
    EXPECT_NE(p1.find("<a name=\"reptitle4\">\n</a>\n"), std::string::npos);
    EXPECT_NE(p1.find("<a name=\"reptitle5\">\nPlain<br>\n</a>\n"), std::string::npos);
    EXPECT_EQ(p1.find("Ignored"), std::string::npos);
    // The report title is the first heading.
    EXPECT_NE(p0.find("<title>Intro</title>"), std::string::npos);

    EXPECT_EQ(gen_->hasContents(), 1);
    std::string contents = readFile(gen_->contentsFileName());
    std::string base = std::string(gen_->pageFileName(0));
    base = base.substr(base.rfind("/m_") + 3, base.size() - base.rfind("/m_") - 3 - 7);
    // Numbered entries have a number cell and a link cell; each link names the page file and the
    // heading's anchor.
    EXPECT_NE(contents.find("<td valign=top align=left><font size=-2>1.2.1.</td>\n<td align=left><a href=\"m_" + base +
                            "_01.htm#reptitle3\" target=\"main\"><font size=-2>Deep</a></td>"),
              std::string::npos);
    // A level 0 entry has no number, so one cell spans both columns.
    EXPECT_NE(contents.find("<tr><td align=left colspan=2><a href=\"m_" + base +
                            "_01.htm#reptitle5\" target=\"main\">Plain</a></td>"),
              std::string::npos);
    // With more than one heading the start file is the f1_ frameset with the contents frame.
    EXPECT_NE(std::string(gen_->startFileName()).find("/f1_"), std::string::npos);
    // Asking again for the contents frame returns -1; turning it off returns 0 and switches the
    // start file to f0_.
    EXPECT_EQ(gen_->setContents(1), -1);
    EXPECT_EQ(gen_->setContents(0), 0);
    EXPECT_NE(std::string(gen_->startFileName()).find("/f0_"), std::string::npos);

    // Numbers off, contents down to level 1 only.
    gen_->reportData()->setOption(FO_ShowNum, 0);
    gen_->reportData()->setOption(FO_ContLevel, 1);
    ASSERT_EQ(gen_->load(script("/start\n/reptitle 1 Intro\n/reptitle 2 Sub\n/end\n").c_str()), 0);
    EXPECT_NE(page(0).find("<br><font size=+2><b>Intro</b></font>"), std::string::npos);
    contents = readFile(gen_->contentsFileName());
    EXPECT_NE(contents.find("Intro"), std::string::npos);
    EXPECT_EQ(contents.find("Sub"), std::string::npos);
    // With numbers off the contents has no number cells, hence no valign=top.
    EXPECT_EQ(contents.find("valign=top"), std::string::npos);
}

TEST_F(WebloomTest, OneHeadingGivesNoContentsFrameEvenWhenAsked)
{
    ASSERT_EQ(gen_->load(script("/start\n/reptitle 1 Only\n/end\n").c_str()), 0);
    EXPECT_EQ(gen_->hasContents(), 0);
    EXPECT_EQ(gen_->setContents(1), -1);
    EXPECT_NE(std::string(gen_->startFileName()).find("/f0_"), std::string::npos);

    std::string out = testSandbox() + "one-heading/";
    platform::makeDirectories(out);
    // saveAs writes the frameset under the given name; no f0_ or f1_ copies are left in the target
    // folder.
    ASSERT_EQ(gen_->saveAs((out + "Only.htm").c_str(), 1), 0);
    EXPECT_NE(readFile(out + "Only.htm").find("cols=\"0,*\""), std::string::npos);
    EXPECT_FALSE(exists(out + "f1_Only.htm"));
    EXPECT_FALSE(exists(out + "f0_Only.htm"));
}

TEST_F(WebloomTest, TextReachesHtmlEscapedButHtmlItemsStayRaw)
{
    // The title text holds ", &, < and > so every escape shows up in the heading, the title and
    // the contents.
    ASSERT_EQ(gen_->load(script("/start\n/reptitle 1 {Site \"A\" $1 & <B>}\n/reptitle 1 {A<B}\n"
                                "/text {A<B & \"C\"}\n/textout {x>y}\n/html {<table><tr><td>raw</td></tr></table>}\n"
                                "/end\n")
                             .c_str()),
              0);
    std::string p = page(0);
    EXPECT_NE(p.find("Site &quot;A&quot; $1 &amp; &lt;B&gt;</b>"), std::string::npos);
    EXPECT_NE(p.find("A&lt;B &amp; &quot;C&quot;<br>\n"), std::string::npos);
    EXPECT_NE(p.find("x&gt;y<br>\n"), std::string::npos);
    // /html text is written unchanged.
    EXPECT_NE(p.find("<table><tr><td>raw</td></tr></table>"), std::string::npos);
    EXPECT_NE(p.find("<title>Site &quot;A&quot; $1 &amp; &lt;B&gt;</title>"), std::string::npos);
    // The <B> from the first heading survives only escaped.
    EXPECT_EQ(p.find("<B>"), std::string::npos);
    std::string contents = readFile(gen_->contentsFileName());
    EXPECT_NE(contents.find(">A&lt;B</a>"), std::string::npos);
}

TEST_F(WebloomTest, ConvertLeavesTheSetInTheTargetFolderOnly)
{
    std::string out = testSandbox() + "converted/";
    platform::makeDirectories(out);
    // A target name without a folder is refused with -1.
    EXPECT_EQ(gen_->saveAs("NoFolder.htm", 1), -1);
    std::string pic = testSandbox() + "pic.png";
    std::ofstream(pic) << "not really a picture";
    std::string text = "/start\n/reptitle 1 A\n/bitmap 10 20 {" + pic + "}\n/page\n/reptitle 1 B\n/end\n";
    // The picture file's content does not matter; /bitmap only copies it next to the pages.
    ASSERT_EQ(gen_->convert(script(text, "Dops.mp").c_str(), (out + "Dops.htm").c_str()), 0);

    for (const char* f : {"Dops.htm", "m_Dops_00.htm", "m_Dops_01.htm", "c_Dops.htm", "pic.png", "cbkg.jpg"})
        EXPECT_TRUE(exists(out + f)) << f;
    EXPECT_FALSE(exists(out + "f0_Dops.htm"));
    EXPECT_FALSE(exists(out + "f1_Dops.htm"));
    std::string frameset = readFile(out + "Dops.htm");
    // Two headings give the frameset a 200 wide contents frame, with the main frame starting at
    // the first page.
    EXPECT_NE(frameset.find("<frameset cols=\"200,*\">"), std::string::npos);
    EXPECT_NE(frameset.find("<frame src=\"m_Dops_00.htm\" name=\"main\">"), std::string::npos);
    // The image is referenced by its bare name, since the copy lies beside the page.
    EXPECT_NE(readFile(out + "m_Dops_00.htm").find("<img src=\"pic.png\" width=10 height=20>"), std::string::npos);

    // Nothing is left in the temporary folder.
    std::string tmp = platform::userWorkFolder();
    std::string listing;
    // The listing is searched for FO because the temporary file names contain it.
    std::FILE* ls = ::popen(("ls " + tmp).c_str(), "r");
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, ls) != nullptr) listing += buffer;
    ::pclose(ls);
    EXPECT_EQ(listing.find("FO"), std::string::npos) << listing;
}

TEST_F(WebloomTest, WorkFilesGoToTheUsersWorkFolderAlsoWhenTheProgramFolderCannotBeWritten)
{
    // A program folder that cannot get a tmp/ folder, even for root: a file stands in its way.
    // The work files never depend on it: they are the user's own.
    const std::string blocked = testSandbox() + "blocked";
    std::ofstream(blocked) << "a file, not a folder";
    const std::string userTmp = platform::userWorkFolder();
    // The work folder is removed first, so the generator has to create it again itself.
    std::filesystem::remove_all(userTmp);
    platform::setProgramFolder(blocked);
    Webloom* other = factory_->create();
    // The program folder is restored before the ASSERT, so a failing create does not leave it
    // changed for later tests.
    platform::setProgramFolder(folder_);
    ASSERT_NE(other, nullptr);

    EXPECT_EQ(other->load(script("/start\n/text Hello\n/end\n").c_str()), 0);
    ASSERT_GE(other->pageCount(), 1);
    const std::string page = other->pageFileName(0);
    EXPECT_EQ(page.rfind(userTmp, 0), 0u) << page;
    EXPECT_NE(readFile(page).find("Hello"), std::string::npos);
    EXPECT_EQ(factory_->destroy(other), 0);
}

TEST_F(WebloomTest, FailuresAreReported)
{
    // A missing script gives -1 and clears the start file.
    EXPECT_EQ(gen_->load((testSandbox() + "missing.mp").c_str()), -1);
    EXPECT_STREQ(gen_->startFileName(), "");

    std::string broken = script("/start\n/text before\n/textadjust middle\n", "broken.mp");
    EXPECT_EQ(gen_->load(broken.c_str()), -1);
    EXPECT_STREQ(gen_->startFileName(), "");
    // Errors reach the host's message callback: a heading line, then the problem and its place,
    // each indented.
    EXPECT_EQ(lines_, (std::vector<std::string>{"Problems evaluating macro file <" + broken + ">:",
                                                "   Unknown argument: middle", "   at line 3 of <" + broken + ">"}));
    std::string out = testSandbox() + "failed/";
    // convert fails the same way on a broken script.
    EXPECT_EQ(gen_->convert(broken.c_str(), (out + "broken.htm").c_str()), -1);

    // MessageRecorder catches message boxes instead of showing them.
    platform::MessageRecorder recorder;
    // A missing picture does not fail the load; it shows one copy error and the page gets no
    // image.
    ASSERT_EQ(gen_->load(script("/start\n/bitmap 1 1 nowhere.png\n/end\n").c_str()), 0);
    EXPECT_EQ(recorder.texts(), (std::vector<std::string>{"Copy Error!\nFile <nowhere.png> not found!"}));
    EXPECT_EQ(page(0).find("<img"), std::string::npos);
}

TEST_F(WebloomTest, AllPagesInOneFileForPrintingAndForTheOneFileOption)
{
    const std::string two = script("/start\n/reptitle 1 {Un}\n/text Hello\n/page\n/reptitle 1 {Deux}\n/text World\n/end\n");
    ASSERT_EQ(gen_->load(two.c_str()), 0);
    // Neither option set: no file of all pages, the main frame starts at page 0.
    EXPECT_FALSE(exists(gen_->allPagesFileName()));
    EXPECT_NE(readFile(gen_->startFileName()).find("<frame src=\"m_FO"), std::string::npos);

    // Printing: every page in one file, each its own sheet; no page foot anywhere.
    ASSERT_EQ(gen_->setPrinting(), 0);
    ASSERT_EQ(gen_->load(two.c_str()), 0);
    std::string all = readFile(gen_->allPagesFileName());
    std::size_t hello = all.find("Hello<br>"), world = all.find("World<br>");
    ASSERT_NE(hello, std::string::npos);
    ASSERT_NE(world, std::string::npos);
    // Each page's div comes before that page's text.
    EXPECT_LT(all.find("<div class=\"fo-page\" id=\"page0\">"), hello);
    EXPECT_LT(all.find("<div class=\"fo-page\" id=\"page1\">"), world);
    // The page break rule makes each div print on its own sheet.
    EXPECT_NE(all.find("div.fo-page { break-after: page; }"), std::string::npos);
    EXPECT_EQ(all.find("Seite"), std::string::npos);
    // Headings keep one anchor each across the pages.
    EXPECT_NE(all.find("<a name=\"reptitle1\">"), std::string::npos);

    // One file: the frames and the contents point into the file of all pages.
    gen_->reportData()->setOption(FO_Printing, 0);
    gen_->reportData()->setOption(FO_OneFile, 1);
    ASSERT_EQ(gen_->load(two.c_str()), 0);
    std::string base = gen_->allPagesFileName();
    base = base.substr(base.rfind('/') + 1);
    // Only the bare file name is used, because the frameset and the contents lie beside the file
    // of all pages.
    EXPECT_NE(readFile(gen_->startFileName()).find("<frame src=\"" + base + "\" name=\"main\">"), std::string::npos);
    EXPECT_NE(readFile(gen_->contentsFileName()).find("<a href=\"" + base + "#reptitle1\""), std::string::npos);
}

TEST_F(WebloomTest, PagesMadeBeforeAnErrorCanStillBeShown)
{
    // -1 while no script has been run yet.
    EXPECT_EQ(gen_->generatePartial(), -1); // nothing run yet
    std::string broken = script("/start\n/text before\n/page\n/text second\n/textadjust middle\n", "partial.mp");
    EXPECT_EQ(gen_->load(broken.c_str()), -1);
    EXPECT_STREQ(gen_->startFileName(), "");
    // After the failed load the pages made so far can still be written, with the f0_ frameset as
    // the start file.
    ASSERT_EQ(gen_->generatePartial(), 0);
    EXPECT_NE(std::string(gen_->startFileName()).find("/f0_FO"), std::string::npos);
    EXPECT_NE(page(1).find("second<br>"), std::string::npos);
}

} // namespace
