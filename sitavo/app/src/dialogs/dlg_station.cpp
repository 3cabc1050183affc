#include "dlg_station.h"

#include "dlg_city.h"
#include "dlg_obst.h"
#include "dialog_exchange.h"
#include "dialog_texts.h"
#include "span_fields.h"
#include "ui_dlg_station.h"

#include "resources.h"
#include "ui_services.h"

#include "sitavo/almanac_file.h"
#include "sitavo/geodesy.h"
#include "sitavo/multistation.h"
#include "sitavo/station_source.h"
#include "sitavo/system_settings.h"

#include "interfaces/globera.h"
#include "interfaces/interface_ids.h"
#include "interfaces/pontiq.h"
#include "kernova/city_list.h"
#include "kernova/main_components.h"
#include "kernova/pos_edit.h"
#include "platform/message_box.h"
#include "platform/qt_dialog.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sitavo::app {
namespace {

constexpr int kMinCutoffDeg = 0;
constexpr int kMaxCutoffDeg = 85;
constexpr const char* kMapPickerLibrary = "globera.dll";

std::string message(const char* format, const std::string& a, const std::string& b = std::string())
{
    return QString::fromUtf8(format).arg(QString::fromStdString(a), QString::fromStdString(b)).toStdString();
}

void warn(const std::string& text)
{
    platform::messageBox(text, txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);
}

bool sameRecord(const StationRecord& a, const StationRecord& b)
{
    return std::memcmp(a.data(), b.data(), StationRecord::kSize) == 0;
}

/// A name cut to the name field's length.
QString fieldName(const std::string& name)
{
    return QString::fromStdString(name).left(CDlgStation::kMaxNameChars);
}

} // namespace

std::string storedStationName(const QString& text)
{
    std::string name = text.trimmed().toStdString();
    const size_t limit = StationRecord::kNameSize - 1;
    if (name.size() > limit) {
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return name;
}

CDlgStation::CDlgStation(QWidget* parent, StationDialogContext context)
    : QDialog(parent), ui_(std::make_unique<Ui::CDlgStation>()), context_(std::move(context))
{
    ui_->setupUi(this);
    ui_->name->lineEdit()->setMaxLength(kMaxNameChars);
    // Another station is shown only when it is chosen in the list: a name typed
    // (or taken from a city or the map) that equals a station's is the name
    // under which Apply stores the fields, overwriting that station.
    chooseOnlyFromList(ui_->name);
    connect(ui_->name->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { nameTyped_ = storedStationName(text); });
    ui_->latitude->Initialize(PT_LATITUDE, context_.unit, false);
    ui_->longitude->Initialize(PT_LONGITUDE, context_.unit, false);
    ui_->altitude->Initialize(PT_HEIGHT, context_.unit, true);

    connect(ui_->name, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(names_.size())) showStation(names_[static_cast<size_t>(index)]);
    });
    connect(ui_->mapButton, &QPushButton::clicked, this, [this] { pickOnMap(); });
    connect(ui_->citiesButton, &QPushButton::clicked, this, [this] { chooseCity(); });
    connect(ui_->obstaclesButton, &QPushButton::clicked, this, [this] { editObstacles(); });
    connect(ui_->applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(ui_->deleteButton, &QPushButton::clicked, this, [this] { deleteStation(); });
    connect(ui_->ok, &QPushButton::clicked, this, &CDlgStation::accept);
    connect(ui_->cancel, &QPushButton::clicked, this, &CDlgStation::reject);

    // The list, then the station of the registry (else the first one).
    Pontiq& service = *context_.stations;
    if (const StationRecord* current = service.CurrentStation()) currentAtOpen_ = current->name();
    names_ = stationNames(service);
    fillNameList();
    const std::string registered = readCurrentName(kWorkModeStation);
    const StationRecord* record = !registered.empty() ? service.SelectStation(registered, 1) : nullptr;
    if (record == nullptr && !names_.empty()) record = service.SelectStation(names_.front(), 1);
    if (record != nullptr) showRecord(*record);
}

CDlgStation::~CDlgStation() = default;

QComboBox* CDlgStation::nameField() const { return ui_->name; }
CPosEdit* CDlgStation::latitudeField() const { return ui_->latitude; }
CPosEdit* CDlgStation::longitudeField() const { return ui_->longitude; }
CPosEdit* CDlgStation::altitudeField() const { return ui_->altitude; }
CSpanFields* CDlgStation::spanFields() const { return ui_->span; }

void CDlgStation::fillNameList()
{
    showing_ = true;
    const QString text = ui_->name->currentText();
    ui_->name->clear();
    for (const std::string& n : names_) ui_->name->addItem(QString::fromStdString(n));
    ui_->name->setEditText(text);
    showing_ = false;
}

bool CDlgStation::inList(const std::string& name) const
{
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

std::string CDlgStation::typedName() const { return storedStationName(ui_->name->currentText()); }

void CDlgStation::showRecord(const StationRecord& record)
{
    showing_ = true;
    shown_ = record.name();
    base_ = record;
    nameTyped_.reset();
    const auto at = std::find(names_.begin(), names_.end(), shown_);
    if (at != names_.end()) ui_->name->setCurrentIndex(static_cast<int>(at - names_.begin()));
    ui_->name->setEditText(fieldName(shown_));
    const Geodetic g = ecefToGeodeticForDisplay(Ecef{record.x(), record.y(), record.z()});
    ui_->latitude->SetPos(g.latitudeDeg * kDegToRad);
    ui_->longitude->SetPos(g.longitudeDeg * kDegToRad);
    ui_->altitude->SetPos(g.heightM);
    shownPlace_ = {ui_->latitude->GetPos(), ui_->longitude->GetPos(), ui_->altitude->GetPos()};
    showInteger(ui_->cutoff, record.cutoff());
    ui_->span->load(record);
    mask_ = record.maskValues();
    showMaskCover();
    showing_ = false;
}

void CDlgStation::showMaskCover()
{
    ui_->maskCover->setText(QString::fromUtf8(dlgtxt::kMaskCover).arg(maskCoverPercent(&mask_)));
}

bool CDlgStation::validate()
{
    if (typedName().empty()) {
        refuseField(ui_->name, QString::fromUtf8(dlgtxt::kNameMissing));
        return false;
    }
    for (CPosEdit* position : {ui_->latitude, ui_->longitude, ui_->altitude}) {
        if (position->entryRefused()) {
            position->setFocus(Qt::OtherFocusReason);
            return false;
        }
        if (!position->commit()) return false;
    }
    return readInteger(ui_->cutoff, kMinCutoffDeg, kMaxCutoffDeg) && ui_->span->validate();
}

StationRecord CDlgStation::fieldsRecord(const std::string& name) const
{
    StationRecord r = base_;
    r.setName(name);
    // A position left as shown keeps the record's own coordinates (the way to
    // latitude and back is not exact to the last digit).
    const double lat = ui_->latitude->GetPos(), lon = ui_->longitude->GetPos(), height = ui_->altitude->GetPos();
    if (lat != shownPlace_.latitude || lon != shownPlace_.longitude || height != shownPlace_.height) {
        const Ecef p = geodeticToEcef(lat * kRadToDeg, lon * kRadToDeg, height);
        r.setPosition(p.x, p.y, p.z);
    }
    r.setCutoff(static_cast<std::int32_t>(*fieldNumber(ui_->cutoff)));
    ui_->span->store(r);
    r.setMaskValues(mask_);
    return r;
}

void CDlgStation::keepEdits() { keepEditsAs(typedName()); }

void CDlgStation::keepEditsAs(const std::string& name)
{
    // The record of the typed name: a name of the list is that station (its
    // record is overwritten), another name is a new station.
    const StationRecord record = fieldsRecord(name);
    if (!inList(name)) {
        names_.push_back(name);
        added_.insert(name);
        fillNameList();
    }
    keepPending(record);
    shown_ = name;
    base_ = record;
}

void CDlgStation::keepPending(const StationRecord& record)
{
    const std::string name = record.name();
    if (pending_.find(name) == pending_.end()) pendingOrder_.push_back(name);
    pending_[name] = record;
}

void CDlgStation::showNamed(const std::string& name)
{
    // The service's station becomes current; the fields show its edits when there are some.
    const StationRecord* record = context_.stations->SelectStation(name, 1);
    const auto pending = pending_.find(name);
    if (pending != pending_.end())
        showRecord(pending->second);
    else if (record != nullptr)
        showRecord(*record);
}

bool CDlgStation::storePending()
{
    Pontiq& service = *context_.stations;
    while (!pendingOrder_.empty()) {
        const std::string name = pendingOrder_.front();
        const StationRecord& record = pending_.at(name);
        StationRecord* stored = added_.count(name) != 0 ? nullptr : service.SelectStation(name, 1);
        bool ok = true;
        if (stored == nullptr) {
            ok = service.AddStation(&record) != 0;
            if (ok) added_.erase(name);
        } else if (!sameRecord(*stored, record)) {
            *stored = record;
            ok = service.SaveCurrent() != 0;
        }
        if (!ok) {
            warn(message(dlgtxt::kNotStored, name, service.LastError()));
            return false;
        }
        pending_.erase(name);
        pendingOrder_.erase(pendingOrder_.begin());
    }
    return true;
}

bool CDlgStation::apply()
{
    if (!validate()) return false;
    keepEdits();
    if (!storePending()) return false;
    Pontiq& service = *context_.stations;
    const StationRecord* current = service.SelectStation(shown_, 1);
    if (current == nullptr) return false;
    showRecord(*current);
    currentAtOpen_ = shown_;
    writeCurrentName(kWorkModeStation, shown_);
    writeWorkMode(kWorkModeStation);
    if (context_.applied) context_.applied(kWorkModeStation);
    return true;
}

void CDlgStation::accept()
{
    if (apply()) QDialog::accept();
}

void CDlgStation::reject()
{
    if (!currentAtOpen_.empty()) context_.stations->SelectStation(currentAtOpen_, 1);
    QDialog::reject();
}

void CDlgStation::showStation(const std::string& name)
{
    if (showing_ || name == shown_) return;
    Pontiq& service = *context_.stations;
    // The edits of the station shown are kept first; fields that cannot be
    // kept keep it on show.
    if (inList(shown_)) {
        if (!validate()) {
            showing_ = true;
            ui_->name->setEditText(fieldName(shown_));
            showing_ = false;
            return;
        }
        // The list's choice has already replaced the name field's text: the
        // name the user typed over the shown station's is remembered apart.
        const std::string typed = nameTyped_ ? *nameTyped_ : std::string();
        if (!typed.empty() && typed != shown_) {
            // Fields renamed: they are kept under the typed name (a new station
            // or the one of that name); the station shown stays as it was.
            keepEditsAs(typed);
        } else {
            const StationRecord edited = fieldsRecord(shown_);
            const StationRecord* stored = added_.count(shown_) != 0 ? nullptr : service.SelectStation(shown_, 0);
            if (pending_.count(shown_) != 0 || stored == nullptr || !sameRecord(*stored, edited)) keepPending(edited);
        }
    }
    showNamed(name);
}

void CDlgStation::deleteStation()
{
    const std::string name = shown_;
    if (!inList(name)) return;
    Pontiq& service = *context_.stations;
    if (service.IsDefaultStation(name.c_str()) != 0) {
        warn(dlgtxt::kDefaultStation);
        return;
    }
    const std::vector<std::string> usedBy =
        context_.multistations != nullptr ? context_.multistations->containing(name) : std::vector<std::string>();
    if (!usedBy.empty()) {
        warn(stationInUseMessage(usedBy));
        return;
    }
    if (platform::messageBox(dlgtxt::kConfirmDeleteStation, txt::kAppName, platform::Buttons::YesNo,
                             platform::Icon::Question) != platform::Answer::Yes)
        return;

    if (added_.count(name) == 0) {
        StationRecord* record = service.SelectStation(name, 0);
        if (record == nullptr || service.DeleteStation(record) == 0) {
            warn(message(dlgtxt::kNotDeleted, name, service.LastError()));
            return;
        }
    }
    added_.erase(name);
    pending_.erase(name);
    std::erase(pendingOrder_, name);
    // The neighbour: the next name, or the one before when the last was deleted.
    const auto at = std::find(names_.begin(), names_.end(), name);
    const size_t index = static_cast<size_t>(at - names_.begin());
    names_.erase(at);
    fillNameList();
    if (names_.empty()) return;
    shown_.clear();
    showNamed(names_[std::min(index, names_.size() - 1)]);
    // The program's station is gone: the neighbour becomes the program's station.
    if (name == currentAtOpen_) apply();
}

void CDlgStation::pickOnMap()
{
    for (CPosEdit* position : {ui_->latitude, ui_->longitude})
        if (!position->commit()) return;
    double latitudeDeg = ui_->latitude->GetPos() * kRadToDeg;
    double longitudeDeg = ui_->longitude->GetPos() * kRadToDeg;
    kernova::mainInterMan().SetModuleName(ixid::kGlobera, kMapPickerLibrary);
    auto* picker = static_cast<Globera*>(kernova::mainRoot().GetInterface(ixid::kGlobera));
    if (picker == nullptr) return; // the interface manager has said why
    std::string name;
    setEnabled(false);
    const bool picked = picker->PickPosition(latitudeDeg, longitudeDeg, name);
    setEnabled(true);
    if (!picked) return;
    ui_->name->setEditText(fieldName(name));
    nameTyped_ = typedName();
    ui_->latitude->SetPos(latitudeDeg * kDegToRad);
    ui_->longitude->SetPos(longitudeDeg * kDegToRad);
}

void CDlgStation::chooseCity()
{
    kernova::CCityList cities;
    std::string error;
    const ResolvedFile file = userDataFile("cities.dat");
    if (file.exists && !cities.load(file.path, &error)) warn(error);
    CDlgCity dialog(this, cities, typedName());
    const kernova::CityRecord* city = dialog.run();
    if (city == nullptr) return;
    ui_->name->setEditText(fieldName(city->displayName()));
    nameTyped_ = typedName();
    ui_->latitude->SetPos(city->latitudeDeg * kDegToRad);
    ui_->longitude->SetPos(city->longitudeDeg * kDegToRad);
    if (!city->timeZone.empty()) ui_->span->proposeZone(city->timeZone);
}

void CDlgStation::editObstacles()
{
    CDlgObst editor(this, typedName(), &mask_);
    if (platform::execDialog(editor) == QDialog::Accepted) showMaskCover();
}

} // namespace sitavo::app
