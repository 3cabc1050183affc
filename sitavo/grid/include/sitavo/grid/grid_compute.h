#pragma once
// Visibility and DOP statistics of every point of a grid over a span.
//
// The satellite positions of an epoch are computed once, by the engine, and
// shared by all points; per point there is only the topocentric step, the
// visibility test (cut-off over an open horizon, the receiver channel filter
// when the settings switch it on) and the DOP. The points are split over
// threads in contiguous ranges, each point's figures are accumulated over the
// epochs in time order, so the result does not depend on the number of threads
// (or processes) that shared the work.
#include "sitavo/engine.h"
#include "sitavo/grid/grid_area.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace sitavo::grid {

/// The epochs of a grid computation.
struct GridEpochs {
    EngineTime start = 0;   ///< engine time of the first epoch [s]
    std::int64_t step = 600; ///< [s], at least 1
    std::int64_t count = 0;  ///< number of epochs
};

struct GridOptions {
    double cutoffDeg = 10.0;  ///< elevation cut-off [deg]
    double pdopLimit = 6.0;   ///< PDOP at or below which an epoch counts as good
    int threads = 1;          ///< threads sharing the points, at least 1
};

/// Minimum, sum and maximum of one DOP over the epochs where it could be formed.
struct DopRange {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    double sum = 0;
    std::int64_t count = 0; ///< epochs where it was formed

    void add(double v)
    {
        if (!(v == v) || v == std::numeric_limits<double>::infinity()) return;
        if (v < min) min = v;
        if (v > max) max = v;
        sum += v;
        ++count;
    }
    /// @brief The mean; NaN when it was never formed.
    double mean() const { return count > 0 ? sum / double(count) : std::numeric_limits<double>::quiet_NaN(); }
};

/// Index of each DOP in PointStats::dops.
enum GridDop { kGridGdop = 0, kGridPdop = 1, kGridHdop = 2, kGridVdop = 3, kGridDops = 4 };

/// The figures of one grid point. Plain data: it crosses process boundaries as bytes.
struct PointStats {
    std::int32_t minVisible = std::numeric_limits<std::int32_t>::max(); ///< fewest visible satellites
    std::int32_t maxVisible = 0;            ///< most visible satellites
    std::int64_t visibleSum = 0;            ///< sum over the epochs of the visible satellites
    std::int64_t epochs = 0;                ///< epochs accumulated
    std::int64_t pdopWithinLimit = 0;       ///< epochs with a PDOP formed and at most the limit
    DopRange dops[kGridDops];               ///< GDOP, PDOP, HDOP, VDOP

    double meanVisible() const { return epochs > 0 ? double(visibleSum) / double(epochs) : 0.0; }
    /// @brief Share of the epochs with PDOP within the limit [%].
    double pdopWithinPercent() const { return epochs > 0 ? 100.0 * double(pdopWithinLimit) / double(epochs) : 0.0; }
};

/// Called after each batch of epochs with the satellite-point-epochs done and in all.
using GridProgress = std::function<void(std::int64_t done, std::int64_t total)>;

/// @brief The figures of points [firstPoint, firstPoint + count) of `area`
/// (numbered row by row from the south-west) over `epochs`, from the usable
/// satellites of `engine` (its store and settings; its blocks are not used).
/// The engine is used from the calling thread only.
std::vector<PointStats> computeGrid(Engine& engine, const GridArea& area, std::int64_t firstPoint,
                                    std::int64_t count, const GridEpochs& epochs, const GridOptions& options,
                                    const GridProgress& progress = {});

} // namespace sitavo::grid
