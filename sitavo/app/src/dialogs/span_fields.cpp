#include "span_fields.h"

#include "calendar_dialog.h"
#include "dialog_exchange.h"
#include "dialog_texts.h"

#include "interfaces/horaza.h"
#include "interfaces/interface_ids.h"
#include "kernova/main_components.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace sitavo::app {
namespace {

constexpr int kDaySeconds = 86400;
constexpr int kMinuteSeconds = 60;
constexpr int kHourSeconds = 3600;
/// Seconds from 1970-01-01 to 1980-01-06, the start of clock times.
constexpr qint64 kClockEpochUnix = 315964800;

QString dateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString clockText(double clockTime, bool withTime)
{
    const QDateTime t = clockDateTime(clockTime);
    QString text = t.date().toString(dateFormat());
    if (withTime) text += QStringLiteral(" à ") + t.time().toString(QStringLiteral("HH:mm"));
    return text;
}

QString offsetText(std::int32_t offsetS) { return QString::fromStdString(utcOffsetText(offsetS)); }

/// Whole numbers without decimals, others with two.
void showHours(QLineEdit* field, double value)
{
    showNumber(field, value, value == std::trunc(value) ? 0 : 2);
}

} // namespace

QDateTime clockDateTime(double clockTime)
{
    const double whole = std::isfinite(clockTime) ? std::floor(clockTime) : 0.0;
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(whole) + kClockEpochUnix, Qt::UTC);
}

double clockTimeOf(const QDateTime& dateTime)
{
    const QDateTime utc(dateTime.date(), dateTime.time(), Qt::UTC);
    return static_cast<double>(utc.toSecsSinceEpoch() - kClockEpochUnix);
}

QString zoneRulesNote(const std::string& zone, const SpanZoneCheck& check, double startClock, std::int32_t offsetS)
{
    if (!check.zoneKnown) return QString();
    const QString name = QString::fromStdString(zone);
    QString note = QStringLiteral("Selon les règles de %1, le %2 : %3%4.")
                       .arg(name, clockText(startClock, false), offsetText(check.atStart.utcOffsetS),
                            check.atStart.summer != 0 ? QStringLiteral(", heure d'été") : QString());
    if (!check.offsetMatches)
        note += QStringLiteral("\nLa différence UTC de la station (%1) s'en écarte.").arg(offsetText(offsetS));
    for (const ZoneChange& c : check.changes)
        note += QStringLiteral("\nAttention : la période franchit un changement d'heure de %1 : le %2 (%3), "
                               "les horloges passent à %4 (%5). Les heures de la station restent à %6 sur toute "
                               "la période.")
                    .arg(name, clockText(clockBefore(c), true), offsetText(c.offsetBeforeS),
                         clockDateTime(clockAfter(c)).time().toString(QStringLiteral("HH:mm")),
                         offsetText(c.offsetAfterS), offsetText(offsetS));
    return note;
}

// ---------------------------------------------------------------------------
// Date and time fields

CStartPartEdit::CStartPartEdit(QWidget* parent, int stepSeconds) : QDateTimeEdit(parent), stepSeconds_(stepSeconds)
{
    setTimeSpec(Qt::UTC); // a wall-clock reading: no hour is skipped or repeated
}

void CStartPartEdit::stepBy(int steps) { emit stepped(steps * stepSeconds_); }

// ---------------------------------------------------------------------------
// The fields

CSpanFields::CSpanFields(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* span = new QGroupBox(QStringLiteral("Période"), this);
    auto* spanGrid = new QGridLayout(span);
    date_ = new CStartPartEdit(span, kDaySeconds);
    date_->setObjectName(QStringLiteral("startDate"));
    date_->setDisplayFormat(dateFormat());
    time_ = new CStartPartEdit(span, kMinuteSeconds);
    time_->setObjectName(QStringLiteral("startTime"));
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* calendar = new QPushButton(QStringLiteral("..."), span);
    calendar->setObjectName(QStringLiteral("calendarButton"));
    calendar->setToolTip(QStringLiteral("Choisir la date dans un calendrier"));
    calendar->setMaximumWidth(calendar->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    auto* today = new QPushButton(QStringLiteral("Au&jourd'hui"), span);
    today->setObjectName(QStringLiteral("todayButton"));
    duration_ = new QLineEdit(span);
    duration_->setObjectName(QStringLiteral("duration"));
    interval_ = new QLineEdit(span);
    interval_->setObjectName(QStringLiteral("interval"));
    for (QLineEdit* e : {duration_, interval_}) e->setMaxLength(8);

    auto* dateLabel = new QLabel(QStringLiteral("&Date de début :"), span);
    dateLabel->setBuddy(date_);
    auto* timeLabel = new QLabel(QStringLiteral("&Heure de début :"), span);
    timeLabel->setBuddy(time_);
    auto* durationLabel = new QLabel(QStringLiteral("Du&rée (h) :"), span);
    durationLabel->setBuddy(duration_);
    auto* intervalLabel = new QLabel(QStringLiteral("&Intervalle (min) :"), span);
    intervalLabel->setBuddy(interval_);
    spanGrid->addWidget(dateLabel, 0, 0);
    spanGrid->addWidget(date_, 0, 1);
    spanGrid->addWidget(calendar, 0, 2);
    spanGrid->addWidget(today, 0, 3);
    spanGrid->addWidget(timeLabel, 1, 0);
    spanGrid->addWidget(time_, 1, 1);
    spanGrid->addWidget(durationLabel, 2, 0);
    spanGrid->addWidget(duration_, 2, 1);
    spanGrid->addWidget(intervalLabel, 3, 0);
    spanGrid->addWidget(interval_, 3, 1);
    spanGrid->setColumnStretch(1, 1);
    column->addWidget(span);

    auto* zone = new QGroupBox(QStringLiteral("Fuseau horaire"), this);
    auto* zoneGrid = new QGridLayout(zone);
    zoneName_ = new QLineEdit(zone);
    zoneName_->setObjectName(QStringLiteral("zoneName"));
    zoneName_->setReadOnly(true);
    auto* choose = new QPushButton(QStringLiteral("&Fuseau horaire..."), zone);
    choose->setObjectName(QStringLiteral("zoneButton"));
    utcDifference_ = new QLineEdit(zone);
    utcDifference_->setObjectName(QStringLiteral("utcDifference"));
    utcDifference_->setMaxLength(8);
    summer_ = new QLabel(zone);
    summer_->setObjectName(QStringLiteral("summer"));
    note_ = new QLabel(zone);
    note_->setObjectName(QStringLiteral("zoneRules"));
    note_->setWordWrap(true);
    note_->hide();
    auto* utcLabel = new QLabel(QStringLiteral("Différence &UTC (h) :"), zone);
    utcLabel->setBuddy(utcDifference_);
    zoneGrid->addWidget(new QLabel(QStringLiteral("Fuseau :"), zone), 0, 0);
    zoneGrid->addWidget(zoneName_, 0, 1);
    zoneGrid->addWidget(choose, 0, 2);
    zoneGrid->addWidget(utcLabel, 1, 0);
    zoneGrid->addWidget(utcDifference_, 1, 1);
    zoneGrid->addWidget(summer_, 1, 2);
    zoneGrid->addWidget(note_, 2, 0, 1, 3);
    zoneGrid->setColumnStretch(1, 1);
    column->addWidget(zone);

    connect(date_, &CStartPartEdit::stepped, this, [this](int s) { setStart(start_ + s); });
    connect(time_, &CStartPartEdit::stepped, this, [this](int s) { setStart(start_ + s); });
    connect(date_, &QDateTimeEdit::dateTimeChanged, this, [this] { startEdited(); });
    connect(time_, &QDateTimeEdit::dateTimeChanged, this, [this] { startEdited(); });
    connect(calendar, &QPushButton::clicked, this, [this] { chooseDate(); });
    connect(today, &QPushButton::clicked, this, [this] { this->today(); });
    connect(choose, &QPushButton::clicked, this, [this] { chooseZone(); });
    connect(utcDifference_, &QLineEdit::textEdited, this, [this] { updateNote(); });
    connect(duration_, &QLineEdit::textEdited, this, [this] { updateNote(); });
}

Horaza* CSpanFields::timeZoneService()
{
    return static_cast<Horaza*>(kernova::mainRoot().GetInterface(ixid::kTimeZoneService));
}

void CSpanFields::load(const StationRecord& header)
{
    start_ = std::isfinite(header.start()) ? header.start() : 0.0;
    showStart();
    showHours(duration_, header.duration() / double(kHourSeconds));
    showHours(interval_, header.step() / double(kMinuteSeconds));
    zoneChanged_ = false;
    zoneFromOffset_ = false;
    std::string zone = header.timeZone();
    const double utcDifference = header.offset() / double(kHourSeconds);
    if (isUnsetZone(zone)) {
        // A zone of the standard offset (the summer hour taken off), when the service names one.
        if (Horaza* tz = timeZoneService()) {
            std::string proposed;
            if (tz->ZoneNameForOffset(utcDifference - (header.summerTime() != 0 ? 1.0 : 0.0), proposed) != 0) {
                zone = proposed;
                zoneFromOffset_ = true;
            }
        }
    }
    showZone(zone, header.summerTime() != 0 ? 1 : 0, utcDifference);
    updateNote();
}

bool CSpanFields::validate()
{
    return readInteger(duration_, kMinHours, kMaxHours) && readInteger(interval_, kMinMinutes, kMaxMinutes) &&
           readNumber(utcDifference_, -kMaxUtcDifferenceH, kMaxUtcDifferenceH);
}

void CSpanFields::store(StationRecord& header) const
{
    header.setStart(start_);
    header.setDuration(static_cast<std::int32_t>(*fieldNumber(duration_) * kHourSeconds));
    header.setStep(static_cast<std::int32_t>(*fieldNumber(interval_) * kMinuteSeconds));
    header.setTimeZone(zone_.substr(0, StationRecord::kTimeZoneSize));
    header.setOffset(static_cast<std::int32_t>(*fieldNumber(utcDifference_) *
                                               kHourSeconds));
    header.setSummerTime(summerTime() ? 1 : 0);
}

bool CSpanFields::summerTime() const { return !summer_->text().isEmpty(); }

QString CSpanFields::zoneNote() const { return note_->isHidden() ? QString() : note_->text(); }

void CSpanFields::showStart()
{
    showing_ = true;
    const QDateTime t = clockDateTime(start_);
    date_->setDateTime(t);
    time_->setDateTime(t);
    showing_ = false;
}

void CSpanFields::startEdited()
{
    if (showing_) return;
    const QDateTime t(date_->date(), time_->time(), Qt::UTC);
    moveStart(clockTimeOf(t) + (start_ - std::floor(start_)), true);
}

void CSpanFields::setStart(double clockTime)
{
    moveStart(clockTime, true);
    showStart();
}

void CSpanFields::today()
{
    const QDateTime midnight(QDate::currentDate(), QTime(0, 0), Qt::UTC);
    setStart(clockTimeOf(midnight));
}

void CSpanFields::chooseDate()
{
    const std::optional<QDate> date = CDlgCalendar::ask(this, date_->date());
    if (!date) return;
    setStart(clockTimeOf(QDateTime(*date, time_->time(), Qt::UTC)));
}

void CSpanFields::moveStart(double clockTime, bool keepRules)
{
    const double previous = start_;
    start_ = clockTime;
    // An offset that followed the zone's rules keeps following them.
    Horaza* tz = keepRules && !zoneFromOffset_ && !isUnsetZone(zone_) ? timeZoneService() : nullptr;
    const std::optional<std::int32_t> typed = typedOffsetS();
    ZoneState before, after;
    if (tz != nullptr && typed && tz->ZoneStateAtClock(zone_, previous, before) != 0 &&
        before.utcOffsetS == *typed && tz->ZoneStateAtClock(zone_, start_, after) != 0)
        showZone(zone_, after.summer, after.utcOffsetS / double(kHourSeconds));
    updateNote();
}

void CSpanFields::chooseZone()
{
    Horaza* tz = timeZoneService();
    if (tz == nullptr) return; // the interface manager has said why
    const std::optional<double> typed = fieldNumber(utcDifference_);
    double standard = typed.value_or(0.0) - (summerTime() ? 1.0 : 0.0);
    int summer = summerTime() ? 1 : 0;
    std::string name = zone_;
    tz->SetReferenceClockTime(start_);
    QWidget* dialog = window();
    dialog->setEnabled(false);
    const int confirmed = tz->SelectTimeZone(dialog, standard, summer, name);
    dialog->setEnabled(true);
    if (confirmed == 0) return;
    zoneChanged_ = true;
    zoneFromOffset_ = false;
    showZone(name, summer, standard + (summer != 0 ? 1.0 : 0.0));
    updateNote();
}

bool CSpanFields::proposeZone(const std::string& zone)
{
    Horaza* tz = timeZoneService();
    ZoneState state;
    if (tz == nullptr || isUnsetZone(zone) || tz->ZoneStateAtClock(zone, start_, state) == 0) return false;
    zoneChanged_ = true;
    zoneFromOffset_ = false;
    showZone(zone, state.summer, state.utcOffsetS / double(kHourSeconds));
    updateNote();
    return true;
}

void CSpanFields::showZone(const std::string& zone, int summer, double utcDifferenceH)
{
    zone_ = zone;
    zoneName_->setText(QString::fromStdString(zone));
    zoneName_->setCursorPosition(0);
    summer_->setText(summer != 0 ? QString::fromUtf8(dlgtxt::kSummerTime) : QString());
    showNumber(utcDifference_, utcDifferenceH, 1);
}

std::optional<std::int32_t> CSpanFields::typedOffsetS() const
{
    const std::optional<double> h = fieldNumber(utcDifference_);
    if (!h || std::fabs(*h) > kMaxUtcDifferenceH) return std::nullopt;
    return static_cast<std::int32_t>(*h * kHourSeconds);
}

void CSpanFields::updateNote()
{
    Horaza* tz = !zoneFromOffset_ && !isUnsetZone(zone_) ? timeZoneService() : nullptr;
    const std::optional<std::int32_t> offset = typedOffsetS();
    const std::optional<double> hours = fieldNumber(duration_);
    QString note;
    bool warning = false;
    if (tz != nullptr && offset) {
        const std::int32_t durationS =
            hours && *hours >= kMinHours && *hours <= kMaxHours ? static_cast<std::int32_t>(*hours * kHourSeconds) : 0;
        const SpanZoneCheck check = checkSpanZone(*tz, zone_, start_, *offset, durationS);
        note = zoneRulesNote(zone_, check, start_, *offset);
        warning = !check.offsetMatches || !check.changes.empty();
    }
    note_->setText(note);
    note_->setStyleSheet(warning ? QStringLiteral("color: #a00000;") : QString());
    note_->setVisible(!note.isEmpty());
}

} // namespace sitavo::app
