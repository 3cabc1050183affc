#include "platform/c_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace platform {
namespace {

/// The C locale for this thread while it lives: uselocale changes the locale of
/// the calling thread only, so other threads and the process locale stay as they are.
class CLocaleScope {
public:
    CLocaleScope() : previous_(::uselocale(cLocale())) {}
    ~CLocaleScope() { ::uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

/// Drops one leading '+' (from_chars takes none); false when nothing is left or a
/// second sign follows.
bool withoutPlus(std::string_view& text)
{
    if (text.empty() || text.front() != '+') return !text.empty();
    text.remove_prefix(1);
    return !text.empty() && text.front() != '+' && text.front() != '-';
}

} // namespace

locale_t cLocale()
{
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

std::string formatCV(const char* format, va_list args)
{
    CLocaleScope scope;
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<std::size_t>(n));
}

std::string formatC(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatCV(format, args);
    va_end(args);
    return text;
}

int snprintfC(char* buffer, std::size_t size, const char* format, ...)
{
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

int fprintfC(std::FILE* stream, const char* format, ...)
{
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(stream, format, args);
    va_end(args);
    return n;
}

int printfC(const char* format, ...)
{
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    const int n = std::vprintf(format, args);
    va_end(args);
    return n;
}

double strtodC(const char* text, char** end)
{
    return ::strtod_l(text, end, cLocale());
}

bool parseDouble(std::string_view text, double& value)
{
    if (!withoutPlus(text)) return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool parseInteger(std::string_view text, long long& value)
{
    if (!withoutPlus(text)) return false;
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = v;
    return true;
}

} // namespace platform
