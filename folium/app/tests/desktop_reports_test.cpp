// The desktop program's Listes commands end to end: the desktop writes the
// report script and starts the viewer program, which hands the script to the
// viewer that runs already for the user; that viewer shows the report.
#include "app_fixture.h"
#include "resources.h"

#include "child_frame.h"
#include "event_wait.h"
#include "main_frame.h"
#include "multi_page_app.h"
#include "output_window.h"
#include "report_document.h"

#include "platform/folders.h"

#include <QApplication>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace folium::test {
namespace {

using sitavo::app::test::AppTest;

bool waitUntil(const std::function<bool()>& done)
{
    return waitForEvents(done, 60000);
}

class DesktopReportsTest : public AppTest {
protected:
    static void SetUpTestSuite()
    {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        ::setenv("QT_LOGGING_RULES", "qt.webenginecontext=false", 0);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        AppTest::SetUpTestSuite();
    }
};

TEST_F(DesktopReportsTest, EveryListesReportOpensInTheRunningViewer)
{
    makeProgramFolder();
    // The real viewer program beside the desktop program.
    ASSERT_EQ(::symlink((std::string(SITAVO_BIN_DIR) + "/folium").c_str(), (programFolder_ + "folium").c_str()), 0);
    const std::string runtime = caseFolder_ + "runtime";
    ASSERT_TRUE(platform::makeDirectories(runtime));
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    CMultiPage viewer(parseCommandLine({}));
    ASSERT_TRUE(viewer.InitInstance());
    start();

    struct Case {
        int command;
        const char* script;
    } cases[] = {{sitavo::app::cmd::kReportIntervals, "Interval.mp"},
                 {sitavo::app::cmd::kReportElevationAzimuth, "EleAzi.mp"},
                 {sitavo::app::cmd::kReportDops, "Dops.mp"}};
    int shown = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        trigger(c.command);
        ++shown;
        ASSERT_TRUE(waitUntil([&] { return viewer.mainFrame()->children().size() == shown; }))
            << "the viewer did not receive " << c.script;
        CChildFrame* child = viewer.mainFrame()->activeChild();
        ASSERT_NE(child, nullptr);
        // written to the user's working folder, never beside the program
        EXPECT_EQ(child->document().scriptPath(), platform::userWorkFolder() + c.script);
        EXPECT_GT(child->document().pageCount(), 0);
        EXPECT_FALSE(child->document().failed());
    }
    EXPECT_TRUE(messages_.texts().empty()) << messages_.texts()[0];
    EXPECT_TRUE(viewer.mainFrame()->output()->isHidden());
    viewer.ExitInstance();
}

} // namespace
} // namespace folium::test
