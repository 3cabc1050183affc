#pragma once
// The multistation dialog ("Analyse des multistations"): the multistations by
// name and "[Nouv. multistation]" for a new one, the member stations (chosen
// in the station selection), and the span and time zone of the multistation.
// Apply stores the multistation in the multistation file, makes it current and
// puts the program in multistation mode.
#include "station_dialog_context.h"

#include "sitavo/multistation.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;

namespace Ui {
class CDlgNetStations;
}

namespace sitavo::app {

class CSpanFields;

class CDlgNetStations : public QDialog {
    Q_OBJECT
public:
    /// @brief The dialog on the current multistation (else a new one).
    /// `context.stations` and `context.multistations` must not be null.
    CDlgNetStations(QWidget* parent, StationDialogContext context, int workMode);
    ~CDlgNetStations() override;

    /// @brief Checks the name, the number of members and the span fields; on the
    /// first failure its message, the focus on the field, and false.
    bool validate();
    /// @brief Apply: validates, stores the multistation (the one of its name is
    /// overwritten, else it is added), writes the multistation file, makes it
    /// current and enters multistation mode. False when nothing was stored.
    bool apply();
    /// @brief Delete: the multistation shown, after the user confirmed.
    void deleteMultistation();
    /// @brief Shows a multistation of the list, or a new one for "[Nouv. multistation]".
    void showMultistation(const std::string& name);
    /// @brief "Stations...": the station selection on the members.
    void chooseStations();
    /// @brief Sets the members (as the station selection does).
    void setMembers(const std::vector<std::string>& members);

    const std::vector<std::string>& members() const { return members_; }
    QComboBox* nameField() const;
    QListWidget* memberList() const;
    CSpanFields* spanFields() const;

public slots:
    /// @brief OK: Apply, then the dialog closes when it succeeded.
    void accept() override;

private:
    void fillNameList(const std::string& shown);
    std::string typedName() const;

    std::unique_ptr<Ui::CDlgNetStations> ui_;
    StationDialogContext context_;
    int workMode_;
    std::vector<std::string> members_;
    bool showing_ = false;
};

} // namespace sitavo::app
