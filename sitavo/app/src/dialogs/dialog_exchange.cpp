#include "dialog_exchange.h"

#include "dialog_texts.h"
#include "resources.h"

#include "kernova/position_entry.h"
#include "platform/message_box.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace sitavo::app {

void refuseField(QWidget* field, const QString& message)
{
    platform::messageBox(message.toStdString(), txt::kAppName, platform::Buttons::Ok, platform::Icon::Warning);
    if (field == nullptr) return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

void chooseOnlyFromList(QComboBox* field)
{
    QLineEdit* edit = field->lineEdit();
    if (edit == nullptr) return;
    QObject::disconnect(edit, &QLineEdit::editingFinished, field, nullptr);
    QObject::disconnect(edit, &QLineEdit::returnPressed, field, nullptr);
    // Names are still completed as they are typed; a completion taken chooses nothing.
    if (QCompleter* completer = field->completer()) QObject::disconnect(completer, nullptr, field, nullptr);
}

std::optional<double> fieldNumber(const QLineEdit* field)
{
    return kernova::parseNumberEntry(field->text().toStdString());
}

std::optional<int> readInteger(QLineEdit* field, int min, int max)
{
    const std::optional<double> v = fieldNumber(field);
    if (!v || *v != std::trunc(*v) || *v < min || *v > max) {
        refuseField(field, QString::fromUtf8(dlgtxt::kIntegerRange).arg(min).arg(max));
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

std::optional<double> readNumber(QLineEdit* field, double min, double max)
{
    const std::optional<double> v = fieldNumber(field);
    if (!v || *v < min || *v > max) {
        const QLocale locale;
        refuseField(field, QString::fromUtf8(dlgtxt::kNumberRange).arg(locale.toString(min), locale.toString(max)));
        return std::nullopt;
    }
    return *v;
}

void showNumber(QLineEdit* field, double value, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    field->setText(locale.toString(value, 'f', decimals));
}

void showInteger(QLineEdit* field, int value) { field->setText(QString::number(value)); }

} // namespace sitavo::app
