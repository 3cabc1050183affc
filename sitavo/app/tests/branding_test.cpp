// Branding row 4 (a test program of its own: the row is chosen once per process).
#include "app_fixture.h"

#include "resources.h"

#include "sitavo/branding.h"

#include "platform/atomic_file.h"

#include <QLabel>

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

} // namespace
} // namespace sitavo::app::test
