#include "sitavo/station_zone.h"

namespace sitavo {

bool isUnsetZone(const std::string& name) { return name.empty() || name == "Défaut"; }

SpanZoneCheck checkSpanZone(Horaza& service, const std::string& zone, double startClock, std::int32_t offsetS,
                            std::int32_t durationS)
{
    SpanZoneCheck check;
    if (isUnsetZone(zone) || service.ZoneStateAtClock(zone, startClock, check.atStart) == 0) return check;
    check.zoneKnown = true;
    check.offsetMatches = check.atStart.utcOffsetS == offsetS;
    const double startUtc = startClock - offsetS;
    const double endUtc = startUtc + (durationS > 0 ? durationS : 0);
    double from = startUtc;
    ZoneChange change;
    while (static_cast<int>(check.changes.size()) < kMaxSpanChanges &&
           service.NextZoneChange(zone, from, endUtc, change) != 0 && change.utcTime > from) {
        check.changes.push_back(change);
        from = change.utcTime;
    }
    return check;
}

SpanZoneCheck checkSpanZone(Horaza& service, const StationRecord& station)
{
    return checkSpanZone(service, station.timeZone(), station.start(), station.offset(), station.duration());
}

std::optional<ZoneState> applyZoneRules(Horaza& service, StationRecord& station)
{
    ZoneState state;
    if (isUnsetZone(station.timeZone()) || service.ZoneStateAtClock(station.timeZone(), station.start(), state) == 0)
        return std::nullopt;
    station.setOffset(state.utcOffsetS);
    station.setSummerTime(state.summer);
    return state;
}

} // namespace sitavo
