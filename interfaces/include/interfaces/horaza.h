#pragma once
// The time-zone service (interface id 525, library "horaza.dll"): zone names,
// offsets and summer time from the IANA time-zone database of the system.
//
// Offsets are in the sense of the station record: local clock time minus UTC
// (Paris in winter: +1 h). Times are seconds since 1980-01-06 00:00:00 on the
// scale of the engine (UTC without leap seconds) or, where the name says so,
// of a zone's own clock.
#include "interfaces/ixunknown.h"

#include <cstdint>
#include <cstdio>
#include <string>

class QWidget;

/// What a zone's rules say about one instant.
struct ZoneState {
    std::int32_t standardOffsetS = 0; ///< clock minus UTC without summer time [s]
    std::int32_t utcOffsetS = 0;      ///< clock minus UTC in force [s]
    int summer = 0;                   ///< 1 when summer time is in force
    char abbreviation[16] = {};       ///< "CET", "CEST", "+0530", ...
};

/// A change of a zone's clock (summer time beginning or ending, or a change of
/// the standard offset).
struct ZoneChange {
    double utcTime = 0;              ///< the instant of the change [s, engine scale]
    std::int32_t offsetBeforeS = 0;  ///< clock minus UTC before [s]
    std::int32_t offsetAfterS = 0;   ///< clock minus UTC after [s]
    int summerBefore = 0;            ///< 1 when summer time was in force before
    int summerAfter = 0;             ///< 1 when summer time is in force after
};

class Horaza : public IXUnknown {
public:
    static constexpr int kInterfaceId = 525;

    /// @brief (slot 3) The zone-choice dialog, modal over `parent`: the zones of the
    /// database with their standard offsets, searchable by name, and the summer-time
    /// flag. In: the standard offset [h], the flag and the name, which preselect a
    /// zone; out: the chosen zone's standard offset [h], the flag and its name.
    /// Non-zero when the user confirmed; nothing is written otherwise.
    virtual int SelectTimeZone(QWidget* parent, double& standardOffsetH, int& summer, std::string& name) = 0;
    /// @brief (slot 4) The name of a zone whose standard offset is `standardOffsetH`
    /// and which has no summer time ("Etc/UTC" for 0, "Etc/GMT-1" for +1 h); an empty
    /// name and 0 when the database has none.
    virtual int ZoneNameForOffset(double standardOffsetH, std::string& name) = 0;
    /// @brief (slot 5) The rules of zone `name` at a time of its own clock [s]; a
    /// time that the clock skips or repeats is taken before the change. 0 when the
    /// zone is unknown (`state` untouched).
    virtual int ZoneStateAtClock(const std::string& name, double clockTime, ZoneState& state) = 0;
    /// @brief (slot 6) The first change of zone `name` after `fromUtc` and no later
    /// than `toUtc` [s, engine scale]; 0 when there is none or the zone is unknown.
    virtual int NextZoneChange(const std::string& name, double fromUtc, double toUtc, ZoneChange& change) = 0;
    /// @brief (slot 7) The clock time [s] at which the dialog of slot 3 shows the
    /// zones' offsets and presets the summer-time flag of the zone chosen (the
    /// station's start); 0 or less: the present day.
    virtual void SetReferenceClockTime(double clockTime) = 0;

protected:
    ~Horaza() = default;
};

/// @brief "UTC", "UTC+1", "UTC-3:30" of a clock's difference to UTC [s].
inline std::string utcOffsetText(std::int32_t offsetS)
{
    if (offsetS == 0) return "UTC";
    const char sign = offsetS < 0 ? '-' : '+';
    const std::int32_t a = offsetS < 0 ? -offsetS : offsetS;
    char text[32];
    if (a % 3600 == 0)
        std::snprintf(text, sizeof text, "UTC%c%d", sign, a / 3600);
    else
        std::snprintf(text, sizeof text, "UTC%c%d:%02d", sign, a / 3600, (a % 3600) / 60);
    return text;
}
