// The multistation dialog from "Fichier > Multistation...": its warnings, a
// multistation made of stations chosen in the station selection, the program
// in multistation mode with a forecast of it, and back to one station.
#include "app_fixture.h"

#include "dialogs/dlg_net_stations.h"
#include "dialogs/dlg_station.h"
#include "dialogs/dlg_station_sel.h"
#include "resources.h"

#include "sitavo/multistation.h"
#include "sitavo/system_settings.h"

#include "interfaces/pontiq.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>

#include <algorithm>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace sitavo::app::test {
namespace {

std::string titleOf(CFrmMain& frame) { return frame.windowTitle().toStdString(); }

TEST_F(AppTest, MultistationFromTheDialogPutsTheProgramInMultistationMode)
{
    CFrmMain& frame = start();
    Pontiq& service = *app().stationService();
    const std::string first = service.CurrentStation()->name();
    putStation(service, "Chantier-Nord");
    putStation(service, "Chantier-Sud");
    service.SelectStation(first, 1);

    struct Refusal {
        const char* name;
        size_t members;
        const char* warning;
    };
    const Refusal refusals[] = {
        {"Réseau", 1, "Une multistation doit contenir au moins deux stations!"},
        {"", 2, "Veuillez sélectionner un nouveau nom pour la multistation"},
        {"[nouv. MULTISTATION]", 3, "Veuillez sélectionner un nouveau nom pour la multistation"},
    };
    answerDialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<CDlgNetStations&>(d);
        EXPECT_EQ(d.windowTitle().toStdString(), "Analyse des multistations");
        EXPECT_EQ(dlg.nameField()->currentText().toStdString(), "[Nouv. multistation]");
        const std::vector<std::string> all = {first, "Chantier-Nord", "Chantier-Sud"};
        for (const Refusal& r : refusals) {
            messages_.clear();
            dlg.nameField()->setEditText(QString::fromUtf8(r.name));
            dlg.setMembers(std::vector<std::string>(all.begin(), all.begin() + long(r.members)));
            EXPECT_FALSE(dlg.apply()) << r.name;
            EXPECT_EQ(messages_.texts(), std::vector<std::string>{r.warning}) << r.name;
            EXPECT_TRUE(dlg.nameField()->lineEdit()->hasFocus() || !d.isActiveWindow()) << r.name;
        }
        EXPECT_EQ(app().multistations().size(), 0u);

        dlg.nameField()->setEditText("Réseau Rhône");
        clickButton(d, "stationsButton");
        // the members in the order of the station list
        std::vector<std::string> members = dlg.members();
        EXPECT_EQ(members.size(), 3u);
        std::sort(members.begin(), members.end());
        std::vector<std::string> sorted = all;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(members, sorted);
        EXPECT_EQ(dlg.memberList()->count(), 3);
        clickButton(d, "ok");
        return d.result();
    });
    answerDialog([&](QDialog& d) {
        auto& selection = dynamic_cast<CDlgStationSel&>(d);
        EXPECT_EQ(d.windowTitle().toStdString(), "Sélection de stations");
        QListWidget& list = *selection.list();
        EXPECT_EQ(list.count(), service.StationCount());
        clickButton(d, "all");
        EXPECT_EQ(int(selection.selectedNames().size()), list.count());
        list.clearSelection();
        for (const char* name : {"Chantier-Sud", "Chantier-Nord"})
            for (QListWidgetItem* item : list.findItems(QString::fromUtf8(name), Qt::MatchExactly)) item->setSelected(true);
        list.findItems(QString::fromStdString(first), Qt::MatchExactly).front()->setSelected(true);
        clickButton(d, "ok");
        return d.result();
    });
    trigger(cmd::kMultistation);
    EXPECT_EQ(messages_.texts().size(), 1u) << "the last refusal only: storing said nothing";

    // stored in the multistation file, current, and the program follows
    CLstMultiStation reread;
    ASSERT_TRUE(reread.load());
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_EQ(reread.at(0).name(), "Réseau Rhône");
    EXPECT_EQ(reread.at(0).members.size(), 3u);
    EXPECT_EQ(reread.at(0).header.start(), service.SelectStation(first, 0)->start());
    EXPECT_EQ(app().workMode(), kWorkModeMultistation);
    EXPECT_EQ(readWorkMode(), kWorkModeMultistation);
    EXPECT_EQ(readCurrentName(kWorkModeMultistation), "Réseau Rhône");
    EXPECT_TRUE(titleOf(frame).rfind("Sitavo - Analyse des multistations: Réseau Rhône", 0) == 0) << titleOf(frame);

    // a forecast of the multistation
    trigger(cmd::kViewCount);
    ASSERT_EQ(frame.viewCount(), 1);
    EXPECT_EQ(frame.view(0)->mode(), kWorkModeMultistation);
    EXPECT_EQ(frame.view(0)->stationCount(), 3);
    EXPECT_FALSE(firstCurveValues(*frame.view(0)).empty());

    // a station member of it cannot be deleted; applying a station leaves multistation mode
    answerDialog([](QDialog& d) {
        auto& dlg = dynamic_cast<CDlgStation&>(d);
        dlg.showStation("Chantier-Nord");
        dlg.deleteStation();
        clickButton(d, "applyButton");
        clickButton(d, "ok");
        return d.result();
    });
    messages_.clear();
    trigger(cmd::kStation);
    ASSERT_FALSE(messages_.texts().empty());
    EXPECT_EQ(messages_.texts().front().rfind("Cette station fait partie des multistations suivantes:\nRéseau Rhône\n", 0),
              0u);
    EXPECT_NE(service.SelectStation("Chantier-Nord", 0), nullptr);
    EXPECT_EQ(app().workMode(), kWorkModeStation);
    EXPECT_EQ(readWorkMode(), kWorkModeStation);
    EXPECT_EQ(readCurrentName(kWorkModeStation), "Chantier-Nord");
    EXPECT_EQ(frame.view(0)->mode(), kWorkModeStation);
    EXPECT_NE(titleOf(frame).find("Sitavo - Chantier-Nord, "), std::string::npos) << titleOf(frame);
}

TEST_F(AppTest, MultistationDeletedAfterConfirmation)
{
    start();
    Pontiq& service = *app().stationService();
    const std::string first = service.CurrentStation()->name();
    putStation(service, "Borne-2");
    service.SelectStation(first, 1);
    answerDialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<CDlgNetStations&>(d);
        dlg.nameField()->setEditText("Paire");
        dlg.setMembers({first, "Borne-2"});
        EXPECT_TRUE(dlg.apply());
        EXPECT_EQ(app().workMode(), kWorkModeMultistation);

        // a new one typed under the stored name keeps its own members when the
        // name field is left, and overwrites the stored one on Apply
        dlg.nameField()->setCurrentIndex(0); // "[Nouv. multistation]" chosen in the list
        emit dlg.nameField()->activated(0);
        EXPECT_TRUE(dlg.members().empty());
        dlg.setMembers({"Borne-2", first});
        dlg.nameField()->setEditText("Paire");
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(dlg.nameField()->lineEdit(), &leave);
        EXPECT_EQ(dlg.members(), (std::vector<std::string>{"Borne-2", first}));
        EXPECT_TRUE(dlg.apply());
        EXPECT_EQ(app().multistations().size(), 1u);
        EXPECT_EQ(app().multistations().at(0).members, (std::vector<std::string>{"Borne-2", first}));

        messages_.answer(platform::Answer::No);
        dlg.deleteMultistation();
        EXPECT_EQ(app().multistations().size(), 1u);
        messages_.answer(platform::Answer::Yes);
        dlg.deleteMultistation();
        EXPECT_EQ(messages_.texts().back(), "Voulez-vous vraiment effacer la multistation courante?");
        EXPECT_EQ(app().multistations().size(), 0u);
        EXPECT_EQ(dlg.nameField()->currentText().toStdString(), "[Nouv. multistation]");
        clickButton(d, "cancel");
        return d.result();
    });
    trigger(cmd::kMultistation);
    CLstMultiStation reread;
    ASSERT_TRUE(reread.load());
    EXPECT_EQ(reread.size(), 0u);
    // the program's multistation is gone: back to the station
    EXPECT_EQ(app().workMode(), kWorkModeStation);
    EXPECT_EQ(readWorkMode(), kWorkModeStation);
}

} // namespace
} // namespace sitavo::app::test
