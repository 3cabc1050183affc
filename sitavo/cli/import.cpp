// sitavo-cli import: imports almanac files into an empty store in the order
// given, prints the import summary of each, and optionally saves the result
// as a native almanac file.
#include "almanac_options.h"
#include "arguments.h"
#include "cli_command.h"
#include "station_options.h"

#include "sitavo/almanac_file.h"
#include "sitavo/almanac_import.h"
#include "sitavo/station_source.h"
#include "sitavo/system_settings.h"

#include "interfaces/interface_ids.h"
#include "interfaces/pontiq.h"
#include "kernova/main_components.h"

#include <cstdio>
#include <memory>

namespace sitavo::cli {
namespace {

const char* const kUsage =
    "usage: sitavo-cli import FILE... [--format FORMAT] [--save OUT.alm] [--start YYYY-MM-DDTHH:MM[:SS]]\n"
    "\n"
    "Imports almanac files into an empty almanac, in the order given, and prints the\n"
    "import summary of each file. A file that cannot be imported ends the command with\n"
    "its failure message (exit status 1).\n"
    "\n"
    "  --format FORMAT  native, sbas, morvel, quintrel, novatel, korvex, yuma, ssf, sem or\n"
    "                   rinex (a RINEX navigation file of version 2, 3 or 4);\n"
    "                   without it the format of each file is recognised from its content\n"
    "  --save OUT.alm   write the almanac as a native almanac file\n"
    "  --start TIME     reference time of the merge: of two records of a satellite the one\n"
    "                   nearer TIME is kept (default: the start of the current station's\n"
    "                   span in the station database; no reference when there is none)\n";


/// The start of the current station's span as engine time (clock time minus the
/// station's offset): the station named in the registry, else the service's
/// current station. Nothing when the station service has no station.
std::optional<double> currentStationStart()
{
    kernova::mainInterMan().SetModuleName(ixid::kPontiq, "pontiq.dll");
    auto* service = static_cast<Pontiq*>(kernova::mainRoot().GetInterface(ixid::kPontiq));
    if (service == nullptr) return std::nullopt;
    PontiqStationSource source(service);
    std::optional<StationRecord> station;
    const std::string name = readCurrentName(kWorkModeStation);
    if (!name.empty()) station = source.findStation(name);
    if (!station) station = source.currentStation();
    if (!station) return std::nullopt;
    return station->start() - station->offset();
}

int runImport(const std::vector<std::string>& argv)
{
    const Arguments args(argv, {"format", "save", "start"});
    const std::vector<std::string>& files = args.positional();
    if (files.empty()) throw UsageError("no almanac file to import");
    std::optional<AlmanacFormat> format;
    if (std::optional<std::string> name = args.value("format")) {
        format = formatFromName(*name);
        if (!format) throw UsageError("--format: unknown format '" + *name + "'");
    }
    const std::optional<double> referenceTime =
        args.has("start") ? std::optional<double>(double(parseClockTime(*args.value("start"), "start"))) : currentStationStart();

    auto store = std::make_unique<AlmanacStore>();
    for (const std::string& file : files) {
        ImportOutcome outcome;
        if (format) {
            outcome = importAlmanac(*store, file, *format, referenceTime);
        } else {
            outcome.code = importRecognised(*store, file, referenceTime, &outcome);
        }
        if (outcome.code != readcode::kOk) throw Failure(importFailureText(file, outcome.code, outcome.reason));
        std::printf("%s\n\n", importSummaryText(file, outcome.imported, outcome.total).c_str());
    }
    std::fflush(stdout);
    if (std::optional<std::string> out = args.value("save")) {
        std::string error;
        if (!writeNative(*out, *store, &error))
            throw Failure("Erreur durant le stockage de l'almanach " + *out + "!\n" + error);
    }
    return kExitOk;
}

} // namespace

SITAVO_CLI_COMMAND(import, "import", "import almanac files, print their summaries, save a native almanac",
                   kUsage, runImport);

} // namespace sitavo::cli
