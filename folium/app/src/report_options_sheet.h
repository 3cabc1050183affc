#pragma once
// The report's settings sheet " Opções": the page "Relatório" with the
// sections a script declared (shown or hidden) and its variables (edited one
// by one), and the page "Definições" with the report options. The viewer
// offers it to the report library as the settings sheet (interface 361).
#include "interfaces/report_settings_sheet.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace folium {

/// @brief A variable's value as typed: the user's decimal notation or the C
/// notation; false for anything else (blanks around are allowed).
bool parseVariableValue(const QString& text, double& value);
/// @brief A variable's value as shown: four decimals in the user's notation.
QString variableText(double value);

class CReportOptionsDlg : public QDialog {
    Q_OBJECT
public:
    CReportOptionsDlg(const ReportSettings& settings, QWidget* parent = nullptr);

    /// @brief The settings as the dialog shows them now.
    ReportSettings settings() const;

    QTreeWidget* sections() { return sections_; }
    QTreeWidget* variables() { return variables_; }
    QCheckBox* oneFile() { return oneFile_; }
    QCheckBox* showNumbers() { return showNum_; }
    QCheckBox* showFooter() { return showFooter_; }
    QSpinBox* contentsLevel() { return contLevel_; }
    QPushButton* noneButton() { return none_; }
    QPushButton* allButton() { return all_; }
    QPushButton* editButton() { return edit_; }

    /// @brief Edits the selected variable in the small dialog "Editar".
    void editVariable();

private:
    void showAll(bool shown);

    ReportSettings original_;
    QTreeWidget* sections_;
    QTreeWidget* variables_;
    QPushButton* none_;
    QPushButton* all_;
    QPushButton* edit_;
    QCheckBox* oneFile_;
    QCheckBox* showNum_;
    QCheckBox* showFooter_;
    QSpinBox* contLevel_;
};

/// The sheet as the host offers it to the report library.
class SettingsSheetService final : public ReportSettingsSheet {
public:
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    int Release() override { return 0; }
    int edit(QWidget* parent, ReportSettings* settings) override;
};

} // namespace folium
