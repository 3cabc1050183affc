// The position edit control on Qt's offscreen platform: its labels, the text
// of a stored value, typed entries taken on leaving the control or refused
// with the message, units of a unit interface and the degree sign of the
// character-set service that the unit interface's host offers.
#include "kernova/pos_edit.h"

#include "interfaces/charvane.h"
#include "interfaces/interface_ids.h"
#include "interfaces/ix_unit.h"
#include "kernova/degree.h"
#include "kernova/library_text.h"
#include "kernova/main_components.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

void ensureQtApplication()
{
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "kernova_pos_edit_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

/// Texts 15028..15036 as a program supplies them; the rest from the library.
const char* programTexts(int id)
{
    switch (id) {
    case kernova::text_id::kLatitude: return "Lat";
    case kernova::text_id::kLongitude: return "Lon";
    case kernova::text_id::kLinearFirst + PT_HEIGHT: return "Alt";
    case kernova::text_id::kPositionRefused: return "Refused: 45%s 30' 00'' %c (%c %c %c)";
    case kernova::text_id::kNumberRefused: return "Not a number";
    default: return kernova::libraryText(id);
    }
}

/// A character-set service whose degree sign is "*".
class StarCharset final : public Charvane {
public:
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    int Release() override { return 0; }
    const char* text() override { return "*"; }
    int codePage() override { return 65001; }
    int isMBCSInUse() override { return 0; }
    int charSet() override { return 0; }
    int install(TimCommandContext*) override { return -1; }
};

/// A unit system: international feet, angles in grad when asked; its host's
/// manager is a private one.
class FeetUnit final : public IXUnit {
public:
    explicit FeetUnit(IXInterMan* manager, bool grad = false) : manager_(manager), grad_(grad) {}
    IXUnknown* GetInterface(int id) override { return id == ixid::kInterMan ? manager_ : nullptr; }
    int Release() override { return 0; }
    double LinearFactor() override { return 0.3048; }
    const char* UnitText() override { return "ft"; }
    int AnglesInOwnUnit() override { return grad_ ? 1 : 0; }
    double AngleToRadians(double v) override { return v * std::numbers::pi / 200.0; }
    double AngleFromRadians(double r) override { return r * 200.0 / std::numbers::pi; }

private:
    IXInterMan* manager_;
    bool grad_;
};

class PosEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureQtApplication(); }
    void SetUp() override
    {
        saved_ = tDegree::GetStr;
        tDegree::GetStr = &programTexts;
    }
    void TearDown() override { tDegree::GetStr = saved_; }

    /// @brief Types a text and leaves the control, as a user does.
    static void typeAndLeave(CPosEdit& edit, const char* text)
    {
        edit.lineEdit()->setText(QString::fromUtf8(text));
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit.lineEdit(), &leave);
    }
    static std::string shown(const CPosEdit& edit) { return edit.lineEdit()->text().toStdString(); }

    kernova::TextLookup saved_ = nullptr;
    platform::MessageRecorder messages_;
};

TEST_F(PosEditTest, LabelsFollowTheTypeAndTheUnit)
{
    kernova::LocalComponents host;
    FeetUnit feet(&host.manager);
    CPosEdit edit;
    ASSERT_TRUE(edit.Initialize(PT_LATITUDE, &feet, true));
    EXPECT_EQ(edit.descriptionLabel()->text().toStdString(), "Lat: ");
    EXPECT_FALSE(edit.unitLabel()->isVisibleTo(&edit)); // angles have no unit label

    edit.SetType(PT_HEIGHT);
    EXPECT_EQ(edit.descriptionLabel()->text().toStdString(), "Alt: ");
    EXPECT_EQ(edit.unitLabel()->text().toStdString(), "[ft]");
    EXPECT_TRUE(edit.unitLabel()->isVisibleTo(&edit));

    edit.SetType(PT_EASTING);
    EXPECT_EQ(edit.descriptionLabel()->text().toStdString(), "E: ");

    CPosEdit plain;
    plain.Initialize(PT_ANGLE, nullptr, true);
    EXPECT_FALSE(plain.descriptionLabel()->isVisibleTo(&plain));
    EXPECT_FALSE(plain.unitLabel()->isVisibleTo(&plain));

    CPosEdit metres;
    metres.Initialize(PT_HEIGHT, nullptr, true);
    EXPECT_EQ(metres.unitLabel()->text().toStdString(), "[m]");
    CPosEdit hidden;
    hidden.Initialize(PT_HEIGHT, nullptr, false);
    EXPECT_FALSE(hidden.unitLabel()->isVisibleTo(&hidden));
}

TEST_F(PosEditTest, TypedLatitudeIsTakenOnLeavingAndShownNormalised)
{
    CPosEdit edit;
    edit.Initialize(PT_LATITUDE, nullptr, false);
    edit.SetPos(10 * kDeg);
    typeAndLeave(edit, "45 30 00 S");
    EXPECT_NEAR(edit.GetPos() / kDeg, -45.5, 1e-12);
    const std::string text = shown(edit);
    EXPECT_TRUE(text == "45\xC2\xB0 30' 00.00000'' S" || text == "45\xC2\xB0 30' 00,00000'' S") << text;
    EXPECT_TRUE(messages_.texts().empty());
    EXPECT_FALSE(edit.entryRefused());

    // leaving without a change takes nothing (and refuses nothing)
    EXPECT_TRUE(edit.commit());
    EXPECT_NEAR(edit.GetPos() / kDeg, -45.5, 1e-12);
}

TEST_F(PosEditTest, RefusedEntryKeepsTheValueAndSaysWhatIsExpected)
{
    CPosEdit edit;
    edit.Initialize(PT_LATITUDE, nullptr, false);
    edit.SetPos(48.8566 * kDeg);
    const std::string before = shown(edit);
    for (const char* bad : {"45 30 00 E", "45 30", "north"}) {
        messages_.clear();
        typeAndLeave(edit, bad);
        EXPECT_NEAR(edit.GetPos() / kDeg, 48.8566, 1e-12) << bad;
        EXPECT_EQ(shown(edit), before) << bad;
        EXPECT_TRUE(edit.entryRefused()) << bad;
        ASSERT_EQ(messages_.texts().size(), 1u) << bad;
        EXPECT_EQ(messages_.texts()[0], "Refused: 45\xC2\xB0 30' 00'' N (E S O)");
    }
    // typing again clears the refusal
    edit.lineEdit()->setText("1 0 0 N");
    emit edit.lineEdit()->textEdited("1 0 0 N");
    EXPECT_FALSE(edit.entryRefused());
    EXPECT_TRUE(edit.commit());
    EXPECT_NEAR(edit.GetPos() / kDeg, 1.0, 1e-12);
}

TEST_F(PosEditTest, LengthsInTheUnitOfTheUnitInterface)
{
    kernova::LocalComponents host;
    FeetUnit feet(&host.manager);
    CPosEdit edit;
    edit.Initialize(PT_HEIGHT, &feet, true);
    edit.SetPos(30.48);
    EXPECT_TRUE(shown(edit) == "100.000" || shown(edit) == "100,000") << shown(edit);
    typeAndLeave(edit, "250,5");
    EXPECT_NEAR(edit.GetPos(), 250.5 * 0.3048, 1e-9);
    typeAndLeave(edit, "12 ft");
    EXPECT_NEAR(edit.GetPos(), 250.5 * 0.3048, 1e-9);
    ASSERT_EQ(messages_.texts().size(), 1u);
    EXPECT_EQ(messages_.texts()[0], "Not a number");

    // without a unit interface: metres
    CPosEdit metres;
    metres.Initialize(PT_HEIGHT, nullptr, true);
    typeAndLeave(metres, "-12.25");
    EXPECT_DOUBLE_EQ(metres.GetPos(), -12.25);
}

TEST_F(PosEditTest, AnglesInTheUnitsOwnAngleUnit)
{
    kernova::LocalComponents host;
    FeetUnit grad(&host.manager, true);
    CPosEdit edit;
    edit.Initialize(PT_LONGITUDE, &grad, false);
    edit.SetGonDPs(3);
    edit.SetPos(-45 * kDeg);
    EXPECT_TRUE(shown(edit) == "-50.000" || shown(edit) == "-50,000") << shown(edit);
    typeAndLeave(edit, "100");
    EXPECT_NEAR(edit.GetPos() / kDeg, 90.0, 1e-12);
}

TEST_F(PosEditTest, DegreeSignOfTheCharacterSetServiceOfTheUnitsHost)
{
    kernova::LocalComponents host;
    StarCharset star;
    FeetUnit feet(&host.manager);
    CPosEdit withoutService;
    withoutService.Initialize(PT_LATITUDE, &feet, false);
    EXPECT_EQ(withoutService.degreeSign(), "\xC2\xB0");

    host.manager.RegisterInterface(ixid::kCharvane, &star);
    CPosEdit edit;
    edit.Initialize(PT_LATITUDE, &feet, false);
    EXPECT_EQ(edit.degreeSign(), "*");
    typeAndLeave(edit, "45*30'00'' N");
    EXPECT_NEAR(edit.GetPos() / kDeg, 45.5, 1e-12);
    host.manager.RevokeInterface(ixid::kCharvane, &star);
}

TEST_F(PosEditTest, PlainAngleWithItsDecimalsAndTextMode)
{
    CPosEdit edit;
    edit.Initialize(PT_ANGLE, nullptr, false);
    edit.SetDegreeDPs(0);
    edit.SetPos(-10 * kDeg);
    EXPECT_EQ(shown(edit), "-10\xC2\xB0 00' 00''");

    edit.SetText("variable");
    EXPECT_TRUE(edit.textMode());
    EXPECT_EQ(edit.GetPos(), 0.0);
    typeAndLeave(edit, "12 00 00");
    EXPECT_EQ(edit.GetPos(), 0.0); // text mode takes nothing
    edit.SetPos(5 * kDeg);
    EXPECT_FALSE(edit.textMode());
}

TEST_F(PosEditTest, ShownWithTheDecimalSignOfTheUsersLocaleAndNeverMinusZero)
{
    struct Case {
        const char* name;
        QLocale locale;
        PositionType type;
        double value; // [rad or m]
        const char* shown;
    } cases[] = {
        {"latitude, French", QLocale(QLocale::French, QLocale::France), PT_LATITUDE, 48.8566 * kDeg,
         "48\xC2\xB0 51' 23,76000'' N"},
        {"latitude, English", QLocale(QLocale::English, QLocale::UnitedStates), PT_LATITUDE, 48.8566 * kDeg,
         "48\xC2\xB0 51' 23.76000'' N"},
        {"height, French", QLocale(QLocale::French, QLocale::France), PT_HEIGHT, 35.25, "35,250"},
        // a height at the ellipsoid that the way back from Earth-fixed
        // coordinates leaves a hair below zero
        {"height below a hair of zero", QLocale(QLocale::French, QLocale::France), PT_HEIGHT, -2e-9, "0,000"},
        {"height of -0.4 mm", QLocale(QLocale::English, QLocale::UnitedStates), PT_HEIGHT, -0.0004, "0.000"},
        {"height of -0.6 mm", QLocale(QLocale::English, QLocale::UnitedStates), PT_HEIGHT, -0.0006, "-0.001"},
    };
    const QLocale saved;
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        CPosEdit edit;
        edit.Initialize(c.type, nullptr, true);
        edit.SetPos(c.value);
        EXPECT_EQ(shown(edit), c.shown) << c.name;
        // the text shown is taken back as the same value
        typeAndLeave(edit, shown(edit).c_str());
        EXPECT_TRUE(messages_.texts().empty()) << c.name;
    }
    QLocale::setDefault(saved);
}

TEST_F(PosEditTest, ControlsStackedInADialogLineUp)
{
    QWidget dialog;
    auto* column = new QVBoxLayout(&dialog);
    const PositionType types[] = {PT_LATITUDE, PT_LONGITUDE, PT_HEIGHT, PT_EASTING};
    std::vector<CPosEdit*> edits;
    for (PositionType t : types) {
        auto* edit = new CPosEdit(&dialog);
        edit->Initialize(t, nullptr, false);
        column->addWidget(edit);
        edits.push_back(edit);
    }
    dialog.show();
    QCoreApplication::processEvents();
    for (CPosEdit* edit : edits)
        EXPECT_EQ(edit->lineEdit()->x(), edits.front()->lineEdit()->x()) << edit->descriptionLabel()->text().toStdString();
}

} // namespace
