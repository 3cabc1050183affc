// Reader of RINEX navigation files. Layout of a record (3.x; 2.x has the
// satellite number in two columns, a two-digit year and lines indented by 3):
//
//   G05 2018 07 29 02 00 00 af0 af1 af2             epoch line: 3 values at 23, 42, 61
//       v v v v                                     orbit lines: 4 values at 4, 23, 42, 61
//
// Keplerian records (GPS, QZSS, Galileo, BeiDou, NavIC), orbit lines 1..6:
//   IODE/IODnav/AODE  Crs   delta-n  M0
//   Cuc               e     Cus      sqrt(A)
//   toe               Cic   Omega0   Cis
//   i0                Crc   omega    Omega-dot
//   IDOT              -     week     -           (Galileo: data sources second)
//   accuracy          health ...
// CNAV records (4.x GPS and QZSS): A-dot first on line 1, top in the place of toe
// (toe is the epoch), the rate of delta-n second on line 5, health second on line 6.
// GLONASS records: -tauN, gammaN, tk on the epoch line (UTC), then per axis
// X/Y/Z [km], velocity [km/s], acceleration [km/s^2] and health, frequency
// number, age. Values use "D" or "E" exponents; a blank field is 0.
#include "sitavo/rinex_navigation.h"

#include "sitavo/almanac_file.h"
#include "sitavo/gps_time.h"

#include "platform/c_numbers.h"

#include <cmath>
#include <string>
#include <vector>

namespace sitavo {
namespace {

constexpr double kSecondsPerWeek = 604800.0;
constexpr std::size_t kMaxHeaderLines = 2000;
constexpr std::size_t kMaxRecordLines = 12;

std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

std::string_view column(std::string_view line, std::size_t from, std::size_t width)
{
    if (from >= line.size()) return {};
    return line.substr(from, width);
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool isBlank(std::string_view s)
{
    return trimmed(s).empty();
}

/// A FORTRAN D19.12 field: "D" exponents, blank as 0.
bool fieldValue(std::string_view field, double& value)
{
    field = trimmed(field);
    if (field.empty()) {
        value = 0;
        return true;
    }
    if (field.size() > 40) return false;
    std::string text(field);
    for (char& c : text)
        if (c == 'D' || c == 'd') c = 'E';
    return platform::parseDouble(text, value);
}

/// A flag or count read as a floating-point field; false when out of range.
bool wholeNumber(double v, int& out)
{
    if (!(std::fabs(v) <= 1e9)) return false;
    out = int(v);
    return true;
}

bool intValue(std::string_view field, int& value)
{
    field = trimmed(field);
    long long v = 0;
    if (field.empty() || !platform::parseInteger(field, v) || v < -100000 || v > 100000) return false;
    value = int(v);
    return true;
}

struct Header {
    double version = 0;
    char fileType = ' ';  // col 20: N, G, H, E, ...
    char system = ' ';    // col 40 (3.x, 4.x)
    std::size_t bodyLine = 0;
};

bool readHeader(const std::vector<std::string_view>& lines, Header& h)
{
    if (lines.empty()) return false;
    const std::string_view first = lines[0];
    if (first.find("RINEX VERSION / TYPE") == std::string_view::npos) return false;
    if (!fieldValue(column(first, 0, 9), h.version) || !(h.version >= 2 && h.version < 5)) return false;
    const std::string_view type = column(first, 20, 1);
    h.fileType = type.empty() ? ' ' : type[0];
    const std::string_view sys = column(first, 40, 1);
    h.system = sys.empty() ? ' ' : sys[0];
    if (h.version < 3) {
        if (h.fileType != 'N' && h.fileType != 'G' && h.fileType != 'H' && h.fileType != 'E' && h.fileType != 'J' &&
            h.fileType != 'C' && h.fileType != 'I')
            return false;
    } else if (h.fileType != 'N') {
        return false;
    }
    for (std::size_t i = 1; i < lines.size() && i < kMaxHeaderLines; ++i) {
        if (lines[i].find("END OF HEADER") != std::string_view::npos) {
            h.bodyLine = i + 1;
            return true;
        }
    }
    return false;
}

/// One record: its system, satellite number, epoch and the values of its lines
/// in order (3 of the epoch line, then 4 per orbit line).
struct RawRecord {
    SatSystem system = SatSystem::None;
    int number = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0;
    std::vector<double> values;
    NavMessage message = NavMessage::Lnav;

    double at(std::size_t i) const { return i < values.size() ? values[i] : 0.0; }
};

/// Values of a record's lines; false when one is not a number.
bool readValues(const std::vector<std::string_view>& lines, std::size_t first, std::size_t count,
                std::size_t epochValuesAt, std::size_t indent, RawRecord& raw)
{
    raw.values.clear();
    for (int k = 0; k < 3; ++k) {
        double v = 0;
        if (!fieldValue(column(lines[first], epochValuesAt + 19 * std::size_t(k), 19), v)) return false;
        raw.values.push_back(v);
    }
    for (std::size_t l = 1; l < count; ++l)
        for (int k = 0; k < 4; ++k) {
            double v = 0;
            if (!fieldValue(column(lines[first + l], indent + 19 * std::size_t(k), 19), v)) return false;
            raw.values.push_back(v);
        }
    return true;
}

bool validDate(const RawRecord& r)
{
    return r.year >= 1980 && r.year <= 2200 && r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31 &&
           r.hour >= 0 && r.hour <= 24 && r.minute >= 0 && r.minute <= 60 && r.second >= 0 && r.second <= 61;
}

/// The epoch line of 3.x and 4.x: system letter, number, date; false when it is not one.
bool readEpoch3(std::string_view line, RawRecord& r)
{
    if (line.size() < 23) return false;
    // A blank letter is GPS, as in the 2.x files.
    r.system = line[0] == ' ' ? SatSystem::Gps : systemOfLetter(line[0]);
    double second = 0;
    if (r.system == SatSystem::None || !intValue(column(line, 1, 2), r.number) ||
        !intValue(column(line, 4, 4), r.year) || !intValue(column(line, 9, 2), r.month) ||
        !intValue(column(line, 12, 2), r.day) || !intValue(column(line, 15, 2), r.hour) ||
        !intValue(column(line, 18, 2), r.minute) || !fieldValue(column(line, 21, 2), second))
        return false;
    r.second = second;
    return validDate(r);
}

/// The epoch line of 2.x: number in two columns, two-digit year.
bool readEpoch2(std::string_view line, SatSystem system, RawRecord& r)
{
    if (line.size() < 22) return false;
    r.system = system;
    double second = 0;
    if (!intValue(column(line, 0, 2), r.number) || !intValue(column(line, 2, 3), r.year) ||
        !intValue(column(line, 5, 3), r.month) || !intValue(column(line, 8, 3), r.day) ||
        !intValue(column(line, 11, 3), r.hour) || !intValue(column(line, 14, 3), r.minute) ||
        !fieldValue(column(line, 17, 5), second))
        return false;
    if (r.year >= 0 && r.year < 80) r.year += 2000;
    else if (r.year >= 80 && r.year < 100) r.year += 1900;
    r.second = second;
    return validDate(r);
}

/// Reference time on the GPS scale from a time of week in the system's own
/// scale: the week of the epoch, moved by a week when toe lies more than half
/// a week from the epoch (a record published before the week's end for an
/// ephemeris of the next week, or the opposite).
double referenceOf(double epochOwnScale, double toe)
{
    const double weekStart = std::floor(epochOwnScale / kSecondsPerWeek) * kSecondsPerWeek;
    double ref = weekStart + toe;
    if (ref - epochOwnScale > kSecondsPerWeek / 2) ref -= kSecondsPerWeek;
    if (epochOwnScale - ref > kSecondsPerWeek / 2) ref += kSecondsPerWeek;
    return ref;
}

bool keplerianRecord(const RawRecord& raw, EphemerisRecord& e)
{
    const bool cnav = raw.message == NavMessage::Cnav;
    e.kind = EphemerisKind::Keplerian;
    e.clockBias = raw.at(0);
    e.clockDrift = raw.at(1);
    if (cnav) e.semiMajorAxisRate = raw.at(3);
    e.crs = raw.at(4);
    e.deltaN = raw.at(5);
    e.meanAnomaly = raw.at(6);
    e.cuc = raw.at(7);
    e.eccentricity = raw.at(8);
    e.cus = raw.at(9);
    e.sqrtA = raw.at(10);
    e.cic = raw.at(12);
    e.rightAscension = raw.at(13);
    e.cis = raw.at(14);
    e.inclination = raw.at(15);
    e.crc = raw.at(16);
    e.argumentOfPerigee = raw.at(17);
    e.rightAscensionRate = raw.at(18);
    e.inclinationRate = raw.at(19);
    if (cnav) e.deltaNRate = raw.at(20);
    // The epoch on the system's own scale (BeiDou time for BeiDou; GPS time for the others).
    const double epoch = gpsSecondsOfCalendar(raw.year, raw.month, raw.day, raw.hour, raw.minute, raw.second);
    if (cnav) {
        e.toe = epoch - std::floor(epoch / kSecondsPerWeek) * kSecondsPerWeek;
    } else {
        e.toe = raw.at(11);
        if (!(e.toe >= 0 && e.toe < kSecondsPerWeek)) return false;
    }
    e.referenceEpoch = referenceOf(epoch, e.toe);
    if (raw.system == SatSystem::Compass) e.referenceEpoch += ephemeris::kGpsMinusBdt;
    if (!wholeNumber(raw.at(24), e.health)) return false;
    int unhealthy = e.health;
    if (raw.system == SatSystem::Galileo) {
        // Signal health and data validity bits: E1-B (bits 0..2), E5a (3..5),
        // E5b (6..8); a record judges the signals of its own message.
        int sources = 0;
        if (!wholeNumber(raw.at(20), sources)) return false;
        const bool inav = (sources & 0x5) != 0, fnav = (sources & 0x2) != 0;
        int mask = 0;
        if (inav) mask |= 0x1C7;
        if (fnav) mask |= 0x038;
        if (mask == 0) mask = 0x1FF;
        unhealthy = e.health & mask;
    }
    if (raw.system == SatSystem::Qzss) {
        // Of the six health bits of QZSS, the first sums up the navigation data and
        // the second is the L1 C/A signal; the lower ones concern other signals (all
        // of the satellites set the lowest, which is no fault of L1 C/A).
        unhealthy = e.health & 0x30;
    }
    e.healthy = unhealthy == 0;
    return true;
}

bool glonassRecord(const RawRecord& raw, EphemerisRecord& e)
{
    e.kind = EphemerisKind::GlonassState;
    e.message = NavMessage::Fdma;
    e.clockBias = raw.at(0);  // -tauN
    e.clockDrift = raw.at(1); // gammaN
    for (std::size_t axis = 0; axis < 3; ++axis) {
        e.position[axis] = raw.at(3 + 4 * axis) * 1000.0;
        e.velocity[axis] = raw.at(4 + 4 * axis) * 1000.0;
        e.acceleration[axis] = raw.at(5 + 4 * axis) * 1000.0;
    }
    if (!wholeNumber(raw.at(6), e.health) || !wholeNumber(raw.at(10), e.frequencyNumber)) return false;
    e.healthy = e.health == 0;
    // The epoch is tb in UTC.
    e.referenceEpoch = gpsSecondsOfCalendar(raw.year, raw.month, raw.day, raw.hour, raw.minute, raw.second) +
                       gpsMinusUtc(raw.year, raw.month, raw.day);
    return true;
}

/// Orbit lines a record of a system has after its epoch line (at least).
std::size_t orbitLinesOf(SatSystem system)
{
    switch (system) {
    case SatSystem::Glonass:
    case SatSystem::Sbas: return 3;
    default: return 7;
    }
}

class Reader {
public:
    Reader(const std::vector<std::string_view>& lines, EphemerisSet& set, RinexNavigationSummary& summary)
        : lines_(lines), set_(set), summary_(summary)
    {
    }

    void readBody(const Header& h)
    {
        if (h.version >= 4)
            readVersion4(h.bodyLine);
        else
            readVersion23(h);
    }

private:
    // 2.x and 3.x: a record is its epoch line and the indented lines after it.
    void readVersion23(const Header& h)
    {
        const bool v2 = h.version < 3;
        const std::size_t indent = v2 ? 3 : 4;
        SatSystem fileSystem = SatSystem::Gps;
        // The file type of 2.x names the system: N GPS, G GLONASS, H SBAS, E Galileo.
        if (v2) fileSystem = h.fileType == 'N' ? SatSystem::Gps
                             : h.fileType == 'G' ? SatSystem::Glonass
                             : h.fileType == 'H' ? SatSystem::Sbas
                                                 : systemOfLetter(h.fileType);
        std::size_t i = h.bodyLine;
        while (i < lines_.size()) {
            if (isBlank(lines_[i])) {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < lines_.size() && end - i <= kMaxRecordLines && isContinuation(lines_[end], indent)) ++end;
            RawRecord raw;
            const bool epochOk = v2 ? readEpoch2(lines_[i], fileSystem, raw) : readEpoch3(lines_[i], raw);
            if (!epochOk) {
                ++summary_.unreadable;
            } else {
                take(raw, i, end - i, v2 ? 22 : 23, indent);
            }
            i = end;
        }
    }

    static bool isContinuation(std::string_view line, std::size_t indent)
    {
        if (line.size() <= indent || isBlank(line)) return false;
        for (std::size_t k = 0; k < indent; ++k)
            if (line[k] != ' ') return false;
        return true;
    }

    // 4.x: "> EPH G01 LNAV" (or STO, EOP, ION) opens a record that runs to the next ">".
    void readVersion4(std::size_t from)
    {
        std::size_t i = from;
        while (i < lines_.size()) {
            const std::string_view line = lines_[i];
            if (line.empty() || line[0] != '>') {
                if (!isBlank(line)) ++summary_.unreadable;
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < lines_.size() && (lines_[end].empty() || lines_[end][0] != '>')) ++end;
            const std::string_view kind = trimmed(column(line, 2, 3));
            std::string_view type = trimmed(column(line, 10, 4));
            if (kind != "EPH" || end - i < 2) {
                ++summary_.passedOver;
            } else {
                RawRecord raw;
                std::optional<NavMessage> message = messageOf(type);
                if (!message) {
                    ++summary_.passedOver;
                } else if (!readEpoch3(lines_[i + 1], raw)) {
                    ++summary_.unreadable;
                } else {
                    raw.message = *message;
                    std::size_t last = end;
                    while (last > i + 1 && isBlank(lines_[last - 1])) --last;
                    take(raw, i + 1, last - (i + 1), 23, 4);
                }
            }
            i = end;
        }
    }

    static std::optional<NavMessage> messageOf(std::string_view type)
    {
        if (type == "LNAV") return NavMessage::Lnav;
        if (type == "CNAV") return NavMessage::Cnav;
        if (type == "INAV") return NavMessage::Inav;
        if (type == "FNAV") return NavMessage::Fnav;
        if (type == "D1") return NavMessage::D1;
        if (type == "D2") return NavMessage::D2;
        if (type == "FDMA") return NavMessage::Fdma;
        return std::nullopt;
    }

    void take(RawRecord& raw, std::size_t first, std::size_t count, std::size_t epochValuesAt, std::size_t indent)
    {
        if (raw.system == SatSystem::Sbas || raw.system == SatSystem::None) {
            ++summary_.passedOver;
            return;
        }
        const int index = indexOf(raw.system, raw.number);
        const std::size_t needed = 1 + orbitLinesOf(raw.system) - (raw.system == SatSystem::Glonass ? 0 : 1);
        // The last orbit line of Keplerian records is often cut short or missing
        // (it holds only the transmission time and fit interval): 6 orbit lines suffice.
        if (index == 0 || count < needed || !readValues(lines_, first, count, epochValuesAt, indent, raw)) {
            ++summary_.unreadable;
            return;
        }
        if (raw.system == SatSystem::Compass && raw.message == NavMessage::Lnav) raw.message = NavMessage::D1;
        if (raw.system == SatSystem::Galileo && raw.message == NavMessage::Lnav) {
            int sources = 0;
            wholeNumber(raw.at(20), sources);
            raw.message = (sources & 0x2) != 0 && (sources & 0x5) == 0 ? NavMessage::Fnav : NavMessage::Inav;
        }
        EphemerisRecord e;
        e.index = index;
        e.message = raw.message;
        const bool ok = raw.system == SatSystem::Glonass ? glonassRecord(raw, e) : keplerianRecord(raw, e);
        if (!ok) {
            ++summary_.unreadable;
            return;
        }
        set_.add(e);
        ++summary_.records;
    }

    const std::vector<std::string_view>& lines_;
    EphemerisSet& set_;
    RinexNavigationSummary& summary_;
};

} // namespace

bool isRinexNavigation(std::string_view bytes)
{
    Header h;
    // The header is near the start: a bounded look is enough.
    const std::vector<std::string_view> lines = linesOf(bytes.substr(0, std::min<std::size_t>(bytes.size(), 200000)));
    return readHeader(lines, h);
}

int readRinexNavigation(std::string_view bytes, EphemerisSet& set, RinexNavigationSummary* summary)
{
    RinexNavigationSummary local;
    RinexNavigationSummary& s = summary != nullptr ? *summary : local;
    s = RinexNavigationSummary();
    const std::vector<std::string_view> lines = linesOf(bytes);
    Header h;
    if (!readHeader(lines, h)) return readcode::kBadFormat;
    s.version = h.version;
    Reader reader(lines, set, s);
    reader.readBody(h);
    return s.records > 0 ? readcode::kOk : readcode::kBadFormat;
}

} // namespace sitavo
