/*
 * Parses and formats latitudes, longitudes and plain angles typed as degrees, minutes and seconds
 * with an optional hemisphere letter, and fills refusal-message templates. parseAngleEntry
 * uppercases the text, turns degree signs, quotes and dashes into blanks, and splits the rest into
 * fields. It reads degrees and minutes with wholeNumber and seconds with parseNumberEntry, then
 * range-checks them and builds the radians through tDegree. angleEntryText goes the other way. It
 * uses the same HemisphereTexts, which fromLibrary takes from tDegree, so the letters that are
 * written and the letters that are read agree.
 */
#include "kernova/position_entry.h"

#include "kernova/degree.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace kernova {
namespace {

/// Largest degrees of each angle type (refused from this value on).
constexpr int kLatitudeDegreesLimit = 91;
// The degree limits are exclusive, so a latitude may have 0..90 degrees, a longitude 0..180 and an
// angle 0..360.
constexpr int kLongitudeDegreesLimit = 181;
constexpr int kAngleDegreesLimit = 361;
constexpr int kMaxMinutes = 59;
// Seconds must stay below 60. This bound keeps five decimals, the same count as kPositionDecimals.
constexpr double kMaxSeconds = 59.99999;
/// Decimals of the seconds of a latitude or longitude text.
constexpr int kPositionDecimals = 5;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Handles ASCII only. Every byte outside a..z, including the bytes of a multibyte degree sign,
// passes through unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Splits on runs of spaces and tabs and drops empty fields, so "  12  30 " gives {"12","30"}. An
// empty or all-blank text gives no fields.
std::vector<std::string> blankSeparated(const std::string& text)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : text) {
        if (isBlank(c)) {
            if (!field.empty()) fields.push_back(std::move(field));
            // A moved-from string is only valid in an unspecified state, so it is cleared before
            // it collects the next field.
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty()) fields.push_back(std::move(field));
    return fields;
}

/// A whole number of digits only.
std::optional<int> wholeNumber(const std::string& field)
{
    int v = 0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, v);
    // from_chars for int accepts a leading '-', so the explicit check refuses negative numbers.
    // The ptr check refuses trailing characters such as "12a", and the empty check refuses an
    // empty field.
    if (ec != std::errc() || ptr != end || field.empty() || field[0] == '-') return std::nullopt;
    return v;
}

// Returns '\0' for an empty text, which parseAngleEntry treats as a missing letter.
char firstUpper(const std::string& text) { return text.empty() ? '\0' : upper(text[0]); }

} // namespace

HemisphereTexts HemisphereTexts::fromLibrary()
{
    HemisphereTexts t;
    t.north = tDegree::N();
    t.east = tDegree::E();
    t.south = tDegree::S();
    t.west = tDegree::W();
    return t;
}

// Trims blanks, drops one leading '+' and reads a comma as the decimal mark. For example, " +12,5
// " gives 12.5. The fixed format leaves the exponent of "1e3" unread, so the ptr check refuses
// that text, and isfinite refuses infinities and NaN.
std::optional<double> parseNumberEntry(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    std::string s(text.substr(begin, end - begin));
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    // A bare "+" is empty once its sign is dropped, and "++5" still starts with '+'. Both are
    // refused.
    if (s.empty() || s[0] == '+') return std::nullopt;
    for (char& c : s)
        if (c == ',') c = '.';
    double v = 0;
    const char* last = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), last, v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> parseAngleEntry(std::string_view text, int type, double currentRad,
                                      std::string_view degreeSign, const HemisphereTexts& letters)
{
    // 1. Upper case, no leading blanks; a leading '-' is the sign.
    std::string s;
    s.reserve(text.size());
    for (char c : text) s += upper(c);
    size_t start = 0;
    while (start < s.size() && isBlank(s[start])) ++start;
    s.erase(0, start);
    double leadingSign = 1.0;
    // The minus sign is taken before step 2, because step 2 would turn it into a blank.
    if (!s.empty() && s[0] == '-') {
        leadingSign = -1.0;
        s.erase(0, 1);
    }
    // 2. The first degree sign (all its bytes), every "'", '"' and '-' become blanks.
    if (!degreeSign.empty()) {
        const size_t at = s.find(degreeSign);
        // Only the first degree sign is blanked, and it gets one blank per byte. A second sign
        // stays inside its field, and wholeNumber then refuses that field.
        if (at != std::string::npos) s.replace(at, degreeSign.size(), degreeSign.size(), ' ');
    }
    for (char& c : s)
        if (c == '\'' || c == '"' || c == '-') c = ' ';

    // 3. Degrees, minutes, seconds and perhaps a hemisphere letter.
    const std::vector<std::string> fields = blankSeparated(s);
    // "12 30" or five fields are refused, so minutes and seconds are always required.
    if (fields.size() != 3 && fields.size() != 4) return std::nullopt;

    // 4. The hemisphere.
    double hemisphere = 1.0;
    if (fields.size() == 3) {
        // Without a letter, a latitude or longitude keeps the hemisphere of the current value. "10
        // 0 0" typed over a southern latitude stays southern.
        if (type != PT_ANGLE && currentRad < 0) hemisphere = -1.0;
    } else {
        const char letter = firstUpper(fields[3]);
        // Only first letters are compared, so "NORD" matches a north text that starts with 'N'.
        const bool north = letter == firstUpper(letters.north), south = letter == firstUpper(letters.south);
        const bool east = letter == firstUpper(letters.east), west = letter == firstUpper(letters.west);
        const bool allowed = type == PT_LATITUDE    ? north || south
                             : type == PT_LONGITUDE ? east || west
                                                    : north || south || east || west;
        if (letter == '\0' || !allowed) return std::nullopt;
        // For a plain angle, N and E give a positive value and S and W a negative one.
        if ((type == PT_LATITUDE && south) || (type == PT_LONGITUDE && west) ||
            (type != PT_LATITUDE && type != PT_LONGITUDE && (south || west)))
            hemisphere = -1.0;
    }

    // 5. The fields and their ranges.
    const std::optional<int> degrees = wholeNumber(fields[0]);
    const std::optional<int> minutes = wholeNumber(fields[1]);
    const std::optional<double> seconds = parseNumberEntry(fields[2]);
    if (!degrees || !minutes || !seconds) return std::nullopt;
    const int degreeLimit = type == PT_LATITUDE    ? kLatitudeDegreesLimit
                            : type == PT_LONGITUDE ? kLongitudeDegreesLimit
                                                   : kAngleDegreesLimit;
    if (*degrees >= degreeLimit || *minutes < 0 || *minutes > kMaxMinutes || *seconds < 0 || *seconds > kMaxSeconds)
        return std::nullopt;
    // A latitude beyond a pole or a longitude beyond the date line is no place.
    const double wholeDegrees = *degrees + *minutes / 60.0 + *seconds / 3600.0;
    // "90 0 0.5" passes the field checks, but it adds up to 90.000139 and is refused. "90 0 0" is
    // accepted.
    if ((type == PT_LATITUDE && wholeDegrees > 90.0) || (type == PT_LONGITUDE && wholeDegrees > 180.0))
        return std::nullopt;

    // 6. The angle.
    return tDegree(*degrees, *minutes, *seconds).GetRad(1) * hemisphere * leadingSign;
}

std::string angleEntryText(double radians, int type, int angleDecimals, const HemisphereTexts& letters)
{
    // Only the magnitude is formatted. The sign becomes a leading '-' for a plain angle and a
    // hemisphere letter for a position.
    const tDegree magnitude(std::fabs(radians), tDegree::RADIAN);
    if (type == PT_ANGLE) {
        const std::string text =
            magnitude.OutDMS(tDegree::DEGREE, angleDecimals, DOF_DEGREE_SIGN | DOF_LONGITUDE | DOF_POSITIVE);
        return radians < 0 ? "-" + text : text;
    }
    std::string text = magnitude.OutDMS(tDegree::DEGREE, kPositionDecimals, DOF_DEGREE_SIGN);
    text += ' ';
    // Zero and -0.0 both satisfy radians >= 0, so they get the north or east text.
    if (type == PT_LONGITUDE)
        text += radians >= 0 ? letters.east : letters.west;
    else
        text += radians >= 0 ? letters.north : letters.south;
    return text;
}

// Replaces the first %s with the degree sign and successive %c with the initials of north, east,
// south and west, in that order. %% becomes %. A second %s, a fifth %c, any other % sequence and a
// trailing lone % are copied unchanged. For example, "%s %c/%c" with "°" gives "° N/E".
std::string refusalText(std::string_view format, std::string_view degreeSign, const HemisphereTexts& letters)
{
    const char chars[] = {firstUpper(letters.north), firstUpper(letters.east), firstUpper(letters.south),
                          firstUpper(letters.west)};
    std::string out;
    bool signDone = false;
    size_t nextChar = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            const char f = format[i + 1];
            if (f == 's' && !signDone) {
                out += degreeSign;
                signDone = true;
                ++i;
                continue;
            }
            if (f == 'c' && nextChar < 4) {
                out += chars[nextChar++];
                ++i;
                continue;
            }
            if (f == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

} // namespace kernova
