#pragma once
// A station's time zone against the rules of the time-zone service: the UTC
// difference and summer-time flag that the zone's rules give for the span's
// start, and the clock changes (summer time beginning or ending) within the
// span. A station keeps one fixed offset over its span; these checks let the
// dialogs and sitavo-cli say when that offset departs from the zone's clock.
#include "interfaces/horaza.h"
#include "interfaces/station_record.h"

#include <optional>
#include <string>
#include <vector>

namespace sitavo {

/// The zone rules over a station's span.
struct SpanZoneCheck {
    bool zoneKnown = false;          ///< the service knows the station's zone
    ZoneState atStart;               ///< the rules at the span's start (clock time)
    bool offsetMatches = true;       ///< the station's offset is the rules' offset at the start
    std::vector<ZoneChange> changes; ///< clock changes within the span, in order
};

/// Most changes reported for one span (two a year at most in practice).
inline constexpr int kMaxSpanChanges = 16;

/// @brief Whether a time-zone name stands for "no zone chosen" (empty or "Défaut").
bool isUnsetZone(const std::string& name);

/// @brief The rules of `zone` at `startClock` against a station clock `offsetS`
/// ahead of UTC, and the changes from the start to `durationS` later.
SpanZoneCheck checkSpanZone(Horaza& service, const std::string& zone, double startClock, std::int32_t offsetS,
                            std::int32_t durationS);

/// @brief The same for a station record (its zone, start, offset and duration).
SpanZoneCheck checkSpanZone(Horaza& service, const StationRecord& station);

/// @brief Sets the record's offset and summer-time flag from the rules of its
/// zone at its start; the rules, or nothing (record unchanged) when the zone is unknown.
std::optional<ZoneState> applyZoneRules(Horaza& service, StationRecord& station);

/// @brief The clock time [s] just before a change, on the clock it leaves.
inline double clockBefore(const ZoneChange& c) { return c.utcTime + c.offsetBeforeS; }
/// @brief The clock time [s] just after a change, on the clock it starts.
inline double clockAfter(const ZoneChange& c) { return c.utcTime + c.offsetAfterS; }

} // namespace sitavo
