/*
 * Reads RINEX 2, 3 and 4 observation files line by line from a ByteSource and passes what it finds
 * to a RecordSink. run reads the header: readHeader feeds each line to headerLine, and finishTypes
 * turns every system's type names into codes and column roles before sink.header is called.
 * readRecords then parses each epoch line and hands the record to readEpoch. Event records are
 * read as header lines, cycle-slip records are skipped, and observation records are built into
 * record_ for sink.epoch. A single pushed-back line lets any step that meets the next record early
 * return it. Lines that fit no record are counted and reported once.
 */
#include "rinex_reader.h"

#include "c_format.h"
#include "sondrel/decoder_errors.h"
#include "time_scale.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstring>

namespace sondrel {
namespace {

constexpr std::string_view kVersionLabel = "RINEX VERSION / TYPE";
constexpr std::size_t kLabelColumn = 60;
/// Bytes between two progress reports.
constexpr std::uint64_t kProgressStep = std::uint64_t(8) << 20;
/// Most observation types of one system (the count field has three digits).
constexpr int kMaxTypes = 999;

// Returns an empty view when pos lies past the end of the line, and a shorter one when the line
// ends inside the field.
std::string_view field(std::string_view line, std::size_t pos, std::size_t length)
{
    if (pos >= line.size()) return {};
    return line.substr(pos, length);
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string_view labelOf(std::string_view line)
{
    return trimmed(field(line, kLabelColumn, 20));
}

// Accepts surrounding blanks and a leading '+'; any other leftover character makes the parse fail.
bool parseInt(std::string_view text, int& value)
{
    text = trimmed(text);
    if (text.empty()) return false;
    if (text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseDouble(std::string_view text, double& value)
{
    text = trimmed(text);
    if (text.empty()) return false;
    if (text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Non-finite results are rejected, as well as partial parses.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// A two-character number field: digits, or a blank and a digit.
bool twoDigits(std::string_view line, std::size_t pos)
{
    if (pos + 2 > line.size()) return false;
    // For example, "05" and " 5" pass, while "5 " and "  " fail.
    return (isDigit(line[pos]) || line[pos] == ' ') && isDigit(line[pos + 1]);
}

// Field tests that need no number conversion: a RINEX value is positive when
// it is not blank, has no minus sign and has a digit other than 0, non-zero
// when it has such a digit.
bool hasNonZeroDigit(std::string_view text)
{
    for (char c : text)
        if (c >= '1' && c <= '9') return true;
    return false;
}

// A minus sign before the first non-zero digit makes the value not positive. For example, "-1.5"
// and "0.000" are false, while "12.3" is true.
bool isPositive(std::string_view text)
{
    for (char c : text) {
        if (c == '-') return false;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

/// The flag byte of a RINEX loss-of-lock indicator digit: 1 when its lost-lock bit is set.
std::uint8_t lockFlag(char lli)
{
    // For example, the digits 1 and 3 give 1, 2 gives 0, and a blank gives 0.
    return (isDigit(lli) && ((lli - '0') & 1) != 0) ? 1 : 0;
}

struct EpochLine {
    // Stays false for an event whose time fields are blank.
    bool hasTime = false;
    double time = 0;
    int flag = 0;
    int count = 0;
};

class Reader {
public:
    Reader(ByteSource& source, RecordSink& sink, const std::string& fileName, ObservationHeader& header,
           FileInfo& info)
        : source_(source), sink_(sink), fileName_(fileName), header_(header), info_(info),
          types_(kSystemCount), wantsValues_(sink.wantsValues())
    {
    }

    bool run(std::string* error);

private:
    // Header
    bool readHeader(std::string_view firstLine, std::string* error);
    void headerLine(std::string_view line, std::string_view label);
    void typesLine2(std::string_view line);
    void typesLine3(std::string_view line);
    void finishTypes();
    bool calendar(std::string_view line, int& y, int& mo, int& d, int& h, int& mi, double& s) const;

    // Records
    struct Presence {
        // Reset for every satellite, so each band is judged within one satellite's observations.
        std::uint8_t seen = 0; // the band bits of ColumnRole found in the record
    };

    void readRecords();
    bool parseEpochLine(std::string_view line, EpochLine& epoch) const;
    bool readEpoch(std::string_view line, const EpochLine& epoch);
    bool readSatellites2(std::string_view line, int count);
    bool readObservations2();
    bool readObservations3(int count);
    bool readEventLines(int count);
    bool skipLines(std::int64_t count);
    SatelliteId satelliteAt(std::string_view text, bool& known) const;
    void beginSatellite(SatelliteId id, bool known);
    void endSatellite();
    void observe(SatelliteState& state, Presence& presence, const SystemTypes& types, std::string_view line,
                 std::size_t firstField, int firstColumn, int columnCount);
    static void noteRole(SatelliteState& state, Presence& presence, std::uint8_t role, std::string_view text, char lli);
    bool next(std::string_view& line);
    void pushBack(std::string_view line);
    bool startsRecord(std::string_view line) const;
    void reportSkipped();
    void report(int code, std::int64_t lineNumber);
    bool isVersion3() const { return version_ >= 3.0; }

    ByteSource& source_;
    RecordSink& sink_;
    const std::string& fileName_;
    ObservationHeader& header_;
    FileInfo& info_;
    std::vector<SystemTypes> types_;
    // RINEX 2 has one list that finishTypes copies to every system.
    std::vector<std::string> types2_; // the one list of a 2.x file
    bool wantsValues_;

    double version_ = 0;
    std::string timeSystem_;
    // -1 means no LEAP SECONDS line has been read; the value is passed to every time conversion.
    int leapSeconds_ = -1;
    // Continuation of a type list over several lines.
    int pendingTypes_ = 0;
    char pendingSystem_ = 0;
    // Set by both type-line parsers, so that an event record's header lines make readEventLines
    // rebuild the plans.
    bool typesChanged_ = false;

    EpochRecord record_;
    std::vector<SatelliteId> satellites_;
    std::vector<bool> known_;
    Presence presence_;
    // Holds its own copy of the line handed back by pushBack.
    std::string pending_;
    bool hasPending_ = false;
    std::int64_t skipped_ = 0;
    // The line number of the first line in the current run of skipped lines.
    std::int64_t skippedFrom_ = 0;
    std::uint64_t nextProgress_ = kProgressStep;
};

// Six fields of a TIME OF FIRST/LAST OBS line: five integers six columns wide, then the seconds in
// thirteen columns.
bool Reader::calendar(std::string_view line, int& y, int& mo, int& d, int& h, int& mi, double& s) const
{
    return parseInt(field(line, 0, 6), y) && parseInt(field(line, 6, 6), mo) && parseInt(field(line, 12, 6), d) &&
           parseInt(field(line, 18, 6), h) && parseInt(field(line, 24, 6), mi) && parseDouble(field(line, 30, 13), s);
}

// The first line gives the count and up to nine names. While pendingTypes_ is non-zero, the
// following lines supply the rest from the same columns without a count. For example, a count of
// 12 takes nine names from the first line and three from the next. A bad count returns without
// touching the list.
void Reader::typesLine2(std::string_view line)
{
    // (I6, 9(4X, A2)), continued on further lines of the same label.
    int count = 0;
    std::size_t pos = 6;
    if (pendingTypes_ == 0) {
        if (!parseInt(field(line, 0, 6), count)) return;
        if (count < 0 || count > kMaxTypes) return;
        types2_.clear();
        pendingTypes_ = count;
    }
    for (int k = 0; k < 9 && pendingTypes_ > 0; ++k, pos += 6) {
        std::string_view t = trimmed(field(line, pos, 6));
        types2_.emplace_back(t);
        --pendingTypes_;
    }
    typesChanged_ = true;
}

void Reader::typesLine3(std::string_view line)
{
    // (A1, 2X, I3, 13(1X, A3)); a continuation line has blanks in the first six columns.
    if (line.empty()) return;
    // A non-blank first column starts a new system list. An unknown system letter still sets the
    // count, so its names are consumed and dropped.
    if (line[0] != ' ') {
        int count = 0;
        if (!parseInt(field(line, 3, 3), count) || count < 0 || count > kMaxTypes) return;
        const int s = systemIndex(line[0]);
        pendingSystem_ = line[0];
        pendingTypes_ = count;
        if (s >= 0) types_[static_cast<std::size_t>(s)].names.clear();
    }
    const int s = systemIndex(pendingSystem_);
    std::size_t pos = 7;
    // Up to thirteen names per line, four columns apart from column 7.
    for (int k = 0; k < 13 && pendingTypes_ > 0; ++k, pos += 4) {
        if (s >= 0) types_[static_cast<std::size_t>(s)].names.emplace_back(trimmed(field(line, pos, 3)));
        --pendingTypes_;
    }
    typesChanged_ = true;
}

void Reader::finishTypes()
{
    for (int s = 0; s < kSystemCount; ++s) {
        SystemTypes& t = types_[static_cast<std::size_t>(s)];
        const char system = kSystemLetters[s];
        // In RINEX 2 every system gets the one shared list.
        if (!isVersion3()) t.names = types2_;
        t.codes.clear();
        for (const std::string& name : t.names)
            t.codes.push_back(isVersion3() ? classifyRinex3(system, name) : classifyRinex2(system, name));
        t.plan = planFromCodes(t.codes);
        t.roleColumns.clear();
        // roleColumns holds, in ascending order, the columns with a role; observe depends on this
        // order to stop early.
        for (int c = 0; c < t.plan.columns(); ++c)
            if (t.plan.roles[static_cast<std::size_t>(c)] != 0) t.roleColumns.push_back(static_cast<std::uint16_t>(c));
    }
    info_.observationTypes.clear();
    if (isVersion3()) {
        for (int s = 0; s < kSystemCount; ++s)
            if (!types_[static_cast<std::size_t>(s)].names.empty())
                info_.observationTypes[kSystemLetters[s]] = types_[static_cast<std::size_t>(s)].names;
    } else if (!types2_.empty()) {
        // A blank file-system letter is stored under 'G'.
        info_.observationTypes[info_.fileSystem == ' ' ? 'G' : info_.fileSystem] = types2_;
    }
    // The header's type lists: the codes of the first system that has types.
    for (auto& list : header_.typeLists) list.clear();
    for (int s = 0; s < kSystemCount; ++s) {
        const SystemTypes& t = types_[static_cast<std::size_t>(s)];
        if (t.codes.empty()) continue;
        for (const TypeCode& c : t.codes)
            if (c.list >= 0) header_.typeLists[static_cast<std::size_t>(c.list)].push_back(static_cast<std::uint8_t>(c.code));
        break;
    }
    typesChanged_ = false;
}

void Reader::headerLine(std::string_view line, std::string_view label)
{
    if (label != "# / TYPES OF OBSERV" && label != "SYS / # / OBS TYPES") pendingTypes_ = 0;
    if (label == "MARKER NAME") {
        info_.markerName = std::string(trimmed(field(line, 0, 60)));
    } else if (label == "MARKER NUMBER") {
        info_.markerNumber = std::string(trimmed(field(line, 0, 20)));
    } else if (label == "REC # / TYPE / VERS") {
        std::string type(trimmed(field(line, 20, 20)));
        std::string vers(trimmed(field(line, 40, 20)));
        info_.receiver = vers.empty() ? type : type + " " + vers;
    } else if (label == "ANT # / TYPE") {
        info_.antenna = std::string(trimmed(field(line, 20, 20)));
    } else if (label == "APPROX POSITION XYZ") {
        double xyz[3];
        if (parseDouble(field(line, 0, 14), xyz[0]) && parseDouble(field(line, 14, 14), xyz[1]) &&
            parseDouble(field(line, 28, 14), xyz[2]))
            for (int i = 0; i < 3; ++i) header_.position[i] = xyz[i];
    } else if (label == "ANTENNA: DELTA H/E/N") {
        double hen[3];
        if (parseDouble(field(line, 0, 14), hen[0]) && parseDouble(field(line, 14, 14), hen[1]) &&
            parseDouble(field(line, 28, 14), hen[2]))
            for (int i = 0; i < 3; ++i) header_.eccentricity[i] = static_cast<float>(hen[i]);
    } else if (label == "INTERVAL") {
        double interval = 0;
        // Only intervals greater than 0 and below 1e6 s are kept.
        if (parseDouble(field(line, 0, 10), interval) && interval > 0 && interval < 1e6)
            header_.interval = static_cast<float>(interval);
    } else if (label == "# / TYPES OF OBSERV") {
        if (!isVersion3()) typesLine2(line);
    } else if (label == "SYS / # / OBS TYPES") {
        if (isVersion3()) typesLine3(line);
    } else if (label == "TIME OF FIRST OBS") {
        int y, mo, d, h, mi;
        double s;
        // The time system read here is kept for all later conversions, including this line's own.
        std::string system(trimmed(field(line, 48, 3)));
        if (!system.empty()) timeSystem_ = system;
        if (calendar(line, y, mo, d, h, mi, s)) {
            const double t = gpsSecondsOf(y, mo, d, h, mi, s, timeSystem_, leapSeconds_);
            // lastSeconds is taken relative to the gpsWeek that header_ holds when the line is
            // read. For a span that crosses a week, this gives more than 604800 s.
            const double week = std::floor(t / 604800.0);
            header_.gpsWeek = static_cast<std::int16_t>(week);
            header_.firstSeconds = t - week * 604800.0;
        }
    } else if (label == "TIME OF LAST OBS") {
        int y, mo, d, h, mi;
        double s;
        if (calendar(line, y, mo, d, h, mi, s)) {
            const double t = gpsSecondsOf(y, mo, d, h, mi, s, timeSystem_, leapSeconds_);
            header_.lastSeconds = t - double(header_.gpsWeek) * 604800.0;
        }
    } else if (label == "LEAP SECONDS") {
        int leap = 0;
        // Only 0..99 is accepted; anything else leaves the previous value in place.
        if (parseInt(field(line, 0, 6), leap) && leap >= 0 && leap < 100) leapSeconds_ = leap;
    }
}

bool Reader::readHeader(std::string_view firstLine, std::string* error)
{
    const std::string prefix = "RINEX ";
    auto bad = [&](const char* why) {
        if (error != nullptr)
            *error = formatC(decoderErrorFormat(kBadHeader), prefix.c_str(), shortPath(fileName_).c_str()) + ": " +
                     why;
        return false;
    };
    double version = 0;
    // Only versions in [1, 5) are read.
    if (!parseDouble(field(firstLine, 0, 9), version) || version < 1.0 || version >= 5.0)
        return bad("unknown RINEX version");
    const char type = firstLine.size() > 20 ? firstLine[20] : ' ';
    if (type != 'O' && type != 'o') return bad("not an observation file");
    // A header inside the data keeps the time system unless it names one.
    const bool first = version_ == 0;
    version_ = version;
    info_.format = "RINEX";
    info_.version = version;
    info_.fileSystem = firstLine.size() > 40 ? firstLine[40] : ' ';
    // Only the first header sets the time system from the file-system letter; any other letter,
    // including 'G', 'M' and blank, means GPS.
    if (first) switch (info_.fileSystem) {
    case 'R': timeSystem_ = "GLO"; break;
    case 'E': timeSystem_ = "GAL"; break;
    case 'C': timeSystem_ = "BDT"; break;
    case 'J': timeSystem_ = "QZS"; break;
    case 'I': timeSystem_ = "IRN"; break;
    default: timeSystem_ = "GPS"; break;
    }
    types2_.clear();
    // A new header starts with empty type lists, so it must declare its own types or it fails with
    // "no observation types".
    for (SystemTypes& t : types_) t = SystemTypes{};
    pendingTypes_ = 0;

    std::string_view line;
    bool ended = false;
    while (source_.nextLine(line)) {
        const std::string_view label = labelOf(line);
        if (label == "END OF HEADER") {
            ended = true;
            break;
        }
        headerLine(line, label);
    }
    // A read failure of the source is reported in preference to the missing END OF HEADER.
    if (!ended) return bad(source_.failed().empty() ? "no END OF HEADER" : source_.failed().c_str());
    finishTypes();
    bool anyTypes = false;
    for (const SystemTypes& t : types_) anyTypes = anyTypes || !t.names.empty();
    if (!anyTypes) return bad("no observation types");
    info_.timeSystem = timeSystem_;
    header_.recordLength = 432;
    sink_.header(header_, info_, types_);
    return true;
}

// Version 3 needs '>' at column 0, the flag at column 31 and the count at columns 32..34. The time
// is checked for range, allowing hour 24, minute 60 and seconds below 62. A line without a usable
// time is still accepted for event flags of 2 and above.
bool Reader::parseEpochLine(std::string_view line, EpochLine& epoch) const
{
    if (isVersion3()) {
        // (A1, 1X, I4, 4(1X, I2.2), F11.7, 2X, I1, I3, ...)
        if (line.size() < 35 || line[0] != '>') return false;
        if (!isDigit(line[31])) return false;
        epoch.flag = line[31] - '0';
        if (!parseInt(field(line, 32, 3), epoch.count) || epoch.count < 0) return false;
        int y, mo, d, h, mi;
        double s;
        epoch.hasTime = parseInt(field(line, 2, 4), y) && parseInt(field(line, 7, 2), mo) &&
                        parseInt(field(line, 10, 2), d) && parseInt(field(line, 13, 2), h) &&
                        parseInt(field(line, 16, 2), mi) && parseDouble(field(line, 18, 11), s) && mo >= 1 &&
                        mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h <= 24 && mi >= 0 && mi <= 60 && s >= 0 &&
                        s < 62;
        if (epoch.hasTime) epoch.time = gpsSecondsOf(y, mo, d, h, mi, s, timeSystem_, leapSeconds_);
        return epoch.hasTime || epoch.flag >= 2;
    }
    // (1X, I2.2, 4(1X, I2), F11.7, 2X, I1, I3, 12(A1, I2))
    if (line.size() < 32 || line[0] != ' ' || !isDigit(line[28])) return false;
    epoch.flag = line[28] - '0';
    if (!parseInt(field(line, 29, 3), epoch.count) || epoch.count < 0) return false;
    epoch.hasTime = false;
    if (twoDigits(line, 1) && twoDigits(line, 4) && twoDigits(line, 7) && twoDigits(line, 10) &&
        twoDigits(line, 13) && line[18] == '.') {
        int y, mo, d, h, mi;
        double s;
        if (parseInt(field(line, 1, 2), y) && parseInt(field(line, 4, 2), mo) && parseInt(field(line, 7, 2), d) &&
            parseInt(field(line, 10, 2), h) && parseInt(field(line, 13, 2), mi) &&
            parseDouble(field(line, 15, 11), s) && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h <= 24 &&
            mi <= 60 && s >= 0 && s < 62) {
            // Two-digit years: "05" becomes 2005 and "95" becomes 1995.
            y += y < 80 ? 2000 : 1900;
            epoch.time = gpsSecondsOf(y, mo, d, h, mi, s, timeSystem_, leapSeconds_);
            epoch.hasTime = true;
        }
    }
    // Observation records (flags 0 and 1) and cycle-slip records (flag 6) need a time.
    if (epoch.flag <= 1 || epoch.flag == 6) return epoch.hasTime;
    // An event may leave the time blank: the rest of the line must be blank too.
    return epoch.hasTime || trimmed(field(line, 0, 26)).empty();
}

SatelliteId Reader::satelliteAt(std::string_view text, bool& known) const
{
    SatelliteId id;
    known = false;
    if (text.size() < 3) return id;
    // A blank system letter means GPS. " 7" gives PRN 7 and "12" gives PRN 12; known comes from
    // id.valid().
    id.system = text[0] == ' ' ? 'G' : text[0];
    int prn = 0;
    if (!twoDigits(text, 1)) return id;
    prn = (text[1] == ' ' ? 0 : (text[1] - '0') * 10) + (text[2] - '0');
    id.prn = prn;
    known = id.valid();
    return id;
}

// What one observation of a column with a role tells: a carrier phase its
// loss of lock and, when non-zero, its band's phase; a code its band's code
// when positive. A band already seen in this record needs no second look.
inline void Reader::noteRole(SatelliteState& state, Presence& presence, std::uint8_t role, std::string_view text, char lli)
{
    if (role == 0) return;
    const bool phase = (role & kPhase) != 0;
    if (phase && lockFlag(lli) != 0) state.lossOfLock = true;
    const std::uint8_t bands = role & ~kPhase;
    // Once all of this column's bands have been seen for the satellite, the text is no longer
    // examined. Loss of lock above is still checked on every phase column.
    if ((bands & ~presence.seen) == 0) return;
    // A phase counts when it has a non-zero digit; a code counts only when it is positive.
    if (phase ? hasNonZeroDigit(text) : isPositive(text)) presence.seen |= bands;
}

void Reader::observe(SatelliteState& state, Presence& presence, const SystemTypes& types, std::string_view line,
                     std::size_t firstField, int firstColumn, int columnCount)
{
    const ColumnPlan& plan = types.plan;
    const int endColumn = firstColumn + columnCount;
    // valueCount is 0 when the sink wants no values or the system has no types; only role columns
    // are read then.
    if (state.valueCount == 0) {
        // A scan without values reads the columns with a role only; a line
        // ends early when its last observations are blank.
        for (const std::uint16_t column : types.roleColumns) {
            if (column < firstColumn) continue;
            if (column >= endColumn) break;
            // Each observation takes 16 columns: a 14-column value, the LLI digit and the
            // signal-strength digit. For example, column 7 on a RINEX 2 line that starts at column
            // 5 begins at position 32.
            const std::size_t pos = firstField + static_cast<std::size_t>(column - firstColumn) * 16;
            if (pos >= line.size()) break;
            noteRole(state, presence, plan.roles[column], line.substr(pos, 14),
                     pos + 14 < line.size() ? line[pos + 14] : ' ');
        }
        return;
    }
    for (int column = firstColumn; column < endColumn; ++column) {
        const std::size_t pos = firstField + static_cast<std::size_t>(column - firstColumn) * 16;
        const std::string_view text = field(line, pos, 14);
        const char lli = pos + 14 < line.size() ? line[pos + 14] : ' ';
        // Columns beyond valueCount are not stored, but their roles are still noted.
        if (column < static_cast<int>(state.valueCount)) {
            ObservationValue& v = record_.values[state.firstValue + static_cast<std::uint32_t>(column)];
            v.present = parseDouble(text, v.value);
            if (!v.present) v.value = 0;
            v.flag = lockFlag(lli);
            const char ssi = pos + 15 < line.size() ? line[pos + 15] : ' ';
            v.strength = isDigit(ssi) ? static_cast<std::uint8_t>(ssi - '0') : 0;
        }
        if (column < plan.columns()) noteRole(state, presence, plan.roles[static_cast<std::size_t>(column)], text, lli);
    }
}

bool Reader::next(std::string_view& line)
{
    if (hasPending_) {
        hasPending_ = false;
        // A pushed-back line is returned before any new line is read from the source.
        line = pending_;
        return true;
    }
    return source_.nextLine(line);
}

void Reader::pushBack(std::string_view line)
{
    pending_.assign(line);
    hasPending_ = true;
}

bool Reader::startsRecord(std::string_view line) const
{
    // A line starts a record when it is a header version line or parses as an epoch line; the
    // readers use this to detect records that are cut short.
    if (line.size() > kLabelColumn && labelOf(line) == kVersionLabel) return true;
    EpochLine e;
    return parseEpochLine(line, e);
}

void Reader::report(int code, std::int64_t lineNumber)
{
    sink_.message(formatC(decoderErrorFormat(code), "RINEX ", shortPath(fileName_).c_str()) +
                  formatC(", line %lld", static_cast<long long>(lineNumber)));
}

void Reader::reportSkipped()
{
    // One report per run of skipped lines, giving the first line's number and the count.
    if (skipped_ == 0) return;
    report(kFileInconsistent, skippedFrom_);
    sink_.message(formatC("%lld lines passed over", static_cast<long long>(skipped_)));
    sink_.skippedLines(skipped_);
    skipped_ = 0;
}

void Reader::beginSatellite(SatelliteId id, bool known)
{
    SatelliteState& state = record_.satellites.emplace_back();
    state.id = id;
    if (wantsValues_ && known) {
        const int s = systemIndex(id.system);
        state.firstValue = static_cast<std::uint32_t>(record_.values.size());
        // Every satellite gets as many value slots as its system has type names. Satellites refer
        // to their values by index, so the resize that follows cannot leave them pointing at old
        // storage.
        state.valueCount = static_cast<std::uint32_t>(types_[static_cast<std::size_t>(s)].names.size());
        record_.values.resize(record_.values.size() + state.valueCount);
    }
    presence_ = Presence{};
}

void Reader::endSatellite()
{
    SatelliteState& state = record_.satellites.back();
    const auto both = [this](std::uint8_t code, std::uint8_t phase) {
        return (presence_.seen & (code | phase)) == (code | phase);
    };
    // A band counts as tracked only when both its code and its phase were seen.
    state.l1 = both(kCodeL1, kPhaseL1);
    state.l2 = both(kCodeL2, kPhaseL2);
    state.l5 = both(kCodeL5, kPhaseL5);
}

// Reads the satellite list: 3 columns per satellite from column 32, twelve per line, with further
// satellites on continuation lines. Unknown satellites stay in the list with known = false, so
// their observation lines are still consumed.
bool Reader::readSatellites2(std::string_view line, int count)
{
    satellites_.clear();
    known_.clear();
    std::size_t pos = 32;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i % 12 == 0) {
            // Continuation line of the satellite list.
            if (!next(line)) return false;
            // A new record start means the list was cut short; the line is pushed back for
            // readRecords.
            if (startsRecord(line)) {
                pushBack(line);
                return false;
            }
            pos = 32;
        }
        bool known = false;
        satellites_.push_back(satelliteAt(field(line, pos, 3), known));
        known_.push_back(known);
        pos += 3;
    }
    return true;
}

bool Reader::readObservations2()
{
    const int typeCount = static_cast<int>(types2_.size());
    // RINEX 2 fits five observations per line, so seven types take 2 lines. A list with no types
    // still takes one line per satellite.
    const int linesPerSatellite = typeCount > 0 ? (typeCount + 4) / 5 : 1;
    for (std::size_t i = 0; i < satellites_.size(); ++i) {
        const bool known = known_[i];
        const SystemTypes* types = known ? &types_[static_cast<std::size_t>(systemIndex(satellites_[i].system))] : nullptr;
        if (known) beginSatellite(satellites_[i], true);
        for (int j = 0; j < linesPerSatellite; ++j) {
            std::string_view line;
            const bool read = next(line);
            if (!read || startsRecord(line)) {
                if (read) pushBack(line);
                // A satellite whose lines are cut short is removed; the satellites before it stay
                // and readEpoch still delivers the record.
                if (known) record_.satellites.pop_back();
                return false;
            }
            // The last line of a satellite holds the remainder, for example 7 - 5 = 2 columns.
            if (known) observe(record_.satellites.back(), presence_, *types, line, 0, 5 * j, std::min(5, typeCount - 5 * j));
        }
        if (known) endSatellite();
    }
    return true;
}

bool Reader::readObservations3(int count)
{
    for (int i = 0; i < count; ++i) {
        std::string_view line;
        if (!next(line)) return false;
        // A '>' means the next epoch has begun early. A line with an unknown satellite is consumed
        // without producing a satellite.
        if (!line.empty() && line[0] == '>') {
            pushBack(line);
            return false;
        }
        bool known = false;
        const SatelliteId id = satelliteAt(field(line, 0, 3), known);
        if (!known) continue;
        const SystemTypes& types = types_[static_cast<std::size_t>(systemIndex(id.system))];
        beginSatellite(id, true);
        observe(record_.satellites.back(), presence_, types, line, 3, 0, static_cast<int>(types.names.size()));
        endSatellite();
    }
    return true;
}

bool Reader::readEventLines(int count)
{
    for (int i = 0; i < count; ++i) {
        std::string_view line;
        if (!next(line)) return false;
        const std::string_view label = labelOf(line);
        // Only a line without a header label that starts a record ends an event early; labelled
        // lines are always taken as header lines.
        if (label.empty() && startsRecord(line)) {
            pushBack(line);
            return false;
        }
        headerLine(line, label);
    }
    // sink.header runs after every event record, even an empty or incomplete one.
    if (typesChanged_) finishTypes();
    sink_.header(header_, info_, types_);
    return true;
}

bool Reader::skipLines(std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i) {
        std::string_view line;
        if (!next(line)) return false;
        // Only version 3 can detect the next record while skipping; in version 2, lines are
        // skipped without a check.
        if (isVersion3() && !line.empty() && line[0] == '>') {
            pushBack(line);
            return false;
        }
    }
    return true;
}

bool Reader::readEpoch(std::string_view line, const EpochLine& epoch)
{
    const std::int64_t lineNumber = source_.lineNumber();
    // Flags 2..5 carry header lines. The event reaches the sink even when its lines are cut short.
    if (epoch.flag >= 2 && epoch.flag <= 5) {
        bool complete = readEventLines(epoch.count);
        sink_.event(epoch.flag);
        if (!complete) report(kFileInconsistent, lineNumber);
        return true;
    }
    // For cycle-slip records, version 3 skips count lines. Version 2 first reads the satellite
    // list, then skips count times the lines per satellite.
    if (epoch.flag == 6) {
        bool complete = true;
        if (isVersion3()) {
            complete = skipLines(epoch.count);
        } else {
            complete = readSatellites2(line, epoch.count);
            const int typeCount = static_cast<int>(types2_.size());
            const std::int64_t linesPerSatellite = typeCount > 0 ? (typeCount + 4) / 5 : 1;
            if (complete) complete = skipLines(static_cast<std::int64_t>(epoch.count) * linesPerSatellite);
        }
        sink_.event(6);
        if (!complete) report(kFileInconsistent, lineNumber);
        return true;
    }
    record_.time = epoch.time;
    record_.flag = epoch.flag;
    record_.satellites.clear();
    record_.values.clear();
    bool complete;
    if (isVersion3()) {
        complete = readObservations3(epoch.count);
    } else {
        complete = readSatellites2(line, epoch.count) && readObservations2();
    }
    // A record cut short is still delivered with the satellites read so far; the report follows
    // it.
    sink_.epoch(record_);
    if (!complete) report(kFileInconsistent, lineNumber);
    return true;
}

void Reader::readRecords()
{
    std::string_view line;
    while (next(line)) {
        // Reports progress about every kProgressStep bytes, not for every line.
        if (source_.position() >= nextProgress_) {
            sink_.progress(source_.position(), source_.size());
            nextProgress_ = source_.position() + kProgressStep;
        }
        if (line.size() > kLabelColumn && labelOf(line) == kVersionLabel) {
            reportSkipped();
            sink_.message("8374 Kestrava RinexDecoder:: New header found in RINEX file");
            sink_.newHeader();
            std::string first(line);
            std::string why;
            // A bad header inside the data ends the reading with a message; run still returns
            // true.
            if (!readHeader(first, &why)) {
                sink_.message(why);
                return;
            }
            continue;
        }
        EpochLine epoch;
        if (!parseEpochLine(line, epoch)) {
            // Blank lines are ignored and not counted as skipped.
            if (trimmed(line).empty()) continue;
            if (skipped_ == 0) skippedFrom_ = source_.lineNumber();
            ++skipped_;
            continue;
        }
        reportSkipped();
        std::string epochLine(line); // the record's own lines follow
        readEpoch(epochLine, epoch);
    }
    reportSkipped();
    // A read failure of the source is reported after the records.
    if (!source_.failed().empty())
        sink_.message(formatC(decoderErrorFormat(kFileInconsistent), "RINEX ", shortPath(fileName_).c_str()) + ": " +
                      source_.failed());
}

// Returns false only when the first line or the header cannot be read; problems in the records
// become messages.
bool Reader::run(std::string* error)
{
    std::string_view first;
    if (!source_.nextLine(first)) {
        if (error != nullptr)
            *error = formatC(decoderErrorFormat(kBadHeader), "RINEX ", shortPath(fileName_).c_str());
        return false;
    }
    std::string firstLine(first);
    if (!readHeader(firstLine, error)) return false;
    readRecords();
    sink_.progress(source_.position(), source_.size());
    return true;
}

} // namespace

bool looksLikeRinex(std::string_view firstBytes)
{
    // Only the first line is checked: up to the newline, or all of firstBytes when there is none,
    // with a trailing CR removed.
    const std::size_t end = firstBytes.find('\n');
    std::string_view line = firstBytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return labelOf(line) == kVersionLabel;
}

bool readRinex(ByteSource& source, RecordSink& sink, const std::string& fileName, ObservationHeader& header,
               FileInfo& info, std::string* error)
{
    Reader reader(source, sink, fileName, header, info);
    return reader.run(error);
}

} // namespace sondrel
