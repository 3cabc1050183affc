#pragma once
// Calendar arithmetic shared by the time types.
#include <climits>
#include <cmath>

namespace kernova::detail {

/// @brief v truncated toward zero as an int; NaN gives 0 and values beyond the int range
/// are held at its ends, so no conversion is undefined.
inline int toInt(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

/// @brief v truncated toward zero as a 64-bit integer, with the same guards as toInt.
inline long long toInt64(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return LLONG_MAX;
    if (v <= -9.2e18) return LLONG_MIN;
    return static_cast<long long>(v);
}

/// @brief The MJD of 00:00 of a proleptic Gregorian date [d]. Fields are not checked: day 0
/// is the last day of the previous month, month 13 January of the next year.
inline long long calendarDayNumber(int year, int month, int day)
{
    long long y = year;
    long long m = month;
    if (month > 2) {
        m = m + 1;
    } else {
        y = y - 1;
        m = m + 13;
    }
    return 365 * y + y / 4 - y / 100 + y / 400 + (306 * m) / 10 + day - 679004;
}

/// @brief The MJD of a calendar date and time [d]; 1980-01-06 00:00 gives 44244.
inline double calendarToMjd(int year, int month, int day, int hour, int minute, double second)
{
    return static_cast<double>(calendarDayNumber(year, month, day)) + minute / 1440.0 +
           hour / 24.0 + second / 86400.0;
}

/// @brief a mod b with the sign of b (b > 0).
inline long long floorMod(long long a, long long b)
{
    long long r = a % b;
    return r < 0 ? r + b : r;
}

} // namespace kernova::detail
