/*
 * A modal zone chooser built over ZoneRules at one reference clock time. fill makes a row for each
 * zone that has rules on that day. Each row stores the real database name in Qt::UserRole and the
 * standard offset in kOffsetRole, while its text shows blanks for underscores. The caller builds
 * the dialog, calls preset, runs it, then reads zoneName, standardOffsetS and summer from the
 * current row and the checkbox. Typing in the search field hides rows and may move the selection.
 * Each selection change rewrites the rules label and, outside preset, resets the summer checkbox
 * from the zone's rules.
 */
#include "zone_dialog.h"

#include <QCheckBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace horaza {
namespace {

enum Column { kName = 0, kCountry = 1, kOffset = 2 };
// Holds the integer offset that standardOffsetS() reads back, separate from the column's text.
constexpr int kOffsetRole = Qt::UserRole + 1;

QString qs(const std::string& s) { return QString::fromStdString(s); }

/// The name as the list shows it and searches it: blanks for the underscores.
QString shownName(const std::string& name) { return qs(name).replace(QLatin1Char('_'), QLatin1Char(' ')); }

} // namespace

QString clockDateText(double clockTime)
{
    // Floor keeps negative times on the earlier day: -1 s is day -1, 1980-01-05; 2.5 days is
    // 1980-01-08.
    const qint64 days = static_cast<qint64>(std::floor(clockTime / 86400.0));
    return QLocale().toString(QDate(1980, 1, 6).addDays(days), QLocale::ShortFormat);
}

ZoneDialog::ZoneDialog(QWidget* parent, const ZoneRules& rules, double referenceClockTime)
    : QDialog(parent), rules_(rules), reference_(referenceClockTime)
{
    // The object names let callers find the children; the tests look up "filter" this way.
    setObjectName(QStringLiteral("horazaZoneDialog"));
    setWindowTitle(QStringLiteral("Fuseau horaire"));
    auto* layout = new QVBoxLayout(this);

    auto* search = new QLabel(QStringLiteral("&Rechercher (nom, ville ou code du pays) :"), this);
    layout->addWidget(search);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("filter"));
    filter_->setClearButtonEnabled(true);
    filter_->setPlaceholderText(QStringLiteral("Paris, Europe, FR..."));
    // The label's mnemonic Alt+R moves focus to the search field.
    search->setBuddy(filter_);
    layout->addWidget(filter_);

    zones_ = new QTreeWidget(this);
    zones_->setObjectName(QStringLiteral("zones"));
    zones_->setRootIsDecorated(false);
    zones_->setUniformRowHeights(true);
    zones_->setAlternatingRowColors(true);
    zones_->setHeaderLabels({QStringLiteral("Fuseau"), QStringLiteral("Pays"),
                             QStringLiteral("Heure normale le %1").arg(clockDateText(reference_))});
    layout->addWidget(zones_, 1);

    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("rules"));
    state_->setWordWrap(true);
    layout->addWidget(state_);

    summer_ = new QCheckBox(QStringLiteral("Heure d'&été"), this);
    summer_->setObjectName(QStringLiteral("summer"));
    layout->addWidget(summer_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Filling happens before the signals are connected, so no handler runs while the list is
    // built.
    fill();
    connect(filter_, &QLineEdit::textChanged, this, &ZoneDialog::applyFilter);
    connect(zones_, &QTreeWidget::currentItemChanged, this, &ZoneDialog::selectionChanged);
    // A double-click accepts with the clicked row already current.
    connect(zones_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    zones_->header()->setSectionResizeMode(kName, QHeaderView::Stretch);
    zones_->header()->setSectionResizeMode(kCountry, QHeaderView::ResizeToContents);
    zones_->header()->setSectionResizeMode(kOffset, QHeaderView::ResizeToContents);
    resize(560, 560);
}

void ZoneDialog::fill()
{
    zones_->clear();
    for (const ZoneEntry& z : rules_.zones()) {
        const std::optional<ZoneState> s = rules_.stateAtClock(z.name, reference_);
        // Zones with no rules at the reference time are left out of the list.
        if (!s) continue;
        auto* item = new QTreeWidgetItem(zones_);
        item->setText(kName, shownName(z.name));
        // The shown text has blanks instead of underscores, so the lookups and zoneName read the
        // name from this role instead.
        item->setData(kName, Qt::UserRole, qs(z.name));
        item->setText(kCountry, qs(z.country));
        item->setText(kOffset, qs(utcOffsetText(s->standardOffsetS)));
        item->setData(kOffset, kOffsetRole, s->standardOffsetS);
    }
}

// Linear search by database name over all rows, hidden ones included; returns null when no row
// matches.
QTreeWidgetItem* ZoneDialog::itemOf(const std::string& name) const
{
    for (int i = 0; i < zones_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = zones_->topLevelItem(i);
        if (item->data(kName, Qt::UserRole).toString().toStdString() == name) return item;
    }
    return nullptr;
}

void ZoneDialog::preset(std::int32_t standardOffsetS, int summer, const std::string& name)
{
    // Set while presetting so selectionChanged keeps the caller's summer flag instead of the
    // zone's.
    presetting_ = true;
    QTreeWidgetItem* item = itemOf(name);
    if (item == nullptr && rules_.known(name)) {
        // a name of the database outside the list (a legacy name such as "CET"): shown on top
        if (const std::optional<ZoneState> s = rules_.stateAtClock(name, reference_)) {
            item = new QTreeWidgetItem;
            item->setText(kName, shownName(name));
            item->setData(kName, Qt::UserRole, qs(name));
            // Such a row has no country, so a country search never shows it.
            item->setText(kOffset, qs(utcOffsetText(s->standardOffsetS)));
            item->setData(kOffset, kOffsetRole, s->standardOffsetS);
            zones_->insertTopLevelItem(0, item);
        }
    }
    if (item == nullptr) {
        // The reference clock time minus the offset approximates UTC. For 3600 s this asks for
        // Etc/GMT-1, which is among the listed fixed zones. An empty or unlisted answer leaves
        // item null and nothing selected.
        const std::string byOffset = rules_.zoneForStandardOffset(standardOffsetS, reference_ - standardOffsetS);
        item = itemOf(byOffset);
    }
    if (item != nullptr) {
        zones_->setCurrentItem(item);
        zones_->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    }
    // The caller's flag is applied even when no row was found.
    summer_->setChecked(summer != 0);
    // Called directly so the label is set even when no row is current and no signal fired.
    selectionChanged();
    presetting_ = false;
}

void ZoneDialog::applyFilter(const QString& text)
{
    // Searches the same form shownName gives: "New_York" becomes "New York".
    const QString wanted = text.trimmed().replace(QLatin1Char('_'), QLatin1Char(' '));
    QTreeWidgetItem* firstShown = nullptr;
    for (int i = 0; i < zones_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = zones_->topLevelItem(i);
        // Names match by substring; country and offset text must match exactly, in any case, so
        // "FR" only shows rows of that country.
        const bool shown = wanted.isEmpty() || item->text(kName).contains(wanted, Qt::CaseInsensitive) ||
                           item->text(kCountry).compare(wanted, Qt::CaseInsensitive) == 0 ||
                           item->text(kOffset).compare(wanted, Qt::CaseInsensitive) == 0;
        item->setHidden(!shown);
        if (shown && firstShown == nullptr) firstShown = item;
    }
    // the selection follows the search when the zone selected is no longer shown
    QTreeWidgetItem* current = zones_->currentItem();
    // If nothing matches, the current row stays current even though hidden.
    if ((current == nullptr || current->isHidden()) && firstShown != nullptr) zones_->setCurrentItem(firstShown);
}

void ZoneDialog::selectionChanged()
{
    QTreeWidgetItem* item = zones_->currentItem();
    if (item == nullptr) {
        state_->setText(QStringLiteral("Aucun fuseau choisi."));
        return;
    }
    const std::string name = item->data(kName, Qt::UserRole).toString().toStdString();
    const std::optional<ZoneState> s = rules_.stateAtClock(name, reference_);
    // A zone without rules at the reference time leaves the label unchanged.
    if (!s) return;
    // a zone the user picks brings the summer time of its rules on the reference day
    if (!presetting_) summer_->setChecked(s->summer != 0);
    state_->setText(QStringLiteral("%1 le %2 : %3 (%4), %5.")
                        .arg(shownName(name), clockDateText(reference_), qs(utcOffsetText(s->utcOffsetS)),
                             QString::fromUtf8(s->abbreviation),
                             s->summer != 0 ? QStringLiteral("heure d'été") : QStringLiteral("heure normale")));
}

std::string ZoneDialog::zoneName() const
{
    const QTreeWidgetItem* item = zones_->currentItem();
    // An empty string, when no row is current, makes SelectTimeZone return 0.
    return item == nullptr ? std::string() : item->data(kName, Qt::UserRole).toString().toStdString();
}

std::int32_t ZoneDialog::standardOffsetS() const
{
    const QTreeWidgetItem* item = zones_->currentItem();
    // Zero when no row is current.
    return item == nullptr ? 0 : item->data(kOffset, kOffsetRole).toInt();
}

int ZoneDialog::summer() const { return summer_->isChecked() ? 1 : 0; }

} // namespace horaza
