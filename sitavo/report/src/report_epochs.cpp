#include "sitavo/report/report_epochs.h"

namespace sitavo {

ReportEpoch computeReportEpoch(CMultiCalc& calc, std::int64_t clockTime)
{
    ReportEpoch epoch;
    epoch.clockTime = clockTime;
    // The satellites visible at every station (the one station in mode 1), then
    // the DOPs from exactly those satellites.
    epoch.counts = calc.countCommon(clockTime);
    epoch.dops = calc.commonDilution(clockTime, false);
    const SatelliteFlags& common = calc.commonFlags();
    for (int n = 1; n <= kLastSatIndex; ++n) {
        if (common[static_cast<size_t>(n)] == 0) continue;
        double azimuthDeg = 0, elevationDeg = 0;
        bool visible = false;
        // Mode 2 also drops a satellite whose mean direction is obstructed at a station.
        if (calc.commonObservation(clockTime, n, azimuthDeg, elevationDeg, visible) && visible)
            epoch.visible.push_back(ReportSatellite{n, elevationDeg, azimuthDeg});
    }
    return epoch;
}

std::vector<ReportEpoch> computeReportEpochs(CMultiCalc& calc, const ReportProgress& progress)
{
    const EpochSpan span = calc.span();
    std::vector<ReportEpoch> epochs;
    if (calc.stationCount() == 0 || span.count <= 0) return epochs;
    epochs.reserve(static_cast<size_t>(span.count));
    for (std::int64_t k = 0; k < span.count; ++k) {
        epochs.push_back(computeReportEpoch(calc, span.clockTime(k)));
        if (progress) progress(k + 1, span.count);
    }
    return epochs;
}

} // namespace sitavo
