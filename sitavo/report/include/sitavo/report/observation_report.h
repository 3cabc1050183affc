#pragma once
// The report "Observations": what an observation file holds and how the
// forecast of its epochs compares with what the receiver tracked. A report
// script like the five standard ones (header, page frame, title, footer),
// with the file and station block, the table of predicted against tracked per
// system, the satellites with their tracking and L1/L2/L5 intervals, and the
// passes predicted but not tracked.
#include "sitavo/geodesy.h"
#include "sitavo/observed/comparison.h"
#include "sondrel/observation_scan.h"

#include <string>
#include <vector>

namespace sitavo {

/// Script file name and title of the report.
inline constexpr const char* kObservationReportFile = "Observations.mp";
inline constexpr const char* kObservationReportTitle = "Observations";

struct ObservationReportInputs {
    const sondrel::ObservationScan* scan = nullptr;
    /// The forecast checked against the file; null for a report of the file alone.
    const observed::Comparison* comparison = nullptr;
    std::string stationName;            ///< empty: the marker name of the file
    Ecef station;                       ///< the position the forecast was made for
    double cutoffDeg = 15.0;            ///< cut-off of "predicted"
    int obstructionPercent = 0;         ///< cover of the station's mask
    std::vector<std::string> orbitFiles; ///< the almanac or orbit files of the forecast
    std::string productName = "Sitavo";
    std::string legalNotice;
    /// The folder the script is moved into when it is written apart (a report built
    /// whole beside its folder); its header names it. Empty: the folder of `path`.
    std::string finalFolder;
};

/// @brief Writes the report script to `path`. 1 when it was written; 0 when
/// `path` or the scan is missing or the file cannot be written (a message box
/// then names the file and the reason).
int writeObservationReport(const ObservationReportInputs& inputs, const char* path);

} // namespace sitavo
