// The viewer driven as a user drives it: reports of the main program opened,
// paged and shown with and without contents; a failing script; the command
// line and developer mode.
#include "viewer_fixture.h"

#include "debug_view.h"
#include "goto_page_dialog.h"
#include "html_view.h"
#include "output_window.h"
#include "report_document.h"
#include "source_view.h"

#include "platform/qt_dialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace folium::test {
namespace {

int pageFilesBeside(const std::string& script)
{
    const QFileInfo info(QString::fromStdString(script));
    return static_cast<int>(QDir(info.path()).entryList({QStringLiteral("m_*.htm")}, QDir::Files).size());
}

std::string pageStatus(int page, int count)
{
    return "ﾍﾟｰｼﾞ " + std::to_string(page) + "/" + std::to_string(count);
}

/// A report of two pages with a heading on each, so that it has contents.
constexpr const char* kTwoHeadings = "/start\n/reptitle 1 {Première}\n/text un\n/page\n/reptitle 1 {Seconde}\n"
                                     "/text deux\n/end\n";

TEST_F(ViewerTest, OpensEveryReportKindOfTheMainProgram)
{
    start();
    const char* kinds[] = {"interval", "eleazi", "dops", "visibility", "best"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string script = reportScript(kind);
        CChildFrame* child = frame().openDocument(QString::fromStdString(script));
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(waitForView(*child));
        const int pages = pageFilesBeside(script);
        EXPECT_EQ(child->document().pageCount(), pages);
        EXPECT_EQ(frame().pageStatus().toStdString(), pageStatus(1, pages));
        EXPECT_TRUE(shownFile(*child).endsWith(QStringLiteral("_00.htm"))) << shownFile(*child).toStdString();
        EXPECT_EQ(frame().workbook()->currentSubWindow()->windowTitle(), QFileInfo(QString::fromStdString(script)).fileName());
        EXPECT_EQ(frame().activeChild(), child);
    }
    EXPECT_EQ(frame().children().size(), 5);
    EXPECT_TRUE(messages_.texts().empty());
    EXPECT_FALSE(frame().output()->isVisible());
}

TEST_F(ViewerTest, GoToPageClampsAndFollowsThePageLinks)
{
    start();
    const std::string script = reportScript("eleazi");
    CChildFrame* child = frame().openDocument(QString::fromStdString(script));
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(waitForView(*child));
    const int pages = child->document().pageCount();
    ASSERT_GE(pages, 3);

    struct Case {
        const char* typed;
        int page; // from 1
    } cases[] = {{"3", 3}, {"999", pages}, {"0", 1}, {"not a page", 1}, {"2", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        int listed = 0, preselected = 0;
        platform::setDialogDriver([&](QDialog& d) {
            auto* dialog = qobject_cast<CGotoPageDlg*>(&d);
            listed = dialog->combo()->count();
            preselected = dialog->combo()->currentIndex() + 1;
            dialog->combo()->setEditText(QString::fromUtf8(c.typed));
            return static_cast<int>(QDialog::Accepted);
        });
        const int before = child->document().currentPage() + 1;
        frame().goToPage();
        EXPECT_EQ(listed, pages);
        EXPECT_EQ(preselected, before);
        const QString suffix = QString::asprintf("_%02d.htm", c.page - 1);
        EXPECT_TRUE(waitUntil([&] { return shownFile(*child).endsWith(suffix); })) << shownFile(*child).toStdString();
        EXPECT_EQ(frame().pageStatus().toStdString(), pageStatus(c.page, pages));
    }

    // A click on the page foot's link to the next page: the status follows.
    child->view()->page()->runJavaScript(
        "frames['main'].document.querySelector('td[align=right] a').click();");
    EXPECT_TRUE(waitUntil([&] { return frame().pageStatus().toStdString() == pageStatus(3, pages); }))
        << frame().pageStatus().toStdString();
}

TEST_F(ViewerTest, ContentsToggleSwitchesTheFrameset)
{
    start();
    CChildFrame* child = frame().openDocument(QString::fromStdString(writeFile("two.mp", kTwoHeadings)));
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(waitForView(*child));
    QAction* contents = frame().action(CMainFrame::Command::Contents);
    EXPECT_TRUE(contents->isEnabled());
    EXPECT_TRUE(contents->isChecked());
    EXPECT_TRUE(child->view()->url().fileName().startsWith(QStringLiteral("f1_")));

    contents->trigger();
    ASSERT_TRUE(waitForView(*child));
    EXPECT_FALSE(contents->isChecked());
    EXPECT_TRUE(child->view()->url().fileName().startsWith(QStringLiteral("f0_")));
    contents->trigger();
    ASSERT_TRUE(waitForView(*child));
    EXPECT_TRUE(child->view()->url().fileName().startsWith(QStringLiteral("f1_")));

    // A report with a single heading has no contents, whatever was chosen.
    CChildFrame* single = frame().openDocument(QString::fromStdString(reportScript("dops")));
    ASSERT_NE(single, nullptr);
    ASSERT_TRUE(waitForView(*single));
    EXPECT_FALSE(contents->isEnabled());
    EXPECT_TRUE(single->view()->url().fileName().startsWith(QStringLiteral("f0_")));
}

TEST_F(ViewerTest, ScriptErrorShowsItsLineAndKeepsThePagesMadeBeforeIt)
{
    start();
    const std::string script = writeFile("broken.mp", "/start\n/text avant\n/page\n/text encore\n\n"
                                                      "/textadjust middle\n/text jamais\n");
    CChildFrame* child = frame().openDocument(QString::fromStdString(script));
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(waitForView(*child));
    EXPECT_TRUE(child->document().failed());
    EXPECT_EQ(child->document().pageCount(), 2);
    EXPECT_TRUE(frame().output()->isVisible());
    const QStringList lines = frame().output()->lines();
    EXPECT_TRUE(lines.contains(QString::fromStdString("Problems evaluating macro file <" + script + ">:"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("   Unknown argument: middle")));
    EXPECT_TRUE(lines.contains(QString::fromStdString("   at line 6 of <" + script + ">")));
    EXPECT_TRUE(messages_.texts().empty()); // the output says it; no box on top

    // Fixed and loaded again: the whole report, no error left.
    writeFile("broken.mp", "/start\n/text avant\n/page\n/text encore\n/end\n");
    frame().action(CMainFrame::Command::Reload)->trigger();
    EXPECT_FALSE(child->document().failed());

    // A script that makes nothing: the message, and no window.
    const std::string nothing = writeFile("nothing.mp", "/textadjust middle\n");
    EXPECT_EQ(frame().openDocument(QString::fromStdString(nothing)), nullptr);
    EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"<" + nothing + ">からHTMLﾌｧｲﾙが作れません。"}));
    EXPECT_EQ(frame().children().size(), 1);
}

TEST_F(ViewerTest, CommandLineFileAndDeveloperMode)
{
    const std::string script = writeFile("dev.mp", kTwoHeadings);
    start({"-dev", script});
    ASSERT_EQ(frame().children().size(), 1);
    CChildFrame* child = frame().activeChild();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->developer());
    ASSERT_EQ(child->tabs()->count(), 2);
    EXPECT_EQ(child->tabs()->tabText(0), QStringLiteral("HTML"));
    EXPECT_EQ(child->tabs()->tabText(1), QStringLiteral("Source"));
    EXPECT_TRUE(child->sourceView()->toPlainText().startsWith(QStringLiteral("/start\n/reptitle 1 {Première}")));
    const QStringList debug = child->debugView()->toPlainText().split('\n');
    ASSERT_GE(debug.size(), 4);
    EXPECT_EQ(debug[0], QStringLiteral("Page Number  : 1"));
    EXPECT_EQ(debug[1], QStringLiteral("Number of RDs: 3"));
    EXPECT_EQ(debug[2], QStringLiteral("-------------------------------------------"));
    EXPECT_TRUE(debug[3].startsWith(QStringLiteral("RD 09: 00000  00000  "))) << debug[3].toStdString();
    EXPECT_TRUE(frame().action(CMainFrame::Command::Tabs) != nullptr);

    // The macro studio opens on the document's script.
    frame().action(CMainFrame::Command::MacroStudio)->trigger();
    QWidget* studio = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("ordanic") && w->isVisible()) studio = w;
    ASSERT_NE(studio, nullptr);
    EXPECT_EQ(studio->windowTitle(), QStringLiteral("dev.mp - Ordanic"));
    studio->close();

    // Without the flag: the view alone.
    TearDown();
    SetUp();
    start({script});
    ASSERT_NE(frame().activeChild(), nullptr);
    EXPECT_FALSE(frame().activeChild()->developer());
}

TEST_F(ViewerTest, CommandLineErrors)
{
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--print-pdf"}, "--print-pdf: the PDF file to write is missing"},
        {{"--print-pdf", "out.pdf"}, "--print-pdf: the report script to print is missing"},
        {{"-x"}, "unknown option -x"},
        {{"a.mp", "b.mp"}, "one report script at a time (a.mp, b.mp)"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseCommandLine(c.args).error, c.error);
    const ViewerCommandLine ok = parseCommandLine({"--dev", "/abs/r.mp"});
    EXPECT_TRUE(ok.developer);
    EXPECT_EQ(ok.file, "/abs/r.mp");
}

} // namespace
} // namespace folium::test
