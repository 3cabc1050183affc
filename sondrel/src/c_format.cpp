/*
 * Shortens paths for messages: with limit 10, a 20-byte path becomes "..." and its last 7 bytes.
 */
#include "c_format.h"

namespace sondrel {

std::string shortPath(std::string_view path, std::size_t limit)
{
    if (path.size() <= limit || limit < 4) return std::string(path);
    return "..." + std::string(path.substr(path.size() - (limit - 3)));
}

} // namespace sondrel
