#pragma once
// Fields of CSV output: texts quoted as RFC 4180 asks (a field holding a
// comma, a double quote, CR or LF is put in double quotes, its quotes
// doubled) and numbers written with a decimal point whatever the locale.
#include <string>
#include <string_view>

namespace sitavo::cli {

/// @brief The text as one CSV field.
std::string csvField(std::string_view text);

/// @brief A number with `decimals` digits after the point (C locale); empty
/// for a value that is not finite.
std::string csvNumber(double value, int decimals);

/// @brief A number in its shortest exact form (C locale); empty when not finite.
std::string csvNumber(double value);

} // namespace sitavo::cli
