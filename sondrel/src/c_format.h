#pragma once
// printf formatting that never follows the process locale: messages and
// command results of the scanner print numbers with a decimal point whatever
// the user's language.
#include <cstdarg>
#include <string>
#include <string_view>

namespace sondrel {

/// @brief printf formatting in the "C" locale.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatCV(const char* format, va_list args);

/// @brief `path` when it has at most `limit` bytes, else "..." and its last bytes,
/// so that a message limited in width still shows the file's name.
std::string shortPath(std::string_view path, std::size_t limit = 64);

} // namespace sondrel
