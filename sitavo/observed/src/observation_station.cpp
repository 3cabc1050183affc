#include "sitavo/observed/observation_station.h"

#include "kernova/path_manager.h"

#include <algorithm>
#include <cmath>

namespace sitavo::observed {
namespace {

/// A position this far from the Earth's centre lies near its surface [m].
constexpr double kNearSurfaceMinM = 6.0e6;
constexpr double kNearSurfaceMaxM = 7.0e6;

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::int64_t wholeMinutesUp(double seconds)
{
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(seconds / kStationMinuteS - 1e-9)));
}

} // namespace

std::optional<Ecef> approximatePosition(const sondrel::ObservationScan& scan)
{
    const double* p = scan.header.position;
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return std::nullopt;
    const double r = std::hypot(p[0], p[1], p[2]);
    if (!(r > kNearSurfaceMinM && r < kNearSurfaceMaxM)) return std::nullopt;
    return Ecef{p[0], p[1], p[2]};
}

std::optional<StationRecord> stationOfObservations(const sondrel::ObservationScan& scan, std::int32_t cutoffDeg)
{
    const std::optional<Ecef> position = approximatePosition(scan);
    if (!position || scan.epochs.empty() || !std::isfinite(scan.firstEpoch) || !std::isfinite(scan.lastEpoch) ||
        scan.lastEpoch < scan.firstEpoch)
        return std::nullopt;

    StationRecord station;
    std::string name = trimmed(scan.info.markerName);
    if (name.empty()) name = PathManager::GetBaseName(scan.fileName);
    station.setName(kStationNamePrefix + name);
    station.setPosition(position->x, position->y, position->z);
    station.setCutoff(cutoffDeg);

    // Epochs from the first minute of the file to its last epoch, whole steps
    // apart, at most kMaxStationEpochs of them and at most 96 hours.
    const double start = std::floor(scan.firstEpoch / kStationMinuteS) * kStationMinuteS;
    const double length = std::min(scan.lastEpoch - start, double(kStationLongestSpanS));
    const double interval = scan.header.interval > 0 && std::isfinite(scan.header.interval) ? scan.header.interval : 0.0;
    const std::int64_t stepS =
        std::max(wholeMinutesUp(interval), wholeMinutesUp(length / double(kMaxStationEpochs))) * kStationMinuteS;
    std::int64_t durationS = (static_cast<std::int64_t>(std::floor(length / double(stepS))) + 1) * stepS;
    durationS = std::clamp<std::int64_t>(durationS, kStationShortestSpanS, kStationLongestSpanS);
    station.setStart(start);
    station.setDuration(static_cast<std::int32_t>(durationS));
    station.setStep(static_cast<std::int32_t>(stepS));
    station.setOffset(0);
    return station;
}

} // namespace sitavo::observed
