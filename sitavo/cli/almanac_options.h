#pragma once
// The almanac of a subcommand: the files of "--almanac FILE..." in any of the
// eight formats (recognised from their content, as "import" does, without the
// summary), merged in the order given, then the per-user SBAS list "WAAS.sat"
// as the program loads it at start-up. Without "--almanac" the almanac the
// program would start with is used (the last saved one, else the per-user copy
// of the shipped nominal almanac).
#include "arguments.h"

#include "sitavo/almanac_import.h"
#include "sitavo/almanac_store.h"
#include "sitavo/system_settings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sitavo::cli {

/// @brief Imports one file in the format recognised from its content; the reader
/// code (3 when no format matches, 1 when the file cannot be read).
int importRecognised(AlmanacStore& store, const std::string& file, std::optional<double> referenceTime,
                     ImportOutcome* outcome = nullptr);

/// @brief The store filled from `files` (see above) with the merge reference time
/// `referenceTime` [s, engine time]. Failure naming the file that cannot be used.
std::unique_ptr<AlmanacStore> loadAlmanac(const std::vector<std::string>& files,
                                          std::optional<double> referenceTime = std::nullopt);

/// @brief The same for the "--almanac" values of `args`.
std::unique_ptr<AlmanacStore> loadAlmanacOption(const Arguments& args,
                                                std::optional<double> referenceTime = std::nullopt);

/// @brief One warning on standard error when the almanac is the shipped nominal
/// one, or when its reference time is more than 30 days from `spanStart` [s,
/// engine time] (naming its reference date and the distance in whole days).
/// With broadcast ephemerides and a span end, one more warning when the span
/// reaches past the time they cover, saying how far.
void warnAboutAlmanacAge(const AlmanacStore& store, const SystemSettings& settings, double spanStart,
                         std::optional<double> spanEnd = std::nullopt);

/// Usage text of the option, for the subcommands' help.
inline constexpr const char* kAlmanacOptionUsage =
    "  --almanac FILE      an almanac file of any import format, recognised from its content;\n"
    "                      repeat the option for more files, merged in the order given\n"
    "                      (default: the almanac the program starts with); the SBAS list\n"
    "                      WAAS.sat of the user data folder is added as at start-up;\n"
    "                      a warning on standard error tells when the almanac is the\n"
    "                      shipped nominal one or more than 30 days from the span's start\n";

} // namespace sitavo::cli
