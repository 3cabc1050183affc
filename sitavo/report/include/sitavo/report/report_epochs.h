#pragma once
// The per-epoch results that the reports print, computed in one place for a
// single station (work mode 1) and a multistation (mode 2) alike through the
// calculation (CMultiCalc) prepared for it.
//
// For epoch k of the span the clock time is t(k) = trunc(start) + k x step;
// the calculation subtracts the offset of its time header before it asks the
// engine. Per epoch: the satellites visible everywhere per system, the five
// DOPs from them, and the selected and visible satellites in SatIndex order
// with their (mean) elevation and azimuth.
#include "sitavo/engine.h"
#include "sitavo/multi_calc.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sitavo {

/// A satellite that is selected and visible at an epoch.
struct ReportSatellite {
    int index = 0;            ///< SatIndex
    double elevationDeg = 0;  ///< [deg] (mean over the stations of a multistation)
    double azimuthDeg = 0;    ///< [deg] 0..360 clockwise from north (mean azimuth)
};

/// The results of one epoch.
struct ReportEpoch {
    std::int64_t clockTime = 0;            ///< t(k) [s since 1980-01-06 00:00 of the station's clock]
    Dops dops;                             ///< NaN where they cannot be formed
    SystemCounts counts;                   ///< satellites visible (at every station) per system
    std::vector<ReportSatellite> visible;  ///< selected and visible, in increasing SatIndex
};

/// Progress of a long computation: epochs done out of the total.
using ReportProgress = std::function<void(std::int64_t done, std::int64_t total)>;

/// @brief The results of the epoch at `clockTime` from a prepared calculation.
ReportEpoch computeReportEpoch(CMultiCalc& calc, std::int64_t clockTime);

/// @brief The results of every epoch of the calculation's span, in order;
/// `progress` (when set) hears after each epoch.
std::vector<ReportEpoch> computeReportEpochs(CMultiCalc& calc, const ReportProgress& progress = {});

} // namespace sitavo
