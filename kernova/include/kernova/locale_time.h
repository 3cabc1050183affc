#pragma once
// Date and time text of the user's locale, from the C library's LC_TIME
// category (nl_langinfo, strftime, strptime): short and long dates, the
// default time picture, the 12/24-hour clock style, time pictures and a
// parser of dates and times typed in that locale. Texts are UTF-8 whatever
// the locale's codeset. Every function reads the locale in force at the call.
#include <cstddef>
#include <ctime>
#include <string>

namespace kernova {

/// The clock style of a locale.
enum class ClockStyle {
    Hours24, ///< "23:00:00"
    Hours12, ///< "11:00:00 PM"
};

/// @brief The clock style of the current LC_TIME locale: 23:00:00 formatted with its
/// default time picture contains "23" on a 24-hour clock.
ClockStyle detectClockStyle();

/// @brief The built-in time picture of selector 1 (seconds), 2 (minutes) or 3 (hour) for a
/// clock style; null for another selector.
const char* builtInTimePicture(int selector, ClockStyle style);

/// @brief A time picture ("HH", "H", "hh", "h", "mm", "m", "ss", "s", "tt", "t", '...'
/// literals) filled with hour 0..23, minute, second; false for fields out of range.
bool formatTimePicture(const char* picture, int hour, int minute, int second, std::string& out);

/// @brief The locale's short date (its date picture with a four-digit year); false for
/// invalid fields.
bool shortDateText(int year, int month, int day, std::string& out);
/// @brief The locale's long date (weekday, day, month name, year); false for invalid fields.
bool longDateText(int year, int month, int day, std::string& out);
/// @brief The locale's time with its default picture; false for fields out of range.
bool localeTimeText(int hour, int minute, int second, std::string& out);
/// @brief strftime with a picture into a buffer of bufferBytes, converted to UTF-8; false
/// when strftime refuses (text too long). An empty result is a success.
bool strftimeText(const char* picture, const struct tm& fields, std::size_t bufferBytes,
                  std::string& out);

/// The fields read by parseDateTimeText.
struct ParsedDateTime {
    bool hasDate = false;
    bool hasTime = false;
    int year = 0;       ///< four-digit year (two-digit years: 80..99 -> 1980..1999, else 20xx)
    int month = 0;      ///< 1..12
    int day = 0;        ///< 1..31
    int hour = 0;       ///< 0..23
    int minute = 0;     ///< 0..59
    double second = 0;  ///< 0 <= second < 60 [s]
};

/// @brief Reads a date and/or a time of day typed in the current locale: numbers in the
/// locale's date order or year first, month and weekday names of the locale or English,
/// "h:mm[:ss[.f]]" with the locale's or English AM/PM designator, the literals of the
/// locale's pictures. Two-digit years are widened (80..99 -> 19xx, 00..79 -> 20xx); a date
/// without a year takes the current year. False when the text holds anything else, a field
/// out of range, or neither a date nor a time.
bool parseDateTimeText(const std::string& text, ParsedDateTime& out);

} // namespace kernova
