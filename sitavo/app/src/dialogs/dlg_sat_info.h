#pragma once
// The satellite information dialog ("Infos de satellite"): a tree of the
// systems and their satellites, each satellite with an icon of its state
// (used or switched off, unhealthy, old); the almanac values of a satellite,
// the number and longitude of an SBAS satellite, or the counts of a system.
// Its context menu switches a satellite or a group of satellites on and off.
//
// The dialog works on a copy of the used flags: OK writes them into the
// store, "Annuler" leaves the store as it was.
#include "sitavo/almanac_store.h"
#include "sitavo/sat_selection.h"

#include <QDialog>

#include <memory>

class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class CDlgSatInfo;
}

namespace sitavo::app {

/// Commands of the tree's context menu.
namespace satcmd {
inline constexpr int kActivate = 17214;
inline constexpr int kDeactivate = 17215;
inline constexpr int kActivateAll = 17216;
inline constexpr int kDeactivateAll = 17217;
inline constexpr int kActivateOld = 17218;
inline constexpr int kDeactivateOld = 17219;
inline constexpr int kActivateUnhealthy = 17220;
inline constexpr int kDeactivateUnhealthy = 17221;
} // namespace satcmd

class CDlgSatInfo : public QDialog {
    Q_OBJECT
public:
    /// @brief The dialog on `store`; `missionWeek` is the GPS week of the span's
    /// start (satellites more than 5 weeks from it are old).
    CDlgSatInfo(QWidget* parent, AlmanacStore& store, int missionWeek);
    ~CDlgSatInfo() override;

    QTreeWidget* tree() const;
    /// @brief The node of a satellite, or null when it is not in the almanac.
    QTreeWidgetItem* satelliteNode(int index) const;
    /// @brief The node of a system (None: the root).
    QTreeWidgetItem* systemNode(SatSystem system) const;
    /// @brief Selects a node and shows its page.
    void selectNode(QTreeWidgetItem* node);
    /// @brief The title of the page shown.
    QString pageTitle() const;
    /// @brief The text of a value field of the pages (by its object name).
    QString value(const char* field) const;
    /// @brief The context menu of a node: its commands in order (the action's data is the command).
    std::unique_ptr<QMenu> contextMenu(QTreeWidgetItem* node);
    /// @brief Runs a command of the context menu on a node.
    void runCommand(int command, QTreeWidgetItem* node);
    /// @brief The state bits of a satellite in the dialog's copy (AlmanacStore::statusBits).
    int state(int index) const;

    /// @brief Writes the used flags of the copy into the store; true when one changed.
    bool storeChanges();

private:
    void buildTree();
    void showNode(QTreeWidgetItem* node);
    void showSatellite(int index);
    void showCounts(SatSystem system);
    void refreshIcons();

    std::unique_ptr<Ui::CDlgSatInfo> ui_;
    AlmanacStore& store_;
    std::unique_ptr<AlmanacStore> working_;
    int missionWeek_;
};

} // namespace sitavo::app
