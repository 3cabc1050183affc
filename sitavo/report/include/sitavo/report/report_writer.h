#pragma once
// The five standard report scripts of the main program: the interval list,
// the elevation/azimuth table, the DOP list, and the visibility and best
// selection reports (header, page frame, title and station block only).
//
// writeReportScript recomputes the results of the current station or
// multistation over its span, writes the script and closes it. The caller
// chooses the path (the user's working folder + the kind's file name in
// the desktop program) and starts the report viewer on it.
#include "sitavo/multi_calc.h"
#include "sitavo/multistation.h"
#include "sitavo/report/report_epochs.h"

#include <optional>
#include <string>

namespace sitavo {

enum class ReportKind : int {
    IntervalList = 0,     ///< "Interval.mp"
    ElevationAzimuth = 1, ///< "EleAzi.mp"
    DopList = 2,          ///< "Dops.mp"
    Visibility = 3,       ///< "Sichtbar.mp", no body
    BestSelection = 4,    ///< "BestAusw.mp", no body
};
inline constexpr int kReportKindCount = 5;

/// @brief The script file name of a kind ("Interval.mp" ...).
const char* reportFileName(ReportKind kind);
/// @brief The title of a kind ("Liste des intervalles" ...).
const char* reportTitle(ReportKind kind);
/// @brief The kind of a number 0..4, nothing otherwise.
std::optional<ReportKind> reportKindOf(int value);

/// Critical GDOP limit of the DOP list unless the caller gives another.
inline constexpr double kDefaultGdopLimit = 6.0;

/// What the writer needs besides the calculation.
struct ReportInputs {
    /// Prepared for the current station (mode 1) or multistation (mode 2); through it the
    /// writer reaches the engine, the almanac store and the system settings.
    CMultiCalc* calc = nullptr;
    /// Mode 2: the multistation (its name, station count text and member list).
    const CMultiStation* multistation = nullptr;
    std::string productName = "Sitavo"; ///< branding product name (page frame, title, header)
    std::string legalNotice;            ///< legal notice line of the active branding row
    /// Station name of mode 1; nothing: the station record's name.
    std::optional<std::string> stationName;
    /// Time-zone name; nothing: the time header's.
    std::optional<std::string> timeZoneName;
    double gdopLimit = kDefaultGdopLimit; ///< critical GDOP of the DOP list
    ReportProgress progress;              ///< hears the epochs computed (may be empty)
    /// The folder the script is moved into when it is written apart (a report built
    /// whole beside its folder): its header and indirection name it. Empty: the folder
    /// of the path written.
    std::string finalFolder;
};

/// @brief Writes the report script of `kind` to `path`. 1 when the script was written;
/// 0 when `path` is null, nothing was prepared, or a file could not be created or
/// written (a message box then names the file and the reason).
///
/// While a legacy double-byte code page is active, the script goes to a numbered file
/// beside `path` ("Dops0.mp", "Dops1.mp", ... one number per report of the process) and
/// `path` receives a short script that sets the interpreter's system encoding to the
/// one the script is written in (UTF-8) and sources the numbered file.
int writeReportScript(ReportInputs& inputs, const char* path, ReportKind kind);

/// @brief The same from results computed already (computeReportEpochs of the same
/// calculation, one per epoch of its span), for a caller that computed them apart.
int writeReportScript(ReportInputs& inputs, const std::vector<ReportEpoch>& epochs, const char* path,
                      ReportKind kind);

} // namespace sitavo
