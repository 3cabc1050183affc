#pragma once
// Epoch times of observation files onto the GPS time scale.
#include <string_view>

namespace sondrel {

/// @brief GPS time minus UTC [s] on the given UTC calendar day (the leap
/// seconds introduced since 1980 up to that day).
int gpsMinusUtc(int year, int month, int day);

/// @brief Seconds since 1980-01-06 00:00:00 GPS time of a calendar epoch kept
/// in `timeSystem` ("GPS", "GAL", "QZS", "IRN": GPS time; "BDT": BeiDou time;
/// "GLO", "UTC": UTC). `leapSeconds` (GPS - UTC from the file's header, or a
/// negative number when it has none) overrides the table for UTC epochs.
double gpsSecondsOf(int year, int month, int day, int hour, int minute, double second,
                    std::string_view timeSystem, int leapSeconds = -1);

} // namespace sondrel
