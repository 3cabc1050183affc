#include "kernova/ttime.h"

#include "kernova/locale_time.h"
#include "kernova/time_text.h"
#include "time_math.h"
#include "time_settings.h"
#include "utf8_util.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

using kernova::detail::decodeUtf8;
using kernova::detail::isWordChar;
using kernova::detail::timeSettings;
using kernova::detail::toInt;

namespace {

/// Text of a date or time that cannot be formed.
constexpr const char* kFormatError = "Time Format Error";
/// Buffer of the strftime texts [bytes].
constexpr std::size_t kTextBytes = 128;

std::string trimBlanks(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

/// @brief The number in front of a token (digits, at most INT_MAX), as atoi reads it but
/// without overflow.
int leadingInt(const std::string& token)
{
    long long v = 0;
    std::size_t i = 0;
    for (; i < token.size() && std::isdigit(static_cast<unsigned char>(token[i])); ++i) {
        v = v * 10 + (token[i] - '0');
        if (v > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(v);
}

/// @brief The digits in front of a token as a number (strtod of a digit run).
double leadingNumber(const std::string& token)
{
    double v = 0;
    for (std::size_t i = 0; i < token.size() && std::isdigit(static_cast<unsigned char>(token[i])); ++i)
        v = v * 10 + (token[i] - '0');
    return v;
}

/// @brief Whether a character is a letter or digit of a typed date: ASCII letters and
/// digits and the letters of alphabetic scripts; ideographs, kana and Hangul, which
/// double-byte code pages class as neither, separate the fields ("96年12月24日").
bool isDateLetterOrDigit(char32_t cp)
{
    if (cp < 0x80) return std::isalnum(static_cast<int>(cp)) != 0;
    if (cp >= 0x2E80 && cp <= 0x9FFF) return false; // CJK radicals, kana, ideographs
    if (cp >= 0xAC00 && cp <= 0xD7AF) return false; // Hangul syllables
    if (cp >= 0xF900 && cp <= 0xFAFF) return false; // CJK compatibility ideographs
    return isWordChar(cp);
}

bool isTokenChar(const std::string& s, std::size_t i, std::size_t& next)
{
    next = i;
    return isDateLetterOrDigit(decodeUtf8(s, next));
}

/// Reads the tokens of a typed date or time: each skips what is neither letter nor digit
/// and takes the run of letters and digits that follows; an exhausted text gives "".
class TokenReader {
public:
    explicit TokenReader(const std::string& text) : text_(text) {}

    std::string next()
    {
        std::size_t after = 0;
        while (pos_ < text_.size() && !isTokenChar(text_, pos_, after)) pos_ = after;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isTokenChar(text_, pos_, after)) pos_ = after;
        return text_.substr(start, pos_ - start);
    }

private:
    const std::string& text_;
    std::size_t pos_ = 0;
};

} // namespace

// ---- construction and setters -------------------------------------------

tTime::tTime(Type type) : mTime(INIT_ZERO)
{
    Set(type);
}

tTime::tTime(double secondsSinceEpoch) : mTime(secondsSinceEpoch) {}

tTime::tTime(int week, double secondsOfWeek) : mTime(week, secondsOfWeek) {}

tTime::tTime(int year, int dayOfCycle, int hour, int minute, double second)
    : mTime(year, dayOfCycle, hour, minute, second)
{
}

tTime::tTime(int year, int month, int day, Type type) : mTime(INIT_ZERO)
{
    Set(year, month, day, 0, 0, 0.0, type);
}

tTime::tTime(int year, int month, int day, int hour, int minute, double second, Type type)
    : mTime(INIT_ZERO)
{
    Set(year, month, day, hour, minute, second, type);
}

tTime::tTime(int year, int month, int day, int hour, int minute, int second, double milliseconds,
             Type type)
    : mTime(INIT_ZERO)
{
    Set(year, month, day, hour, minute, second + milliseconds * 0.001, type);
}

tTime::tTime(const CTime& time) : mTime(INIT_ZERO)
{
    std::tm b{};
    ::localtime_r(&time.time, &b);
    mTime::Set(b.tm_year + 1900, b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min,
               static_cast<double>(b.tm_sec));
}

void tTime::Set(double secondsSinceEpoch)
{
    mTime::Set(secondsSinceEpoch);
}

void tTime::Set(int year, int dayOfCycle, int hour, int minute, double second)
{
    mTime::Set(year, dayOfCycle, hour, minute, second);
}

void tTime::Set(int week, double secondsOfWeek)
{
    mTime::Set(week, secondsOfWeek);
}

void tTime::Set(Type type)
{
    Set(INIT_LOCAL);
    *this += get_offset(type);
}

void tTime::Set(int year, int month, int day, int hour, int minute, double second, Type type)
{
    Set(year, month, day, hour, minute, second);
    *this += get_offset(type);
}

// ---- getters ---------------------------------------------------------------

mTime tTime::shown(Type type) const
{
    mTime m(*this);
    m += -get_offset(type);
    return m;
}

double tTime::get_mjd(Type type) const
{
    return shown(type).get_mjd();
}

void tTime::get_caldat(int& year, int& month, int& day, int& hour, int& minute, double& second,
                       Type type, double res) const
{
    shown(type).get_caldat(year, month, day, hour, minute, second, res);
}

void tTime::get_caldat(int& year, int& month, int& day, int& hour, int& minute, int& second,
                       Type type, double res) const
{
    double s = 0;
    shown(type).get_caldat(year, month, day, hour, minute, s, res);
    second = toInt(std::trunc(s));
}

int tTime::get_year(Type type, double res) const
{
    return shown(type).get_year(res);
}

int tTime::get_month(Type type, double res) const
{
    return shown(type).get_month(res);
}

int tTime::get_day(Type type, double res) const
{
    return shown(type).get_day(res);
}

int tTime::get_hour(Type type, double res) const
{
    return shown(type).get_hour(res);
}

int tTime::get_min(Type type, double res) const
{
    return shown(type).get_min(res);
}

double tTime::get_secs(Type type, double res) const
{
    return shown(type).get_secs(res);
}

int tTime::get_day_of_year(Type type, double res) const
{
    return shown(type).get_day_of_year(res);
}

int tTime::get_day_of_week(Type type, double res) const
{
    return shown(type).get_day_of_week(res);
}

int tTime::get_int_secs(Type type, double res) const
{
    return toInt(std::trunc(get_secs(type, res)));
}

double tTime::get_msecs(Type type, double res) const
{
    const double s = get_secs(type, res);
    return (s - std::trunc(s)) * 1000.0;
}

int tTime::get_date(int* year, int* month, int* day, Type type, double res) const
{
    int y, mo, d, h, mi;
    double s;
    get_caldat(y, mo, d, h, mi, s, type, res);
    if (year != nullptr) *year = y;
    if (month != nullptr) *month = mo;
    if (day != nullptr) *day = d;
    return 1;
}

int tTime::get_time(int* hour, int* minute, int* second, int* milliseconds, Type type,
                    double res) const
{
    int y, mo, d, h, mi;
    double s;
    get_caldat(y, mo, d, h, mi, s, type, res);
    const double whole = std::trunc(s);
    if (hour != nullptr) *hour = h;
    if (minute != nullptr) *minute = mi;
    if (second != nullptr) *second = toInt(whole);
    // The stored fraction may lie a hair below the millisecond it was set to
    // (9.123 s is kept as 9.12299999...): a nanosecond below counts as reached.
    if (milliseconds != nullptr)
        *milliseconds = std::min(999, toInt(std::trunc((s - whole) * 1000.0 + 1e-6)));
    return 1;
}

// ---- text ----------------------------------------------------------------

namespace {

/// The calendar fields of a shown instant, each held within its C range.
struct TextFields {
    int year, month, day, hour, minute, second, weekday, yearDay;
};

TextFields textFields(const mTime& m, double res)
{
    TextFields f{};
    double s = 0;
    m.get_caldat(f.year, f.month, f.day, f.hour, f.minute, s, res);
    f.second = toInt(std::floor(s));
    f.weekday = m.get_day_of_week(res);
    const int dayOfYear = m.get_day_of_year(res);
    f.yearDay = dayOfYear > 0 ? dayOfYear - 1 : -1;
    if (f.second < 0 || f.second > 61) f.second = 0;
    if (f.minute < 0 || f.minute > 59) f.minute = 0;
    if (f.hour < 0 || f.hour > 23) f.hour = 0;
    if (f.day < 1 || f.day > 31) f.day = 1;
    if (f.month < 1 || f.month > 12) f.month = 0;
    if (f.year < 0) f.year = 0;
    if (f.weekday < 0 || f.weekday > 6) f.weekday = 0;
    if (f.yearDay < 0 || f.yearDay > 366) f.yearDay = 0;
    return f;
}

std::tm brokenDown(const TextFields& f)
{
    std::tm t{};
    t.tm_year = f.year - 1900;
    t.tm_mon = f.month >= 1 ? f.month - 1 : 0;
    t.tm_mday = f.day;
    t.tm_hour = f.hour;
    t.tm_min = f.minute;
    t.tm_sec = f.second;
    t.tm_wday = f.weekday;
    t.tm_yday = f.yearDay;
    t.tm_isdst = -1;
    return t;
}

} // namespace

std::string tTime::formatDate(const char* fmt, Type type, double res) const
{
    const mTime m = shown(type);
    if (!std::isfinite(m.get_roguetime())) return kFormatError;
    const TextFields f = textFields(m, res);
    std::string text;
    if (fmt != nullptr && *fmt != '\0') {
        if (!kernova::strftimeText(fmt, brokenDown(f), kTextBytes, text)) return kFormatError;
    } else {
        char buf[kTextBytes];
        if (DTGetDate(buf, f.year, f.month, f.day) != 0) return kFormatError;
        text = buf;
    }
    return trimBlanks(text);
}

std::string tTime::formatTime(const char* fmt, Type type, double res) const
{
    const mTime m = shown(type);
    if (!std::isfinite(m.get_roguetime())) return kFormatError;
    const TextFields f = textFields(m, res);
    std::string text;
    if (fmt != nullptr && *fmt != '\0') {
        if (!kernova::strftimeText(fmt, brokenDown(f), kTextBytes, text)) return kFormatError;
    } else {
        char buf[kTextBytes];
        if (DTGetTime(buf, f.hour, f.minute, f.second) != 0) return kFormatError;
        text = buf;
    }
    return trimBlanks(text);
}

std::string tTime::get_date(Type type, double res) const
{
    const std::string format = timeSettings().dateFormat;
    return formatDate(format.c_str(), type, res);
}

std::string tTime::get_date(const char* fmt, Type type, double res) const
{
    return formatDate(fmt, type, res);
}

std::string tTime::get_time(Type type, double res) const
{
    const std::string format = timeSettings().timeFormat;
    return formatTime(format.c_str(), type, res);
}

std::string tTime::get_time(const char* fmt, Type type, double res) const
{
    return formatTime(fmt, type, res);
}

std::string tTime::get_datetime(Type type, double res) const
{
    return get_date(type, res) + timeSettings().delimiter + get_time(type, res);
}

std::string tTime::get_timedate(Type type, double res) const
{
    return get_time(type, res) + timeSettings().delimiter + get_date(type, res);
}

tTime tTime::operator+(double seconds) const
{
    tTime r(*this);
    r += seconds;
    return r;
}

// ---- process-wide settings -----------------------------------------------

void tTime::set_UTC_offset(double seconds)
{
    timeSettings().utcOffsetS = seconds;
}

double tTime::get_UTC_offset()
{
    return timeSettings().utcOffsetS;
}

void tTime::set_LOCAL_offset(double seconds)
{
    timeSettings().localOffsetS = seconds;
}

double tTime::get_LOCAL_offset()
{
    return timeSettings().localOffsetS;
}

void tTime::set_default_type(Type type)
{
    // DEFAULT would make the default point at itself.
    if (type == NONE || type == UTC || type == LOCAL) timeSettings().defaultType = type;
}

tTime::Type tTime::get_default_type()
{
    return static_cast<Type>(timeSettings().defaultType);
}

void tTime::set_dateformat(const char* format)
{
    timeSettings().dateFormat = format != nullptr ? format : "";
}

const char* tTime::get_dateformat()
{
    return timeSettings().dateFormat.c_str();
}

void tTime::set_timeformat(const char* format)
{
    timeSettings().timeFormat = format != nullptr ? format : "";
}

const char* tTime::get_timeformat()
{
    return timeSettings().timeFormat.c_str();
}

void tTime::set_delimiter(const std::string& delimiter)
{
    timeSettings().delimiter = delimiter;
}

std::string tTime::get_delimiter()
{
    return timeSettings().delimiter;
}

double tTime::get_offset(Type type)
{
    const kernova::detail::TimeSettings& s = timeSettings();
    switch (type) {
    case UTC: return s.utcOffsetS;
    case LOCAL: return s.localOffsetS;
    case DEFAULT:
        if (s.defaultType == UTC) return s.utcOffsetS;
        if (s.defaultType == LOCAL) return s.localOffsetS;
        return 0.0;
    default: return 0.0;
    }
}

double tTime::Get_CTimeOffset()
{
    return kernova::kCTimeOffset;
}

// ---- reading typed dates and times -----------------------------------------

int tTime::convert_date(std::string text, int& year, int& month, int& day, std::string order)
{
    order = trimBlanks(order);
    if (order.empty()) {
        // The order of the fields in the user's short date: where 24, 12 and 96 stand
        // in 1996-12-24.
        kernova::detail::TimeSettings& s = timeSettings();
        const std::string savedFormat = s.dateFormat;
        s.dateFormat.clear();
        const std::string sample = tTime(1996, 12, 24, 0, 0, 0.0, NONE).get_date(NONE, 0.5);
        const std::size_t d = sample.find("24");
        const std::size_t m = sample.find("12");
        const std::size_t y = sample.find("96");
        if (d == std::string::npos || m == std::string::npos || y == std::string::npos) {
            order = "dmy";
        } else {
            struct Field {
                std::size_t pos;
                char letter;
            } fields[3] = {{d, 'd'}, {m, 'm'}, {y, 'y'}};
            std::sort(std::begin(fields), std::end(fields),
                      [](const Field& a, const Field& b) { return a.pos < b.pos; });
            order = {fields[0].letter, fields[1].letter, fields[2].letter};
        }
        // The locale's date separator becomes the delimiter.
        for (std::size_t i = 0; i < sample.size();) {
            std::size_t next = i;
            const char32_t cp = decodeUtf8(sample, next);
            if (!isDateLetterOrDigit(cp) && cp != ' ') {
                set_delimiter(sample.substr(i, next - i));
                break;
            }
            i = next;
        }
        s.dateFormat = savedFormat;
    }

    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    TokenReader reader(text);
    for (std::size_t i = 0; i < 3 && i < order.size(); ++i) {
        const std::string token = reader.next();
        switch (order[i]) {
        case 'd': day = leadingInt(token); break;
        case 'y': year = leadingInt(token); break;
        case 'm': {
            if (token.empty()) break;
            if (std::isdigit(static_cast<unsigned char>(token[0]))) {
                month = leadingInt(token);
                break;
            }
            std::string lower = token;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            month = 13;
            for (int k = 0; k < 12; ++k)
                if (lower == months[k]) month = k + 1;
            break;
        }
        default: break;
        }
    }
    return 1;
}

int tTime::convert_time(std::string text, int& hour, int& minute, double& second)
{
    TokenReader reader(text);
    hour = leadingInt(reader.next());
    minute = leadingInt(reader.next());
    second = leadingNumber(reader.next());
    const std::string fraction = reader.next();
    if (!fraction.empty()) second += leadingNumber(fraction) / std::pow(10.0, static_cast<double>(fraction.size()));
    return 1;
}
