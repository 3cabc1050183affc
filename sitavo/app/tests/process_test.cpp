// Cases that need a process of their own: branding row 4 (the row is chosen
// once per process) and a missing plotting component (a loaded library stays
// loaded for the rest of the process).
#include "app_fixture.h"

#include "dialogs/dlg_obst.h"
#include "resources.h"

#include "sitavo/branding.h"

#include "interfaces/pontiq.h"
#include "platform/atomic_file.h"

#include <QLabel>
#include <QMdiArea>

#include <cstdlib>

namespace sitavo::app::test {
namespace {

TEST_F(AppTest, RowFourLooksForTheViewerInTheSharedFilesFolder)
{
    makeProgramFolder({"oem.ini"});
    ASSERT_TRUE(platform::writeFileAtomically(programFolder_ + "oem.ini", "4\r\n"));
    const char* machine = std::getenv("SITAVO_MACHINE_REGISTRY");
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(platform::writeFileAtomically(machine, "[Software\\Korvex\\Share]\r\nSharedFilesLocation=" +
                                                           caseFolder_ + "partage\r\n"));
    start();
    trigger(cmd::kReportElevationAzimuth);
    ASSERT_EQ(messages_.entries().size(), 1u);
    const std::string head = "Erreur - Impossible d'exécuter Folium.\n\n" + caseFolder_ + "partage/Folium/folium";
    EXPECT_EQ(messages_.entries()[0].text.substr(0, head.size()), head) << messages_.entries()[0].text;

    // The about box shows the legal notice of the row.
    CAboutDlg about(&frame());
    auto* notice = about.findChild<QLabel*>(QString::number(ctl::kAboutLegalNotice));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text().toStdString(), BrandingTable::row(4).legalNotice);
}

TEST_F(AppTest, WithABrokenPlottingComponentNoViewOpens)
{
    // A damaged installation: the plug-in's file is there but holds nothing.
    makeProgramFolder({"graphon.so"});
    ASSERT_TRUE(platform::writeFileAtomically(programFolder_ + "graphon.so", ""));
    CFrmMain& frame = start();
    trigger(cmd::kViewElevation);
    EXPECT_EQ(frame.viewCount(), 0);
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
    ASSERT_FALSE(messages_.texts().empty());
    EXPECT_EQ(messages_.texts()[0], "Loading Application: graphon.dll failed! (Module not found)");
    // The rest of the program goes on.
    messages_.clear();
    trigger(cmd::kAlmanacInfo);
    ASSERT_EQ(messages_.entries().size(), 1u);
    EXPECT_EQ(messages_.entries()[0].icon, platform::Icon::Information);

    // The obstacle editor cannot paint the mask, its buttons still work.
    answerDialog([](QDialog& d) {
        EXPECT_EQ(dynamic_cast<CDlgObst&>(d).plot(), nullptr);
        clickButton(d, "fillAll");
        EXPECT_EQ(d.findChild<QLabel*>("share")->text().toStdString(), "100");
        clickButton(d, "ok");
        return d.result();
    });
    trigger(cmd::kObstacleEditor);
    EXPECT_EQ(app().stationService()->CurrentStation()->mask(0), 90.0);
}

} // namespace
} // namespace sitavo::app::test
