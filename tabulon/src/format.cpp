/*
 * Fills a printf-like format in one pass. Plain text is copied as it is, escape pairs are kept,
 * and each conversion is cut at its first letter and printed with the next script value through
 * platform::formatC, using a C type that matches the letter. plainSpecification lets only flags,
 * width and precision through, so each formatC call reads just the one value it is given.
 */
#include "format.h"

#include "platform/c_numbers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tabulon {
namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Flags, width and precision only: a "*" or a "$" would make printf read
// arguments that the script never gave.
bool plainSpecification(const std::string& spec)
{
    // Checks the characters between the "%" and the letter: "%-8.3f" passes, while "%*d" fails on
    // "*".
    for (std::size_t i = 1; i + 1 < spec.size(); ++i)
        if (std::strchr("-+ #0123456789.", spec[i]) == nullptr) return false;
    return true;
}

template <class T>
std::string printed(const std::string& spec, T value)
{
    return platform::formatC(spec.c_str(), value);
}

} // namespace

std::string formatValues(const std::string& format, const std::vector<std::string>& values)
{
    std::string out;
    std::size_t next = 0; // next value to use
    std::size_t i = 0;
    // Stops once kFormattedLimit bytes are out. The last piece may go past the limit, and the cut
    // at the end removes the excess.
    while (i < format.size() && out.size() < kFormattedLimit) {
        char c = format[i];
        if (c == '\\' && i + 1 < format.size()) {
            // Copying a backslash pair as it is keeps "\%" from starting a conversion.
            out.append(format, i, 2);
            i += 2;
            continue;
        }
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            ++i;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        std::size_t end = i + 1;
        while (end < format.size() && !isAsciiLetter(format[end])) ++end;
        if (end >= format.size()) { // no letter: the rest is plain text
            out.append(format, i, std::string::npos);
            break;
        }
        std::string spec = format.substr(i, end - i + 1);
        char letter = format[end];
        i = end + 1;
        // For example, "%5.2f" with the value "3.14159" gives " 3.14" and uses up one value.
        bool takesValue = std::strchr("efgEGduxXcls", letter) != nullptr;
        if (!takesValue) {
            out += '%';
            out += letter;
            continue;
        }
        if (next >= values.size() || !plainSpecification(spec)) {
            out += spec;
            continue;
        }
        const char* value = values[next++].c_str();
        switch (letter) {
        case 'e': case 'f': case 'g': case 'E': case 'G':
            out += printed(spec, platform::strtodC(value, nullptr));
            break;
        case 'd': case 'u': case 'x': case 'X': case 'c':
            out += printed(spec, static_cast<int>(std::strtol(value, nullptr, 10)));
            break;
        case 'l':
            // For example, "%8l" becomes "%8ld" and is printed with a long.
            out += printed(spec + "d", std::strtol(value, nullptr, 10));
            break;
        case 's':
            out += printed(spec, value);
            break;
        default: break;
        }
    }
    if (out.size() > kFormattedLimit) out.resize(kFormattedLimit);
    return out;
}

} // namespace tabulon
