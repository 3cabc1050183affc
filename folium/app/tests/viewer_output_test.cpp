// What the viewer gives back: the report options sheet and the options it
// remembers, the report saved as HTML, and the report printed to PDF.
#include "viewer_fixture.h"

#include "file_dialogs.h"
#include "html_view.h"
#include "output_window.h"
#include "report_document.h"
#include "report_options_sheet.h"

#include "../../../sitavo/cli/tests/cli_runner.h"
#include "platform/input_file.h"
#include "platform/folders.h"
#include "locale_guard.h"
#include "platform/qt_dialog.h"
#include "platform/registry.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMdiArea>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

namespace folium::test {
namespace {

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string read(const std::string& path)
{
    std::string text;
    platform::readFile(path, text);
    return text;
}

/// Every page file of the report shown by a window, one text.
std::string allPages(CMPDoc& doc)
{
    std::string text;
    for (int p = 0; p < doc.pageCount(); ++p) text += read(doc.generator()->pageFileName(p));
    return text;
}

std::string storedOption(int index)
{
    return platform::registryRead(platform::Hive::CurrentUser, "Software\\Korvex\\Folium\\ReportData",
                                  "Param" + std::to_string(index))
        .value_or("missing");
}

int pdfPages(const std::string& pdf)
{
    clitest::CliRun info = clitest::runProgram("/usr/bin/pdfinfo", {pdf});
    const std::string::size_type at = info.out.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.out.c_str() + at + 6);
}

TEST_F(ViewerTest, OptionsSheetChangesTheReportAndIsRemembered)
{
    start();
    const std::string script = reportScript("dops");
    CChildFrame* child = frame().openDocument(QString::fromStdString(script));
    ASSERT_NE(child, nullptr);
    CMPDoc& doc = child->document();
    const std::string before = allPages(doc);
    ASSERT_NE(count(before, "Seite"), 0);
    const int criticalBefore = count(before, "sv-critical\">");

    // Cancelled: nothing changes, nothing is stored.
    platform::setDialogDriver([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    frame().action(CMainFrame::Command::ReportOptions)->trigger();
    EXPECT_EQ(allPages(doc), before);
    EXPECT_EQ(storedOption(FO_ShowFooter), "missing");

    // No page foot, no heading numbers, and a lower GDOP limit typed in the "Editar" dialog.
    QString variable, shownValue;
    platform::setDialogDriver([&](QDialog& d) {
        if (auto* sheet = qobject_cast<CReportOptionsDlg*>(&d)) {
            EXPECT_EQ(sheet->windowTitle(), QStringLiteral(" Opções"));
            EXPECT_EQ(sheet->contentsLevel()->value(), 3);
            sheet->showFooter()->setChecked(false);
            sheet->showNumbers()->setChecked(false);
            variable = sheet->variables()->topLevelItem(0)->text(0);
            sheet->editVariable();
            shownValue = sheet->variables()->topLevelItem(0)->text(1);
            return static_cast<int>(QDialog::Accepted);
        }
        d.findChild<QLineEdit*>()->setText(QStringLiteral(" 2.5 "));
        return static_cast<int>(QDialog::Accepted);
    });
    frame().action(CMainFrame::Command::ReportOptions)->trigger();
    ASSERT_TRUE(waitForView(*child));
    EXPECT_EQ(variable, QStringLiteral("Limite critique GDOP"));
    EXPECT_EQ(shownValue, QStringLiteral("2.5000"));
    const std::string after = allPages(doc);
    EXPECT_EQ(count(after, "Seite"), 0);
    EXPECT_GT(count(after, "sv-critical\">"), criticalBefore);
    EXPECT_EQ(storedOption(FO_ShowFooter), "0");
    EXPECT_EQ(storedOption(FO_ShowNum), "0");
    EXPECT_EQ(storedOption(FO_ContLevel), "3");
    EXPECT_EQ(storedOption(FO_Printing), "-1"); // printing is never kept
    EXPECT_TRUE(messages_.texts().empty());

    // The next start applies the stored options; -1 keeps the report's default.
    ASSERT_TRUE(platform::registryWrite(platform::Hive::CurrentUser, "Software\\Korvex\\Folium\\ReportData", "Param1",
                                        "-1"));
    app_->mainFrame()->close();
    app_->ExitInstance();
    app_.reset();
    start({script});
    ASSERT_NE(frame().activeChild(), nullptr);
    int options[kReportOptionCount];
    frame().activeChild()->document().options(options);
    EXPECT_EQ(options[FO_ShowFooter], 0);
    EXPECT_EQ(options[FO_ShowNum], 1);
    EXPECT_EQ(count(allPages(frame().activeChild()->document()), "Seite"), 0);
}

TEST_F(ViewerTest, VariableValuesAreTakenInTheUsersNotationOrInC)
{
    double v = 0;
    EXPECT_TRUE(parseVariableValue(QStringLiteral("6.5"), v));
    EXPECT_EQ(v, 6.5);
    EXPECT_TRUE(parseVariableValue(QStringLiteral(" -1e2 "), v));
    EXPECT_EQ(v, -100);
    for (const char* bad : {"", "six", "1.5x", "nan", "inf"}) EXPECT_FALSE(parseVariableValue(QString::fromUtf8(bad), v)) << bad;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_TRUE(parseVariableValue(QStringLiteral("2,25"), v));
    EXPECT_EQ(v, 2.25);
    EXPECT_TRUE(parseVariableValue(QStringLiteral("2.75"), v));
    EXPECT_EQ(v, 2.75);
    EXPECT_EQ(variableText(6), QStringLiteral("6,0000"));
    QLocale::setDefault(QLocale::c());
}

TEST_F(ViewerTest, SaveAsHtmlReplacesAnEarlierExportWhole)
{
    start();
    const std::string out = caseFolder_ + "export/";
    ASSERT_TRUE(platform::makeDirectories(out));
    const std::string longer = writeFile("long.mp", "/start\n/text un\n/page\n/text deux\n/page\n/text trois\n/end\n");
    ASSERT_NE(frame().openDocument(QString::fromStdString(longer)), nullptr);
    answerFile(out + "Rapport.htm");
    frame().action(CMainFrame::Command::SaveAs)->trigger();
    EXPECT_EQ(fileRequests_, (std::vector<std::string>{"HTML-ﾌｧｲﾙ (*.htm)"}));
    const QStringList first = QDir(QString::fromStdString(out)).entryList(QDir::Files | QDir::NoDotAndDotDot);
    EXPECT_TRUE(first.contains(QStringLiteral("Rapport.htm")));
    EXPECT_TRUE(first.contains(QStringLiteral("c_Rapport.htm")));
    EXPECT_TRUE(first.contains(QStringLiteral("m_Rapport_02.htm")));
    EXPECT_TRUE(contains(read(out + "Rapport.htm"), "<frame src=\"m_Rapport_00.htm\" name=\"main\">"));

    // A shorter report under the same name: its pages, and no page of the earlier one.
    const std::string shorter = writeFile("short.mp", "/start\n/text seul\n/end\n");
    ASSERT_NE(frame().openDocument(QString::fromStdString(shorter)), nullptr);
    answerFile(out + "Rapport.htm");
    frame().action(CMainFrame::Command::SaveAs)->trigger();
    const QStringList second = QDir(QString::fromStdString(out)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_FALSE(second.contains(QStringLiteral("m_Rapport_01.htm"))) << second.join(' ').toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("m_Rapport_02.htm")));
    EXPECT_TRUE(contains(read(out + "m_Rapport_00.htm"), "seul"));
    for (const QString& f : second) EXPECT_FALSE(f.startsWith('.')) << "left behind: " << f.toStdString();
    EXPECT_TRUE(messages_.texts().empty());

    // A report whose script failed is not saved over the earlier export.
    const std::string exported = read(out + "m_Rapport_00.htm");
    const std::string broken = writeFile("broken.mp", "/start\n/text partiel\n/textadjust middle\n");
    ASSERT_NE(frame().openDocument(QString::fromStdString(broken)), nullptr);
    EXPECT_FALSE(frame().action(CMainFrame::Command::SaveAs)->isEnabled());
    frame().saveAs(); // refused before any file is asked for
    EXPECT_EQ(fileRequests_.size(), 2u);
    EXPECT_EQ(read(out + "m_Rapport_00.htm"), exported);
    ASSERT_EQ(messages_.texts().size(), 1u);
    EXPECT_TRUE(contains(messages_.texts()[0], "保存できません")) << messages_.texts()[0];

    // A folder that does not exist: the reason, nothing written.
    messages_.clear();
    frame().fileClose();
    ASSERT_TRUE(waitUntil([&] { return frame().children().size() == 2; }));
    ASSERT_NE(frame().activeChild(), nullptr);
    answerFile(caseFolder_ + "nowhere/Rapport.htm");
    frame().saveAs();
    ASSERT_EQ(messages_.texts().size(), 1u);
    EXPECT_TRUE(contains(messages_.texts()[0], "nowhere/")) << messages_.texts()[0];
}

TEST_F(ViewerTest, SavedPagesAreTheSameUnderAFrenchLocale)
{
    const std::string script = reportScript("dops");
    const std::string c = caseFolder_ + "c/", fr = caseFolder_ + "fr/";
    ASSERT_TRUE(platform::makeDirectories(c));
    ASSERT_TRUE(platform::makeDirectories(fr));
    start({script});
    answerFile(c + "Dops.htm");
    frame().saveAs();
    {
        LocaleGuard french("fr_FR.UTF-8");
        ASSERT_TRUE(french.ok());
        frame().fileReload();
        answerFile(fr + "Dops.htm");
        frame().saveAs();
    }
    for (const char* f : {"Dops.htm", "c_Dops.htm", "m_Dops_00.htm", "m_Dops_02.htm"})
        EXPECT_EQ(read(fr + f), read(c + f)) << f;
}

TEST_F(ViewerTest, PrintingWithoutAPrinterWritesOnePdfSheetPerPage)
{
    start();
    const std::string script = reportScript("eleazi");
    CChildFrame* child = frame().openDocument(QString::fromStdString(script));
    ASSERT_NE(child, nullptr);
    const std::string pdf = caseFolder_ + "EleAzi.pdf";
    answerFile(pdf);
    frame().print();
    EXPECT_EQ(fileRequests_, (std::vector<std::string>{"PDF (*.pdf)"}));
    EXPECT_EQ(pdfPages(pdf), child->document().pageCount());
    EXPECT_TRUE(messages_.texts().empty()) << messages_.texts()[0];
    // The document shown keeps its page foot: only the hidden copy printed without it.
    EXPECT_NE(count(allPages(child->document()), "Seite"), 0);

    // The script broken since it was opened: the copy for printing cannot be made.
    writeFile("gone.mp", "/start\n/text x\n/end\n");
    CChildFrame* gone = frame().openDocument(QString::fromStdString(caseFolder_ + "gone.mp"));
    ASSERT_NE(gone, nullptr);
    writeFile("gone.mp", "/start\n/textadjust middle\n");
    answerFile(caseFolder_ + "gone.pdf");
    frame().print();
    ASSERT_EQ(messages_.entries().size(), 1u);
    EXPECT_EQ(messages_.entries()[0].text, "Cannot print file!");
    EXPECT_EQ(messages_.entries()[0].caption, "Error");
}

TEST_F(ViewerTest, PrintPdfFromTheCommandLine)
{
    const std::string script = reportScript("dops");
    const std::string pdf = caseFolder_ + "Dops.pdf";
    clitest::CliRun run = clitest::runProgram(std::string(SITAVO_BIN_DIR) + "/folium", {"--print-pdf", pdf, script});
    ASSERT_EQ(run.status, 0) << run.err;
    const int pages = static_cast<int>(
        QDir(QFileInfo(QString::fromStdString(script)).path()).entryList({QStringLiteral("m_*.htm")}, QDir::Files).size());
    EXPECT_EQ(pdfPages(pdf), pages);
    EXPECT_TRUE(contains(run.out, pdf + ": " + std::to_string(pages) + " pages"));

    const std::string broken = writeFile("broken.mp", "/start\n/text x\n/textadjust middle\n");
    run = clitest::runProgram(std::string(SITAVO_BIN_DIR) + "/folium", {"--print-pdf", caseFolder_ + "b.pdf", broken});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "Problems evaluating macro file <" + broken + ">:")) << run.err;
    EXPECT_TRUE(contains(run.err, "Unknown argument: middle"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(caseFolder_ + "b.pdf")));

    run = clitest::runProgram(std::string(SITAVO_BIN_DIR) + "/folium", {"--print-pdf"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(contains(run.err, "usage: folium"));
}

} // namespace
} // namespace folium::test
