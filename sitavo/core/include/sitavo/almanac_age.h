#pragma once
// How far the almanac lies from a forecast. An almanac is propagated to any
// time without complaint, but its orbits drift away from the real satellites
// within weeks: the programs say so when the start of the span is more than
// 30 days from the almanac's reference time (either way), and they flag the
// shipped nominal almanac as such instead of giving it an age.
//
// The store's reference time is the median reference epoch of the records in
// use (present, used, of an enabled system; SBAS records carry no epoch). The
// median keeps one stray record of another week from moving the date.
#include "sitavo/almanac_store.h"
#include "sitavo/system_settings.h"

#include <optional>
#include <string>

namespace sitavo {

/// Farther than this from the span's start an almanac is old [days].
inline constexpr int kOldAlmanacDays = 30;

/// @brief The store's reference time [s of GPS time since 1980-01-06]: the median
/// (the lower of the two middle values for an even count) of the reference
/// epochs of the records in use; of every present record but SBAS when none is in
/// use; nothing when the store holds no such record.
std::optional<double> almanacReferenceEpoch(const AlmanacStore& store, const SystemSettings& settings);

/// The almanac against the start of a forecast.
struct AlmanacAge {
    bool nominal = false;                 ///< the shipped nominal constellation (no age is given)
    std::optional<double> referenceEpoch; ///< the store's reference time [s of GPS time]
    double ageS = 0;                      ///< span start minus the reference time [s]; > 0: the almanac is older

    /// @brief The age in whole days, truncated toward zero (negative: the almanac is newer than the span).
    int days() const;
    /// @brief A real almanac more than kOldAlmanacDays from the span's start.
    bool old() const;
};

/// @brief The age of the store's almanac for a span starting at `spanStart` [s of
/// engine time].
AlmanacAge almanacAge(const AlmanacStore& store, const SystemSettings& settings, double spanStart);

/// How far a span reaches past the time the store's broadcast ephemerides
/// cover (their records widened by each system's validity window). Positions
/// there are still forecast from the nearest record.
struct EphemerisReach {
    double coverageStart = 0; ///< [s of GPS time]
    double coverageEnd = 0;   ///< [s of GPS time]
    double beforeS = 0;       ///< span start before the coverage [s], 0 when inside
    double afterS = 0;        ///< span end after the coverage [s], 0 when inside

    bool outside() const { return beforeS > 0 || afterS > 0; }
};

/// @brief The reach of a span [s of engine time] past the store's ephemerides;
/// nothing when the store has none.
std::optional<EphemerisReach> ephemerisReach(const AlmanacStore& store, double spanStart, double spanEnd);

/// @brief The GPS week of a time [s since 1980-01-06].
int gpsWeekOf(double t);

/// @brief The calendar date of a reference time as the user reads dates (short date of the locale).
std::string referenceDateText(double epoch);

/// French texts of the programs.
namespace agetext {
/// @brief The reference date, and for an old almanac ", <n> jours avant la période"
/// (or "après le début de la période"); "nominal" for the shipped almanac; empty
/// without a reference time. The value of the report's "Almanach" line.
std::string dateAndAge(const AlmanacAge& age, const std::string& date);
/// @brief The almanac in a few words for the plot information and the report's
/// station block: "almanach nominal", "almanach du <date>", and for an old one
/// ", <n> jours avant la période" (or "après le début de la période").
/// `date` is the reference date as the user reads dates.
std::string note(const AlmanacAge& age, const std::string& date);
/// @brief The message of an old almanac (desktop), naming its date and week and the age in days.
std::string oldMessage(const AlmanacAge& age, const std::string& date);
/// @brief The status bar's note: "Almanach nominal", "Almanach ancien : <n> jours", or empty.
std::string statusNote(const AlmanacAge& age);
} // namespace agetext

} // namespace sitavo
