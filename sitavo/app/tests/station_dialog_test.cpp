// The station dialog driven as a user drives it, from "Fichier > Station...":
// a station typed in, from a city, from the world map; the same name
// overwriting; deleting; fields refused; the time zone and its rules.
#include "app_fixture.h"

#include "dialogs/dlg_city.h"
#include "dialogs/dlg_station.h"
#include "dialogs/dlg_station_sel.h"
#include "dialogs/span_fields.h"
#include "dialogs/dialog_exchange.h"
#include "resources.h"

#include "sitavo/geodesy.h"
#include "sitavo/multistation.h"
#include "sitavo/system_settings.h"

#include "interfaces/pontiq.h"
#include "kernova/city_list.h"
#include "kernova/mtime.h"
#include "kernova/pos_edit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <map>

namespace sitavo::app::test {
namespace {

double clockTime(int year, int month, int day) { return mTime(year, month, day, 0, 0, 0.0).get_roguetime(); }

Geodetic placeOf(const StationRecord& r) { return ecefToGeodeticForDisplay(Ecef{r.x(), r.y(), r.z()}); }

CDlgStation& station(QDialog& d) { return dynamic_cast<CDlgStation&>(d); }

std::string titleOf(CFrmMain& frame) { return frame.windowTitle().toStdString(); }

/// @brief A text typed into a field (as typing does, the field hears of the edit).
void typeInto(QLineEdit* field, const QString& text)
{
    field->setText(text);
    emit field->textEdited(text);
}

/// @brief The focus leaves a field, as a click elsewhere or Tab does.
void leaveField(QWidget* field)
{
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &leave);
}

/// @brief The texts of a dialog's buttons and of its labels that lead to a
/// field, by the Alt+letter key that reaches them.
std::map<std::string, std::vector<std::string>> mnemonicsOf(const QWidget& dialog)
{
    std::map<std::string, std::vector<std::string>> byKey;
    auto add = [&](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty()) byKey[key.toString().toStdString()].push_back(text.toStdString());
    };
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->buddy() != nullptr) add(label->text());
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) add(button->text());
    return byKey;
}

TEST_F(AppTest, EveryAltKeyOfTheStationDialogsReachesOneControl)
{
    // An Alt+letter shared by two controls only moves the focus between them
    // (Alt+C reached the cut-off field instead of pressing "Carte...").
    start();
    std::vector<std::pair<std::string, std::map<std::string, std::vector<std::string>>>> dialogs;
    for (int command : {cmd::kStation, cmd::kMultistation}) {
        answerDialog([&](QDialog& d) {
            dialogs.emplace_back(d.windowTitle().toStdString(), mnemonicsOf(d));
            clickButton(d, "cancel");
            return d.result();
        });
        trigger(command);
    }
    kernova::CCityList cities;
    CDlgCity city(nullptr, cities, "Lyon");
    dialogs.emplace_back(city.windowTitle().toStdString(), mnemonicsOf(city));
    CDlgStationSel selection(nullptr, {"Lyon"}, {});
    dialogs.emplace_back(selection.windowTitle().toStdString(), mnemonicsOf(selection));
    ASSERT_EQ(dialogs.size(), 4u);
    for (const auto& [caption, keys] : dialogs) {
        EXPECT_FALSE(keys.empty()) << caption;
        for (const auto& [key, texts] : keys) {
            std::string all;
            for (const std::string& t : texts) all += " [" + t + "]";
            EXPECT_EQ(texts.size(), 1u) << caption << ": " << key << all;
        }
    }
}

TEST_F(AppTest, StationTypedIntoTheDialogBecomesTheProgramsStation)
{
    CFrmMain& frame = start();
    Pontiq& service = *app().stationService();
    const int before = service.StationCount();
    trigger(cmd::kViewElevation);
    ASSERT_EQ(frame.viewCount(), 1);
    const double july = clockTime(2026, 7, 1);

    answerDialog([&](QDialog& d) {
        CDlgStation& dlg = station(d);
        EXPECT_EQ(d.windowTitle().toStdString(), "Édition de station");
        // the description labels of the position fields are the program's texts
        EXPECT_EQ(dlg.latitudeField()->descriptionLabel()->text().toStdString(), "Lat: ");
        EXPECT_EQ(dlg.altitudeField()->unitLabel()->text().toStdString(), "[m]");
        dlg.nameField()->setEditText("Lyon Fourvière");
        dlg.latitudeField()->lineEdit()->setText("45 45 45 N");
        dlg.longitudeField()->lineEdit()->setText("4\xC2\xB0 49' 38'' E");
        dlg.altitudeField()->lineEdit()->setText("300,5");
        d.findChild<QLineEdit*>("cutoff")->setText("15");
        dlg.spanFields()->durationField()->setText("12");
        dlg.spanFields()->intervalField()->setText("5");
        dlg.spanFields()->setStart(july + 6 * 3600);
        clickButton(d, "ok");
        return d.result();
    });
    trigger(cmd::kStation);
    EXPECT_TRUE(messages_.texts().empty()) << messages_.texts().front();

    const StationRecord* r = service.SelectStation("Lyon Fourvière", 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(service.StationCount(), before + 1);
    const Geodetic g = placeOf(*r);
    EXPECT_NEAR(g.latitudeDeg, 45 + 45 / 60.0 + 45 / 3600.0, 1e-9);
    EXPECT_NEAR(g.longitudeDeg, 4 + 49 / 60.0 + 38 / 3600.0, 1e-9);
    EXPECT_NEAR(g.heightM, 300.5, 1e-4);
    EXPECT_EQ(r->cutoff(), 15);
    EXPECT_EQ(r->duration(), 12 * 3600);
    EXPECT_EQ(r->step(), 300);
    EXPECT_EQ(r->start(), july + 6 * 3600);
    // the program follows: registry, work mode, title and the open view
    EXPECT_EQ(readCurrentName(kWorkModeStation), "Lyon Fourvière");
    EXPECT_EQ(readWorkMode(), kWorkModeStation);
    EXPECT_EQ(service.CurrentStation()->name(), "Lyon Fourvière");
    EXPECT_NE(titleOf(frame).find("Sitavo - Lyon Fourvière, "), std::string::npos) << titleOf(frame);
    EXPECT_EQ(frame.view(0)->timeHeader().name(), "Lyon Fourvière");
}

TEST_F(AppTest, StationOfAnExistingNameIsOverwrittenAndCancelStoresNothing)
{
    start();
    Pontiq& service = *app().stationService();
    putStation(service, "Alpha", std::pair{10.0, 10.0});
    putStation(service, "Beta", std::pair{20.0, 20.0});
    const int count = service.StationCount();
    const StationRecord alpha = *service.SelectStation("Alpha", 0);
    ASSERT_TRUE(writeCurrentName(kWorkModeStation, "Alpha"));

    answerDialog([](QDialog& d) {
        CDlgStation& dlg = station(d);
        // the shown station typed over with an existing name, and the field
        // left: the fields stay those being edited, under the new name
        dlg.nameField()->setEditText("Beta");
        leaveField(dlg.nameField()->lineEdit());
        EXPECT_EQ(dlg.shownStation(), "Alpha");
        EXPECT_EQ(dlg.nameField()->currentText().toStdString(), "Beta");
        dlg.latitudeField()->lineEdit()->setText("30 00 00 S");
        clickButton(d, "ok");
        return d.result();
    });
    trigger(cmd::kStation);
    EXPECT_EQ(service.StationCount(), count);
    EXPECT_NEAR(placeOf(*service.SelectStation("Beta", 0)).latitudeDeg, -30.0, 1e-9);
    EXPECT_EQ(std::memcmp(service.SelectStation("Alpha", 0)->data(), alpha.data(), StationRecord::kSize), 0);
    EXPECT_EQ(readCurrentName(kWorkModeStation), "Beta");

    // edits of another station, then Cancel: nothing stored, Beta stays current
    answerDialog([](QDialog& d) {
        CDlgStation& dlg = station(d);
        EXPECT_EQ(dlg.shownStation(), "Beta");
        dlg.showStation("Alpha");
        dlg.latitudeField()->lineEdit()->setText("40 00 00 N");
        dlg.showStation("Beta");
        dlg.showStation("Alpha"); // the edits came along
        EXPECT_NEAR(dlg.latitudeField()->GetPos() * kRadToDeg, 40.0, 1e-9);
        clickButton(d, "cancel");
        return d.result();
    });
    trigger(cmd::kStation);
    EXPECT_EQ(std::memcmp(service.SelectStation("Alpha", 0)->data(), alpha.data(), StationRecord::kSize), 0);
    EXPECT_EQ(service.CurrentStation()->name(), "Beta");
}

TEST_F(AppTest, StationRenamedThenAnotherChosenKeepsTheEditsUnderTheTypedName)
{
    start();
    Pontiq& service = *app().stationService();
    putStation(service, "Alpha", std::pair{10.0, 10.0});
    putStation(service, "Beta", std::pair{20.0, 20.0});
    const StationRecord alpha = *service.SelectStation("Alpha", 0);
    ASSERT_TRUE(writeCurrentName(kWorkModeStation, "Alpha"));

    answerDialog([](QDialog& d) {
        CDlgStation& dlg = station(d);
        EXPECT_EQ(dlg.shownStation(), "Alpha");
        // a new name typed over Alpha's with a new position, then Beta chosen in the list
        typeInto(dlg.nameField()->lineEdit(), "Gamma");
        dlg.latitudeField()->lineEdit()->setText("40 00 00 N");
        const int beta = dlg.nameField()->findText("Beta");
        dlg.nameField()->setCurrentIndex(beta);
        emit dlg.nameField()->activated(beta);
        EXPECT_EQ(dlg.shownStation(), "Beta");
        EXPECT_NEAR(dlg.latitudeField()->GetPos() * kRadToDeg, 20.0, 1e-9);
        EXPECT_NE(std::find(dlg.names().begin(), dlg.names().end(), "Gamma"), dlg.names().end());
        clickButton(d, "ok");
        return d.result();
    });
    trigger(cmd::kStation);
    EXPECT_EQ(std::memcmp(service.SelectStation("Alpha", 0)->data(), alpha.data(), StationRecord::kSize), 0);
    const StationRecord* gamma = service.SelectStation("Gamma", 0);
    ASSERT_NE(gamma, nullptr);
    EXPECT_NEAR(placeOf(*gamma).latitudeDeg, 40.0, 1e-9);
    EXPECT_NEAR(placeOf(*gamma).longitudeDeg, 10.0, 1e-9);
    EXPECT_EQ(readCurrentName(kWorkModeStation), "Beta");
}

TEST_F(AppTest, StationDeletionRulesAndTheNeighbourShown)
{
    start();
    Pontiq& service = *app().stationService();
    const std::string defaultName = service.SelectStation(service.FirstStationName(), 0)->name();
    for (const char* n : {"Del-A", "Del-B", "Del-C"}) putStation(service, n);
    app_.reset();
    CLstMultiStation list;
    CMultiStation net;
    net.setName("Net");
    net.members = {"Del-A", "Del-B"};
    list.store(net);
    std::string error;
    ASSERT_TRUE(list.saveTo(userFolder_ + kMultistationFileName, &error)) << error;
    ASSERT_TRUE(writeCurrentName(kWorkModeStation, "Del-C"));
    CFrmMain& frame = start();
    Pontiq& reopened = *app().stationService();

    answerDialog([&](QDialog& d) {
        CDlgStation& dlg = station(d);
        std::vector<std::string> names = dlg.names();
        EXPECT_EQ(names.front(), defaultName);
        EXPECT_EQ(names.back(), "Del-C");
        EXPECT_EQ(dlg.shownStation(), "Del-C");

        dlg.showStation(defaultName);
        dlg.deleteStation();
        dlg.showStation("Del-A");
        dlg.deleteStation();
        EXPECT_EQ(messages_.texts(),
                  (std::vector<std::string>{"Ceci est une station par défaut qui ne peut être effacée.",
                                            "Cette station fait partie des multistations suivantes:\nNet\nElle ne "
                                            "peut donc pas être effacée!."}));
        EXPECT_EQ(dlg.names(), names);

        // the last entry: "No" keeps it, "Yes" deletes it and shows the one before
        dlg.showStation("Del-C");
        messages_.clear();
        messages_.answer(platform::Answer::No);
        dlg.deleteStation();
        EXPECT_EQ(dlg.names(), names);
        messages_.answer(platform::Answer::Yes);
        dlg.deleteStation();
        EXPECT_EQ(messages_.texts().back(), "Voulez-vous vraiment effacer la station?");
        names.pop_back();
        EXPECT_EQ(dlg.names(), names);
        EXPECT_EQ(dlg.shownStation(), "Del-B");
        EXPECT_EQ(dlg.nameField()->currentText().toStdString(), "Del-B");
        clickButton(d, "cancel");
        return d.result();
    });
    trigger(cmd::kStation);
    EXPECT_EQ(reopened.SelectStation("Del-C", 0), nullptr);
    // Del-C was the program's station: Del-B took its place
    EXPECT_EQ(readCurrentName(kWorkModeStation), "Del-B");
    EXPECT_NE(titleOf(frame).find(" - Del-B, "), std::string::npos) << titleOf(frame);
}

struct RefusedField {
    const char* name;
    const char* field; ///< object name of the field
    const char* text;
    const char* message; ///< the message, or its beginning followed by "..."
};

TEST_F(AppTest, StationFieldsRefusedLeaveTheStationUnchanged)
{
    start();
    Pontiq& service = *app().stationService();
    const StationRecord before = *service.CurrentStation();
    const RefusedField cases[] = {
        {"empty name", "name", "  ", "Entrez le nom de la station."},
        {"cut-off above 85", "cutoff", "86", "Entrez un entier compris entre 0 et 85."},
        {"cut-off with decimals", "cutoff", "10.5", "Entrez un entier compris entre 0 et 85."},
        {"no duration", "duration", "0", "Entrez un entier compris entre 1 et 96."},
        {"duration above 96 hours", "duration", "97", "Entrez un entier compris entre 1 et 96."},
        {"interval above a day", "interval", "1441", "Entrez un entier compris entre 1 et 1440."},
        {"interval not a number", "interval", "dix", "Entrez un entier compris entre 1 et 1440."},
        {"UTC difference not a number", "utcDifference", "abc", "Entrez un nombre compris entre -14 et 14."},
        {"UTC difference beyond 14 h", "utcDifference", "15", "Entrez un nombre compris entre -14 et 14."},
        {"latitude past the pole", "latitude", "95 00 00 N", "Position non valide...."},
        {"east letter on a latitude", "latitude", "45 30 00 E", "Position non valide...."},
        {"altitude not a number", "altitude", "haut", "Entrez un nombre."},
    };
    answerDialog([&](QDialog& d) {
        CDlgStation& dlg = station(d);
        for (const RefusedField& c : cases) {
            messages_.clear();
            QLineEdit* field = nullptr;
            if (std::string(c.field) == "name")
                field = dlg.nameField()->lineEdit();
            else if (auto* pos = d.findChild<CPosEdit*>(c.field))
                field = pos->lineEdit();
            else
                field = d.findChild<QLineEdit*>(c.field);
            if (field == nullptr) {
                ADD_FAILURE() << "no field for " << c.name;
                continue;
            }
            const QString good = field->text();
            typeInto(field, QString::fromUtf8(c.text));
            EXPECT_FALSE(dlg.apply()) << c.name;
            EXPECT_EQ(messages_.texts().size(), 1u) << c.name;
            if (messages_.texts().empty()) continue;
            const std::string expected = c.message;
            const std::string said = messages_.texts()[0];
            if (endsWith(expected, "..."))
                EXPECT_EQ(said.rfind(expected.substr(0, expected.size() - 3), 0), 0u) << c.name << ": " << said;
            else
                EXPECT_EQ(said, expected) << c.name;
            EXPECT_EQ(std::memcmp(service.CurrentStation()->data(), before.data(), StationRecord::kSize), 0) << c.name;
            typeInto(field, good);
        }
        clickButton(d, "cancel");
        return d.result();
    });
    trigger(cmd::kStation);
    EXPECT_EQ(std::memcmp(service.CurrentStation()->data(), before.data(), StationRecord::kSize), 0);
}

TEST_F(AppTest, StationFromACityTakesTheZonesOffsetForItsStart)
{
    start();
    Pontiq& service = *app().stationService();
    struct Season {
        int month;
        double utcDifferenceH;
        int summer;
    };
    for (const Season s : {Season{7, 2.0, 1}, Season{1, 1.0, 0}}) {
        answerDialog([&](QDialog& d) {
            CDlgStation& dlg = station(d);
            dlg.spanFields()->setStart(clockTime(2026, s.month, 1));
            clickButton(d, "citiesButton");
            clickButton(d, "ok");
            return d.result();
        });
        answerDialog([](QDialog& d) {
            auto& city = dynamic_cast<CDlgCity&>(d);
            EXPECT_EQ(d.windowTitle().toStdString(), "Sélection de ville");
            city.select(city.cityField()->findText("Lyon (FR)"));
            EXPECT_EQ(city.latitudeText().toStdString().substr(0, 6), "N 45\xC2\xB0");
            clickButton(d, "select");
            return d.result();
        });
        trigger(cmd::kStation);
        const StationRecord* r = service.SelectStation("Lyon", 0);
        ASSERT_NE(r, nullptr) << s.month;
        EXPECT_NEAR(placeOf(*r).latitudeDeg, 45.74846, 1e-9);
        EXPECT_NEAR(placeOf(*r).longitudeDeg, 4.84671, 1e-9);
        EXPECT_EQ(r->timeZone(), "Europe/Paris");
        EXPECT_EQ(r->offset(), s.utcDifferenceH * 3600) << s.month;
        EXPECT_EQ(r->summerTime(), s.summer) << s.month;
    }
}

TEST_F(AppTest, CityDialogSelectsOnlyACityItsTextNames)
{
    kernova::CCityList cities;
    cities.parse("Lyon 45.74846 4.84671 Europe/Paris FR\nLyons 43.06 -76.99 America/New_York US\n");
    ASSERT_EQ(cities.size(), 2u);
    CDlgCity dialog(nullptr, cities, "Brest");
    auto* select = dialog.findChild<QPushButton*>("select");
    ASSERT_NE(select, nullptr);
    struct Typed {
        const char* text;
        const char* city; // the city selected, or null
        const char* latitude; // beginning of the latitude shown (none without a city)
    } typed[] = {
        {"Lyons (US)", "Lyons", "N 43\xC2\xB0 03' 36"},
        {"Atlan", nullptr, nullptr},     // names no city: nothing shown, nothing to select
        {"lyon (fr)", nullptr, nullptr}, // the letter case of an entry is its own
        {"Lyon (FR)", "Lyon", "N 45\xC2\xB0 44' 54"},
    };
    for (const Typed& t : typed) {
        dialog.cityField()->setEditText(QString::fromUtf8(t.text));
        const kernova::CityRecord* city = dialog.selected();
        EXPECT_EQ(city != nullptr ? city->name : std::string("(none)"), t.city != nullptr ? t.city : "(none)") << t.text;
        EXPECT_EQ(select->isEnabled(), t.city != nullptr) << t.text;
        if (t.city != nullptr)
            EXPECT_TRUE(dialog.latitudeText().startsWith(QString::fromUtf8(t.latitude)))
                << t.text << ": " << dialog.latitudeText().toStdString();
        else
            EXPECT_TRUE(dialog.latitudeText().isEmpty()) << t.text << ": " << dialog.latitudeText().toStdString();
    }
}

TEST_F(AppTest, StationOffsetFollowsTheZoneAndTheDialogWarnsOfAClockChange)
{
    start();
    answerDialog([](QDialog& d) {
        CSpanFields& span = *station(d).spanFields();
        span.setStart(clockTime(2026, 1, 10));
        EXPECT_TRUE(span.proposeZone("Europe/Paris"));
        EXPECT_EQ(*fieldNumber(span.utcDifferenceField()), 1.0);
        EXPECT_FALSE(span.summerTime());
        EXPECT_NE(span.zoneNote().toStdString().find("Selon les règles de Europe/Paris"), std::string::npos);
        // the start moved into summer: the offset follows the rules
        span.setStart(clockTime(2026, 7, 10));
        EXPECT_EQ(*fieldNumber(span.utcDifferenceField()), 2.0);
        EXPECT_TRUE(span.summerTime());
        // a span over the end of summer time is named in a warning
        span.durationField()->setText("48");
        span.setStart(clockTime(2026, 10, 24));
        const std::string note = span.zoneNote().toStdString();
        EXPECT_NE(note.find("Attention : la période franchit un changement d'heure de Europe/Paris"),
                  std::string::npos)
            << note;
        EXPECT_NE(note.find("(UTC+2), les horloges passent à 02:00 (UTC+1)"), std::string::npos) << note;
        // an offset typed against the rules is kept, and said to depart from them
        span.utcDifferenceField()->setText("3");
        span.setStart(clockTime(2026, 7, 10));
        EXPECT_EQ(*fieldNumber(span.utcDifferenceField()), 3.0);
        EXPECT_NE(span.zoneNote().toStdString().find("La différence UTC de la station (UTC+3) s'en écarte."),
                  std::string::npos);
        clickButton(d, "cancel");
        return d.result();
    });
    trigger(cmd::kStation);
}

TEST_F(AppTest, StationZoneDialogGetsTheOffsetWithoutTheSummerHour)
{
    start();
    Pontiq& service = *app().stationService();
    putStation(service, "Hors fuseau");
    StationRecord& r = *service.CurrentStation();
    r.setTimeZone("Nowhere/Unknown"); // no zone of the database: the dialog goes by the offset
    r.setOffset(7200);
    r.setSummerTime(1);
    ASSERT_EQ(service.SaveCurrent(), 1);
    ASSERT_TRUE(writeCurrentName(kWorkModeStation, "Hors fuseau"));

    answerDialog([](QDialog& d) {
        clickButton(d, "zoneButton");
        CSpanFields& span = *station(d).spanFields();
        EXPECT_EQ(span.zoneName(), "Etc/GMT-1");
        EXPECT_EQ(*fieldNumber(span.utcDifferenceField()), 2.0); // shown with the summer hour
        EXPECT_TRUE(span.summerTime());
        clickButton(d, "cancel");
        return d.result();
    });
    answerDialog([](QDialog& d) {
        // the zone of the standard offset (+1 h) is the one preselected
        auto* zones = d.findChild<QTreeWidget*>("zones");
        EXPECT_NE(zones, nullptr);
        if (zones != nullptr && zones->currentItem() != nullptr) {
            EXPECT_EQ(zones->currentItem()->data(0, Qt::UserRole).toString().toStdString(), "Etc/GMT-1");
        }
        d.findChild<QCheckBox*>("summer")->setChecked(true);
        d.accept();
        return d.result();
    });
    trigger(cmd::kStation);
    ASSERT_GE(dialogsRun().size(), 2u);
}

TEST_F(AppTest, StationPickedOnTheWorldMap)
{
    start();
    Pontiq& service = *app().stationService();
    answerDialog([](QDialog& d) {
        clickButton(d, "mapButton");
        EXPECT_EQ(station(d).nameField()->currentText().toStdString(), "Near: Lyon");
        clickButton(d, "ok");
        return d.result();
    });
    answerDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "World map");
        auto* map = d.findChild<QFrame*>("map");
        EXPECT_NE(map, nullptr);
        if (map == nullptr) return d.result();
        // the point of Lyon by the map's projection, in the control's own pixels
        const double w = map->width(), h = map->height(), b = map->frameWidth();
        const QPointF at(w / 360.0 * (4.84671 + 180.0) - b - 1 + b, -h / 180.0 * (45.74846 - 90.0) - b - 1 + b);
        QMouseEvent press(QEvent::MouseButtonPress, at, map->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(map, &press);
        return d.result();
    });
    trigger(cmd::kStation);
    const StationRecord* r = service.SelectStation("Near: Lyon", 0);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(placeOf(*r).latitudeDeg, 45.74846, 1e-6);
    EXPECT_NEAR(placeOf(*r).longitudeDeg, 4.84671, 1e-6);
}

} // namespace
} // namespace sitavo::app::test
