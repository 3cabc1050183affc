// The picker's dialog driven by mouse events on the offscreen platform, and
// the plug-in loaded as "globera.dll" and called by slot.
#include "map_dialog.h"

#include "interfaces/globera.h"
#include "interfaces/interface_ids.h"
#include "kernova/main_components.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/qt_dialog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Three cities on three lines. The tests rely on Paris, Quito and Sydney being the nearest cities
// to their picks and moves.
const char* const kCities = "Paris 48.8566 2.3522 Europe/Paris FR\n"
                            "Quito -0.2299 -78.5249 America/Guayaquil EC\n"
                            "Sydney -33.8688 151.2093 Australia/Sydney AU\n";

class MapDialogTest : public ::testing::Test {
protected:
    // The QApplication is made once for all tests and never deleted. argc and argv are static
    // because QApplication keeps references to them for its whole life.
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance() != nullptr) return;
        static int argc = 1;
        static char name[] = "globera_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    void SetUp() override
    {
        // Each test gets its own numbered folder, so a city file written by one test never shows
        // up in another.
        folder_ = std::string(std::getenv("TMPDIR")) + "/globera-" + std::to_string(++counter_) + "/";
        ASSERT_TRUE(platform::makeDirectories(folder_));
        cityFile_ = folder_ + "cities.dat";
        ASSERT_TRUE(platform::writeFileAtomically(cityFile_, kCities));
    }

    static void mouse(QWidget* w, QEvent::Type type, const QPointF& at)
    {
        // A press carries the left button both as the button that changed and as the button held;
        // a move carries no button, as a tracked move does.
        QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the event at once, so the dialog's texts and result can be checked on
        // the very next line.
        QCoreApplication::sendEvent(w, &e);
    }
    /// @brief The widget point of a position on the dialog's map.
    static QPointF widgetPoint(const globera::MapDialog& d, globera::MapPosition p)
    {
        const globera::MapPoint interior = globera::pointOf(d.map()->frame(), p);
        // Adds the border back, undoing interiorPoint, so the event lands on the position's own
        // interior point and positionOf returns that position within 1e-9.
        return QPointF(interior.x + d.map()->frameWidth(), interior.y + d.map()->frameWidth());
    }

    static inline int counter_ = 0;
    std::string folder_;
    std::string cityFile_;
};

TEST_F(MapDialogTest, FollowsTheMouseAndPicksTheClickedPosition)
{
    const std::string map = std::string(SITAVO_SOURCE_DIR) + "/data/Bitmaps/World1.bmp";
    globera::MapDialog dialog(nullptr, {48.8566, 2.3522}, cityFile_, map);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "World map");
    ASSERT_EQ(dialog.cities().size(), 3u);
    // the position given at first, and its city
    EXPECT_EQ(dialog.positionText().toStdString(), "N 48\xC2\xB0" "51'   E 2\xC2\xB0" "21' ");
    EXPECT_EQ(dialog.nearestCityText().toStdString(), "   Paris  N 48\xC2\xB0" "51'   E 2\xC2\xB0" "21' ");

    dialog.show();
    // Of the three cities, 30°S 140°E lies closest to Sydney, so this move marks Sydney.
    mouse(dialog.map(), QEvent::MouseMove, widgetPoint(dialog, {-30.0, 140.0}));
    EXPECT_EQ(dialog.positionText().toStdString().substr(0, 10), "S 30\xC2\xB0" "00' ");
    EXPECT_NE(dialog.nearestCityText().toStdString().find("Sydney"), std::string::npos);
    // the mark is painted in the picker's blue beside the map
    const QImage shot = dialog.map()->grab().toImage();
    // Three pixels right of Sydney's centre is the right edge of the mark, where its 2 px pen is
    // drawn. The loose thresholds allow for antialiasing over the map picture.
    const globera::MapPoint sydney = globera::pointOf(dialog.map()->frame(), {-33.8688, 151.2093});
    const QColor rim = shot.pixelColor(int(sydney.x) + dialog.map()->frameWidth() + 3,
                                       int(sydney.y) + dialog.map()->frameWidth());
    EXPECT_LT(rim.red(), 80);
    EXPECT_GT(rim.blue(), 120);

    // 1°S 77°W is nearest to Quito, and the press accepts the dialog at once.
    mouse(dialog.map(), QEvent::MouseButtonPress, widgetPoint(dialog, {-1.0, -77.0}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_NEAR(dialog.picked().latitudeDeg, -1.0, 1e-9);
    EXPECT_NEAR(dialog.picked().longitudeDeg, -77.0, 1e-9);
    EXPECT_EQ(dialog.pickedName(), "Near: Quito");
}

TEST_F(MapDialogTest, WithoutCitiesOrMapItStillPicks)
{
    // A NaN latitude and a 500° longitude are clamped to 0° and 180°. Neither file exists, so
    // there are no cities and no picture.
    globera::MapDialog dialog(nullptr, {std::nan(""), 500.0}, folder_ + "missing.dat", folder_ + "missing.bmp");
    EXPECT_TRUE(dialog.cities().empty());
    EXPECT_TRUE(dialog.nearestCityText().isEmpty());
    EXPECT_EQ(dialog.positionText().toStdString(), "S 0\xC2\xB0" "00'   E 180\xC2\xB0" "00' ");
    dialog.show();
    // Even without cities or a picture, the press picks a position, and the name is the bare
    // prefix.
    mouse(dialog.map(), QEvent::MouseButtonPress, widgetPoint(dialog, {10.0, 20.0}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.pickedName(), "Near: ");
}

TEST_F(MapDialogTest, ThePlugInPicksOrLeavesTheValuesAlone)
{
    // a program folder of the test's own: the plug-in and the city list
    const std::string program = folder_ + "program/";
    ASSERT_TRUE(platform::makeDirectories(program));
    ASSERT_EQ(::symlink(SITAVO_BIN_DIR "/globera.so", (program + "globera.so").c_str()), 0);
    ASSERT_TRUE(platform::writeFileAtomically(program + "cities.dat", kCities));
    platform::setProgramFolder(program);
    kernova::LocalComponents components;
    // Gives the picker's interface id a module name; the test then expects the root to hand out
    // the picker for that id.
    components.manager.SetModuleName(ixid::kGlobera, "globera.dll");
    auto* picker = static_cast<Globera*>(components.root.GetInterface(ixid::kGlobera));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetInterface(ixid::kGlobera), nullptr); // the picker hands out nothing

    // Each driver set here runs the dialog in the user's place. This one presses at 48°N 2°E and
    // returns the dialog's result, which is Accepted after the press. The old driver is kept so
    // that it can be restored at the end.
    platform::DialogDriver previous = platform::setDialogDriver([](QDialog& d) {
        auto& map = static_cast<globera::MapDialog&>(d);
        mouse(map.map(), QEvent::MouseButtonPress, widgetPoint(map, {48.0, 2.0}));
        return d.result();
    });
    double lat = 10, lon = 20;
    std::string name = "unchanged";
    // The press lands nearest Paris, so the name becomes Near: Paris.
    ASSERT_TRUE(picker->PickPosition(lat, lon, name));
    EXPECT_NEAR(lat, 48.0, 1e-9);
    EXPECT_NEAR(lon, 2.0, 1e-9);
    EXPECT_EQ(name, "Near: Paris");

    platform::setDialogDriver([](QDialog& d) {
        // Cancel rejects the dialog, so PickPosition returns false and leaves the latitude,
        // longitude and name as the first pick set them.
        d.findChild<QPushButton*>("cancel")->click();
        return d.result();
    });
    EXPECT_FALSE(picker->PickPosition(lat, lon, name));
    EXPECT_NEAR(lat, 48.0, 1e-9);
    EXPECT_EQ(name, "Near: Paris");
    // The old driver and an empty program folder are put back, so later tests see neither change.
    platform::setDialogDriver(previous);
    platform::setProgramFolder("");
}

} // namespace
