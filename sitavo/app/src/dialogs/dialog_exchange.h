#pragma once
// Values moved between a dialog's edit fields and variables. A value that is
// not a number or lies outside its range is reported with the framework's
// message, its field takes the focus with the text selected, and nothing is
// returned, so that the dialog stays open and stores nothing.
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace sitavo::app {

/// @brief The number a field holds ('.' or ',' as the decimal sign), without a message.
std::optional<double> fieldNumber(const QLineEdit* field);
/// @brief A whole number within min..max from a field.
std::optional<int> readInteger(QLineEdit* field, int min, int max);
/// @brief A number within min..max from a field ('.' or ',' as the decimal sign).
std::optional<double> readNumber(QLineEdit* field, double min, double max);
/// @brief Shows a number with `decimals` decimals in the user's locale (no group separators).
void showNumber(QLineEdit* field, double value, int decimals);
/// @brief Shows a whole number.
void showInteger(QLineEdit* field, int value);
/// @brief An editable name list whose entries are chosen only from its list:
/// a typed name that equals an entry stays the typed name when the field loses
/// the focus or Return is pressed (Qt's combo box would choose that entry then,
/// showing its stored record in place of the fields being edited).
void chooseOnlyFromList(QComboBox* field);
/// @brief Reports a refused field: the message, then the focus on the field with its text selected.
void refuseField(QWidget* field, const QString& message);

} // namespace sitavo::app
