#pragma once
// The scanner object of the plug-in (one per library): the last scan and the
// answers of "scanobs" from it. Satellite slot N is native number N + 1:
// GPS 1..37, GLONASS R01..R27 as 38..64.
#include "sondrel/observation_scan.h"

#include <functional>
#include <string>
#include <vector>

namespace sondrel {

class CSEScan {
public:
    enum class LoadResult { Done, CannotOpen, InvalidHeader };

    /// @brief Scans `path` (replacing the previous scan, which is cleared
    /// first); the scan's messages go to `messages`. With CannotOpen or
    /// InvalidHeader, `error` says why.
    LoadResult load(const std::string& path, const ScanMessages& messages, std::string* error = nullptr);

    bool loaded() const { return scan_.loaded; }
    double firstEpoch() const { return scan_.firstEpoch; }
    double lastEpoch() const { return scan_.lastEpoch; }
    const ObservationScan& scan() const { return scan_; }

    enum List { kTracking = 0, kL1 = 1, kL2 = 2, kLossOfLock = 3 };
    /// @brief The list of slot 0..63; interval lists closed at the last epoch.
    std::vector<double> slotList(int slot, List list) const;
    /// @brief Number of tracking intervals of a slot: (list length + 1) / 2.
    int intervalCount(int slot) const;
    /// @brief A list printed "%.3lf," one after the other without the final comma.
    static std::string listText(const std::vector<double>& times);

private:
    const SatelliteTrack* slotTrack(int slot) const;
    ObservationScan scan_;
};

} // namespace sondrel
