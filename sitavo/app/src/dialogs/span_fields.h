#pragma once
// The span and time-zone fields that the station and multistation dialogs
// share: start date (a step of the arrows is a day) and time (a step is a
// minute), the calendar and "Aujourd'hui", duration in hours, interval in
// minutes; the time-zone name, the summer-time label, the UTC difference in
// hours and the time-zone dialog. When the zone is one of the time-zone
// database, a note says what its rules give for the span's start and warns
// when the span crosses a change of the clocks, which the station's one fixed
// offset does not follow.
#include "sitavo/station_zone.h"

#include "interfaces/station_record.h"

#include <QDateTimeEdit>
#include <QWidget>

#include <optional>
#include <string>

class Horaza;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sitavo::app {

/// A date or time field whose arrows move the start by a fixed step.
class CStartPartEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    CStartPartEdit(QWidget* parent, int stepSeconds);
    void stepBy(int steps) override;

signals:
    /// @brief The arrows asked to move the start by this many seconds.
    void stepped(int seconds);

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    int stepSeconds_;
};

class CSpanFields : public QWidget {
    Q_OBJECT
public:
    /// Ranges of the fields.
    static constexpr int kMinHours = 1;
    static constexpr int kMaxHours = 96;
    static constexpr int kMinMinutes = 1;
    static constexpr int kMaxMinutes = 1440;
    static constexpr double kMaxUtcDifferenceH = 14.0;

    explicit CSpanFields(QWidget* parent = nullptr);

    /// @brief Fills the fields from a time header (start, duration, step, zone,
    /// offset, summer time). A header without a zone gets the name of a zone of
    /// its standard offset from the time-zone service.
    void load(const StationRecord& header);
    /// @brief Checks every field; on the first failure its message, the focus on
    /// the field, and false.
    bool validate();
    /// @brief Writes the fields into a header (after validate()).
    void store(StationRecord& header) const;

    /// @brief The start [s, clock time since 1980-01-06].
    double start() const { return start_; }
    /// @brief Moves the start, keeping the offset in step with the zone's rules.
    void setStart(double clockTime);
    /// @brief The start date today (the computer's local date) at 00:00.
    void today();
    /// @brief The calendar on the start date.
    void chooseDate();
    /// @brief The time-zone dialog of the time-zone service.
    void chooseZone();
    /// @brief Proposes a zone of the database (a city's): its rules give the UTC
    /// difference and summer time of the start. False when the service does not know it.
    bool proposeZone(const std::string& zone);

    std::string zoneName() const { return zone_; }
    bool summerTime() const;
    /// @brief Whether the zone was changed since load().
    bool zoneChanged() const { return zoneChanged_; }
    /// @brief The text of the zone-rules note (empty when none is shown).
    QString zoneNote() const;

    QLineEdit* durationField() const { return duration_; }
    QLineEdit* intervalField() const { return interval_; }
    QLineEdit* utcDifferenceField() const { return utcDifference_; }
    CStartPartEdit* dateField() const { return date_; }
    CStartPartEdit* timeField() const { return time_; }

    /// @brief The time-zone service, fetched on first need (null without it).
    static Horaza* timeZoneService();

private:
    void showStart();
    void startEdited();
    void moveStart(double clockTime, bool keepRules);
    void showZone(const std::string& zone, int summer, double utcDifferenceH);
    std::optional<std::int32_t> typedOffsetS() const;
    void updateNote();

    double start_ = 0;
    std::string zone_;
    bool zoneFromOffset_ = false; ///< the name was proposed for the offset, not chosen
    bool zoneChanged_ = false;
    bool showing_ = false;
    CStartPartEdit* date_ = nullptr;
    CStartPartEdit* time_ = nullptr;
    QLineEdit* duration_ = nullptr;
    QLineEdit* interval_ = nullptr;
    QLineEdit* zoneName_ = nullptr;
    QLabel* summer_ = nullptr;
    QLineEdit* utcDifference_ = nullptr;
    QLabel* note_ = nullptr;
};

/// @brief The note on a zone's rules over a span: what they give at the start,
/// whether the station's offset departs from it, and every clock change within
/// the span, named by its date and clock times.
QString zoneRulesNote(const std::string& zone, const SpanZoneCheck& check, double startClock, std::int32_t offsetS);

/// @brief A clock time [s since 1980-01-06] as a QDateTime (no zone: a wall-clock reading).
QDateTime clockDateTime(double clockTime);
/// @brief The clock time [s] of a wall-clock reading.
double clockTimeOf(const QDateTime& dateTime);

} // namespace sitavo::app
