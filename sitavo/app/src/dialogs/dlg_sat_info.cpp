#include "dlg_sat_info.h"

#include "ui_dlg_sat_info.h"

#include "sitavo/almanac_age.h"
#include "sitavo/almanac_import.h"

#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <cmath>
#include <map>

namespace sitavo::app {
namespace {

constexpr int kIndexRole = Qt::UserRole;      ///< SatIndex of a satellite node (0 for a group)
constexpr int kSystemRole = Qt::UserRole + 1; ///< SatSystem code of a node (None: the root)

constexpr double kRadToDeg = 180.0 / M_PI;
constexpr double kInclinationReferenceDeg = 54.0;

struct SystemInfo {
    SatSystem system;
    const char* name;
};
constexpr SystemInfo kSystems[] = {{SatSystem::Gps, "GPS"},       {SatSystem::Glonass, "Glonass"},
                                   {SatSystem::Galileo, "Galileo"}, {SatSystem::Compass, "Compass"},
                                   {SatSystem::Sbas, "WAAS"},     {SatSystem::Qzss, "QZSS"},
                                   {SatSystem::Navic, "NavIC"}};

const char* const kAllSatellites = "Tous les satellites";

struct MenuEntry {
    int command;
    const char* text;
};
constexpr MenuEntry kSatelliteMenu[] = {{satcmd::kActivate, "Activer"}, {satcmd::kDeactivate, "Désactiver"}};
constexpr MenuEntry kGroupMenu[] = {
    {satcmd::kActivateAll, "Activer toutes"},
    {satcmd::kDeactivateAll, "Désactiver toutes"},
    {satcmd::kActivateOld, "Activer les anciens satellites"},
    {satcmd::kDeactivateOld, "Désactiver les anciens satellites"},
    {satcmd::kActivateUnhealthy, "Activer les satellites malades"},
    {satcmd::kDeactivateUnhealthy, "Désactiver les satellites malades"}};

/// The icon of a state: a green disc for a satellite in use, a grey one for a
/// switched-off one; a red bar across an unhealthy one, an orange ring around
/// an old one.
QIcon stateIcon(int bits)
{
    static std::map<int, QIcon> cache;
    auto it = cache.find(bits);
    if (it != cache.end()) return it->second;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool used = (bits & satbits::kUnused) == 0;
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(used ? QColor(0x2e, 0x9d, 0x3a) : QColor(0xc8, 0xc8, 0xc8));
    p.drawEllipse(QRectF(3, 3, 10, 10));
    if ((bits & satbits::kOld) != 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xe0, 0x80, 0x10), 2));
        p.drawEllipse(QRectF(1, 1, 14, 14));
    }
    if ((bits & satbits::kUnhealthy) != 0) {
        p.setPen(QPen(QColor(0xd0, 0x10, 0x10), 3));
        p.drawLine(QPointF(4, 12), QPointF(12, 4));
    }
    p.end();
    return cache.emplace(bits, QIcon(pixmap)).first->second;
}

/// A value in the user's notation, without group separators (589824, not 589 824).
QString number(double v, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'f', decimals);
}

/// The name of a satellite node: its label, for SBAS the name and the PRN.
QString nodeText(const AlmanacStore& store, int index)
{
    if (systemOf(index) == SatSystem::Sbas && store[index].sbasName[0] != '\0')
        return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(store[index].sbasName)).arg(index);
    return QString::fromStdString(store.label(index, true));
}

GroupAction groupActionOf(int command)
{
    switch (command) {
    case satcmd::kActivateAll: return GroupAction::ActivateAll;
    case satcmd::kDeactivateAll: return GroupAction::DeactivateAll;
    case satcmd::kActivateOld: return GroupAction::ActivateOld;
    case satcmd::kDeactivateOld: return GroupAction::DeactivateOld;
    case satcmd::kActivateUnhealthy: return GroupAction::ActivateUnhealthy;
    default: return GroupAction::DeactivateUnhealthy;
    }
}

} // namespace

CDlgSatInfo::CDlgSatInfo(QWidget* parent, AlmanacStore& store, int missionWeek)
    : QDialog(parent), ui_(std::make_unique<Ui::CDlgSatInfo>()), store_(store),
      working_(std::make_unique<AlmanacStore>(store)), missionWeek_(missionWeek)
{
    ui_->setupUi(this);
    connect(ui_->ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { showNode(node); });
    connect(ui_->tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* node = ui_->tree->itemAt(at);
        if (node == nullptr) return;
        ui_->tree->setCurrentItem(node);
        std::unique_ptr<QMenu> menu = contextMenu(node);
        if (QAction* chosen = menu->exec(ui_->tree->viewport()->mapToGlobal(at)))
            runCommand(chosen->data().toInt(), node);
    });
    buildTree();
    selectNode(systemNode(SatSystem::None));
}

CDlgSatInfo::~CDlgSatInfo() = default;

QTreeWidget* CDlgSatInfo::tree() const { return ui_->tree; }

void CDlgSatInfo::buildTree()
{
    auto* root = new QTreeWidgetItem(ui_->tree, QStringList(QString::fromUtf8(kAllSatellites)));
    root->setData(0, kIndexRole, 0);
    root->setData(0, kSystemRole, static_cast<int>(SatSystem::None));
    for (const SystemInfo& s : kSystems) {
        auto* group = new QTreeWidgetItem(root, QStringList(QString::fromUtf8(s.name)));
        group->setData(0, kIndexRole, 0);
        group->setData(0, kSystemRole, static_cast<int>(s.system));
        const SatRange range = systemRange(s.system);
        for (int n = range.first; n < range.end; ++n) {
            if (!working_->isPresent(n)) continue;
            auto* node = new QTreeWidgetItem(group, QStringList(nodeText(*working_, n)));
            node->setData(0, kIndexRole, n);
            node->setData(0, kSystemRole, static_cast<int>(s.system));
        }
    }
    root->setExpanded(true);
    refreshIcons();
}

void CDlgSatInfo::refreshIcons()
{
    QTreeWidgetItem* root = ui_->tree->topLevelItem(0);
    for (int g = 0; g < root->childCount(); ++g) {
        QTreeWidgetItem* group = root->child(g);
        for (int k = 0; k < group->childCount(); ++k) {
            QTreeWidgetItem* node = group->child(k);
            node->setIcon(0, stateIcon(state(node->data(0, kIndexRole).toInt())));
        }
    }
}

QTreeWidgetItem* CDlgSatInfo::systemNode(SatSystem system) const
{
    QTreeWidgetItem* root = ui_->tree->topLevelItem(0);
    if (system == SatSystem::None) return root;
    for (int g = 0; g < root->childCount(); ++g)
        if (root->child(g)->data(0, kSystemRole).toInt() == static_cast<int>(system)) return root->child(g);
    return nullptr;
}

QTreeWidgetItem* CDlgSatInfo::satelliteNode(int index) const
{
    QTreeWidgetItem* group = systemNode(systemOf(index));
    if (group == nullptr || systemOf(index) == SatSystem::None) return nullptr;
    for (int k = 0; k < group->childCount(); ++k)
        if (group->child(k)->data(0, kIndexRole).toInt() == index) return group->child(k);
    return nullptr;
}

void CDlgSatInfo::selectNode(QTreeWidgetItem* node)
{
    if (node == nullptr) return;
    ui_->tree->setCurrentItem(node);
    showNode(node);
}

QString CDlgSatInfo::pageTitle() const { return ui_->frame->title(); }

QString CDlgSatInfo::value(const char* field) const
{
    auto* label = findChild<QLabel*>(QString::fromUtf8(field));
    return label == nullptr ? QString() : label->text();
}

int CDlgSatInfo::state(int index) const { return working_->statusBits(index, missionWeek_); }

void CDlgSatInfo::showNode(QTreeWidgetItem* node)
{
    if (node == nullptr) return;
    const int index = node->data(0, kIndexRole).toInt();
    if (index > 0)
        showSatellite(index);
    else
        showCounts(static_cast<SatSystem>(node->data(0, kSystemRole).toInt()));
}

void CDlgSatInfo::showSatellite(int index)
{
    const AlmanacRecord& r = (*working_)[index];
    ui_->frame->setTitle(nodeText(*working_, index));
    if (systemOf(index) == SatSystem::Sbas) {
        ui_->geoNumber->setText(QString::number(index));
        ui_->geoName->setText(QString::fromUtf8(r.sbasName));
        const double longitudeDeg = std::atan2(r.sbasY, r.sbasX) * kRadToDeg;
        ui_->longitude->setText(QStringLiteral("%1 %2")
                                    .arg(number(std::fabs(longitudeDeg), 1))
                                    .arg(longitudeDeg < 0 ? QStringLiteral("O") : QStringLiteral("E")));
        ui_->subPages->setCurrentWidget(ui_->geoPage);
        return;
    }
    ui_->number->setText(QString::number(shownNumber(index)));
    ui_->health->setText(QStringLiteral("%1 (%2)").arg(r.health).arg(QString::fromUtf8(healthText(r.health))));
    ui_->eccentricity->setText(number(r.eccentricity, 6));
    ui_->rootA->setText(number(std::sqrt(r.semiMajorAxis), 1));
    ui_->ascension->setText(number(r.rightAscension * kRadToDeg, 3));
    ui_->perigee->setText(number(r.argumentOfPerigee * kRadToDeg, 3));
    ui_->anomaly->setText(number(r.meanAnomaly * kRadToDeg, 3));
    ui_->toa->setText(number(r.referenceTime, 0));
    ui_->inclination->setText(number(r.inclination * kRadToDeg - kInclinationReferenceDeg, 4));
    ui_->rate->setText(number(r.rateOfRightAscension * kRadToDeg * 1000.0, 7));
    ui_->clockOffset->setText(number(r.clockBias, 1));
    ui_->clockDrift->setText(number(r.clockDrift, 2));
    ui_->week->setText(QString::number(r.week));
    ui_->date->setText(QString::fromStdString(referenceDateText(r.referenceEpoch())));
    ui_->subPages->setCurrentWidget(ui_->almanacPage);
}

void CDlgSatInfo::showCounts(SatSystem system)
{
    QString title = QString::fromUtf8(kAllSatellites);
    for (const SystemInfo& s : kSystems)
        if (s.system == system) title = QStringLiteral("%1 Satellites").arg(QString::fromUtf8(s.name));
    ui_->frame->setTitle(title);
    const SelectionCounts c = selectionCounts(*working_, system, missionWeek_);
    ui_->present->setText(QString::number(c.present));
    ui_->used->setText(QString::number(c.used));
    ui_->old->setText(QString::number(c.old));
    ui_->unhealthy->setText(QString::number(c.unhealthy));
    ui_->reliable->setText(QString::number(c.reliable));
    ui_->subPages->setCurrentWidget(ui_->folderPage);
}

std::unique_ptr<QMenu> CDlgSatInfo::contextMenu(QTreeWidgetItem* node)
{
    auto menu = std::make_unique<QMenu>(this);
    const bool satellite = node->data(0, kIndexRole).toInt() > 0;
    auto add = [&](const MenuEntry& e) { menu->addAction(QString::fromUtf8(e.text))->setData(e.command); };
    if (satellite) {
        const int index = node->data(0, kIndexRole).toInt();
        for (const MenuEntry& e : kSatelliteMenu) add(e);
        const bool used = (*working_)[index].used != 0;
        menu->actions()[0]->setEnabled(!used);
        menu->actions()[1]->setEnabled(used);
    } else {
        for (const MenuEntry& e : kGroupMenu) add(e);
    }
    return menu;
}

void CDlgSatInfo::runCommand(int command, QTreeWidgetItem* node)
{
    if (node == nullptr) return;
    const int index = node->data(0, kIndexRole).toInt();
    if (index > 0) {
        if (command == satcmd::kActivate) (*working_)[index].used = 1;
        if (command == satcmd::kDeactivate) (*working_)[index].used = 0;
    } else if (command >= satcmd::kActivateAll && command <= satcmd::kDeactivateUnhealthy) {
        const auto system = static_cast<SatSystem>(node->data(0, kSystemRole).toInt());
        applyGroupAction(*working_, system, groupActionOf(command), missionWeek_);
    }
    refreshIcons();
    showNode(ui_->tree->currentItem());
}

bool CDlgSatInfo::storeChanges()
{
    bool changed = false;
    for (int n = 1; n <= kLastSatIndex; ++n) {
        if (!store_.isPresent(n) || store_[n].used == (*working_)[n].used) continue;
        store_[n].used = (*working_)[n].used;
        changed = true;
    }
    return changed;
}

} // namespace sitavo::app
