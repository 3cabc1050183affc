#pragma once
// The rules of the IANA time zones, read from the system's time-zone database
// (/usr/share/zoneinfo) through the date library: the zones a user may choose
// from, their standard offsets, summer time and the changes of their clocks.
//
// Times are seconds since 1980-01-06 00:00:00: on the engine's scale (UTC
// without leap seconds) or, for "clock" times, on the zone's own clock.
// Offsets are clock minus UTC [s].
#include "interfaces/horaza.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace horaza {

/// A zone of the choice list.
struct ZoneEntry {
    std::string name;    ///< IANA name, "Europe/Paris"
    std::string country; ///< ISO 3166 code of the zone's country, "FR"; empty for Etc zones
};

class ZoneRules {
public:
    /// @brief The rules of the system's database, loaded on first use.
    static ZoneRules& instance();

    /// @brief Whether the database could be read; else error() says why.
    bool available() const { return available_; }
    const std::string& error() const { return error_; }

    /// @brief The zones a user chooses from: every zone of the database's
    /// country table, then "Etc/UTC" and the fixed offsets "Etc/GMT-14" ..
    /// "Etc/GMT+12", sorted by name.
    const std::vector<ZoneEntry>& zones() const { return zones_; }

    /// @brief Whether `name` is a zone of the database (any spelling it knows,
    /// legacy names such as "CET" included).
    bool known(const std::string& name) const;

    /// @brief The rules of zone `name` at an instant [s, engine scale].
    std::optional<ZoneState> stateAtUtc(const std::string& name, double utc) const;
    /// @brief The same at a time of the zone's clock [s]; a clock time that is
    /// skipped or repeated by a change is taken with the rules before the change.
    std::optional<ZoneState> stateAtClock(const std::string& name, double clockTime) const;
    /// @brief The first change of the zone's offset after `fromUtc`, no later than
    /// `toUtc` [s, engine scale]; nothing when there is none or the zone is unknown.
    std::optional<ZoneChange> nextChange(const std::string& name, double fromUtc, double toUtc) const;

    /// @brief A zone whose standard offset is `standardOffsetS` and which keeps no
    /// summer time around `utc`: "Etc/UTC" for 0, "Etc/GMT-N" for whole hours (the
    /// sign of those names is the reverse of the offset's), else the first zone of
    /// the list that fits; empty when none does.
    std::string zoneForStandardOffset(std::int32_t standardOffsetS, double utc) const;

private:
    ZoneRules();
    bool available_ = false;
    std::string error_;
    std::vector<ZoneEntry> zones_;
};

/// @brief Seconds between 1970-01-01 and 1980-01-06, the epoch of engine and clock times.
inline constexpr std::int64_t kUnixToEpochS = 315964800;

} // namespace horaza
