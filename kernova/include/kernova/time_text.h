#pragma once
// Free functions on a time held as one double of seconds since the epoch
// 1980-01-06 00:00:00 (the value of mTime::get_roguetime()): the offset
// callback, whole local days, the current UTC time, and date/time text in the
// user's locale (LC_TIME) with its parsing.
//
// An offset is UTC minus the shown time [s]: a shown (local) time is the stored
// time minus the offset, and a parsed local time is stored plus the offset.
// The offset callback is the only process-wide state of these functions (with
// the 12/24-hour clock style, found once per process).
#include <cstdint>
#include <string>

/// Which offset the callback is asked for.
enum TimeOffsetType {
    TOT_UTC = 0,    ///< UTC (the default callback answers 0)
    TOT_LOCAL = 1,  ///< the application's local time, e.g. the station's (default 0)
    TOT_SYSTEM = 2, ///< the computer's local time (default mTime::GetTimeZone())
};

/// The offset callback: seconds of UTC minus the shown time for an offset type.
using TimeOffsetFunc = double (*)(TimeOffsetType);

/// @brief The default offset callback: mTime::GetTimeZone() for TOT_SYSTEM, else 0.
double GetTimeDateOffset(TimeOffsetType type);
/// @brief Installs the process-wide offset callback; null restores GetTimeDateOffset.
void SetDateTimeOffsetFunc(TimeOffsetFunc func);

/// @brief The UTC clock now on the epoch scale [s].
double GetUTCTime();

/// @brief Start of the TOT_LOCAL day containing t [s]; within half a second before
/// midnight counts as the next day.
double FloorLocalDay(double t);
/// @brief The first TOT_LOCAL midnight at or after t (up to half a second after a
/// midnight gives that midnight) [s].
double CeilingLocalDay(double t);
/// @brief FloorLocalDay with the TOT_SYSTEM offset.
double FloorSystemLocalDay(double t);
/// @brief CeilingLocalDay with the TOT_SYSTEM offset.
double CeilingSystemLocalDay(double t);

/// Selectors of a built-in time picture, passed as FormatTime's fmt in place
/// of a pointer (see TimePictureArg). The clock style of the user's locale
/// picks the 24-hour or the 12-hour form.
enum TimePicture {
    TP_SECONDS = 1, ///< "HH:mm:ss" / "h:mm:ss tt"
    TP_MINUTES = 2, ///< "HH:mm" / "h:mm tt"
    TP_HOURS = 3,   ///< "HH" / "h tt"
};
/// @brief The fmt argument of FormatTime that selects a built-in picture.
inline const char* TimePictureArg(TimePicture selector)
{
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(selector));
}

/// @brief Time of day of t shown with the offset type, in the user's locale, with a
/// time picture ("HH" hour 00-23, "H" 0-23, "hh"/"h" 1-12, "mm"/"m" minutes, "ss"/"s"
/// seconds, "tt"/"t" the AM/PM designator, '...' literal text); null = the locale's
/// default picture, TimePictureArg(1..3) a built-in one. Trailing blanks removed;
/// "" when the text cannot be formed (at most 63 bytes).
std::string FormatTime(double t, TimeOffsetType type, const char* fmt);
/// @brief Date of t shown with the offset type in the user's locale: flags 1 short date,
/// 2 long date (other values short); "" when the text cannot be formed (at most 63 bytes).
std::string FormatDate(double t, TimeOffsetType type, int flags);
/// @brief FormatTime + " " + FormatDate.
std::string FormatTimeDate(double t, TimeOffsetType type, const char* fmt, int flags);
/// @brief FormatDate + " " + FormatTime.
std::string FormatDateTime(double t, TimeOffsetType type, const char* fmt, int flags);
/// @brief "h:mm" of a duration [s] (truncated to whole minutes); "" for a negative one.
std::string FormatInterval(double seconds);

/// @brief Reads a time of day typed in the user's locale into seconds of the day [s].
/// False (out unchanged) when the text holds no valid time.
bool ParseTime(const std::string& text, double& out);
/// @brief Reads a date typed in the user's locale as 00:00:00 of that date shown with the
/// offset type, stored on the epoch scale [s]. False (out unchanged) when the text holds no
/// valid date or the result lies before the epoch.
bool ParseDate(const std::string& text, double& out, TimeOffsetType type);
/// @brief Reads a date with an optional time of day (00:00:00 when absent) as ParseDate does.
bool ParseDateTime(const std::string& text, double& out, TimeOffsetType type);

/// @brief The short date of the user's locale into buf (128 bytes); 0 on success, 1 on
/// failure (invalid fields, text too long, null buf).
int DTGetDate(char* buf, int year, int month, int day);
/// @brief The time of the user's locale with its default picture into buf (128 bytes),
/// after folding one 60-second and one 60-minute overflow and a 24-hour one; 0 on
/// success, 1 on failure.
int DTGetTime(char* buf, int hour, int minute, int second);
