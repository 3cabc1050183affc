// sitavo-cli report: one of the five report scripts of the main program for a
// station or a multistation, and the HTML pages that the report libraries
// make of it, as the report viewer makes them.
#include "arguments.h"
#include "cli_command.h"
#include "station_options.h"

#include "almanac_options.h"
#include "report_folder.h"
#include "report_options.h"
#if SITAVO_CLI_OBSERVATIONS
#include "report_observations.h"
#endif

#include "sitavo/branding.h"
#include "sitavo/report/report_writer.h"

#include "platform/folders.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace sitavo::cli {
namespace {

struct KindName {
    const char* word;
    ReportKind kind;
};
constexpr KindName kKindNames[] = {
    {"interval", ReportKind::IntervalList},   {"eleazi", ReportKind::ElevationAzimuth},
    {"dops", ReportKind::DopList},            {"visibility", ReportKind::Visibility},
    {"best", ReportKind::BestSelection},
};

std::string usage()
{
    return std::string(
               "usage: sitavo-cli report --almanac FILE... STATION SPAN --kind KIND --out DIR\n"
               "                         [--gdop-limit X] [--systems LIST] [--channels N] [--exclude LABELS]\n"
               "\n"
               "Writes the report script of KIND into DIR and makes its HTML pages there, as the\n"
               "report viewer shows them; the frameset DIR/<name>.htm (printed on standard output)\n"
               "opens the report in a browser.\n"
               "\n"
               "  --kind KIND        interval    intervals of equal satellites (Interval.mp)\n"
               "                     eleazi      elevation and azimuth per epoch (EleAzi.mp)\n"
               "                     dops        DOPs and satellites per system (Dops.mp)\n"
               "                     visibility  station and span only (Sichtbar.mp)\n"
               "                     best        station and span only (BestAusw.mp)\n"
               "                     observations  an observation file and the forecast of its\n"
               "                                 epochs (Observations.mp, options below)\n"
               "  --out DIR          folder of the script and the pages (made when missing)\n"
               "  --gdop-limit X     critical GDOP of the DOP list: rows above it are marked\n"
               "                     (default 6.0)\n"
               "\n"
               "A script that the report libraries cannot run is reported on standard error with\n"
               "the lines \"Problems evaluating macro file <script>:\" and the reason (exit status 1).\n"
               "Dates in the report follow the locale of LC_TIME.\n\n") +
           kReportOptionUsage + kAlmanacOptionUsage + kComputationUsage
#if SITAVO_CLI_OBSERVATIONS
           + kObservationReportUsage
#endif
        ;
}

/// "UTC+01:00": the name of the zone of a station that has no zone name of its own.
std::string utcZoneName(std::int32_t offsetS)
{
    const std::int32_t magnitude = offsetS < 0 ? -offsetS : offsetS;
    char text[32];
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", offsetS < 0 ? '-' : '+', magnitude / 3600,
                  (magnitude % 3600) / 60);
    return text;
}

ReportKind kindOf(const std::string& word)
{
    for (const KindName& k : kKindNames)
        if (word == k.word) return k.kind;
    throw UsageError("--kind: '" + word + "' is not one of interval, eleazi, dops, visibility, best");
}

int runReport(const std::vector<std::string>& argv)
{
    // The kind decides the options: look for it first.
    std::string kindWord;
    for (std::size_t i = 0; i + 1 < argv.size(); ++i)
        if (argv[i] == "--kind") kindWord = argv[i + 1];
        else if (argv[i].rfind("--kind=", 0) == 0) kindWord = argv[i].substr(7);
    const bool observations = kindWord == "observations";
    std::vector<std::string> options = computationOptions();
    options.insert(options.end(), {"kind", "out", "gdop-limit"});
    if (observations) options = {"kind", "out", "obs", "almanac", "cutoff", "lat", "lon", "height", "mask", "systems"};
    for (const std::string& o : reportOptionValues()) options.push_back(o);
    const Arguments args(argv, options, reportOptionSwitches());
    const ReportSettings settings = reportSettings(args);
    if (!args.positional().empty()) throw UsageError("unexpected argument '" + args.positional()[0] + "'");
    const ReportKind kind = observations ? ReportKind::Visibility : kindOf(args.required("kind"));
    std::string out = args.required("out");
    if (out.empty()) throw UsageError("--out: a folder is needed");
    // An absolute folder: a script that sources another one (see the writer) names it in full.
    if (out[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd) == nullptr) throw Failure("the current folder cannot be read");
        out = platform::withSlash(cwd) + out;
    }
    if (observations) {
#if SITAVO_CLI_OBSERVATIONS
        return runObservationReport(argv, out, settings);
#else
        throw UsageError("--kind observations: this sitavo-cli is built without the observation scanner");
#endif
    }
    double gdopLimit = kDefaultGdopLimit;
    if (std::optional<double> limit = args.number("gdop-limit")) {
        if (!std::isfinite(*limit) || *limit <= 0 || *limit > 1000)
            throw UsageError("--gdop-limit: a GDOP above 0 (and at most 1000)");
        gdopLimit = *limit;
    }
    // Dates and the character set of the user's locale, as the program shows them.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_TIME, "");

    Computation run(args);
    ReportInputs inputs;
    inputs.calc = &run.calc();
    inputs.productName = brandingProductName();
    inputs.legalNotice = brandingLegalNotice();
    inputs.gdopLimit = gdopLimit;
    const StationRecord& header = run.calc().timeHeader();
    if (header.timeZone().empty()) inputs.timeZoneName = utcZoneName(header.offset());
    // The multistation's own record for its name and member list.
    CLstMultiStation multistations;
    if (run.multistation()) {
        multistations.load();
        inputs.multistation = multistations.find(run.name(), false);
    }
    Progress progress(run.span().count);
    inputs.progress = [&progress](std::int64_t done, std::int64_t) { progress.step(done); };

    const int status = writeWholeReport(out, reportFileName(kind), settings, [&](const std::string& script, const std::string& finalFolder) {
        inputs.finalFolder = finalFolder;
        // The writer names the file and the reason when it cannot write it.
        if (writeReportScript(inputs, script.c_str(), kind) == 0) return false;
        run.reportOrbitFailures();
        return true;
    });
    if (status != kExitOk) return status;
    finishStandardOutput();
    return kExitOk;
}

const std::string kUsage = usage();

} // namespace

SITAVO_CLI_COMMAND(report, "report", "a report script of the main program and its HTML pages", kUsage.c_str(),
                   runReport);

} // namespace sitavo::cli
