#pragma once
// Numbers in files and on command lines in the C notation ("." as the decimal
// mark, no digit grouping) whatever the process locale. Qt sets the process
// locale from the desktop, so under a French or German locale printf writes
// "0,5" and strtod stops at "."; every writer and reader of numbers goes
// through these calls instead. Texts meant only for the eye (dates through
// LC_TIME, numbers in dialogs) keep following the user's locale.
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <locale.h>
#include <string>
#include <string_view>

namespace platform {

/// @brief The "C" locale, for the calls that take a locale_t (strtod_l, ...).
locale_t cLocale();

/// @brief printf formatting in the C locale.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatCV(const char* format, va_list args);

/// @brief snprintf in the C locale (same result: the length the whole text needs).
int snprintfC(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

/// @brief fprintf in the C locale (same result: bytes written or negative).
int fprintfC(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// @brief printf to the standard output in the C locale.
int printfC(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// @brief strtod in the C locale: the leading number of `text` after blanks, `end`
/// (when not null) set after it; the same contract as strtod.
double strtodC(const char* text, char** end);

/// @brief The whole of `text` as a finite decimal number ("12", "-0.5", "1e3", "+2");
/// false for anything else, including blanks, a comma, "nan", "inf" and overflow.
bool parseDouble(std::string_view text, double& value);

/// @brief The whole of `text` as a decimal integer with an optional sign; false for
/// anything else or a value out of range.
bool parseInteger(std::string_view text, long long& value);

} // namespace platform
