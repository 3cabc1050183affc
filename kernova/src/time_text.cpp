/*
 * Formats and parses times, dates, date-times and intervals of an instant counted in seconds.
 * Formatting subtracts the offset of the TimeOffsetType, and parsing adds it back. Each offset
 * comes from the callback held in timeSettings, which SetDateTimeOffsetFunc replaces. The floor
 * and ceiling functions snap an instant to the start of a day in the same offset frame. DTGetDate
 * and DTGetTime copy locale texts into buffers that the caller supplies.
 */
#include "kernova/time_text.h"

#include "kernova/locale_time.h"
#include "kernova/mtime.h"
#include "time_math.h"
#include "time_settings.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using kernova::kSecondsPerDay;
using kernova::detail::timeSettings;
using kernova::detail::toInt;
using kernova::detail::toInt64;

namespace {

/// Longest text of FormatTime and FormatDate [bytes] (a 64-byte buffer with its end mark).
constexpr std::size_t kFormatMaxBytes = 63;
/// Buffer of DTGetDate and DTGetTime [bytes].
constexpr std::size_t kDTBufferBytes = 128;

double offsetOf(TimeOffsetType type)
{
    // A null callback falls back to GetTimeDateOffset, so an offset is always found.
    TimeOffsetFunc f = timeSettings().offsetFunc;
    return f != nullptr ? f(type) : GetTimeDateOffset(type);
}

/// The calendar fields shown for t with an offset type.
struct ShownFields {
    bool valid; ///< a finite instant within the years 1..9999
    int year, month, day, hour, minute, second;
};

ShownFields shownFields(double t, TimeOffsetType type)
{
    const double shown = t - offsetOf(type);
    const mTime m(shown);
    ShownFields f{};
    f.year = m.get_year(0.001);
    f.month = m.get_month(0.001);
    f.day = m.get_day(0.001);
    f.hour = m.get_hour(0.001);
    f.minute = m.get_min(0.001);
    f.second = toInt(std::trunc(m.get_secs(0.001)));
    // An instant without a calendar date has no time of day to show either.
    f.valid = std::isfinite(shown) && f.year >= 1 && f.year <= 9999;
    return f;
}

/// The clock style of the user's locale, found at the first use and kept for the process.
kernova::ClockStyle processClockStyle()
{
    int& style = timeSettings().clockStyle;
    // -1 marks "not yet detected", so the locale is queried once and the result is kept in the
    // settings.
    if (style < 0) style = static_cast<int>(kernova::detectClockStyle());
    return static_cast<kernova::ClockStyle>(style);
}

// With offset 0, t = 86399.6 gives i = 86400 and the result 86400, which is the next midnight.
double floorDay(double t, double offset)
{
    // Whole seconds first, so that half a second before midnight is the next day.
    const double i = std::floor(t - offset + 0.5);
    return offset + std::floor(i / kSecondsPerDay) * kSecondsPerDay;
}

// With offset 0, t = 86400.4 gives 86400, while t = 86400.6 gives 172800.
double ceilingDay(double t, double offset)
{
    // Up to half a second after a midnight still gives that midnight.
    const double i = std::floor(t - offset - 0.5);
    return offset + (std::floor(i / kSecondsPerDay) + 1.0) * kSecondsPerDay;
}

bool copyOut(const std::string& text, char* buf)
{
    // The text and its end mark must fit in 128 bytes, so at most 127 characters. A longer text
    // leaves buf untouched.
    if (text.size() >= kDTBufferBytes) return false;
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

double GetTimeDateOffset(TimeOffsetType type)
{
    return type == TOT_SYSTEM ? mTime::GetTimeZone() : 0.0;
}

void SetDateTimeOffsetFunc(TimeOffsetFunc func)
{
    // A null restores the default, so the stored callback is never null through this path.
    timeSettings().offsetFunc = func != nullptr ? func : &GetTimeDateOffset;
}

double GetUTCTime()
{
    return mTime(mTime::INIT_SYSTEM).get_roguetime();
}

double FloorLocalDay(double t)
{
    return floorDay(t, offsetOf(TOT_LOCAL));
}

double CeilingLocalDay(double t)
{
    return ceilingDay(t, offsetOf(TOT_LOCAL));
}

double FloorSystemLocalDay(double t)
{
    return floorDay(t, offsetOf(TOT_SYSTEM));
}

double CeilingSystemLocalDay(double t)
{
    return ceilingDay(t, offsetOf(TOT_SYSTEM));
}

std::string FormatTime(double t, TimeOffsetType type, const char* fmt)
{
    const ShownFields f = shownFields(t, type);
    std::string text;
    // fmt doubles as a number. Values from TP_SECONDS to TP_HOURS select a built-in picture for
    // the locale's clock style, and null uses the locale's own time text.
    const auto selector = reinterpret_cast<std::uintptr_t>(fmt);
    bool ok = false;
    if (fmt == nullptr) {
        ok = kernova::localeTimeText(f.hour, f.minute, f.second, text);
    } else if (selector >= TP_SECONDS && selector <= TP_HOURS) {
        const char* picture = kernova::builtInTimePicture(static_cast<int>(selector), processClockStyle());
        ok = kernova::formatTimePicture(picture, f.hour, f.minute, f.second, text);
    } else {
        ok = kernova::formatTimePicture(fmt, f.hour, f.minute, f.second, text);
    }
    // Parse failures, years outside 1..9999 and texts over 63 bytes all give an empty string.
    if (!ok || !f.valid || text.size() > kFormatMaxBytes) return std::string();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

std::string FormatDate(double t, TimeOffsetType type, int flags)
{
    const ShownFields f = shownFields(t, type);
    std::string text;
    bool ok = false;
    // Bit 2 selects the long date, and otherwise the short date is used.
    if ((flags & 3) == 3) // short and long at once: refused, as the platform does
        ok = false;
    else if ((flags & 2) != 0)
        ok = kernova::longDateText(f.year, f.month, f.day, text);
    else
        ok = kernova::shortDateText(f.year, f.month, f.day, text);
    if (!ok || !f.valid || text.size() > kFormatMaxBytes) return std::string();
    return text;
}

std::string FormatTimeDate(double t, TimeOffsetType type, const char* fmt, int flags)
{
    // The single space is added even when one part is empty.
    return FormatTime(t, type, fmt) + " " + FormatDate(t, type, flags);
}

std::string FormatDateTime(double t, TimeOffsetType type, const char* fmt, int flags)
{
    return FormatDate(t, type, flags) + " " + FormatTime(t, type, fmt);
}

std::string FormatInterval(double seconds)
{
    // Refuses negative values and NaN. For example, 9000.7 gives "2:30", and the hours have no
    // upper bound.
    if (!(seconds >= 0)) return std::string();
    const long long s = toInt64(std::trunc(seconds));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 3600, (s % 3600) / 60);
    return buf;
}

bool ParseTime(const std::string& text, double& out)
{
    kernova::ParsedDateTime p;
    if (!kernova::parseDateTimeText(text, p) || !p.hasTime) return false;
    // The result is a time of day in seconds, with no date and no offset applied.
    out = p.hour * 3600.0 + p.minute * 60.0 + p.second;
    return true;
}

bool ParseDate(const std::string& text, double& out, TimeOffsetType type)
{
    kernova::ParsedDateTime p;
    if (!kernova::parseDateTimeText(text, p) || !p.hasDate) return false;
    double r = mTime(p.year, p.month, p.day, 0, 0, 0.0).get_roguetime();
    // Rounds to a whole second and then drops the time of day. An r of 259210 gives 259200.
    r = std::trunc(std::trunc(r + 0.5) / kSecondsPerDay) * kSecondsPerDay;
    const double value = r + offsetOf(type);
    // Refuses instants before zero, and NaN as well.
    if (!(value >= 0)) return false;
    out = value;
    return true;
}

bool ParseDateTime(const std::string& text, double& out, TimeOffsetType type)
{
    kernova::ParsedDateTime p;
    if (!kernova::parseDateTimeText(text, p) || !p.hasDate) return false;
    const double r = mTime(p.year, p.month, p.day, p.hour, p.minute, p.second).get_roguetime();
    const double value = r + offsetOf(type);
    if (!(value >= 0)) return false;
    out = value;
    return true;
}

int DTGetDate(char* buf, int year, int month, int day)
{
    // Returns 1 for failure and 0 for success.
    if (buf == nullptr) return 1;
    std::string text;
    if (!kernova::shortDateText(year, month, day, text) || !copyOut(text, buf)) return 1;
    return 0;
}

int DTGetTime(char* buf, int hour, int minute, int second)
{
    if (buf == nullptr) return 1;
    // One carry step per field: 23:59:60 becomes 0:00:00.
    if (second >= 60) minute += 1;
    if (minute >= 60) hour += 1;
    if (hour >= 24) hour -= 24;
    if (minute >= 60) minute -= 60;
    if (second >= 60) second -= 60;
    std::string text;
    if (!kernova::localeTimeText(hour, minute, second, text) || !copyOut(text, buf)) return 1;
    return 0;
}
