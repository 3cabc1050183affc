#pragma once
// The zone-choice dialog of the time-zone service: the zones of the database
// with their country and standard offset, a search field that filters them as
// the user types, the rules of the selected zone on the reference day and the
// summer-time flag, preset from those rules whenever the user picks a zone.
#include "zone_rules.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace horaza {

class ZoneDialog : public QDialog {
    Q_OBJECT
public:
    /// @brief The dialog over `parent`; offsets and rules are those of the zones'
    /// clocks at `referenceClockTime` [s since 1980-01-06 on each zone's clock].
    ZoneDialog(QWidget* parent, const ZoneRules& rules, double referenceClockTime);

    /// @brief Selects `name` when it is a zone of the database, else the zone
    /// named for `standardOffsetS`; the summer-time flag as given.
    void preset(std::int32_t standardOffsetS, int summer, const std::string& name);

    /// @brief The selected zone's name (empty when none is selected).
    std::string zoneName() const;
    /// @brief The selected zone's standard offset on the reference day [s].
    std::int32_t standardOffsetS() const;
    /// @brief The summer-time flag as the dialog shows it (0 or 1).
    int summer() const;

private:
    void fill();
    void applyFilter(const QString& text);
    void selectionChanged();
    QTreeWidgetItem* itemOf(const std::string& name) const;

    const ZoneRules& rules_;
    double reference_;
    bool presetting_ = false;
    QLineEdit* filter_ = nullptr;
    QTreeWidget* zones_ = nullptr;
    QLabel* state_ = nullptr;
    QCheckBox* summer_ = nullptr;
};

/// @brief The day of a clock time as the user's locale writes a short date.
QString clockDateText(double clockTime);

} // namespace horaza
