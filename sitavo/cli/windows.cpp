// sitavo-cli windows: the stretches of the span in which a session of the
// needed length has enough satellites and a low PDOP throughout, best first.
#include "arguments.h"
#include "cli_command.h"
#include "station_options.h"
#include "almanac_options.h"

#include "sitavo/observation_windows.h"

#include "platform/c_numbers.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace sitavo::cli {
namespace {

constexpr int kMaxSatellites = 350;
constexpr double kMaxPdop = 1e6;

std::string usage()
{
    return std::string("usage: sitavo-cli windows --need HOURS [--min-sats N] [--max-pdop X]\n"
                       "                          --almanac FILE... STATION SPAN [--systems LIST] [--channels N]\n"
                       "\n"
                       "Lists the windows of the span in which at every epoch at least N satellites\n"
                       "are visible and the PDOP is formed and at most X, lasting at least HOURS,\n"
                       "best first: by the largest PDOP of the best session of HOURS in the window.\n"
                       "CSV columns:\n"
                       "  rank,start,end,hours,min_visible,worst_pdop,mean_pdop,best_start,best_end,best_worst_pdop\n"
                       "start and end are the first and last epoch of the window (clock time of the\n"
                       "station), best_start and best_end those of the best session within it.\n"
                       "For a multistation the satellites are those visible at every station and the\n"
                       "PDOP the mean of the stations'.\n"
                       "\n"
                       "  --need HOURS    length of the session in hours (more than 0)\n"
                       "  --min-sats N    visible satellites needed at every epoch (default 4)\n"
                       "  --max-pdop X    largest PDOP accepted at any epoch (default 6)\n\n") +
           kAlmanacOptionUsage + kComputationUsage;
}

int runWindows(const std::vector<std::string>& argv)
{
    std::vector<std::string> options = computationOptions();
    options.insert(options.end(), {"need", "min-sats", "max-pdop"});
    const Arguments args(argv, options);
    if (!args.positional().empty()) throw UsageError("unexpected argument '" + args.positional()[0] + "'");
    const std::optional<double> need = args.number("need");
    if (!need) throw UsageError("--need HOURS is required");
    const double needH = *need;
    const long minSats = args.integer("min-sats").value_or(4);
    if (minSats < 1 || minSats > kMaxSatellites) throw UsageError("--min-sats: from 1 to 350 satellites");
    WindowCondition condition;
    condition.minSatellites = int(minSats);
    condition.maxPdop = args.number("max-pdop").value_or(6.0);
    if (!(condition.maxPdop > 0) || condition.maxPdop > kMaxPdop) throw UsageError("--max-pdop: a PDOP above 0");

    Computation run(args);
    const EpochSpan& span = run.span();
    const double spanH = double(span.count * span.step) / 3600.0;
    if (!(needH > 0) || needH > spanH)
        throw UsageError(platform::formatC("--need: hours above 0 and within the span (%.2f h)", spanH));

    std::vector<EpochQuality> epochs(size_t(span.count));
    Progress progress(span.count);
    for (std::int64_t k = 0; k < span.count; ++k) {
        const Computation::EpochFigures f = run.at(span.clockTime(k));
        epochs[size_t(k)] = EpochQuality{f.counts.total(), f.dops.pdop};
        progress.step(k + 1);
    }
    const std::int64_t needS = std::llround(needH * 3600.0);
    const std::vector<ObservationWindow> windows = findWindows(epochs, span.step, std::max<std::int64_t>(needS, 1), condition);

    platform::printfC("rank,start,end,hours,min_visible,worst_pdop,mean_pdop,best_start,best_end,best_worst_pdop\n");
    int rank = 0;
    for (const ObservationWindow& w : windows)
        platform::printfC("%d,%s,%s,%.2f,%d,%.3f,%.3f,%s,%s,%.3f\n", ++rank, isoClockTime(span.clockTime(w.first)).c_str(),
                          isoClockTime(span.clockTime(w.last)).c_str(), double((w.last - w.first) * span.step) / 3600.0,
                          w.fewestSatellites, w.worstPdop, w.meanPdop, isoClockTime(span.clockTime(w.bestFirst)).c_str(),
                          isoClockTime(span.clockTime(w.bestLast)).c_str(), w.bestWorstPdop);
    finishStandardOutput();
    if (windows.empty())
        platform::fprintfC(stderr, "sitavo-cli windows: no window of %.2f h with at least %d satellites and PDOP at most %g in the span\n",
                           needH, condition.minSatellites, condition.maxPdop);
    run.reportOrbitFailures();
    return kExitOk;
}

const std::string kUsage = usage();

} // namespace

SITAVO_CLI_COMMAND(windows, "windows", "the best observation windows of the span: enough satellites, low PDOP",
                   kUsage.c_str(), runWindows);

} // namespace sitavo::cli
