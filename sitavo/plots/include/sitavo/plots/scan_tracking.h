#pragma once
// The tracking of an observation file's scan as the plot views ask for it:
// per satellite and time, tracked, recorded without the satellite, or not
// recorded at all.
#include "sitavo/plots/tracking.h"
#include "sondrel/observation_scan.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sitavo::plots {

class ScanTracking : public TrackingSource {
public:
    /// @brief The tracking of a loaded scan (kept alive by this object).
    explicit ScanTracking(std::shared_ptr<const sondrel::ObservationScan> scan);

    /// @brief The state at the file's epoch nearest to `engineTime`; NoData when
    /// that epoch lies farther away than the file's interval (outside the file,
    /// or in a gap of its records).
    Tracking trackingAt(std::int64_t engineTime, int index) const override;
    /// @brief "Observations: FILE, first epoch - last epoch (GPS time), N satellites".
    std::string description() const override;

    const sondrel::ObservationScan& scan() const { return *scan_; }
    /// @brief How far from a recorded epoch its record still answers [s].
    double reachS() const { return reachS_; }

private:
    std::shared_ptr<const sondrel::ObservationScan> scan_;
    std::vector<std::pair<double, std::uint32_t>> byTime_; ///< (time, epoch index), in time order
    std::vector<const sondrel::SatelliteTrack*> bySatIndex_;
    double reachS_ = 0;
};

} // namespace sitavo::plots
