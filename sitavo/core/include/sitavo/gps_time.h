#pragma once
// Calendar epochs of navigation files onto the GPS time scale (continuous
// seconds since 1980-01-06 00:00:00, no leap seconds).

namespace sitavo {

/// @brief GPS time minus UTC [s] on a UTC calendar day: the leap seconds
/// introduced since 1980 up to that day.
int gpsMinusUtc(int year, int month, int day);

/// @brief Days since 1970-01-01 of a Gregorian date (month 1..12, day 1..31).
long long daysFromCivil(long long year, int month, int day);

/// @brief Seconds of GPS time at a calendar epoch read on the GPS time scale
/// (also Galileo, QZSS and NavIC time).
double gpsSecondsOfCalendar(int year, int month, int day, int hour, int minute, double second);

} // namespace sitavo
