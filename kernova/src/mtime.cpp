#include "kernova/mtime.h"

#include "time_math.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

using kernova::kCTimeOffset;
using kernova::kEpochMjd;
using kernova::kSecondsPerDay;
using kernova::kSecondsPerWeek;
using kernova::detail::calendarDayNumber;
using kernova::detail::calendarToMjd;
using kernova::detail::floorMod;
using kernova::detail::toInt;
using kernova::detail::toInt64;

namespace {

/// @brief week + k held within the int range.
int addWeeks(int week, long long k)
{
    if (k > INT_MAX) k = INT_MAX; // the sum below then always fits
    if (k < INT_MIN) k = INT_MIN;
    const long long w = static_cast<long long>(week) + k;
    if (w > INT_MAX) return INT_MAX;
    if (w < INT_MIN) return INT_MIN;
    return static_cast<int>(w);
}

/// @brief The calendar fields of an instant, through its (virtual) get_caldat.
struct CalendarFields {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
};

CalendarFields calendarOf(const mTime& t, double res)
{
    CalendarFields c;
    t.get_caldat(c.y, c.mo, c.d, c.h, c.mi, c.s, res);
    return c;
}

} // namespace

mTime::mTime(InitTime init)
{
    mTime::Set(init);
}

mTime::mTime(double secondsSinceEpoch)
{
    mTime::Set(secondsSinceEpoch);
}

mTime::mTime(int week, double secondsOfWeek)
{
    mTime::Set(week, secondsOfWeek);
}

mTime::mTime(int year, int dayOfCycle, int hour, int minute, double second)
{
    mTime::Set(year, dayOfCycle, hour, minute, second);
}

mTime::mTime(int year, int month, int day, int hour, int minute, double second)
{
    mTime::Set(year, month, day, hour, minute, second);
}

mTime::mTime(const mTime& other) : week_(other.week_), seconds_(other.seconds_)
{
    Normalise();
}

mTime& mTime::operator=(const mTime& other)
{
    week_ = other.week_;
    seconds_ = other.seconds_;
    return *this;
}

void mTime::Normalise()
{
    long long k = toInt64(std::trunc(seconds_ / kSecondsPerWeek));
    week_ = addWeeks(week_, k);
    seconds_ -= static_cast<double>(k) * kSecondsPerWeek;
    if (seconds_ < 0) {
        week_ = addWeeks(week_, -1);
        seconds_ += kSecondsPerWeek;
    }
    // A tiny negative remainder plus one week can round to exactly one week.
    if (seconds_ >= kSecondsPerWeek) {
        week_ = addWeeks(week_, 1);
        seconds_ -= kSecondsPerWeek;
    }
}

int mTime::get_GPSweek() const
{
    return week_;
}

double mTime::get_GPSsecs() const
{
    return seconds_;
}

double mTime::get_roguetime() const
{
    return week_ * kSecondsPerWeek + seconds_;
}

void mTime::get_caldat(int& year, int& month, int& day, int& hour, int& minute, double& second,
                       double res) const
{
    // Half a second is added to the whole seconds so that the whole second
    // survives the day fraction; the exact fraction is put back at the end.
    const double wholeSeconds = std::floor(seconds_);
    const double m = week_ * 7.0 + (wholeSeconds + 0.5) / kSecondsPerDay + kEpochMjd;
    // Whole numbers kept in doubles: exact for every date a double can place to
    // the second, and free of overflow for absurd ones.
    const double J = std::trunc(m);
    double JD = J + 2400001;
    if (JD > 2299160) { // Gregorian calendar from 1582-10-15
        const double a = std::trunc((J + 532785 - 0.25) / 36524.25);
        JD += 1 + a - std::trunc(0.25 * a);
    }
    const double C = std::trunc((JD - 2438346 - 122.1) / 365.25 + 6680);
    const double Dd = 365 * C + std::trunc(0.25 * C);
    const double E = std::trunc((JD - Dd + 1524) / 30.6001);

    day = toInt(JD + 1524 - Dd - std::trunc(30.6001 * E));
    month = toInt(E - 1);
    if (month > 12) month = toInt(E - 13);
    year = toInt(month > 2 ? C - 4716 : C - 4715);
    if (year <= 0 && year > INT_MIN) year -= 1; // there is no year 0

    const double hours = 24.0 * (m - J);
    hour = toInt(std::trunc(hours));
    const double minutes = 60.0 * (hours - hour);
    minute = toInt(std::trunc(minutes));
    second = 60.0 * (minutes - minute);
    second = std::floor(second) + (seconds_ - wholeSeconds);

    if (std::floor(second + res) > std::floor(second)) { // never for NaN
        // Within res below the next whole second: round up, carrying into the
        // minute, hour, day, month and year.
        const mTime up(year, month, day, hour, minute, second + 0.5);
        double upSecond = 0;
        up.mTime::get_caldat(year, month, day, hour, minute, upSecond, 0.001);
        second = std::floor(upSecond);
    }
}

int mTime::get_year(double res) const
{
    return calendarOf(*this, res).y;
}

int mTime::get_month(double res) const
{
    return calendarOf(*this, res).mo;
}

int mTime::get_day(double res) const
{
    return calendarOf(*this, res).d;
}

int mTime::get_hour(double res) const
{
    return calendarOf(*this, res).h;
}

int mTime::get_min(double res) const
{
    return calendarOf(*this, res).mi;
}

double mTime::get_secs(double res) const
{
    return calendarOf(*this, res).s;
}

int mTime::get_day_of_year(double res) const
{
    const int year = get_year(0.001);
    double d = get_mjd() - calendarToMjd(year, 1, 1, 0, 0, 0.0) + 1;
    const double ahead = std::floor(d + res / kSecondsPerDay);
    if (ahead > std::floor(d)) d = ahead;
    return toInt(d);
}

int mTime::get_day_of_week(double res) const
{
    int y, mo, d, h, mi;
    double s;
    get_caldat(y, mo, d, h, mi, s, res);
    // MJD 0 (1858-11-17) was a Wednesday; floor modulo keeps every date's
    // weekday right on both sides of any reference day.
    return static_cast<int>(floorMod(calendarDayNumber(y, mo, d) + 3, 7));
}

double mTime::get_mjd() const
{
    return week_ * 7.0 + seconds_ / kSecondsPerDay + kEpochMjd;
}

void mTime::Set(InitTime init)
{
    if (init != INIT_LOCAL && init != INIT_SYSTEM) {
        week_ = 0;
        seconds_ = 0.0;
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm b{};
    if (init == INIT_LOCAL)
        ::localtime_r(&now.tv_sec, &b);
    else
        ::gmtime_r(&now.tv_sec, &b);
    const int milliseconds = static_cast<int>(now.tv_nsec / 1000000);
    Set(b.tm_year + 1900, b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min,
        b.tm_sec + milliseconds * 0.001);
}

void mTime::Set(double secondsSinceEpoch)
{
    week_ = toInt(std::trunc(secondsSinceEpoch / kSecondsPerWeek));
    seconds_ = secondsSinceEpoch - week_ * kSecondsPerWeek;
}

void mTime::Set(int year, int dayOfCycle, int hour, int minute, double second)
{
    // The cycle of four years starts with a leap year; year only picks the
    // cycle nearest to the year of the cycle the day falls in.
    const int f = year % 4;
    const int base = year - f;
    int n = 0;
    for (int limit : {366, 731, 1096})
        if (dayOfCycle >= limit) ++n;
    const int start = std::abs(n - f) < std::abs(n - f + 4) ? base : base + 4;
    const double days = std::floor(calendarToMjd(start, 1, 1, 0, 0, 0.0) - 1 + dayOfCycle -
                                   kEpochMjd + 0.5);
    const long long whole = toInt64(days);
    week_ = toInt(static_cast<double>(whole / 7));
    seconds_ = second + minute * 60.0 + hour * 3600.0 + static_cast<double>(whole % 7) * kSecondsPerDay;
    Normalise();
}

void mTime::Set(int year, int month, int day, int hour, int minute, double second)
{
    // Whole seconds are taken apart first so that week and seconds carry no
    // rounding error from the fractional day.
    const double rs = std::floor(second + 0.5);
    const double mjd = calendarToMjd(year, month, day, hour, minute, rs);
    double wi = 0;
    const double wf = std::modf((mjd - kEpochMjd) / 7.0, &wi);
    seconds_ = std::floor(wf * kSecondsPerWeek + 0.5) + (second - rs);
    week_ = toInt(std::floor(wi + 0.5));
    Normalise();
}

void mTime::Set(int week, double secondsOfWeek)
{
    week_ = week;
    seconds_ = secondsOfWeek;
    Normalise();
}

mTime& mTime::operator+=(double seconds)
{
    seconds_ += seconds;
    Normalise();
    return *this;
}

mTime mTime::operator+(double seconds) const
{
    mTime r(*this);
    r += seconds;
    return r;
}

double mTime::operator-(const mTime& other) const
{
    return (static_cast<double>(week_) - other.week_) * kSecondsPerWeek + seconds_ - other.seconds_;
}

int mTime::MonthLen(int month, int year)
{
    static const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 0 || month > 12) return 0;
    int n = days[month];
    // A leap year: 1 March is past day 60.
    if (month == 2 && mTime(year, 3, 1, 12, 0, 0.0).get_day_of_year(0.001) > 60) ++n;
    return n;
}

int mTime::Overlap(const mTime& a1, const mTime& a2, const mTime& b1, const mTime& b2,
                   int shrink, double margin)
{
    mTime c(a1);
    mTime e(a2);
    if (shrink != 0) {
        c += margin;
        e += -margin;
    }
    if (c <= b1 && b1 <= e) return 1;
    if (c <= b2 && b2 <= e) return 1;
    if (b1 <= c && c <= b2) return 1;
    if (b1 <= e && e <= b2) return 1;
    return 0;
}

double mTime::GetTimeZone()
{
    const std::time_t t = std::time(nullptr);
    const double utcNow = mTime(1970, 1, 1, 0, 0, 0.0).get_roguetime() + static_cast<double>(t);
    std::tm b{};
    ::localtime_r(&t, &b);
    const double localNow =
        mTime(b.tm_year + 1900, b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec)
            .get_roguetime();
    return utcNow - localNow;
}

bool mTime::SetSystemTime() const
{
    int y, mo, d, h, mi;
    double s;
    get_caldat(y, mo, d, h, mi, s, 0.001);
    const double wholeSeconds = std::floor(s + 0.0005);
    const double unixSeconds = mTime(y, mo, d, h, mi, wholeSeconds).get_roguetime() + kCTimeOffset;
    if (!std::isfinite(unixSeconds) || unixSeconds < 0 || unixSeconds > 9.2e18) return false;
    timespec ts{};
    ts.tv_sec = static_cast<std::time_t>(unixSeconds);
    ts.tv_nsec = 0;
    return ::clock_settime(CLOCK_REALTIME, &ts) == 0;
}

bool operator<(const mTime& a, const mTime& b)
{
    return a.get_roguetime() < b.get_roguetime();
}

bool operator>(const mTime& a, const mTime& b)
{
    return a.get_roguetime() > b.get_roguetime();
}

bool operator<=(const mTime& a, const mTime& b)
{
    return a.get_roguetime() <= b.get_roguetime();
}

bool operator>=(const mTime& a, const mTime& b)
{
    return a.get_roguetime() >= b.get_roguetime();
}

bool operator==(const mTime& a, const mTime& b)
{
    return a.get_roguetime() == b.get_roguetime();
}

bool operator!=(const mTime& a, const mTime& b)
{
    return a.get_roguetime() != b.get_roguetime();
}
