#pragma once
// The calendar of the start date ("..." beside the date field): a month
// calendar in the user's language on the date given.
#include <QDate>
#include <QDialog>

#include <optional>

class QCalendarWidget;

namespace sitavo::app {

class CDlgCalendar : public QDialog {
    Q_OBJECT
public:
    CDlgCalendar(QWidget* parent, const QDate& date);
    QDate date() const;
    QCalendarWidget* calendar() const { return calendar_; }

    /// @brief Shows the calendar modally; the date chosen, nothing when cancelled.
    static std::optional<QDate> ask(QWidget* parent, const QDate& date);

private:
    QCalendarWidget* calendar_ = nullptr;
};

} // namespace sitavo::app
