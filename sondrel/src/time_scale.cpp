#include "time_scale.h"

#include "kernova/mtime.h"

namespace sondrel {
namespace {

struct LeapSecond {
    int year;
    int month;
    int gpsMinusUtc; ///< from the first day of that month on
};

// Leap seconds since the GPS epoch (IERS Bulletin C).
constexpr LeapSecond kLeapSeconds[] = {
    {1981, 7, 1},  {1982, 7, 2},  {1983, 7, 3},  {1985, 7, 4},  {1988, 1, 5},  {1990, 1, 6},
    {1991, 1, 7},  {1992, 7, 8},  {1993, 7, 9},  {1994, 7, 10}, {1996, 1, 11}, {1997, 7, 12},
    {1999, 1, 13}, {2006, 1, 14}, {2009, 1, 15}, {2012, 7, 16}, {2015, 7, 17}, {2017, 1, 18},
};

/// BeiDou time began on 2006-01-01 00:00:00 UTC, 14 s behind GPS time.
constexpr double kGpsMinusBdt = 14.0;

} // namespace

int gpsMinusUtc(int year, int month, int day)
{
    (void)day;
    int offset = 0;
    for (const LeapSecond& l : kLeapSeconds)
        if (year > l.year || (year == l.year && month >= l.month)) offset = l.gpsMinusUtc;
    return offset;
}

double gpsSecondsOf(int year, int month, int day, int hour, int minute, double second,
                    std::string_view timeSystem, int leapSeconds)
{
    const double t = mTime(year, month, day, hour, minute, second).get_roguetime();
    if (timeSystem == "BDT") return t + kGpsMinusBdt;
    if (timeSystem == "GLO" || timeSystem == "UTC")
        return t + (leapSeconds >= 0 ? leapSeconds : gpsMinusUtc(year, month, day));
    return t;
}

} // namespace sondrel
