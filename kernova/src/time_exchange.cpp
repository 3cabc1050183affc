/*
 * Moves times, dates, date-times and intervals between a text and a number in the direction that
 * DDXMode selects. Show formats the value into the text. In the other mode the text is parsed, and
 * the value is written only on success. A failure shows a warning box with the library's message,
 * and the old value is kept. ReadInterval reads "h:mm" texts into seconds.
 */
#include "kernova/time_exchange.h"

#include "kernova/degree.h"
#include "kernova/library_text.h"

#include <platform/message_box.h>

#include <charconv>
#include <cmath>

namespace {

/// @brief Shows the library's message for a field that could not be read.
void reportUnreadable(int textId)
{
    kernova::TextLookup f = tDegree::GetStr;
    // Prefers the lookup installed in tDegree::GetStr, falls back to the library table, and ends
    // at kMissingText when both yield null.
    const char* text = f != nullptr ? f(textId) : kernova::libraryText(textId);
    platform::messageBox(text != nullptr ? text : kernova::kMissingText, std::string(),
                         platform::Buttons::Ok, platform::Icon::Warning);
}

std::string trimBlanks(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

/// @brief A whole text as a finite number ('.' or ',' as decimal mark, whatever the
/// locale); an empty text is 0. False for anything else.
bool readNumber(const std::string& text, double& value)
{
    std::string s = trimBlanks(text);
    // An empty part counts as 0, so ":30" reads as 0 hours 30 minutes and an empty text as 0
    // seconds.
    if (s.empty()) {
        value = 0.0;
        return true;
    }
    if (s[0] == '+') s.erase(0, 1);
    for (char& c : s)
        if (c == ',') c = '.';
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

} // namespace

bool ReadInterval(const std::string& text, double& seconds)
{
    const std::size_t colon = text.find(':');
    // More than one colon is refused.
    if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos) return false;
    double hours = 0, minutes = 0;
    // With no colon, substr(0, npos) is the whole text. Fractional hours are allowed, so "1,5"
    // gives 5400 s.
    if (!readNumber(text.substr(0, colon), hours) || hours < 0) return false;
    // Minutes must be in 0..59, fractions included. "2:30" gives 9000 s.
    if (colon != std::string::npos &&
        (!readNumber(text.substr(colon + 1), minutes) || minutes < 0 || minutes > 59))
        return false;
    seconds = minutes * 60.0 + hours * 3600.0;
    return true;
}

bool DDX_Time(DDXMode mode, std::string& text, double& value, const char* fmt)
{
    if (mode == DDXMode::Show) {
        text = FormatTime(value, TOT_UTC, fmt);
        return true;
    }
    // The value is left untouched on failure, so the field keeps its previous number.
    double v = 0;
    if (!ParseTime(text, v)) {
        reportUnreadable(kernova::text_id::kInvalidTime);
        return false;
    }
    value = v;
    return true;
}

bool DDX_Date(DDXMode mode, std::string& text, double& value, TimeOffsetType type, int flags)
{
    if (mode == DDXMode::Show) {
        text = FormatDate(value, type, flags);
        return true;
    }
    double v = 0;
    if (!ParseDate(text, v, type)) {
        reportUnreadable(kernova::text_id::kInvalidDate);
        return false;
    }
    value = v;
    return true;
}

bool DDX_DateTime(DDXMode mode, std::string& text, double& value, TimeOffsetType type,
                  const char* fmt, int flags)
{
    if (mode == DDXMode::Show) {
        text = FormatDateTime(value, type, fmt, flags);
        return true;
    }
    double v = 0;
    if (!ParseDateTime(text, v, type)) {
        reportUnreadable(kernova::text_id::kInvalidTime);
        return false;
    }
    value = v;
    return true;
}

bool DDX_Interval(DDXMode mode, std::string& text, double& value)
{
    if (mode == DDXMode::Show) {
        text = FormatInterval(value);
        return true;
    }
    double v = 0;
    if (!ReadInterval(text, v)) {
        reportUnreadable(kernova::text_id::kInvalidTime);
        return false;
    }
    value = v;
    return true;
}
