#include "dlg_net_stations.h"

#include "dialog_exchange.h"
#include "dialog_texts.h"
#include "dlg_station.h"
#include "dlg_station_sel.h"
#include "span_fields.h"
#include "ui_dlg_net_stations.h"

#include "resources.h"

#include "sitavo/station_source.h"
#include "sitavo/system_settings.h"

#include "interfaces/pontiq.h"
#include "platform/message_box.h"

#include <QLineEdit>
#include <QListWidget>

namespace sitavo::app {
namespace {

QString newName() { return QString::fromUtf8(multistation_text::kNewName); }

} // namespace

CDlgNetStations::CDlgNetStations(QWidget* parent, StationDialogContext context, int workMode)
    : QDialog(parent), ui_(std::make_unique<Ui::CDlgNetStations>()), context_(std::move(context)), workMode_(workMode)
{
    ui_->setupUi(this);
    // A typed name that equals a multistation's is the name Apply stores the
    // fields under; only a choice in the list shows another multistation.
    chooseOnlyFromList(ui_->name);
    connect(ui_->name, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0) showMultistation(ui_->name->itemText(index).toStdString());
    });
    connect(ui_->stationsButton, &QPushButton::clicked, this, [this] { chooseStations(); });
    connect(ui_->applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(ui_->deleteButton, &QPushButton::clicked, this, [this] { deleteMultistation(); });
    connect(ui_->ok, &QPushButton::clicked, this, &CDlgNetStations::accept);
    connect(ui_->cancel, &QPushButton::clicked, this, &QDialog::reject);

    const CMultiStation* current = context_.multistations->current();
    const std::string shown = current != nullptr ? current->name() : multistation_text::kNewName;
    fillNameList(shown);
    showMultistation(shown);
}

CDlgNetStations::~CDlgNetStations() = default;

QComboBox* CDlgNetStations::nameField() const { return ui_->name; }
QListWidget* CDlgNetStations::memberList() const { return ui_->members; }
CSpanFields* CDlgNetStations::spanFields() const { return ui_->span; }

void CDlgNetStations::fillNameList(const std::string& shown)
{
    showing_ = true;
    ui_->name->clear();
    ui_->name->addItem(newName());
    const CLstMultiStation& list = *context_.multistations;
    for (size_t i = 0; i < list.size(); ++i) ui_->name->addItem(QString::fromStdString(list.at(i).name()));
    const int index = ui_->name->findText(QString::fromStdString(shown), Qt::MatchExactly);
    ui_->name->setCurrentIndex(index >= 0 ? index : 0);
    ui_->name->setEditText(QString::fromStdString(shown));
    showing_ = false;
}

std::string CDlgNetStations::typedName() const { return storedStationName(ui_->name->currentText()); }

void CDlgNetStations::showMultistation(const std::string& name)
{
    if (showing_) return;
    const CMultiStation* found = context_.multistations->find(name, false);
    CMultiStation shown;
    if (found != nullptr) {
        shown = *found;
    } else if (const StationRecord* station = context_.stations->CurrentStation()) {
        // A new multistation observes over the span of the program's station.
        shown.header.setStart(station->start());
        shown.header.setDuration(station->duration());
        shown.header.setStep(station->step());
        shown.header.setTimeZone(station->timeZone());
        shown.header.setOffset(station->offset());
        shown.header.setSummerTime(station->summerTime());
    }
    showing_ = true;
    ui_->name->setEditText(found != nullptr ? QString::fromStdString(found->name()) : newName());
    showing_ = false;
    setMembers(shown.members);
    ui_->span->load(shown.header);
}

void CDlgNetStations::setMembers(const std::vector<std::string>& members)
{
    members_ = members;
    ui_->members->clear();
    for (const std::string& m : members_) ui_->members->addItem(QString::fromStdString(m));
    CMultiStation counted;
    counted.members = members_;
    ui_->memberCount->setText(QString::fromStdString(counted.stationCountText()));
}

void CDlgNetStations::chooseStations()
{
    const std::optional<std::vector<std::string>> chosen =
        CDlgStationSel::ask(this, stationNames(*context_.stations), members_);
    if (chosen) setMembers(*chosen);
}

bool CDlgNetStations::validate()
{
    const std::string warning = checkMultistation(typedName(), members_.size());
    if (!warning.empty()) {
        refuseField(ui_->name, QString::fromStdString(warning));
        return false;
    }
    return ui_->span->validate();
}

bool CDlgNetStations::apply()
{
    if (!validate()) return false;
    CMultiStation multistation;
    multistation.setName(typedName());
    ui_->span->store(multistation.header);
    multistation.members = members_;
    CLstMultiStation& list = *context_.multistations;
    list.store(multistation);
    std::string error;
    if (!list.save(&error)) {
        platform::messageBox(error, txt::kAppName, platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    const std::string name = multistation.name();
    list.find(name, true);
    fillNameList(name);
    writeCurrentName(kWorkModeMultistation, name);
    writeWorkMode(kWorkModeMultistation);
    workMode_ = kWorkModeMultistation;
    if (context_.applied) context_.applied(kWorkModeMultistation);
    return true;
}

void CDlgNetStations::accept()
{
    if (apply()) QDialog::accept();
}

void CDlgNetStations::deleteMultistation()
{
    CLstMultiStation& list = *context_.multistations;
    const std::string name = typedName();
    if (list.find(name, false) == nullptr) return;
    if (platform::messageBox(multistation_text::kConfirmDelete, txt::kAppName, platform::Buttons::YesNo,
                             platform::Icon::Question) != platform::Answer::Yes)
        return;
    const CMultiStation* current = list.current();
    const bool wasCurrent = current != nullptr && current->name() == name;
    list.remove(name);
    std::string error;
    if (!list.save(&error))
        platform::messageBox(error, txt::kAppName, platform::Buttons::Ok, platform::Icon::Error);
    // The program's multistation is gone: back to the single station.
    if (wasCurrent && workMode_ == kWorkModeMultistation) {
        writeWorkMode(kWorkModeStation);
        workMode_ = kWorkModeStation;
        if (context_.applied) context_.applied(kWorkModeStation);
    }
    const std::string shown = list.size() > 0 ? list.at(0).name() : multistation_text::kNewName;
    fillNameList(shown);
    showMultistation(shown);
}

} // namespace sitavo::app
