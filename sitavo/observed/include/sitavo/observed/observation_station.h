#pragma once
// The station of an observation file: the receiver's approximate position
// from the file's header and a span that covers the file's epochs, so that
// the forecast of that place and time can be laid beside what was tracked.
#include "sitavo/geodesy.h"
#include "sondrel/observation_scan.h"

#include <interfaces/station_record.h>

#include <cstdint>
#include <optional>
#include <string>

namespace sitavo::observed {

/// Most epochs of a span made for a file: a longer file gets a longer step.
inline constexpr std::int64_t kMaxStationEpochs = 2880;
/// A span is whole minutes long and steps in whole minutes, 1 to 96 hours long.
inline constexpr std::int32_t kStationMinuteS = 60;
inline constexpr std::int32_t kStationShortestSpanS = 3600;
inline constexpr std::int32_t kStationLongestSpanS = 96 * 3600;
/// Prefix of the name of a file's station ("Obs ABMF").
inline constexpr const char* kStationNamePrefix = "Obs ";

/// @brief The approximate position of the file's header [m, Earth-fixed];
/// nothing when it is missing or does not lie near the Earth's surface.
std::optional<Ecef> approximatePosition(const sondrel::ObservationScan& scan);

/// @brief The station of a scanned file: named after the marker (else the
/// file), at the approximate position, its span from the first epoch (down to
/// the minute) past the last one (a longer file is cut after 96 hours), a step
/// of whole minutes no shorter than the file's interval and long enough for at
/// most kMaxStationEpochs epochs, clock time = GPS time (offset 0), no
/// obstructions, cut-off `cutoffDeg`. Nothing without a position or epochs.
std::optional<StationRecord> stationOfObservations(const sondrel::ObservationScan& scan, std::int32_t cutoffDeg);

} // namespace sitavo::observed
