#include "dlg_city.h"

#include "dialog_texts.h"
#include "ui_dlg_city.h"

#include "kernova/degree.h"
#include "platform/qt_dialog.h"

#include <QCompleter>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>

namespace sitavo::app {

QString degreeText(double degrees, bool longitude)
{
    const int flags = DOF_DEGREE_SIGN | DOF_HEMISPHERE | (longitude ? DOF_LONGITUDE : 0);
    QString text = QString::fromUtf8(tDegree(degrees, tDegree::DEGREE).OutDMS(tDegree::DEGREE, 1, flags));
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

CDlgCity::CDlgCity(QWidget* parent, const kernova::CCityList& cities, const std::string& station)
    : QDialog(parent), ui_(std::make_unique<Ui::CDlgCity>()), cities_(cities)
{
    ui_->setupUi(this);
    ui_->station->setText(QString::fromUtf8(dlgtxt::kCityStation).arg(QString::fromStdString(station)));
    QStringList entries;
    entries.reserve(static_cast<qsizetype>(cities.size()));
    for (const kernova::CityRecord& c : cities.cities()) {
        QString entry = QString::fromStdString(c.displayName());
        if (!c.country.empty()) entry += QStringLiteral(" (%1)").arg(QString::fromStdString(c.country));
        entries << entry;
    }
    ui_->city->addItems(entries);
    // Typing a part of a name offers the cities that hold it.
    auto* completer = new QCompleter(entries, ui_->city);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setMaxVisibleItems(15);
    ui_->city->setCompleter(completer);
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        select(ui_->city->findText(text, Qt::MatchExactly));
    });
    connect(ui_->city, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) { showCity(i); });
    connect(ui_->city, &QComboBox::editTextChanged, this, [this](const QString& text) { followTypedText(text); });
    connect(ui_->select, &QPushButton::clicked, this, [this] {
        if (selected() != nullptr) accept();
    });
    connect(ui_->cancel, &QPushButton::clicked, this, &QDialog::reject);

    const int preset = cities.find(station);
    select(preset >= 0 ? preset : 0);
    showCity(ui_->city->currentIndex());
}

CDlgCity::~CDlgCity() = default;

QComboBox* CDlgCity::cityField() const { return ui_->city; }
QString CDlgCity::latitudeText() const { return ui_->latitude->text(); }
QString CDlgCity::longitudeText() const { return ui_->longitude->text(); }

void CDlgCity::select(int index)
{
    if (index < 0 || index >= ui_->city->count()) return;
    ui_->city->setCurrentIndex(index);
}

const kernova::CityRecord* CDlgCity::selected() const
{
    const int i = ui_->city->currentIndex();
    if (i < 0 || static_cast<size_t>(i) >= cities_.size()) return nullptr;
    // A text typed over the selection that names no city selects nothing.
    if (ui_->city->currentText() != ui_->city->itemText(i)) return nullptr;
    return &cities_.at(static_cast<size_t>(i));
}

void CDlgCity::followTypedText(const QString& text)
{
    // A name typed in full selects its city; a text that names no city shows
    // no position and cannot be selected.
    const int index = ui_->city->findText(text, Qt::MatchExactly);
    if (index >= 0 && index != ui_->city->currentIndex()) ui_->city->setCurrentIndex(index);
    showCity(ui_->city->currentIndex());
}

void CDlgCity::showCity(int index)
{
    const bool named = selected() != nullptr;
    ui_->select->setEnabled(named);
    if (!named || index < 0 || static_cast<size_t>(index) >= cities_.size()) {
        ui_->latitude->clear();
        ui_->longitude->clear();
        ui_->zone->clear();
        return;
    }
    const kernova::CityRecord& c = cities_.at(static_cast<size_t>(index));
    ui_->latitude->setText(degreeText(c.latitudeDeg, false));
    ui_->longitude->setText(degreeText(c.longitudeDeg, true));
    ui_->zone->setText(QString::fromStdString(c.timeZone));
}

const kernova::CityRecord* CDlgCity::run()
{
    if (platform::execDialog(*this) != QDialog::Accepted) return nullptr;
    return selected();
}

} // namespace sitavo::app
