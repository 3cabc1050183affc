// The time-zone service through the real module, loaded as "horaza.dll" by an
// interface manager and called by slot, its dialog answered by a driver.
#include "qt_app.h"

#include "interfaces/horaza.h"
#include "interfaces/interface_ids.h"
#include "kernova/main_components.h"
#include "kernova/mtime.h"
#include "platform/folders.h"
#include "platform/qt_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(HorazaModule, SlotsOverTheSystemDatabase)
{
    // SelectTimeZone returns 0 without a QApplication, so one must exist before the dialog part.
    ensureQtApplication();
    platform::setProgramFolder(SITAVO_BIN_DIR);
    kernova::LocalComponents components;
    // The service id is mapped to the module file that the root then loads.
    components.manager.SetModuleName(ixid::kTimeZoneService, "horaza.dll");
    auto* horaza = static_cast<Horaza*>(components.root.GetInterface(ixid::kTimeZoneService));
    ASSERT_NE(horaza, nullptr);
    EXPECT_EQ(horaza->GetInterface(ixid::kTimeZoneService), horaza);

    std::string name;
    EXPECT_EQ(horaza->ZoneNameForOffset(1.0, name), 1);
    // A +1 h offset gives the reversed-sign name Etc/GMT-1.
    EXPECT_EQ(name, "Etc/GMT-1");
    EXPECT_EQ(horaza->ZoneNameForOffset(0.0, name), 1);
    EXPECT_EQ(name, "Etc/UTC");

    const double july = mTime(2026, 7, 1, 0, 0, 0.0).get_roguetime();
    ZoneState state;
    ASSERT_EQ(horaza->ZoneStateAtClock("Europe/Paris", july, state), 1);
    EXPECT_EQ(state.utcOffsetS, 7200);
    EXPECT_EQ(state.summer, 1);
    EXPECT_EQ(horaza->ZoneStateAtClock("Nowhere", july, state), 0);
    ZoneChange change;
    const double oct24 = mTime(2026, 10, 24, 0, 0, 0.0).get_roguetime();
    ASSERT_EQ(horaza->NextZoneChange("Europe/Paris", oct24, oct24 + 2 * 86400, change), 1);
    // The two-day window from 24 October holds the change back to 3600 s.
    EXPECT_EQ(change.offsetAfterS, 3600);

    // the dialog: a zone typed into the search field and confirmed
    horaza->SetReferenceClockTime(july);
    platform::DialogDriver previous = platform::setDialogDriver([](QDialog& dialog) {
        // Setting the text runs the filter: the preset Paris row is hidden, so the New York row
        // becomes current, and its rules set the summer box.
        dialog.findChild<QLineEdit*>("filter")->setText("New_York");
        dialog.accept();
        return dialog.result();
    });
    double offsetH = 1.0;
    int summer = 0;
    std::string zone = "Europe/Paris";
    ASSERT_EQ(horaza->SelectTimeZone(nullptr, offsetH, summer, zone), 1);
    EXPECT_EQ(zone, "America/New_York");
    // Standard offset, not the summer one: -5 h.
    EXPECT_DOUBLE_EQ(offsetH, -5.0);
    EXPECT_EQ(summer, 1);

    // cancelled: nothing changes
    platform::setDialogDriver([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("filter")->setText("Kolkata");
        dialog.reject();
        return dialog.result();
    });
    // A rejected dialog returns 0 and leaves all three outputs as they were.
    EXPECT_EQ(horaza->SelectTimeZone(nullptr, offsetH, summer, zone), 0);
    EXPECT_EQ(zone, "America/New_York");
    EXPECT_DOUBLE_EQ(offsetH, -5.0);
    // Restores the global driver and folder so later tests start clean.
    platform::setDialogDriver(previous);
    platform::setProgramFolder("");
}

} // namespace
