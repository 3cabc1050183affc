#include "sitavo/gps_time.h"


namespace sitavo {
namespace {

struct LeapSecond {
    int year;
    int month;
    int gpsMinusUtc; ///< from the first day of that month on
};

// Leap seconds since the GPS epoch (IERS Bulletin C); none announced after 2017.
constexpr LeapSecond kLeapSeconds[] = {
    {1981, 7, 1},  {1982, 7, 2},  {1983, 7, 3},  {1985, 7, 4},  {1988, 1, 5},  {1990, 1, 6},
    {1991, 1, 7},  {1992, 7, 8},  {1993, 7, 9},  {1994, 7, 10}, {1996, 1, 11}, {1997, 7, 12},
    {1999, 1, 13}, {2006, 1, 14}, {2009, 1, 15}, {2012, 7, 16}, {2015, 7, 17}, {2017, 1, 18},
};

} // namespace

int gpsMinusUtc(int year, int month, int /*day*/)
{
    int offset = 0;
    for (const LeapSecond& l : kLeapSeconds)
        if (year > l.year || (year == l.year && month >= l.month)) offset = l.gpsMinusUtc;
    return offset;
}

long long daysFromCivil(long long y, int m, int d)
{
    // Days since 1970-01-01 of a proleptic Gregorian date (era arithmetic).
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

double gpsSecondsOfCalendar(int year, int month, int day, int hour, int minute, double second)
{
    constexpr long long kGpsEpochDays = 3657; // 1980-01-06 after 1970-01-01
    const long long days = daysFromCivil(year, month, day) - kGpsEpochDays;
    return double(days * 86400 + hour * 3600LL + minute * 60LL) + second;
}

} // namespace sitavo
