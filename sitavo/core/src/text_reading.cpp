#include "text_reading.h"

#include "platform/c_numbers.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace sitavo::detail {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

std::string textModeView(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out.push_back(bytes[i]);
    }
    return out;
}

bool LineReader::next(std::string_view& line)
{
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    end = end == std::string_view::npos ? text_.size() : end + 1;
    if (limit_ != 0 && end - pos_ > limit_) end = pos_ + limit_;
    line = text_.substr(pos_, end - pos_);
    pos_ = end;
    return true;
}

bool LineReader::nextTrimmed(std::string_view& line)
{
    if (!next(line)) return false;
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

bool readDouble(std::string_view text, double& value, std::size_t* consumed)
{
    std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    double v = platform::strtodC(begin, &end);
    if (consumed != nullptr) *consumed = static_cast<std::size_t>(end - begin);
    if (end == begin) {
        value = 0;
        return false;
    }
    value = v;
    return true;
}

bool readInt(std::string_view text, int base, long long& value, std::size_t* consumed)
{
    std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(begin, &end, base);
    if (consumed != nullptr) *consumed = static_cast<std::size_t>(end - begin);
    if (end == begin) {
        value = 0;
        return false;
    }
    value = v;
    return true;
}

std::int32_t clampToInt32(long long v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

bool isSingleNumber(std::string_view text)
{
    std::string copy(text);
    const char* begin = copy.c_str();
    char* end = nullptr;
    platform::strtodC(begin, &end);
    if (end == begin) return false;
    for (const char* p = end; *p != '\0'; ++p)
        if (!isBlank(*p)) return false;
    return true;
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool truncateToInt(double v, std::int32_t& out)
{
    if (!std::isfinite(v)) return false;
    double t = std::trunc(v);
    if (t < -2147483648.0 || t > 2147483647.0) return false;
    out = static_cast<std::int32_t>(t);
    return true;
}

} // namespace sitavo::detail
