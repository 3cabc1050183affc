// The zone-choice dialog on the offscreen platform: the preset zone, the search
// field, the rules shown for the reference day and the summer-time flag that a
// chosen zone brings.
#include "qt_app.h"
#include "zone_dialog.h"

#include "kernova/mtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace horaza {
namespace {

class ZoneDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ZoneRules::instance().available()) GTEST_SKIP() << ZoneRules::instance().error();
        ensureQtApplication();
    }

    static int shownRows(QTreeWidget* list)
    {
        int n = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (!list->topLevelItem(i)->isHidden()) ++n;
        return n;
    }
};

const double kJuly = mTime(2026, 7, 1, 0, 0, 0.0).get_roguetime();

TEST_F(ZoneDialogTest, PresetSearchAndTheRulesOfTheReferenceDay)
{
    ZoneDialog dialog(nullptr, ZoneRules::instance(), kJuly);
    auto* list = dialog.findChild<QTreeWidget*>("zones");
    auto* filter = dialog.findChild<QLineEdit*>("filter");
    auto* summer = dialog.findChild<QCheckBox*>("summer");
    auto* rules = dialog.findChild<QLabel*>("rules");
    ASSERT_TRUE(list && filter && summer && rules);

    // the station's zone and flag as given: the flag is not overridden by the preset
    dialog.preset(3600, 0, "Europe/Paris");
    EXPECT_EQ(dialog.zoneName(), "Europe/Paris");
    EXPECT_EQ(dialog.standardOffsetS(), 3600);
    EXPECT_EQ(dialog.summer(), 0);
    EXPECT_TRUE(rules->text().contains("UTC+2")) << rules->text().toStdString();
    EXPECT_TRUE(rules->text().contains(QString::fromUtf8("heure d'été")));

    // typing filters the list as the user types; blanks find underscores, codes find countries
    filter->setText("new york");
    EXPECT_EQ(shownRows(list), 1);
    EXPECT_EQ(dialog.zoneName(), "America/New_York"); // the hidden selection moved to what is shown
    EXPECT_EQ(dialog.standardOffsetS(), -5 * 3600);
    EXPECT_EQ(dialog.summer(), 1) << "a chosen zone brings its summer time of the reference day";
    filter->setText("NZ");
    EXPECT_GE(shownRows(list), 1);
    filter->setText("Kolkata");
    EXPECT_EQ(dialog.zoneName(), "Asia/Kolkata");
    EXPECT_EQ(dialog.summer(), 0);
    filter->setText("no such place");
    EXPECT_EQ(shownRows(list), 0);
    filter->clear();
    EXPECT_GT(shownRows(list), 300);
}

TEST_F(ZoneDialogTest, WithoutAKnownNameTheOffsetChoosesTheZone)
{
    ZoneDialog dialog(nullptr, ZoneRules::instance(), kJuly);
    dialog.preset(19800, 0, "");
    EXPECT_EQ(dialog.standardOffsetS(), 19800);
    dialog.preset(3600, 1, "Défaut");
    EXPECT_EQ(dialog.zoneName(), "Etc/GMT-1");
    EXPECT_EQ(dialog.summer(), 1);
    // a legacy name of the database is kept and shown
    dialog.preset(3600, 0, "CET");
    EXPECT_EQ(dialog.zoneName(), "CET");
}

} // namespace
} // namespace horaza
