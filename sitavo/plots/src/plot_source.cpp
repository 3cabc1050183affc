#include "sitavo/plots/plot_source.h"

#include <algorithm>
#include <cmath>

namespace sitavo::plots {

CalcPlotSource::CalcPlotSource(CMultiCalc& calc)
    : calc_(calc), engine_(calc.engine()),
      cutoffDeg_(calc.stationCount() > 0 ? double(calc.station(1).cutoff()) : 0.0)
{
}

bool CalcPlotSource::multistation() const { return calc_.mode() == kWorkModeMultistation; }

EpochSpan CalcPlotSource::span() const
{
    // Without a station there is nothing to step through.
    if (calc_.stationCount() == 0) return EpochSpan{};
    return calc_.span();
}

std::int64_t CalcPlotSource::endClock() const
{
    const EpochSpan s = span();
    const std::int32_t duration = calc_.timeHeader().duration();
    return s.startClock + (duration > 0 ? duration : s.count * s.step);
}

std::int32_t CalcPlotSource::clockOffsetS() const { return calc_.timeHeader().offset(); }

std::vector<int> CalcPlotSource::usableSatellites()
{
    std::vector<int> list;
    for (int n = 1; n <= kLastSatIndex; ++n)
        if (engine_.isUsable(n)) list.push_back(n);
    return list;
}

ObstructionMask CalcPlotSource::skyMask()
{
    ObstructionMask mask{};
    for (int k = 1; k <= calc_.stationCount(); ++k) {
        const StationRecord& r = calc_.station(k);
        for (int d = 0; d < kMaskSectors; ++d) {
            const double v = r.mask(d);
            if (std::isfinite(v)) mask[size_t(d)] = std::max(mask[size_t(d)], std::clamp(v, 0.0, 90.0));
        }
    }
    return mask;
}

SkyState CalcPlotSource::direction(std::int64_t clock, int index)
{
    SkyState s;
    if (calc_.stationCount() == 0) return s;
    if (multistation()) {
        s.observed = calc_.commonObservation(clock, index, s.azimuthDeg, s.elevationDeg, s.visible);
        return s;
    }
    const EngineTime t = calc_.engineTime(clock);
    s.observed = engine_.observeSatellite(0, t, index, &s.azimuthDeg, &s.elevationDeg, nullptr, nullptr, true);
    s.visible = s.observed && engine_.isVisible(0, t, index, s.azimuthDeg, s.elevationDeg, cutoffDeg_);
    return s;
}

bool CalcPlotSource::visible(std::int64_t clock, int index)
{
    if (calc_.stationCount() == 0) return false;
    if (multistation()) return calc_.visibleEverywhere(clock, index);
    return engine_.visibleAt(0, calc_.engineTime(clock), index, cutoffDeg_, true);
}

int CalcPlotSource::visibleCount(std::int64_t clock)
{
    if (calc_.stationCount() == 0) return 0;
    if (multistation()) return calc_.countCommon(clock).total();
    return engine_.countVisible(0, calc_.engineTime(clock), cutoffDeg_);
}

Dops CalcPlotSource::dilution(std::int64_t clock)
{
    if (calc_.stationCount() == 0) return Dops{};
    if (multistation()) return calc_.commonDilution(clock, true);
    return engine_.dilution(0, calc_.engineTime(clock), cutoffDeg_);
}

GroundPoint CalcPlotSource::groundPoint(std::int64_t clock, int index)
{
    GroundPoint g;
    if (calc_.stationCount() == 0) return g;
    // Block 0 is the station, or the multistation's centre: the sub-satellite
    // point does not depend on it.
    const EngineTime t = calc_.engineTime(clock);
    double azimuthDeg = 0, elevationDeg = 0;
    g.observed = engine_.observeSatellite(0, t, index, &azimuthDeg, &elevationDeg, &g.latitudeDeg, &g.longitudeDeg, true);
    if (!g.observed) return g;
    g.visible = multistation() ? calc_.visibleEverywhere(clock, index)
                               : engine_.isVisible(0, t, index, azimuthDeg, elevationDeg, cutoffDeg_);
    return g;
}

} // namespace sitavo::plots
