#include "kernova/gps_time.h"

#include "kernova/mtime.h"
#include "time_math.h"

#include <cmath>

using kernova::kSecondsPerWeek;
using kernova::detail::floorMod;
using kernova::detail::toInt64;

namespace {

/// @brief week + k modulo 65536.
unsigned short wrapWeek(long long week)
{
    return static_cast<unsigned short>(floorMod(week, 65536));
}

} // namespace

Gps_Time::Gps_Time(unsigned short w, double s) : seconds(s), week(w) {}

Gps_Time::Gps_Time(double secondsSinceEpoch)
{
    seconds = std::fmod(secondsSinceEpoch, kSecondsPerWeek);
    week = wrapWeek(toInt64(std::floor((secondsSinceEpoch - seconds) / kSecondsPerWeek + 0.5)));
}

Gps_Time::operator double() const
{
    return week * kSecondsPerWeek + seconds;
}

void Gps_Time::Norm()
{
    const long long k = toInt64(std::floor(seconds / kSecondsPerWeek));
    week = wrapWeek(static_cast<long long>(week) + floorMod(k, 65536));
    seconds -= static_cast<double>(k) * kSecondsPerWeek;
    // A tiny negative remainder plus one week can round to exactly one week.
    if (seconds >= kSecondsPerWeek) {
        seconds -= kSecondsPerWeek;
        week = wrapWeek(static_cast<long long>(week) + 1);
    }
}

Gps_Time& Gps_Time::operator+=(double s)
{
    seconds += s;
    Norm();
    return *this;
}

Gps_Time& Gps_Time::operator-=(double s)
{
    seconds -= s;
    Norm();
    return *this;
}

Gps_Time Gps_Time::operator+(double s) const
{
    Gps_Time r(*this);
    r += s;
    return r;
}

Gps_Time Gps_Time::operator-(double s) const
{
    Gps_Time r(*this);
    r -= s;
    return r;
}

double Gps_Time::operator-(const Gps_Time& other) const
{
    return (static_cast<double>(week) - other.week) * kSecondsPerWeek + seconds - other.seconds;
}

int Gps_Time::operator<(const Gps_Time& other) const
{
    if (week != other.week) return week < other.week ? 1 : 0;
    return seconds < other.seconds ? 1 : 0;
}

int Gps_Time::operator>(const Gps_Time& other) const
{
    if (week != other.week) return week > other.week ? 1 : 0;
    return seconds > other.seconds ? 1 : 0;
}

bool Gps_Time::operator==(const Gps_Time& other) const
{
    return week == other.week && seconds == other.seconds;
}

bool Gps_Time::operator!=(const Gps_Time& other) const
{
    return !(*this == other);
}
