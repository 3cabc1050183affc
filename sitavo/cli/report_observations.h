#pragma once
// The report "Observations" of sitavo-cli report (built with the observation
// scanner and the report libraries).
#include "cli_command.h"

#include "interfaces/tabulon.h"

#include "interfaces/tabulon.h"

#include <string>
#include <vector>

namespace sitavo::cli {

/// Usage text of --kind observations, for the report subcommand's help.
extern const char* const kObservationReportUsage;

/// @brief Runs "report --kind observations ..." with its arguments; the script
/// and pages go to `folder` (absolute), made with the report `settings`.
int runObservationReport(const std::vector<std::string>& argv, const std::string& folder,
                         const ReportSettings& settings);

} // namespace sitavo::cli
