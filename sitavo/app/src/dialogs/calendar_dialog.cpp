#include "calendar_dialog.h"

#include "dialog_texts.h"

#include "platform/qt_dialog.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace sitavo::app {

CDlgCalendar::CDlgCalendar(QWidget* parent, const QDate& date) : QDialog(parent)
{
    setObjectName(QStringLiteral("calendarDialog"));
    setWindowTitle(QString::fromUtf8(dlgtxt::kCalendarCaption));
    auto* layout = new QVBoxLayout(this);
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setGridVisible(true);
    calendar_->setSelectedDate(date);
    layout->addWidget(calendar_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QDate CDlgCalendar::date() const { return calendar_->selectedDate(); }

std::optional<QDate> CDlgCalendar::ask(QWidget* parent, const QDate& date)
{
    CDlgCalendar dialog(parent, date);
    if (platform::execDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.date();
}

} // namespace sitavo::app
