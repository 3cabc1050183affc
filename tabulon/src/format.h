#pragma once
// The formatting of "fput" and "sput": a printf-like format applied to the
// script's values, one value per conversion, never more values than given.
#include <string>
#include <vector>

namespace tabulon {

/// Longest formatted text [bytes].
inline constexpr std::size_t kFormattedLimit = 4096;

/// @brief Formats `values` with `format`:
/// - a backslash and the character after it are copied unchanged;
/// - "%" starts a conversion that runs to the first letter: e f g E G take the
///   next value as a floating-point number, d u x X c as an integer, l as a long
///   integer ("d" is appended to the conversion), s as text; any other letter
///   copies "%" and the letter and takes no value; "%%" gives one "%";
/// - a conversion without a value left, or whose conversion holds more than
///   flags, width and precision, is copied as written;
/// - the text is cut to kFormattedLimit bytes.
std::string formatValues(const std::string& format, const std::vector<std::string>& values);

} // namespace tabulon
