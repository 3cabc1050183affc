#pragma once
// A forecast checked against what a receiver really tracked: the epochs of an
// observation file forecast at the receiver's station, and per satellite-epoch
// whether the satellite was predicted above the cut-off and whether it was
// tracked.
//
//   predicted             satellite-epochs the forecast shows as visible at or
//                         above the cut-off (usable satellites: present, healthy,
//                         of an enabled system; outside the station's mask)
//   tracked_of_predicted  those of them that were tracked
//   tracked               tracked satellite-epochs of satellites the almanac knows
//                         (present, healthy or not, of an enabled system)
//   predicted_of_tracked  those of them whose computed elevation is above the
//                         horizon (geometry only, whatever their health)
// Tracked satellites the almanac does not know are counted apart. Only the
// systems the file holds (a satellite of theirs tracked at some epoch) and the
// caller's settings enable take part.
#include "sitavo/engine.h"
#include "sitavo/station_geometry.h"
#include "sondrel/observation_scan.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sitavo::observed {

/// @brief The SatIndex of an observed satellite; 0 when the almanac table has no
/// place for it.
int satIndexOf(sondrel::SatelliteId id);
/// @brief The observation label of a SatIndex (GLONASS slot 5 -> R05, ...).
sondrel::SatelliteId satelliteOf(int index);

struct Counts {
    char system = ' '; ///< RINEX-3 letter; ' ' for all systems together
    std::int64_t predicted = 0;
    std::int64_t trackedOfPredicted = 0;
    std::int64_t tracked = 0;
    std::int64_t predictedOfTracked = 0;

    /// @brief trackedOfPredicted / predicted; NaN when nothing was predicted.
    double shareTracked() const;
    /// @brief predictedOfTracked / tracked; NaN when nothing was tracked.
    double sharePredicted() const;
};

/// A run of consecutive epochs in which a satellite was predicted above the
/// cut-off but not tracked.
struct MissedPass {
    sondrel::SatelliteId id;
    std::size_t firstEpoch = 0;  ///< index into the scan's epochs
    std::size_t lastEpoch = 0;   ///< index, inclusive
    double azimuthStart = 0;     ///< [deg]
    double azimuthEnd = 0;       ///< [deg]
    double elevationMin = 0;     ///< [deg]
    double elevationMax = 0;     ///< [deg]
};

struct UnknownSatellite {
    sondrel::SatelliteId id;
    std::int64_t epochs = 0; ///< tracked satellite-epochs
};

/// Evidence for a learned mask: per cell of 5 degrees of azimuth and elevation,
/// the predicted satellite-epochs, those missed within long missed passes, the
/// distinct long passes missed there, and the highest missed elevation.
struct MaskEvidence {
    static constexpr int kAzimuthCells = 72;
    static constexpr int kElevationCells = 18;
    static constexpr double kCellDeg = 5.0;
    struct Cell {
        std::int64_t predicted = 0;
        std::int64_t missed = 0;
        std::vector<std::int32_t> passes; ///< distinct long missed passes (a few are enough)
        double highestMissed = 0;         ///< [deg]
    };
    std::vector<Cell> cells = std::vector<Cell>(kAzimuthCells * kElevationCells);
    Cell& at(int azimuthCell, int elevationCell) { return cells[static_cast<std::size_t>(azimuthCell * kElevationCells + elevationCell)]; }
    const Cell& at(int azimuthCell, int elevationCell) const
    {
        return cells[static_cast<std::size_t>(azimuthCell * kElevationCells + elevationCell)];
    }
};

struct Comparison {
    std::vector<Counts> systems; ///< systems with a predicted or tracked satellite-epoch, in G R E C J I S order
    Counts all;
    std::vector<UnknownSatellite> unknown;
    std::vector<MissedPass> missedPasses; ///< in the order they end, then by satellite
    MaskEvidence evidence;
    std::vector<int> orbitFailures; ///< SatIndex of satellites whose orbit could not be computed
};

/// Hears how many epochs are done out of the total.
using ComparisonProgress = std::function<void(std::int64_t done, std::int64_t total)>;

/// Long enough to count as a missed pass for a learned mask [s]: shorter
/// runs are dropouts of tracking, not obstructions.
inline constexpr double kLongMissSeconds = 300.0;

/// @brief Forecasts every epoch of `scan` with `engine` (set up with the
/// station as block 0) and compares. `cutoffDeg` is the cut-off of "predicted".
Comparison compareWithForecast(const sondrel::ObservationScan& scan, Engine& engine, double cutoffDeg,
                               const ComparisonProgress& progress = {});

/// Rules of a learned mask.
struct LearnRules {
    double marginDeg = 5.0;     ///< misses count from cut-off + margin up ("well above the cut-off")
    int minPasses = 3;          ///< distinct long missed passes that make a cell blocked
    double minMissedShare = 0.8; ///< share of a blocked cell's predicted satellite-epochs missed
    double maxClearShare = 0.2;  ///< a cell with fewer misses than this share is clear
    std::int64_t minSamples = 5; ///< predicted satellite-epochs that make a cell clear or blocked
};

/// @brief The obstruction mask learned from the evidence: per 5-degree sector
/// of azimuth, walking up from the cut-off, the highest missed elevation of the
/// last blocked cell below the first clear cell (0 where no cell is blocked).
/// `sectors` (when given) receives the number of obstructed 5-degree sectors.
ObstructionMask learnMask(const MaskEvidence& evidence, double cutoffDeg, const LearnRules& rules = {},
                          int* sectors = nullptr);

} // namespace sitavo::observed
