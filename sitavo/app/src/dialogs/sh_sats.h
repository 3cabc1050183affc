#pragma once
// The satellite selection sheet ("Sélection des satellites"): one page of
// check boxes per satellite system (GPS, Glonass, Galileo, Compass, WAAS,
// QZSS, NavIC) and the channel filter page. It changes the used flags of the
// almanac's records and the channel filter, then lets the program recompute
// its views. The sheet is modeless: the main window keeps it until it is
// closed and shows the same sheet again on later openings.
#include "sitavo/almanac_store.h"
#include "sitavo/system_settings.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class QTabWidget;

namespace Ui {
class CShSats;
}

namespace sitavo::app {

/// What the sheet works on and whom it tells.
struct SatelliteSheetContext {
    AlmanacStore* store = nullptr;
    SystemSettings* settings = nullptr;
    /// Called after an apply that changed something; `usedChanged` when a used
    /// flag changed (the almanac then differs from its file).
    std::function<void(bool usedChanged)> applied;
};

/// One page of check boxes: the satellites of one system.
class CPpSats : public QWidget {
    Q_OBJECT
public:
    CPpSats(QWidget* parent, SatSystem system, const AlmanacStore& store);

    SatSystem system() const { return system_; }
    /// @brief The box of a SatIndex of the page's system, or null.
    QCheckBox* box(int index) const;
    /// @brief Enables and ticks the boxes from the store (the page is then unmodified).
    void load(const AlmanacStore& store);
    /// @brief "Tous" (every enabled box ticked) or "Aucun" (every box cleared);
    /// true when a box changed.
    bool setAll(bool checked);
    /// @brief Writes the boxes into the used flags of the present satellites;
    /// true when a flag changed.
    bool store(AlmanacStore& store) const;

    bool modified = false;

signals:
    void boxClicked();

private:
    SatSystem system_;
    int first_;
    std::vector<QCheckBox*> boxes_;
};

class CShSats : public QDialog {
    Q_OBJECT
public:
    CShSats(QWidget* parent, SatelliteSheetContext context);
    ~CShSats() override;

    /// @brief The page of a system, or null.
    CPpSats* page(SatSystem system) const;
    QTabWidget* pages() const;
    QCheckBox* immediateBox() const;
    QCheckBox* filterBox() const;
    QLineEdit* channelCountField() const;

    /// @brief Shows the store's used flags and the channel filter again
    /// (after an import or the information dialog).
    void reload();
    /// @brief "Appliquer": writes every page into the store and the settings;
    /// tells the program when something changed.
    void apply();
    /// @brief The channel count field brought into 12..64 (a text that is no
    /// number gives back the count in use); the count shown afterwards.
    int checkChannelCount();

private:
    void pageChanged(CPpSats* page);
    void setAllOnCurrentPage(bool checked);
    void updateButtons();

    std::unique_ptr<Ui::CShSats> ui_;
    SatelliteSheetContext context_;
    std::vector<CPpSats*> pages_;
    bool filterModified_ = false;
};

} // namespace sitavo::app
