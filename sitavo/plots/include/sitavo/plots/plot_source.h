#pragma once
// What the plot views ask of the computation, one epoch and one satellite at
// a time, for the current station (work mode 1) or multistation (work mode 2).
//
// Times handed in are clock times of the station (or of the multistation's
// time header) [s since 1980-01-06 00:00:00 on the station's clock]; the
// source subtracts the offset between clock time and engine time itself.
#include "sitavo/engine.h"
#include "sitavo/multi_calc.h"
#include "sitavo/station_geometry.h"

#include <cstdint>
#include <vector>

namespace sitavo::plots {

/// A satellite seen at one epoch.
struct SkyState {
    bool observed = false;   ///< the direction could be computed
    double azimuthDeg = 0;   ///< 0..360 clockwise from north
    double elevationDeg = 0; ///< above the horizon
    bool visible = false;    ///< above the cut-off, outside the mask (at every station in mode 2)
};

/// A sub-satellite point at one epoch.
struct GroundPoint {
    bool observed = false; ///< the point could be computed
    double latitudeDeg = 0;
    double longitudeDeg = 0; ///< -180..180
    bool visible = false;    ///< the satellite is visible from the station (mode 2: from every station)
};

class PlotSource {
public:
    virtual ~PlotSource() = default;

    /// @brief True in work mode 2 (a multistation).
    virtual bool multistation() const = 0;
    /// @brief The epochs of the span (clock times).
    virtual EpochSpan span() const = 0;
    /// @brief End of the span (start + duration) [clock s]; the time axes end there.
    virtual std::int64_t endClock() const = 0;
    /// @brief Clock time minus engine time [s].
    virtual std::int32_t clockOffsetS() const = 0;
    /// @brief The satellites that take part (present, used, system on), in SatIndex order.
    virtual std::vector<int> usableSatellites() = 0;
    /// @brief The obstruction that applies to the sky plot: the station's mask,
    /// or for a multistation the highest limit of its stations in each sector [deg].
    virtual ObstructionMask skyMask() = 0;

    /// @brief Direction and visibility of a satellite (mode 2: mean direction
    /// over the stations, visible when visible at all of them).
    virtual SkyState direction(std::int64_t clock, int index) = 0;
    /// @brief Visibility alone (mode 2: visible at every station).
    virtual bool visible(std::int64_t clock, int index) = 0;
    /// @brief Satellites visible (mode 2: at every station).
    virtual int visibleCount(std::int64_t clock) = 0;
    /// @brief The five DOPs (mode 2: the mean of the stations' DOPs from the
    /// common satellites); NaN when they cannot be formed.
    virtual Dops dilution(std::int64_t clock) = 0;
    /// @brief The sub-satellite point, and whether the satellite is visible then.
    virtual GroundPoint groundPoint(std::int64_t clock, int index) = 0;
};

/// The source of the programs: a prepared CMultiCalc and its engine.
class CalcPlotSource : public PlotSource {
public:
    /// @brief `calc` must have been prepared; it outlives this source.
    explicit CalcPlotSource(CMultiCalc& calc);

    bool multistation() const override;
    EpochSpan span() const override;
    std::int64_t endClock() const override;
    std::int32_t clockOffsetS() const override;
    std::vector<int> usableSatellites() override;
    ObstructionMask skyMask() override;
    SkyState direction(std::int64_t clock, int index) override;
    bool visible(std::int64_t clock, int index) override;
    int visibleCount(std::int64_t clock) override;
    Dops dilution(std::int64_t clock) override;
    GroundPoint groundPoint(std::int64_t clock, int index) override;

private:
    CMultiCalc& calc_;
    Engine& engine_;
    double cutoffDeg_; ///< the single station's cut-off [deg]
};

} // namespace sitavo::plots
