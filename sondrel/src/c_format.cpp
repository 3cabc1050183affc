#include "c_format.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace sondrel {
namespace {

locale_t cLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

std::string formatCV(const char* format, va_list args)
{
    locale_t previous = uselocale(cLocale());
    va_list copy;
    va_copy(copy, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string text;
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, args);
        text.assign(big.data(), static_cast<std::size_t>(n));
    }
    uselocale(previous);
    return text;
}

std::string formatC(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatCV(format, args);
    va_end(args);
    return text;
}

std::string shortPath(std::string_view path, std::size_t limit)
{
    if (path.size() <= limit || limit < 4) return std::string(path);
    return "..." + std::string(path.substr(path.size() - (limit - 3)));
}

} // namespace sondrel
