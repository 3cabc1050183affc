#pragma once
// The folder of a report written by sitavo-cli report: the script and its
// HTML pages are made in a work folder beside it and swapped in whole, so that
// a kill, a crash or a full disk at any moment leaves the previous report as
// it was. Files of the folder that belong to no report of that name stay.
#include "interfaces/tabulon.h"

#include <functional>
#include <string>

namespace sitavo::cli {

/// Writes the report script at `scriptPath`; `finalFolder` is the folder it is
/// moved into (its header names it). False when it could not be written (the
/// writer has said why).
using ReportScriptWriter = std::function<bool(const std::string& scriptPath, const std::string& finalFolder)>;

/// @brief Writes the script `scriptName` ("Dops.mp") through `write` and its HTML pages
/// with the report `settings`, and puts them in place of the report in `folder`
/// (absolute); prints the frameset's path. The exit status; throws Failure when the
/// folder cannot be made or replaced.
int writeWholeReport(const std::string& folder, const std::string& scriptName, const ReportSettings& settings,
                     const ReportScriptWriter& write);

/// @brief Whether a file name belongs to the report of script `scriptName`: the script
/// and its numbered copies, the frameset, the contents, the pages and the file of all pages.
bool isReportFile(const std::string& name, const std::string& scriptName);

} // namespace sitavo::cli
