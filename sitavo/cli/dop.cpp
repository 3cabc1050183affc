// sitavo-cli dop: the dilutions of precision and the visible satellites per
// system, epoch by epoch, or with --summary their ranges over the span.
#include "arguments.h"
#include "cli_command.h"
#include "station_options.h"
#include "almanac_options.h"

#include "platform/c_numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace sitavo::cli {
namespace {

std::string usage()
{
    return std::string("usage: sitavo-cli dop --almanac FILE... STATION SPAN [--systems LIST] [--channels N] [--exclude LABELS] [--summary]\n"
                       "\n"
                       "Prints one CSV row per epoch:\n"
                       "  time,gdop,pdop,hdop,vdop,tdop,gps,glo,gal,com,sbas,qzs,irn,total\n"
                       "with the clock time of the station, the five DOPs (an empty field when too few\n"
                       "satellites are visible to form them) and the visible satellites per system.\n"
                       "For a multistation the counts are of the satellites visible at every station\n"
                       "and the DOPs the mean of the stations' DOPs from those satellites.\n"
                       "\n"
                       "  --summary   instead of the rows: per DOP the minimum, mean and maximum over\n"
                       "              the epochs where it could be formed and the share of those\n"
                       "              epochs; per system the fewest and most visible satellites\n\n") +
           kAlmanacOptionUsage + kComputationUsage;
}

// A running minimum, mean and maximum of the finite values, and how many there were.
struct Range {
    double min = INFINITY;
    double max = -INFINITY;
    double sum = 0;
    std::int64_t count = 0;

    void add(double v)
    {
        if (!std::isfinite(v)) return;
        min = std::min(min, v);
        max = std::max(max, v);
        sum += v;
        ++count;
    }
};

void printDop(double v)
{
    if (std::isfinite(v))
        platform::printfC(",%.3f", v);
    else
        platform::printfC(",");
}

int runDop(const std::vector<std::string>& argv)
{
    std::vector<std::string> options = computationOptions();
    const Arguments args(argv, options, {"summary"});
    if (!args.positional().empty()) throw UsageError("unexpected argument '" + args.positional()[0] + "'");
    const bool summary = args.has("summary");
    Computation run(args);
    const EpochSpan& span = run.span();

    // Summary: per DOP (order gdop, pdop, hdop, vdop, tdop) and per system
    // (gps, glo, gal, com, sbas, total), nothing kept per epoch.
    Range dops[5];
    constexpr int kColumns = 8;
    int fewest[kColumns], most[kColumns];
    std::fill(std::begin(fewest), std::end(fewest), INT_MAX);
    std::fill(std::begin(most), std::end(most), INT_MIN);

    if (!summary) platform::printfC("time,gdop,pdop,hdop,vdop,tdop,gps,glo,gal,com,sbas,qzs,irn,total\n");
    Progress progress(span.count);
    for (std::int64_t k = 0; k < span.count; ++k) {
        const std::int64_t clock = span.clockTime(k);
        const Computation::EpochFigures figures = run.at(clock);
        const SystemCounts& counts = figures.counts;
        const Dops& d = figures.dops;
        const double values[5] = {d.gdop, d.pdop, d.hdop, d.vdop, d.tdop};
        const int perSystem[kColumns] = {counts.gps,  counts.glonass, counts.galileo, counts.compass,
                                         counts.sbas, counts.qzss,    counts.navic,   counts.total()};
        if (summary) {
            for (int i = 0; i < 5; ++i) dops[i].add(values[i]);
            for (int i = 0; i < kColumns; ++i) {
                fewest[i] = std::min(fewest[i], perSystem[i]);
                most[i] = std::max(most[i], perSystem[i]);
            }
        } else {
            platform::printfC("%s", isoClockTime(clock).c_str());
            for (double v : values) printDop(v);
            for (int c : perSystem) platform::printfC(",%d", c);
            platform::printfC("\n");
        }
        progress.step(k + 1);
    }

    if (summary) {
        platform::printfC("# %s%s: %s, %lld epochs at %lld s\n", run.multistation() ? "multistation " : "",
                    run.name().c_str(), isoClockTime(span.startClock).c_str(), static_cast<long long>(span.count),
                    static_cast<long long>(span.step));
        platform::printfC("dop,min,mean,max,formed_percent\n");
        const char* names[5] = {"gdop", "pdop", "hdop", "vdop", "tdop"};
        for (int i = 0; i < 5; ++i) {
            const Range& r = dops[i];
            const double share = 100.0 * double(r.count) / double(span.count);
            if (r.count > 0)
                platform::printfC("%s,%.3f,%.3f,%.3f,%.1f\n", names[i], r.min, r.sum / double(r.count), r.max, share);
            else
                platform::printfC("%s,,,,%.1f\n", names[i], share);
        }
        platform::printfC("\nsystem,min_visible,max_visible\n");
        const char* systems[kColumns] = {"gps", "glo", "gal", "com", "sbas", "qzs", "irn", "total"};
        for (int i = 0; i < kColumns; ++i) platform::printfC("%s,%d,%d\n", systems[i], fewest[i], most[i]);
    }
    finishStandardOutput();
    run.reportOrbitFailures();
    return kExitOk;
}

const std::string kUsage = usage();

} // namespace

SITAVO_CLI_COMMAND(dop, "dop", "dilutions of precision and visible satellites per system, epoch by epoch",
                   kUsage.c_str(), runDop);

} // namespace sitavo::cli
