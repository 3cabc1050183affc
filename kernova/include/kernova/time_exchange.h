#pragma once
// Moving a time value between a dialog field's text and a double of seconds
// since the epoch. A dialog binds these to its widgets: when showing, the
// text is formatted from the value; when saving, the text is parsed, and on
// a parse failure the library's message (text 15026 for times, date-times
// and intervals, 15027 for dates) is shown in a message box and the exchange
// fails, leaving the value unchanged so the dialog can keep the focus on
// that field.
#include "kernova/time_text.h"

#include <string>

/// Direction of an exchange.
enum class DDXMode {
    Show, ///< value -> text
    Save, ///< text -> value (validated)
};

/// @brief Time of day: shows FormatTime(value, TOT_UTC, fmt); saves ParseTime (seconds of
/// the day [s]). True unless saving failed.
bool DDX_Time(DDXMode mode, std::string& text, double& value, const char* fmt = nullptr);
/// @brief Date: shows FormatDate(value, type, flags); saves ParseDate(type).
bool DDX_Date(DDXMode mode, std::string& text, double& value, TimeOffsetType type = TOT_UTC,
              int flags = 1);
/// @brief Date and time: shows FormatDateTime(value, type, fmt, flags); saves
/// ParseDateTime(type).
bool DDX_DateTime(DDXMode mode, std::string& text, double& value, TimeOffsetType type = TOT_UTC,
                  const char* fmt = nullptr, int flags = 1);
/// @brief Duration [s]: shows FormatInterval(value); saves ReadInterval.
bool DDX_Interval(DDXMode mode, std::string& text, double& value);

/// @brief Reads a duration "hours[:minutes]" into seconds: hours a number >= 0, minutes a
/// number 0..59, at most one ':'; an empty part counts 0. False (seconds unchanged) on any
/// other text.
bool ReadInterval(const std::string& text, double& seconds);
