#include "zone_rules.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace horaza {
namespace {

using Seconds = std::chrono::seconds;
using SysSeconds = std::chrono::time_point<std::chrono::system_clock, Seconds>;
using LocalSeconds = date::local_time<Seconds>;

/// The folder the date library reads the zones from (built with USE_OS_TZDB).
constexpr const char* kZoneFolder = "/usr/share/zoneinfo/";
/// The database's table of zones by country; one line per zone.
constexpr const char* kCountryTable = "zone.tab";
/// Largest country table read [bytes] (the real one holds about 20 kB).
constexpr off_t kMaxTableBytes = 1 << 20;
/// Changes that only rename a period (same offset, same summer flag) are passed
/// over; a zone has at most this many of them in a row.
constexpr int kMaxSilentChanges = 64;
/// How far the check for summer time of zoneForStandardOffset looks [s].
constexpr double kHalfYearS = 183 * 86400.0;

SysSeconds toSys(double utc) { return SysSeconds(Seconds(static_cast<std::int64_t>(std::floor(utc)) + kUnixToEpochS)); }
double fromSys(SysSeconds t) { return static_cast<double>(t.time_since_epoch().count() - kUnixToEpochS); }

/// Instants this far out are the database's "forever".
bool isForever(SysSeconds t) { return t.time_since_epoch().count() > (std::int64_t(1) << 40); }

const date::time_zone* find(const std::string& name)
{
    if (name.empty()) return nullptr;
    try {
        return date::locate_zone(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool flagged(const date::sys_info& i) { return i.save != std::chrono::minutes(0); }

/// The database marks summer time with a flag only (and some zones flag their
/// winter, the lower offset, as Dublin does). Summer time here is the higher of
/// two neighbouring offsets of which one is flagged, whichever it is.
ZoneState stateOf(const date::time_zone* zone, const date::sys_info& info)
{
    ZoneState s;
    const std::int32_t offset = static_cast<std::int32_t>(info.offset.count());
    s.utcOffsetS = offset;
    s.standardOffsetS = offset;
    std::snprintf(s.abbreviation, sizeof s.abbreviation, "%s", info.abbrev.c_str());

    // the neighbouring periods of the opposite flag
    std::optional<std::int32_t> other;
    if (info.begin.time_since_epoch().count() > -(std::int64_t(1) << 40)) {
        const date::sys_info before = zone->get_info(info.begin - Seconds(1));
        if (flagged(before) != flagged(info)) other = static_cast<std::int32_t>(before.offset.count());
    }
    if (!other && !isForever(info.end)) {
        const date::sys_info after = zone->get_info(info.end);
        if (flagged(after) != flagged(info)) other = static_cast<std::int32_t>(after.offset.count());
    }
    if (other) {
        if (*other < offset) {
            s.standardOffsetS = *other;
            s.summer = 1;
        }
    } else if (flagged(info)) {
        // summer time all year round: one hour ahead of the standard
        s.standardOffsetS = offset - 3600;
        s.summer = 1;
    }
    return s;
}

bool readRegularFile(const std::string& path, std::string& content)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxTableBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    content = text.str();
    return true;
}

} // namespace

ZoneRules& ZoneRules::instance()
{
    static ZoneRules rules;
    return rules;
}

ZoneRules::ZoneRules()
{
    try {
        const date::tzdb& db = date::get_tzdb();
        available_ = !db.zones.empty();
        if (!available_) error_ = std::string("no time zone in ") + kZoneFolder;
    } catch (const std::exception& e) {
        error_ = std::string("the time-zone database cannot be read (") + kZoneFolder + "): " + e.what();
        return;
    }
    if (!available_) return;

    std::set<std::string> seen;
    std::string table;
    if (readRegularFile(std::string(kZoneFolder) + kCountryTable, table)) {
        std::istringstream lines(table);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string country, coordinates, name;
            if (!std::getline(fields, country, '\t') || !std::getline(fields, coordinates, '\t') ||
                !std::getline(fields, name, '\t'))
                continue;
            if (!name.empty() && name.back() == '\r') name.pop_back();
            if (find(name) != nullptr && seen.insert(name).second) zones_.push_back({name, country});
        }
    }
    if (zones_.empty()) {
        // no country table: every zone of the database
        for (const date::time_zone& z : date::get_tzdb().zones)
            if (seen.insert(std::string(z.name())).second) zones_.push_back({std::string(z.name()), ""});
    }
    std::vector<std::string> fixed = {"Etc/UTC"};
    for (int h = -14; h <= 12; ++h)
        if (h != 0) fixed.push_back("Etc/GMT" + std::string(h < 0 ? "-" : "+") + std::to_string(h < 0 ? -h : h));
    for (const std::string& name : fixed)
        if (find(name) != nullptr && seen.insert(name).second) zones_.push_back({name, ""});
    std::sort(zones_.begin(), zones_.end(), [](const ZoneEntry& a, const ZoneEntry& b) { return a.name < b.name; });
}

bool ZoneRules::known(const std::string& name) const { return available_ && find(name) != nullptr; }

std::optional<ZoneState> ZoneRules::stateAtUtc(const std::string& name, double utc) const
{
    const date::time_zone* zone = available_ ? find(name) : nullptr;
    if (zone == nullptr || !std::isfinite(utc)) return std::nullopt;
    return stateOf(zone, zone->get_info(toSys(utc)));
}

std::optional<ZoneState> ZoneRules::stateAtClock(const std::string& name, double clockTime) const
{
    const date::time_zone* zone = available_ ? find(name) : nullptr;
    if (zone == nullptr || !std::isfinite(clockTime)) return std::nullopt;
    const LocalSeconds local{Seconds(static_cast<std::int64_t>(std::floor(clockTime)) + kUnixToEpochS)};
    const date::local_info li = zone->get_info(local);
    // unique: the one period; skipped (a gap) or repeated: the period before the change
    return stateOf(zone, li.first);
}

std::optional<ZoneChange> ZoneRules::nextChange(const std::string& name, double fromUtc, double toUtc) const
{
    const date::time_zone* zone = available_ ? find(name) : nullptr;
    if (zone == nullptr || !std::isfinite(fromUtc) || !std::isfinite(toUtc) || toUtc <= fromUtc) return std::nullopt;
    date::sys_info info = zone->get_info(toSys(fromUtc));
    const ZoneState before = stateOf(zone, info);
    for (int k = 0; k < kMaxSilentChanges; ++k) {
        if (isForever(info.end) || fromSys(info.end) > toUtc) return std::nullopt;
        const date::sys_info next = zone->get_info(info.end);
        const ZoneState after = stateOf(zone, next);
        if (after.utcOffsetS != before.utcOffsetS || after.summer != before.summer) {
            ZoneChange c;
            c.utcTime = fromSys(info.end);
            c.offsetBeforeS = before.utcOffsetS;
            c.offsetAfterS = after.utcOffsetS;
            c.summerBefore = before.summer;
            c.summerAfter = after.summer;
            return c;
        }
        info = next;
    }
    return std::nullopt;
}

std::string ZoneRules::zoneForStandardOffset(std::int32_t standardOffsetS, double utc) const
{
    if (!available_) return {};
    auto fits = [&](const std::string& name) {
        for (double t : {utc - kHalfYearS, utc, utc + kHalfYearS}) {
            const std::optional<ZoneState> s = stateAtUtc(name, t);
            if (!s || s->summer != 0 || s->utcOffsetS != standardOffsetS) return false;
        }
        return true;
    };
    if (standardOffsetS == 0 && fits("Etc/UTC")) return "Etc/UTC";
    if (standardOffsetS % 3600 == 0) {
        const int h = standardOffsetS / 3600;
        // the POSIX names count the other way: Etc/GMT-1 is one hour ahead of UTC
        const std::string name = "Etc/GMT" + std::string(h > 0 ? "-" : "+") + std::to_string(h > 0 ? h : -h);
        if (fits(name)) return name;
    }
    for (const ZoneEntry& z : zones_)
        if (fits(z.name)) return z.name;
    return {};
}

} // namespace horaza
