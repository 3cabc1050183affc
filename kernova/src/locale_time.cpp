/*
 * Turns dates and times into text and reads them back, using the C library's LC_TIME data through
 * nl_langinfo, strftime and strptime. Locale pictures are split into literal and conversion parts,
 * rewritten (four-digit years, full names, time chunks dropped) and joined again. Text crosses
 * between the locale's codeset and UTF-8 through iconv on the way in and out. Reading first tries
 * a token-based parser that folds case, marks AM/PM designators, takes the time group and assigns
 * the remaining numbers to year, month and day by the locale's date order; when that fails, the
 * locale pictures are tried with strptime. The locale is read afresh on every call; nothing is
 * cached.
 */
#include "kernova/locale_time.h"

#include "kernova/mtime.h"
#include "time_math.h"
#include "utf8_util.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>
#include <vector>

using kernova::detail::calendarDayNumber;
using kernova::detail::appendUtf8;
using kernova::detail::decodeUtf8;
using kernova::detail::floorMod;
using kernova::detail::isWordChar;

namespace kernova {
namespace {

// ---- character sets ------------------------------------------------------

/// True when the LC_TIME texts can be used as UTF-8 without conversion.
bool localeTextIsUtf8()
{
    // A null codeset is treated as UTF-8, and the ASCII names count too, since ASCII bytes are
    // already valid UTF-8.
    const char* cs = ::nl_langinfo(CODESET);
    return cs == nullptr || ::strcasecmp(cs, "UTF-8") == 0 || ::strcasecmp(cs, "UTF8") == 0 ||
           ::strcasecmp(cs, "ANSI_X3.4-1968") == 0 || ::strcasecmp(cs, "ASCII") == 0;
}

// Lets convertCodeset skip iconv for text with no byte of 0x80 or above.
bool isAscii(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

/// @brief s converted between the locale's codeset and UTF-8 (toUtf8 selects the direction);
/// unchanged when the codeset is UTF-8 or the conversion fails.
std::string convertCodeset(const std::string& s, bool toUtf8)
{
    if (isAscii(s) || localeTextIsUtf8()) return s;
    const char* cs = ::nl_langinfo(CODESET);
    iconv_t cd = toUtf8 ? ::iconv_open("UTF-8", cs) : ::iconv_open(cs, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return s;
    // UTF-8 needs at most four bytes per character, so four bytes per input byte plus 16 leaves
    // room: 10 input bytes get a 56-byte buffer.
    std::string out(s.size() * 4 + 16, '\0');
    // iconv takes a non-const char** for its input; it advances the pointer but does not write
    // through it.
    char* in = const_cast<char*>(s.data());
    std::size_t inLeft = s.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    // On failure (invalid or incomplete input, or no room) iconv returns -1 and the original text
    // comes back unchanged.
    const std::size_t rc = ::iconv(cd, &in, &inLeft, &o, &outLeft);
    ::iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) return s;
    // outLeft counts the unused bytes at the end, so the buffer shrinks to exactly the converted
    // text.
    out.resize(out.size() - outLeft);
    return out;
}

std::string langinfoUtf8(nl_item item)
{
    const char* s = ::nl_langinfo(item);
    // A null answer from nl_langinfo becomes an empty text rather than reaching the std::string
    // constructor.
    return convertCodeset(s != nullptr ? s : "", true);
}

/// @brief Lower-case form of a UTF-8 text for comparing names.
std::string foldCase(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        // decodeUtf8 advances i past one whole character, which is why the loop has no increment
        // of its own.
        char32_t cp = decodeUtf8(s, i);
        // ASCII goes through tolower and other characters through towlower, so the folding follows
        // the current LC_CTYPE.
        if (cp < 0x80)
            cp = static_cast<char32_t>(std::tolower(static_cast<int>(cp)));
        else
            cp = static_cast<char32_t>(std::towlower(static_cast<wint_t>(cp)));
        appendUtf8(out, cp);
    }
    return out;
}

std::string trimmed(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// ---- strftime pictures ---------------------------------------------------

/// One part of a strftime picture: literal text or one conversion ("%-d").
struct PicturePart {
    bool conversion = false;
    char conv = 0;    ///< the conversion letter
    std::string text; ///< the literal text, or the whole conversion with its flags
};

// Example: "%-d.%m.%Y" gives the conversion "%-d", the literal ".", "%m", the literal "." and
// "%Y". Literal runs are merged, and "%%" ends up as a plain '%' inside a literal.
std::vector<PicturePart> splitPicture(const std::string& pic)
{
    std::vector<PicturePart> parts;
    std::string literal;
    for (std::size_t i = 0; i < pic.size();) {
        // A '%' as the last character cannot start a conversion and stays literal.
        if (pic[i] != '%' || i + 1 >= pic.size()) {
            literal += pic[i++];
            continue;
        }
        // Skips flags, a field width and an E or O modifier, so j lands on the conversion letter.
        std::size_t j = i + 1;
        while (j < pic.size() && std::strchr("_-0^#", pic[j]) != nullptr) ++j;
        while (j < pic.size() && std::isdigit(static_cast<unsigned char>(pic[j]))) ++j;
        if (j < pic.size() && (pic[j] == 'E' || pic[j] == 'O')) ++j;
        // A conversion cut off by the end of the picture is kept as literal text.
        if (j >= pic.size()) {
            literal += pic.substr(i);
            break;
        }
        if (pic[j] == '%') {
            literal += '%';
            i = j + 1;
            continue;
        }
        // The pending literal is flushed first so the parts keep the picture's order.
        if (!literal.empty()) {
            parts.push_back({false, 0, literal});
            literal.clear();
        }
        // text keeps the whole conversion with its flags so joinPicture rebuilds it exactly; conv
        // holds only the letter for the callers' switches.
        parts.push_back({true, pic[j], pic.substr(i, j + 1 - i)});
        i = j + 1;
    }
    if (!literal.empty()) parts.push_back({false, 0, literal});
    return parts;
}

// The inverse of splitPicture: each literal '%' is doubled again so strftime prints one, e.g. the
// literal "50%" becomes "50%%".
std::string joinPicture(const std::vector<PicturePart>& parts)
{
    std::string out;
    for (const PicturePart& p : parts) {
        if (p.conversion) {
            out += p.text;
        } else {
            for (char c : p.text) {
                if (c == '%') out += '%';
                out += c;
            }
        }
    }
    return out;
}

/// @brief The order of day, month and year in the locale's date picture ("dmy", "mdy",
/// "ymd", ...); "mdy" when the picture names no such fields.
std::string localeDateOrder()
{
    std::string order;
    auto add = [&order](char f) {
        // Only the first mention of a field counts, so a picture naming the day twice still yields
        // three letters.
        if (order.find(f) == std::string::npos) order += f;
    };
    for (const PicturePart& p : splitPicture(langinfoUtf8(D_FMT))) {
        if (!p.conversion) continue;
        switch (p.conv) {
        case 'd':
        case 'e': add('d'); break;
        case 'm':
        case 'b':
        case 'B':
        case 'h': add('m'); break;
        case 'y':
        case 'Y': add('y'); break;
        // %D and %F expand to month/day/year and year-month-day in strftime, so they fix the order
        // themselves.
        case 'D': add('m'); add('d'); add('y'); break;
        case 'F': add('y'); add('m'); add('d'); break;
        default: break;
        }
    }
    // A picture that names only some of the fields falls back to month-day-year.
    if (order.size() != 3) return "mdy";
    return order;
}

/// @brief The locale's date picture with a four-digit year (a two-digit year is ambiguous
/// beyond one century).
std::string shortDatePicture()
{
    std::string pic = langinfoUtf8(D_FMT);
    // An empty locale picture falls back to month/day/four-digit year.
    if (pic.empty()) pic = "%m/%d/%Y";
    std::vector<PicturePart> parts = splitPicture(pic);
    for (PicturePart& p : parts) {
        if (!p.conversion) continue;
        // Example: "%d/%m/%y" becomes "%d/%m/%Y"; %D is spelled out because it would print a
        // two-digit year.
        if (p.conv == 'y') {
            p.conv = 'Y';
            p.text = "%Y";
        } else if (p.conv == 'D') {
            p.text = "%m/%d/%Y";
        }
    }
    return joinPicture(parts);
}

/// @brief The locale's long date picture: the date parts of its date(1) picture with full
/// weekday and month names; built from the date order when the locale has none.
std::string longDatePicture()
{
    const std::string dateFmt = langinfoUtf8(_DATE_FMT);
    // Blank-separated chunks; chunks holding a time or zone conversion are dropped.
    std::vector<std::string> chunks;
    std::string chunk;
    // The appended blank flushes the last chunk.
    for (char c : dateFmt + " ") {
        if (c == ' ') {
            if (!chunk.empty()) chunks.push_back(chunk);
            chunk.clear();
        } else {
            chunk += c;
        }
    }
    std::string pic;
    bool hasDay = false, hasMonth = false, hasYear = false;
    for (const std::string& c : chunks) {
        std::vector<PicturePart> parts = splitPicture(c);
        bool timePart = false;
        for (PicturePart& p : parts) {
            if (!p.conversion) continue;
            // Example: "%a %b %e %H:%M:%S %Z %Y" gives the chunks "%a", "%b", "%e", "%H:%M:%S",
            // "%Z" and "%Y"; the time and zone chunks are dropped and the rest become "%A %B %-d
            // %Y".
            if (std::strchr("HIMSTrRpPZzXklscu", p.conv) != nullptr) timePart = true;
            switch (p.conv) {
            case 'a': p.text = "%A"; break;
            case 'b':
            case 'h': p.text = "%B"; hasMonth = true; break;
            case 'B':
            case 'm': hasMonth = true; break;
            case 'e': p.text = "%-d"; hasDay = true; break;
            case 'd': hasDay = true; break;
            case 'y': p.text = "%Y"; hasYear = true; break;
            case 'Y': hasYear = true; break;
            default: break;
            }
        }
        if (timePart) continue;
        if (!pic.empty()) pic += ' ';
        pic += joinPicture(parts);
    }
    // Separators left behind by a dropped time part ("%Y, %T").
    while (!pic.empty() && std::strchr(" ,;", pic.back()) != nullptr) pic.pop_back();
    // The picture is used only when it names day, month and year; otherwise one is built from the
    // short date order.
    if (hasDay && hasMonth && hasYear) return pic;
    const std::string order = localeDateOrder();
    if (order == "mdy") return "%A %B %-d %Y";
    // Year-first orders put the weekday last; every order other than month-day-year and the
    // year-first ones puts the day before the month.
    if (order[0] == 'y') return "%Y %B %-d %A";
    return "%A %-d %B %Y";
}

std::string timePicture()
{
    std::string pic = langinfoUtf8(T_FMT);
    // A locale without a time picture gets the 24-hour hours, minutes and seconds.
    return pic.empty() ? std::string("%H:%M:%S") : pic;
}

bool validDate(int year, int month, int day)
{
    // Years run 1..9999 and the day must not exceed the month length that mTime::MonthLen gives
    // for that year.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= mTime::MonthLen(month, year);
}

bool validTime(int hour, int minute, int second)
{
    // Second 60 is rejected, so leap seconds do not pass.
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Fills a tm for strftime without mktime, so no time zone or range limit of time_t comes in.
std::tm dateFields(int year, int month, int day)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    const long long n = calendarDayNumber(year, month, day);
    // floorMod keeps the weekday in 0..6 even for a negative day number.
    t.tm_wday = static_cast<int>(floorMod(n + 3, 7));
    // The day of the year is the distance from 1 January of the same year, so 1 January gives 0.
    t.tm_yday = static_cast<int>(n - calendarDayNumber(year, 1, 1));
    t.tm_isdst = -1;
    return t;
}

/// Size of the buffers of the locale texts [bytes].
constexpr std::size_t kLocaleTextBytes = 128;

// ---- the parser ----------------------------------------------------------

enum class TokenKind { Number, Word, Designator, Separator };

struct Token {
    TokenKind kind;
    std::string text; ///< digits, folded word, or the separator character(s)
};

/// Marks where an AM/PM designator stood in the folded text.
constexpr char kAmMark = '\x01';
constexpr char kPmMark = '\x02';

// Example: "3.5.2024" gives Number "3", Separator ".", Number "5", Separator ".", Number "2024".
// Each separator token is one character, so ", " gives two tokens.
std::vector<Token> tokenize(const std::string& s)
{
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The designator marks are checked first so they never join a word or a separator run.
        if (c == kAmMark || c == kPmMark) {
            tokens.push_back({TokenKind::Designator, std::string(1, static_cast<char>(c))});
            ++i;
        } else if (std::isdigit(c)) {
            std::size_t j = i;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            tokens.push_back({TokenKind::Number, s.substr(i, j - i)});
            i = j;
        } else {
            std::size_t j = i;
            // decodeUtf8 advances j by one whole character, so a multi-byte separator stays one
            // token.
            const char32_t cp = decodeUtf8(s, j);
            if (isWordChar(cp)) {
                std::size_t k = j;
                while (k < s.size()) {
                    std::size_t next = k;
                    const char32_t cp2 = decodeUtf8(s, next);
                    if (!isWordChar(cp2)) break;
                    k = next;
                }
                tokens.push_back({TokenKind::Word, s.substr(i, k - i)});
                i = k;
            } else {
                tokens.push_back({TokenKind::Separator, s.substr(i, j - i)});
                i = j;
            }
        }
    }
    return tokens;
}

bool isBlankSeparator(const Token& t)
{
    // Blank separators (space, tab and the two listed multi-byte sequences) are dropped before
    // parsing, so they never split or join fields.
    return t.kind == TokenKind::Separator && (t.text == " " || t.text == "\t" ||
                                              t.text == "\xC2\xA0" || t.text == "\xE2\x80\xAF");
}

/// The names of the locale (and English) that typed dates may hold, folded.
struct LocaleNames {
    // Several entries may name the same month, e.g. the full and the abbreviated form; the parser
    // takes the last match.
    std::vector<std::pair<std::string, int>> months; ///< name, month 1..12
    std::vector<std::string> weekdays;
    std::vector<std::string> literals; ///< words of the locale's pictures
    /// Words that follow the hour and the minute in the locale's time pictures
    /// ("時", "分"): they separate the fields as ':' does.
    std::vector<std::string> fieldMarks;
    std::vector<std::string> secondMarks; ///< words that follow the seconds ("秒")
    std::string am, pm;               ///< the locale's designators ("" if none)
};

// Typed dots split off as separators, so stored names drop theirs to match typed abbreviations
// such as "sept.".
std::string withoutTrailingDots(std::string s)
{
    while (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Besides the locale's own names, English full names and three-letter forms (plus "sept") are
// always accepted. Every name is trimmed, folded and stripped of trailing dots, as typed words
// are.
LocaleNames localeNames()
{
    static const char* const englishMonths[] = {"january", "february", "march",     "april",
                                                "may",     "june",     "july",      "august",
                                                "september", "october", "november", "december"};
    static const char* const englishDays[] = {"sunday",   "monday", "tuesday", "wednesday",
                                              "thursday", "friday", "saturday"};
    static const nl_item monItems[] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                       MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static const nl_item abmonItems[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                         ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
#ifdef ALTMON_1
    static const nl_item altmonItems[] = {ALTMON_1, ALTMON_2, ALTMON_3,  ALTMON_4,
                                          ALTMON_5, ALTMON_6, ALTMON_7,  ALTMON_8,
                                          ALTMON_9, ALTMON_10, ALTMON_11, ALTMON_12};
#endif
    static const nl_item dayItems[] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static const nl_item abdayItems[] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4,
                                         ABDAY_5, ABDAY_6, ABDAY_7};

    LocaleNames n;
    auto addMonth = [&n](const std::string& name, int month) {
        std::string f = withoutTrailingDots(foldCase(trimmed(name)));
        if (!f.empty()) n.months.emplace_back(f, month);
    };
    for (int m = 0; m < 12; ++m) {
        addMonth(langinfoUtf8(monItems[m]), m + 1);
        addMonth(langinfoUtf8(abmonItems[m]), m + 1);
#ifdef ALTMON_1
        addMonth(langinfoUtf8(altmonItems[m]), m + 1);
#endif
        addMonth(englishMonths[m], m + 1);
        addMonth(std::string(englishMonths[m]).substr(0, 3), m + 1);
    }
    addMonth("sept", 9);
    for (int d = 0; d < 7; ++d) {
        for (const std::string& name : {langinfoUtf8(dayItems[d]), langinfoUtf8(abdayItems[d]),
                                        std::string(englishDays[d]),
                                        std::string(englishDays[d]).substr(0, 3)}) {
            std::string f = withoutTrailingDots(foldCase(trimmed(name)));
            if (!f.empty()) n.weekdays.push_back(f);
        }
    }
    // Words standing between the fields of the locale's pictures are collected so typed dates may
    // contain them without being rejected.
    for (nl_item item : {D_FMT, T_FMT, T_FMT_AMPM, D_T_FMT}) {
        for (const PicturePart& p : splitPicture(langinfoUtf8(item))) {
            if (p.conversion) continue;
            for (const Token& t : tokenize(foldCase(p.text)))
                if (t.kind == TokenKind::Word) n.literals.push_back(t.text);
        }
    }
    for (const PicturePart& p : splitPicture(longDatePicture())) {
        if (p.conversion) continue;
        for (const Token& t : tokenize(foldCase(p.text)))
            if (t.kind == TokenKind::Word) n.literals.push_back(t.text);
    }
    // A literal that directly follows an hour or minute conversion becomes a field mark, one after
    // the seconds a second mark; only when that literal is exactly one word once trimmed.
    for (nl_item item : {T_FMT, T_FMT_AMPM, D_T_FMT}) {
        const std::vector<PicturePart> parts = splitPicture(langinfoUtf8(item));
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            if (!parts[i].conversion || parts[i + 1].conversion) continue;
            const std::string mark = foldCase(trimmed(parts[i + 1].text));
            std::vector<Token> words = tokenize(mark);
            if (words.size() != 1 || words[0].kind != TokenKind::Word) continue;
            if (std::strchr("HIklM", parts[i].conv) != nullptr) n.fieldMarks.push_back(mark);
            if (parts[i].conv == 'S') n.secondMarks.push_back(mark);
        }
    }
    // Stays empty in locales without designators; markDesignators then uses only the English
    // forms.
    n.am = foldCase(trimmed(langinfoUtf8(AM_STR)));
    n.pm = foldCase(trimmed(langinfoUtf8(PM_STR)));
    return n;
}

// before tests the character ending just before pos, after the one starting at pos; the start and
// end of the text count as boundaries.
bool isWordBoundary(const std::string& s, std::size_t pos, bool before)
{
    if (before) {
        if (pos == 0) return true;
        // Step back to the start of the previous character.
        std::size_t b = pos - 1;
        while (b > 0 && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80) --b;
        std::size_t i = b;
        return !isWordChar(decodeUtf8(s, i));
    }
    if (pos >= s.size()) return true;
    std::size_t i = pos;
    return !isWordChar(decodeUtf8(s, i));
}

/// @brief Replaces the AM/PM designators of folded text by marks; false when more than one
/// designator is present.
bool markDesignators(std::string& s, const LocaleNames& names)
{
    struct Designator {
        std::string text;
        char mark;
    };
    std::vector<Designator> designators;
    // The locale's designators are tried first, then the English forms with dots before the bare
    // ones.
    if (!names.am.empty()) designators.push_back({names.am, kAmMark});
    if (!names.pm.empty()) designators.push_back({names.pm, kPmMark});
    designators.push_back({"a.m.", kAmMark});
    designators.push_back({"p.m.", kPmMark});
    designators.push_back({"am", kAmMark});
    designators.push_back({"pm", kPmMark});
    int found = 0;
    for (const Designator& d : designators) {
        for (std::size_t pos = s.find(d.text); pos != std::string::npos;
             pos = s.find(d.text, pos + 1)) {
            // A designator ending in a letter or a multi-byte character must end at a word
            // boundary, so "am" inside "amber" is left alone; one ending in a dot such as "a.m."
            // needs no boundary after it.
            const bool alnumEnd = std::isalnum(static_cast<unsigned char>(d.text.back())) != 0 ||
                                  static_cast<unsigned char>(d.text.back()) >= 0x80;
            if (!isWordBoundary(s, pos, true)) continue;
            if (alnumEnd && !isWordBoundary(s, pos + d.text.size(), false)) continue;
            // Example: "7 pm" becomes "7 " followed by the PM mark; the search resumes at pos + 1,
            // past the one-byte mark.
            s.replace(pos, d.text.size(), std::string(1, d.mark));
            ++found;
        }
    }
    // Two designators, even the same one twice, make the text ambiguous and reject it.
    return found <= 1;
}

bool contains(const std::vector<std::string>& list, const std::string& s)
{
    for (const std::string& x : list)
        if (x == s) return true;
    return false;
}

int currentYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm b{};
    ::localtime_r(&now, &b);
    // The local current year, used when a typed date has no year.
    return b.tm_year + 1900;
}

/// @brief A year typed with one or two digits, widened to 1980..2079.
int widenYear(int year, std::size_t digits)
{
    // Example: "24" gives 2024, "85" gives 1985, while "024" has three digits and stays the year
    // 24.
    if (digits > 2) return year;
    return year >= 80 ? 1900 + year : 2000 + year;
}

struct DateNumber {
    int value;
    std::size_t digits;
};

bool toNumber(const std::string& digits, int& value)
{
    // At most nine digits keep atoi within int: 999999999 is below 2147483647.
    if (digits.empty() || digits.size() > 9) return false;
    value = std::atoi(digits.c_str());
    return true;
}

/// @brief The flexible reading of typed dates and times.
bool parseFlexible(const std::string& text, ParsedDateTime& out)
{
    const LocaleNames names = localeNames();
    // Folding comes before marking because the designators and names are all stored folded.
    std::string s = foldCase(text);
    if (!markDesignators(s, names)) return false;
    // Blanks only separate; the words that mark the hour and the minute separate as
    // ':' does, the one that marks the seconds closes the time.
    std::vector<Token> tokens;
    for (Token& t : tokenize(s)) {
        if (isBlankSeparator(t)) continue;
        if (t.kind == TokenKind::Word && contains(names.fieldMarks, t.text)) {
            tokens.push_back({TokenKind::Separator, ":"});
            continue;
        }
        if (t.kind == TokenKind::Word && contains(names.secondMarks, t.text)) continue;
        tokens.push_back(std::move(t));
    }
    // Tokens consumed by the time are flagged so the date pass skips them.
    std::vector<bool> used(tokens.size(), false);

    // The time group: h:mm[:ss[.f]], or an hour followed by a designator.
    ParsedDateTime r;
    int designator = 0; // 1 AM, 2 PM
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Designator) continue;
        // markDesignators let at most one designator through, so this records its kind.
        designator = tokens[i].text[0] == kAmMark ? 1 : 2;
        used[i] = true;
    }
    // The first number, ':', number triple is the time. Example: "24.12.1996 23:15:30,5" gives
    // hour 23, minute 15 and seconds 30.5; 24, 12 and 1996 are left for the date.
    for (std::size_t i = 0; i + 2 < tokens.size() && !r.hasTime; ++i) {
        if (tokens[i].kind != TokenKind::Number || tokens[i + 1].text != ":" ||
            tokens[i + 2].kind != TokenKind::Number)
            continue;
        // A number too long for toNumber rejects the whole text instead of trying a later triple.
        if (!toNumber(tokens[i].text, r.hour) || !toNumber(tokens[i + 2].text, r.minute))
            return false;
        std::size_t j = i + 3;
        if (j + 1 < tokens.size() && tokens[j].text == ":" &&
            tokens[j + 1].kind == TokenKind::Number) {
            int whole = 0;
            if (!toNumber(tokens[j + 1].text, whole)) return false;
            r.second = whole;
            j += 2;
            if (j + 1 < tokens.size() && (tokens[j].text == "." || tokens[j].text == ",") &&
                tokens[j + 1].kind == TokenKind::Number) {
                // The digits after the decimal mark ('.' or ','), whatever LC_NUMERIC says.
                double scale = 0.1;
                // At most 15 fraction digits are used, each worth a tenth of the one before: "25"
                // adds 0.2 and 0.05.
                for (char digit : tokens[j + 1].text.substr(0, 15)) {
                    r.second += (digit - '0') * scale;
                    scale *= 0.1;
                }
                j += 2;
            }
        }
        for (std::size_t k = i; k < j; ++k) used[k] = true;
        r.hasTime = true;
    }
    if (!r.hasTime && designator != 0) {
        // "1 PM": the number right before the designator is the hour.
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].kind != TokenKind::Designator) continue;
            const std::size_t k = i;
            // A designator at the start or after a non-number has no hour to belong to.
            if (k == 0 || tokens[k - 1].kind != TokenKind::Number) return false;
            if (!toNumber(tokens[k - 1].text, r.hour)) return false;
            used[k - 1] = true;
            r.hasTime = true;
        }
    }
    // A designator that found no hour rejects the text.
    if (designator != 0 && !r.hasTime) return false;

    // Everything else is the date: numbers, at most one month name, weekday names and
    // the literal words of the locale's pictures.
    std::vector<DateNumber> numbers;
    int monthByName = 0;
    // Unused separators are skipped. A word must be a month, a weekday or a picture literal, or
    // the text is rejected; weekday names are not checked against the date.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (used[i]) continue;
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Number) {
            int v = 0;
            if (!toNumber(t.text, v)) return false;
            numbers.push_back({v, t.text.size()});
        } else if (t.kind == TokenKind::Word) {
            int month = 0;
            for (const auto& [name, m] : names.months)
                if (name == t.text) month = m;
            if (month != 0) {
                // A second month name makes the date ambiguous.
                if (monthByName != 0) return false;
                monthByName = month;
            } else if (!contains(names.weekdays, t.text) && !contains(names.literals, t.text)) {
                return false;
            }
        }
    }

    if (!numbers.empty() || monthByName != 0) {
        const std::string order = localeDateOrder();
        // localeDateOrder always returns three letters, so each find succeeds.
        const bool yearBeforeDay = order.find('y') < order.find('d');
        const bool monthBeforeDay = order.find('m') < order.find('d');
        // Three or more digits, or a value above 31, can only be a year.
        auto looksLikeYear = [](const DateNumber& n) { return n.digits >= 3 || n.value > 31; };
        // Four digits keep the current year from being widened.
        DateNumber year{currentYear(), 4};
        int month = 0, day = 0;
        if (monthByName != 0) {
            month = monthByName;
            if (numbers.size() == 1) {
                // One number beside a month name must be the day; "may 2024" is rejected.
                if (looksLikeYear(numbers[0])) return false;
                day = numbers[0].value;
            } else if (numbers.size() == 2) {
                const DateNumber& a = numbers[0];
                const DateNumber& b = numbers[1];
                // Example: "5 may 24" in a day-month-year locale has no number that looks like a
                // year and the year does not come before the day, so day 5 and year 2024; in a
                // year-first locale it gives year 2005 and day 24.
                const bool aIsYear = looksLikeYear(a) || (!looksLikeYear(b) && yearBeforeDay);
                year = aIsYear ? a : b;
                day = aIsYear ? b.value : a.value;
            } else {
                return false;
            }
        } else if (numbers.size() == 3) {
            // A year-like first number forces year-month-day: "1996-12-24" reads the same in every
            // locale, while "12/24/96" in a month-day-year locale gives 24 December 1996.
            const std::string o = looksLikeYear(numbers[0]) ? std::string("ymd") : order;
            for (std::size_t k = 0; k < 3; ++k) {
                if (o[k] == 'y') year = numbers[k];
                if (o[k] == 'm') month = numbers[k].value;
                if (o[k] == 'd') day = numbers[k].value;
            }
        } else if (numbers.size() == 2) {
            // Two plain numbers are month and day in locale order; the year stays the current one.
            month = monthBeforeDay ? numbers[0].value : numbers[1].value;
            day = monthBeforeDay ? numbers[1].value : numbers[0].value;
        } else {
            return false;
        }
        // A year of more than four digits is rejected before widening.
        if (year.digits > 4) return false;
        r.year = widenYear(year.value, year.digits);
        r.month = month;
        r.day = day;
        // Also rejects month or day 0 and days past the month's end.
        if (!validDate(r.year, r.month, r.day)) return false;
        r.hasDate = true;
    }

    if (r.hasTime) {
        if (designator != 0) {
            // With a designator the hour runs 0..12: "12:30 am" becomes 0:30, "1 pm" 13 and "12
            // pm" stays 12.
            if (r.hour < 0 || r.hour > 12) return false;
            if (designator == 2 && r.hour < 12) r.hour += 12;
            if (designator == 1 && r.hour == 12) r.hour = 0;
        }
        // Seconds including their fraction must stay below 60: 59.999 passes, 60 fails.
        if (r.hour > 23 || r.minute > 59 || !(r.second < 60.0)) return false;
    }
    // Text made only of weekday names or literal words gives neither a date nor a time and is
    // rejected.
    if (!r.hasDate && !r.hasTime) return false;
    out = r;
    return true;
}

/// @brief The locale's own pictures through strptime, for texts the flexible reading does
/// not cover (pictures with words between the fields, such as Japanese times).
bool parseWithPictures(const std::string& text, ParsedDateTime& out)
{
    // strptime and the raw pictures work in the locale's codeset, so the typed UTF-8 is converted
    // into it.
    const std::string local = convertCodeset(trimmed(text), false);
    const std::string d = ::nl_langinfo(D_FMT);
    const std::string t = ::nl_langinfo(T_FMT);
    const std::string tp = ::nl_langinfo(T_FMT_AMPM);
    const std::string dt = ::nl_langinfo(D_T_FMT);
    const std::string ld = convertCodeset(longDatePicture(), false);
    struct Candidate {
        std::string picture;
        bool date, time;
    };
    std::vector<Candidate> candidates;
    // Candidates are tried in order: each date picture alone, with each time picture after and
    // before it, then the locale's date-and-time picture, then time alone; the first complete
    // match wins.
    for (const std::string& datePic : {d, ld}) {
        if (datePic.empty()) continue;
        candidates.push_back({datePic, true, false});
        for (const std::string& timePic : {t, tp}) {
            if (timePic.empty()) continue;
            candidates.push_back({datePic + " " + timePic, true, true});
            candidates.push_back({timePic + " " + datePic, true, true});
        }
    }
    if (!dt.empty()) candidates.push_back({dt, true, true});
    for (const std::string& timePic : {t, tp})
        if (!timePic.empty()) candidates.push_back({timePic, false, true});

    for (const Candidate& c : candidates) {
        std::tm fields{};
        // The day is preset to 1 so a picture that sets no day still gives a valid date.
        fields.tm_mday = 1;
        const char* end = ::strptime(local.c_str(), c.picture.c_str(), &fields);
        if (end == nullptr) continue;
        while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
        // Only trailing blanks may follow the match; any other text moves on to the next
        // candidate.
        if (*end != '\0') continue;
        ParsedDateTime r;
        r.hasDate = c.date;
        r.hasTime = c.time;
        if (c.date) {
            r.year = fields.tm_year + 1900;
            r.month = fields.tm_mon + 1;
            r.day = fields.tm_mday;
            if (!validDate(r.year, r.month, r.day)) continue;
        }
        if (c.time) {
            r.hour = fields.tm_hour;
            r.minute = fields.tm_min;
            r.second = fields.tm_sec;
            // Seconds outside 0..59 that %S may accept are rejected here.
            if (!validTime(r.hour, r.minute, fields.tm_sec)) continue;
        }
        out = r;
        return true;
    }
    return false;
}

} // namespace

// ---- public functions ----------------------------------------------------

bool strftimeText(const char* picture, const std::tm& fields, std::size_t bufferBytes,
                  std::string& out)
{
    if (picture == nullptr || bufferBytes == 0) return false;
    // The picture goes to strftime in the locale's codeset and the result comes back as UTF-8.
    const std::string local = convertCodeset(picture, false);
    std::vector<char> buf(bufferBytes);
    std::size_t n = std::strftime(buf.data(), buf.size(), local.c_str(), &fields);
    if (n == 0) {
        // strftime answers 0 both for an empty text and for one that does not fit:
        // a picture that yields nothing yields nothing in a large buffer as well.
        std::vector<char> large(4096 + 4 * local.size());
        // A result in the large buffer means the text exists but did not fit in bufferBytes; that
        // is reported as failure, while an empty result returns true with an empty out.
        if (std::strftime(large.data(), large.size(), local.c_str(), &fields) != 0) return false;
        out.clear();
        return true;
    }
    // n excludes the closing NUL, so exactly the written bytes are converted.
    out = convertCodeset(std::string(buf.data(), n), true);
    return true;
}

ClockStyle detectClockStyle()
{
    // Formats 23:00 with the locale's time picture; a 12-hour picture shows 11 instead of 23.
    std::tm t = dateFields(1996, 12, 24);
    t.tm_hour = 23;
    std::string text;
    // When formatting fails the clock is taken as 24-hour.
    if (!strftimeText(timePicture().c_str(), t, kLocaleTextBytes, text)) return ClockStyle::Hours24;
    return text.find("23") != std::string::npos ? ClockStyle::Hours24 : ClockStyle::Hours12;
}

const char* builtInTimePicture(int selector, ClockStyle style)
{
    const bool h24 = style == ClockStyle::Hours24;
    switch (selector) {
    // The pictures use the letter tokens formatTimePicture reads; a selector other than 1..3 gives
    // nullptr.
    case 1: return h24 ? "HH:mm:ss" : "h:mm:ss tt";
    case 2: return h24 ? "HH:mm" : "h:mm tt";
    case 3: return h24 ? "HH" : "h tt";
    default: return nullptr;
    }
}

// The letters H, h, m, s and t are read in runs: a run of two or more pads numbers to two digits
// and gives the full designator. Example: "h:mm:ss tt" at 23:05:09 gives "11:05:09 " followed by
// the locale's PM designator.
bool formatTimePicture(const char* picture, int hour, int minute, int second, std::string& out)
{
    if (picture == nullptr || !validTime(hour, minute, second)) return false;
    const std::string pic = picture;
    std::string text;
    auto number = [&text](int v, std::size_t run) {
        char b[16];
        std::snprintf(b, sizeof b, run >= 2 ? "%02d" : "%d", v);
        text += b;
    };
    for (std::size_t i = 0; i < pic.size();) {
        const char c = pic[i];
        // A quote with no closing quote takes the rest of the picture as literal; i then passes
        // the end and the loop stops.
        if (c == '\'') {
            // Quoted literal text; '' inside stands for one quote.
            std::size_t j = i + 1;
            while (j < pic.size()) {
                if (pic[j] == '\'') {
                    if (j + 1 < pic.size() && pic[j + 1] == '\'') {
                        text += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += pic[j++];
            }
            i = j + 1;
            continue;
        }
        if (std::strchr("Hhmst", c) == nullptr) {
            text += c;
            ++i;
            continue;
        }
        std::size_t run = 0;
        while (i + run < pic.size() && pic[i + run] == c) ++run;
        i += run;
        switch (c) {
        case 'H': number(hour, run); break;
        // 0 and 12 both show as 12, and 13 shows as 1.
        case 'h': number(hour % 12 == 0 ? 12 : hour % 12, run); break;
        case 'm': number(minute, run); break;
        case 's': number(second, run); break;
        case 't': {
            // A single t gives only the designator's first UTF-8 character, not its first byte; an
            // empty designator adds nothing.
            const std::string designator = trimmed(langinfoUtf8(hour < 12 ? AM_STR : PM_STR));
            if (run >= 2) {
                text += designator;
            } else if (!designator.empty()) {
                std::size_t k = 0;
                decodeUtf8(designator, k);
                text += designator.substr(0, k);
            }
            break;
        }
        default: break;
        }
    }
    out = text;
    return true;
}

bool shortDateText(int year, int month, int day, std::string& out)
{
    // Invalid dates are refused before strftime sees the fields.
    if (!validDate(year, month, day)) return false;
    return strftimeText(shortDatePicture().c_str(), dateFields(year, month, day), kLocaleTextBytes,
                        out);
}

bool longDateText(int year, int month, int day, std::string& out)
{
    if (!validDate(year, month, day)) return false;
    return strftimeText(longDatePicture().c_str(), dateFields(year, month, day), kLocaleTextBytes,
                        out);
}

bool localeTimeText(int hour, int minute, int second, std::string& out)
{
    if (!validTime(hour, minute, second)) return false;
    // A fixed valid date fills the tm fields a time picture might still read.
    std::tm t = dateFields(2000, 1, 1);
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return strftimeText(timePicture().c_str(), t, kLocaleTextBytes, out);
}

bool parseDateTimeText(const std::string& text, ParsedDateTime& out)
{
    if (trimmed(text).empty()) return false;
    // Blank text is refused first; the flexible reading is tried before the locale pictures, and
    // out is written only by the reading that succeeds.
    return parseFlexible(text, out) || parseWithPictures(text, out);
}

} // namespace kernova
