#include "sitavo/almanac_file.h"

#include "text_reading.h"

#include "sitavo/sat_label.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/c_numbers.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/user_data_file.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sitavo {
namespace {

using detail::LineReader;

// Conversion factors of the native file, as the file has always used them.
constexpr double kRadToDegNative = 57.29577951308232;      // radians to degrees
constexpr double kDegToRadNative = 0.017453292519943393;   // degrees to radians
constexpr double kRadPerSToMilliDegPerS = 57295.77951308232;
constexpr double kMilliDegPerSToRadPerS = 1.745329251994339e-5;
constexpr double kInclinationReferenceDeg = 54.0;          // inclination is written as an offset from this
constexpr std::size_t kNativeLineLimit = 79;               // characters read per line at most
constexpr std::size_t kNativeShortLine = 5;                // a shorter line (with its break) ends the reading
constexpr int kNativeLines = 13;

/// Week rule of the 10-bit week numbers: a week below 500 lies in the second 1024-week cycle.
std::int32_t applyWeekRule(std::int32_t week)
{
    return week < 500 ? week + 1024 : week;
}

/// The field of `column` in a line; false when the line ends before the field starts.
bool fieldOf(std::string_view line, int column, std::string_view& field)
{
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::size_t at = static_cast<std::size_t>(column) * kNativeFieldWidth;
    if (at >= line.size()) return false;
    field = line.substr(at, kNativeFieldWidth);
    return true;
}

double number(std::string_view field)
{
    double v = 0;
    detail::readDouble(field, v);
    return v;
}

bool isReadableFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), R_OK) == 0;
}

std::vector<int> nativeSatellites(const AlmanacStore& table)
{
    std::vector<int> list;
    for (int i = 1; i <= kLastSatIndex; ++i)
        if (systemOf(i) != SatSystem::Sbas && table[i].semiMajorAxis > 0) list.push_back(i);
    return list;
}

/// Labels per trailer line: the lines stay within the reader's line limit.
constexpr std::size_t kLabelsPerTrailerLine = 12;

/// What the trailer after the blocks says.
struct Trailer {
    bool nominal = false;
    std::vector<std::string> switchedOff; ///< labels
    std::vector<std::string> switchedOn;  ///< labels
};

bool startsWith(std::string_view line, std::string_view head)
{
    return line.substr(0, head.size()) == head;
}

void appendLabels(std::string_view rest, std::vector<std::string>& labels)
{
    std::size_t pos = 0;
    while (pos < rest.size()) {
        const std::size_t end = std::min(rest.find_first_of(" \t", pos), rest.size());
        if (end > pos) labels.emplace_back(rest.substr(pos, end - pos));
        pos = end + 1;
    }
}

Trailer readTrailer(LineReader& reader)
{
    Trailer t;
    std::string_view line;
    while (reader.nextTrimmed(line)) {
        if (startsWith(line, kNominalMarker))
            t.nominal = true;
        else if (startsWith(line, kSwitchedOffMarker))
            appendLabels(line.substr(std::string_view(kSwitchedOffMarker).size()), t.switchedOff);
        else if (startsWith(line, kSwitchedOnMarker))
            appendLabels(line.substr(std::string_view(kSwitchedOnMarker).size()), t.switchedOn);
    }
    return t;
}

/// Sets the used flag of the present satellites the labels name.
void applyUsed(AlmanacStore& table, const std::vector<std::string>& labels, std::int32_t used)
{
    for (const std::string& label : labels) {
        const int n = satelliteOfLabel(table, label);
        if (n != 0 && table.isPresent(n)) table[n].used = used;
    }
}

/// Trailer lines "<marker> L1 L2 ..." for the labels of `list`.
void formatList(const AlmanacStore& table, const std::vector<int>& list, const char* marker, std::string& text)
{
    for (std::size_t first = 0; first < list.size(); first += kLabelsPerTrailerLine) {
        text += marker;
        for (std::size_t s = first; s < std::min(list.size(), first + kLabelsPerTrailerLine); ++s)
            text += " " + table.label(list[s], true);
        text += "\r\n";
    }
}

} // namespace

int readNativeText(std::string_view bytes, AlmanacStore& table)
{
    table.clear();
    const std::string text = detail::textModeView(bytes);
    LineReader reader(text, kNativeLineLimit);
    int k = 0; // running satellite counter over the whole file
    Trailer trailer;
    for (;;) {
        std::array<std::string_view, kNativeLines> lines;
        if (!reader.next(lines[0]) || lines[0].size() < kNativeShortLine) {
            // The end of the data; a trailer may follow.
            trailer = readTrailer(reader);
            break;
        }
        for (int i = 1; i < kNativeLines; ++i)
            if (!reader.next(lines[static_cast<std::size_t>(i)]) ||
                lines[static_cast<std::size_t>(i)].size() < kNativeShortLine)
                return readcode::kBadFormat; // a block cut short: the file is damaged
        const int count = static_cast<int>(lines[1].size() / kNativeFieldWidth);
        for (int j = 0; j < count; ++j) {
            if (k >= kNativeMaxSatellites) return readcode::kBadFormat;
            const int column = k % kNativeBlockColumns;
            ++k;
            std::array<std::string_view, kNativeLines> f;
            for (int i = 0; i < kNativeLines; ++i)
                if (!fieldOf(lines[static_cast<std::size_t>(i)], column, f[static_cast<std::size_t>(i)]))
                    return readcode::kBadFormat;
            long long n = 0;
            detail::readInt(f[0], 10, n);
            if (n < 0 || n >= kSatTableSize) continue;
            AlmanacRecord& r = table[static_cast<int>(n)];
            long long health = 0;
            detail::readInt(f[1], 16, health);
            long long week = 0;
            detail::readInt(f[12], 10, week);
            r.index = static_cast<std::int32_t>(n);
            r.health = static_cast<std::int32_t>(static_cast<std::uint32_t>(health));
            r.used = r.health == 0 ? 1 : 0;
            r.eccentricity = number(f[2]);
            r.semiMajorAxis = number(f[3]); // square root for now
            r.rightAscension = number(f[4]);
            r.argumentOfPerigee = number(f[5]);
            r.meanAnomaly = number(f[6]);
            r.referenceTime = number(f[7]);
            r.inclination = number(f[8]); // offset from 54 degrees for now
            r.rateOfRightAscension = number(f[9]);
            r.clockBias = number(f[10]);
            r.clockDrift = number(f[11]);
            r.week = applyWeekRule(detail::clampToInt32(week));
        }
        std::string_view separator;
        reader.next(separator);
    }

    bool any = false;
    for (int i = 1; i < kSatTableSize; ++i) {
        if (!table.isPresent(i)) continue;
        any = true;
        AlmanacRecord& r = table[i];
        if (r.health != 0)
            r.index = -i;
        else
            r.used = 1;
        r.semiMajorAxis *= r.semiMajorAxis;
        r.rightAscension *= kDegToRadNative;
        r.argumentOfPerigee *= kDegToRadNative;
        r.meanAnomaly *= kDegToRadNative;
        r.inclination = (r.inclination + kInclinationReferenceDeg) * kDegToRadNative;
        r.rateOfRightAscension *= kMilliDegPerSToRadPerS;
    }
    table.nominal = trailer.nominal;
    applyUsed(table, trailer.switchedOff, 0);
    applyUsed(table, trailer.switchedOn, 1);
    return any ? readcode::kOk : readcode::kBadFormat;
}

int readNative(const std::string& path, AlmanacStore& table, std::string* error)
{
    std::string bytes;
    try {
        if (!platform::readFile(path, bytes, platform::InputKind::Almanac, error)) {
            table.clear();
            return readcode::kCannotOpen;
        }
    } catch (const std::bad_alloc&) {
        table.clear();
        return readcode::kOutOfMemory;
    }
    return readNativeText(bytes, table);
}

int nativeSatelliteCount(const AlmanacStore& table)
{
    return static_cast<int>(nativeSatellites(table).size());
}

bool formatNative(const AlmanacStore& table, std::string& text, std::string* error)
{
    const std::vector<int> list = nativeSatellites(table);
    text.clear();
    if (static_cast<int>(list.size()) > kNativeMaxSatellites) {
        // Such a file could never be read back.
        if (error != nullptr)
            *error = std::to_string(list.size()) + " satellites: an almanac file holds at most " +
                     std::to_string(kNativeMaxSatellites);
        return false;
    }
    char field[64];
    for (std::size_t first = 0; first < list.size(); first += kNativeBlockColumns) {
        const std::size_t last = std::min(list.size(), first + kNativeBlockColumns);
        for (int line = 0; line < kNativeLines; ++line) {
            for (std::size_t s = first; s < last; ++s) {
                const int i = list[s];
                const AlmanacRecord& r = table[i];
                int width = 0;
                switch (line) {
                case 0: width = platform::snprintfC(field, sizeof field, "%10i", i); break;
                // "%10.2x" is the 8 blanks and two hex digits of every health up to 0xff and
                // keeps the 10-character column for larger words too.
                case 1: width = platform::snprintfC(field, sizeof field, "%10.2x", static_cast<unsigned>(r.health)); break;
                case 2: width = platform::snprintfC(field, sizeof field, "%10.6f", r.eccentricity); break;
                case 3: width = platform::snprintfC(field, sizeof field, "%10.1f", std::sqrt(r.semiMajorAxis)); break;
                case 4: width = platform::snprintfC(field, sizeof field, "%10.3f", r.rightAscension * kRadToDegNative); break;
                case 5: width = platform::snprintfC(field, sizeof field, "%10.3f", r.argumentOfPerigee * kRadToDegNative); break;
                case 6: width = platform::snprintfC(field, sizeof field, "%10.3f", r.meanAnomaly * kRadToDegNative); break;
                case 7: width = platform::snprintfC(field, sizeof field, "%10.0f", r.referenceTime); break;
                case 8:
                    width = platform::snprintfC(field, sizeof field, "%10.4f",
                                          r.inclination * kRadToDegNative - kInclinationReferenceDeg);
                    break;
                case 9:
                    width = platform::snprintfC(field, sizeof field, "%10.7f", r.rateOfRightAscension * kRadPerSToMilliDegPerS);
                    break;
                case 10: width = platform::snprintfC(field, sizeof field, "%10.1f", r.clockBias); break;
                case 11: width = platform::snprintfC(field, sizeof field, "%10.2f", r.clockDrift); break;
                default: width = platform::snprintfC(field, sizeof field, "%10d", r.week); break;
                }
                if (width != kNativeFieldWidth) {
                    if (error != nullptr) {
                        char what[160];
                        std::snprintf(what, sizeof what,
                                      "satellite %d: the value of line %d does not fit the 10-character column of the almanac file",
                                      i, line + 1);
                        *error = what;
                    }
                    return false;
                }
                text.append(field, static_cast<std::size_t>(width));
            }
            text += "\r\n";
        }
        text += "\r\n";
    }
    // The trailer: the nominal note and the user's selection where it differs
    // from the satellites' health.
    std::vector<int> off, on;
    for (int i : list) {
        const AlmanacRecord& r = table[i];
        if (r.health == 0 && r.used == 0) off.push_back(i);
        if (r.health != 0 && r.used != 0) on.push_back(i);
    }
    if (list.empty() || (!table.nominal && off.empty() && on.empty())) return true;
    if (table.nominal)
        text += kNominalTrailer;
    else
        text += "\r\n";
    formatList(table, off, kSwitchedOffMarker, text);
    formatList(table, on, kSwitchedOnMarker, text);
    return true;
}

bool writeNative(const std::string& path, const AlmanacStore& table, std::string* error)
{
    std::string text;
    std::string reason;
    if (!formatNative(table, text, &reason)) {
        if (error != nullptr) *error = path + ": " + reason;
        return false;
    }
    return platform::writeFileAtomically(path, text, error);
}

bool saveAlmanac(AlmanacStore& store, const std::string& path)
{
    std::string error;
    if (!writeNative(path, store, &error)) {
        platform::messageBox("Erreur durant le stockage de l'almanach " + path + "!\n\n" + error, "Sitavo",
                             platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    store.currentFile = path;
    store.saved = true;
    platform::registryWrite(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue, path);
    return true;
}

ResolvedFile userDataFile(const std::string& name)
{
    const platform::UserDataPath resolved = platform::userDataFile(name);
    return {resolved.path, resolved.exists};
}

ResolvedFile resolveStartupAlmanac(const std::string& candidate)
{
    if (isReadableFile(candidate)) return {candidate, true};
    std::optional<std::string> remembered =
        platform::registryRead(platform::Hive::CurrentUser, kRegistryKey, kAlmanacPathValue);
    if (remembered && isReadableFile(*remembered)) return {*remembered, true};
    return userDataFile("Almanac.alm");
}

} // namespace sitavo
