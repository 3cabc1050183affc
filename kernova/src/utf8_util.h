#pragma once
// UTF-8 helpers of the text functions: decoding, encoding and the letters
// that make up words in typed dates and times.
#include <cctype>
#include <cstddef>
#include <string>

namespace kernova::detail {

/// @brief Decodes one UTF-8 character at s[i] (advancing i); a stray byte is taken alone.
inline char32_t decodeUtf8(const std::string& s, std::size_t& i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = 1;
    char32_t cp = c;
    if (c >= 0xF0 && c < 0xF8) {
        len = 4;
        cp = c & 0x07;
    } else if (c >= 0xE0 && c < 0xF0) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xC0 && c < 0xE0) {
        len = 2;
        cp = c & 0x1F;
    }
    if (len == 1 || i + len > s.size()) {
        ++i;
        return c;
    }
    for (int k = 1; k < len; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

inline void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

/// @brief Whether a character belongs to a word (a letter) in typed dates: ASCII letters
/// and non-ASCII characters outside the blank, punctuation and symbol blocks.
inline bool isWordChar(char32_t cp)
{
    if (cp < 0x80) return std::isalpha(static_cast<int>(cp)) != 0;
    if (cp >= 0xA0 && cp <= 0xBF) return false;     // no-break space, signs, degree
    if (cp == 0xD7 || cp == 0xF7) return false;      // multiplication, division signs
    if (cp >= 0x2000 && cp <= 0x206F) return false;  // general punctuation, marks
    if (cp >= 0x3000 && cp <= 0x303F) return false;  // CJK punctuation
    if (cp >= 0xFF00 && cp <= 0xFF0F) return false;  // full-width punctuation
    if (cp == 0xFEFF) return false;                  // byte order mark
    return true;
}

} // namespace kernova::detail
