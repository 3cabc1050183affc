// sitavo-cli report --kind observations: the report "Observations" of an
// observation file and the forecast of its epochs, and its HTML pages.
#include "observation_options.h"
#include "report_folder.h"
#include "report_observations.h"
#include "report_options.h"

#include "sitavo/branding.h"
#include "sitavo/report/observation_report.h"
#include "sitavo/station_geometry.h"

#include "platform/folders.h"

#include <clocale>
#include <cstdio>

namespace sitavo::cli {

const char* const kObservationReportUsage =
    "\n"
    "  --kind observations --obs FILE --almanac FILE... [--cutoff DEG] [--lat DEG --lon DEG\n"
    "  [--height M]] [--mask FILE] [--systems LIST] --out DIR\n"
    "                     the report Observations (Observations.mp): what the observation\n"
    "                     file holds and the forecast of its epochs against what the receiver\n"
    "                     tracked (as sitavo-cli observed; default cut-off 15 degrees)\n";

int runObservationReport(const std::vector<std::string>& argv, const std::string& folder,
                         const ReportSettings& settings)
{
    std::vector<std::string> options = observedOptions();
    options.insert(options.end(), {"kind", "out"});
    for (const std::string& o : reportOptionValues()) options.push_back(o);
    const Arguments args(argv, options, reportOptionSwitches());
    if (!args.positional().empty()) throw UsageError("unexpected argument '" + args.positional()[0] + "'");
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_TIME, "");
    const ObservedRun run(args);

    ObservationReportInputs inputs;
    inputs.scan = &run.scan;
    inputs.comparison = &run.comparison;
    inputs.station = run.station;
    inputs.cutoffDeg = run.cutoffDeg;
    inputs.obstructionPercent = maskCoverPercent(&run.mask);
    inputs.orbitFiles = args.values("almanac");
    inputs.productName = brandingProductName();
    inputs.legalNotice = brandingLegalNotice();
    const int status =
        writeWholeReport(folder, kObservationReportFile, settings, [&](const std::string& script, const std::string& finalFolder) {
            inputs.finalFolder = finalFolder;
            return writeObservationReport(inputs, script.c_str()) != 0;
        });
    if (status != kExitOk) return status;
    finishStandardOutput();
    return kExitOk;
}

} // namespace sitavo::cli
