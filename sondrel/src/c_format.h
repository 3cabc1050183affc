#pragma once
// printf formatting that never follows the process locale: messages and
// command results of the scanner print numbers with a decimal point whatever
// the user's language.
#include "platform/c_numbers.h"

#include <string>
#include <string_view>

namespace sondrel {

using platform::formatC;

/// @brief `path` when it has at most `limit` bytes, else "..." and its last bytes,
/// so that a message limited in width still shows the file's name.
std::string shortPath(std::string_view path, std::size_t limit = 64);

} // namespace sondrel
