#pragma once
// The station selection ("Sélection de stations"): every station of the
// station database in a list where several can be selected, "Tout" selecting
// them all; OK hands the selected names to the multistation dialog.
#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QListWidget;

namespace Ui {
class CDlgStationSel;
}

namespace sitavo::app {

class CDlgStationSel : public QDialog {
    Q_OBJECT
public:
    /// @brief The list of `stations`, those of `selected` selected.
    CDlgStationSel(QWidget* parent, const std::vector<std::string>& stations, const std::vector<std::string>& selected);
    ~CDlgStationSel() override;

    /// @brief The selected names, in the list's order.
    std::vector<std::string> selectedNames() const;
    /// @brief "Tout": selects every station.
    void selectAll();
    QListWidget* list() const;

    /// @brief Shows the dialog modally; the selected names, nothing when cancelled.
    static std::optional<std::vector<std::string>> ask(QWidget* parent, const std::vector<std::string>& stations,
                                                       const std::vector<std::string>& selected);

private:
    std::unique_ptr<Ui::CDlgStationSel> ui_;
};

} // namespace sitavo::app
