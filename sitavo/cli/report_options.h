#pragma once
// The options of a report that sitavo-cli report takes on its command line,
// as the report viewer's options sheet sets them: one continuous file, heading
// numbers, contents depth, page foot, and the values of the sections and
// variables that a report script declares.
#include "arguments.h"

#include "interfaces/tabulon.h"

#include <string>
#include <vector>

namespace sitavo::cli {

/// Usage text of the report options.
extern const char* const kReportOptionUsage;

/// @brief Names of the report options that take a value.
std::vector<std::string> reportOptionValues();
/// @brief Names of the report options that are switches.
std::vector<std::string> reportOptionSwitches();

/// @brief The report settings the arguments ask for (defaults elsewhere);
/// UsageError for a malformed value.
ReportSettings reportSettings(const Arguments& args);

} // namespace sitavo::cli
