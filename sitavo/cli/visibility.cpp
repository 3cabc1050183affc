// sitavo-cli visibility: where every usable satellite stands in the sky of a
// station (or, for a multistation, its mean direction over the stations) and
// whether it is visible, epoch by epoch.
#include "arguments.h"
#include "cli_command.h"
#include "csv_text.h"
#include "station_options.h"
#include "almanac_options.h"

#include "platform/c_numbers.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace sitavo::cli {
namespace {

std::string usage()
{
    return std::string("usage: sitavo-cli visibility --almanac FILE... STATION SPAN [--systems LIST] [--channels N] [--exclude LABELS]\n"
                       "\n"
                       "Prints one CSV row per usable satellite and epoch, visible or not:\n"
                       "  time,sat,label,azimuth,elevation,visible\n"
                       "time is the clock time of the station (YYYY-MM-DDTHH:MM:SS), sat the internal\n"
                       "satellite number, azimuth (0..360 from north, clockwise) and elevation in\n"
                       "degrees, visible 1 or 0. For a multistation the direction is the mean over its\n"
                       "stations and visible means visible at every one. A satellite whose position\n"
                       "cannot be computed has empty angles.\n\n") +
           kAlmanacOptionUsage + kComputationUsage;
}

int runVisibility(const std::vector<std::string>& argv)
{
    const Arguments args(argv, computationOptions());
    if (!args.positional().empty()) throw UsageError("unexpected argument '" + args.positional()[0] + "'");
    Computation run(args);
    const std::vector<int> satellites = run.usableSatellites();
    const EpochSpan& span = run.span();
    CMultiCalc& calc = run.calc();
    Engine& engine = run.engine();
    std::vector<std::string> labels;
    for (int n : satellites) labels.push_back(csvField(run.store().label(n, true)));

    platform::printfC("time,sat,label,azimuth,elevation,visible\n");
    Progress progress(span.count);
    for (std::int64_t k = 0; k < span.count; ++k) {
        const std::int64_t clock = span.clockTime(k);
        const std::string time = isoClockTime(clock);
        const EngineTime t = calc.engineTime(clock);
        for (size_t i = 0; i < satellites.size(); ++i) {
            const int n = satellites[i];
            double az = 0, el = 0;
            bool visible = false, observed = false;
            if (run.multistation()) {
                observed = calc.commonObservation(clock, n, az, el, visible);
            } else {
                observed = engine.observeSatellite(0, t, n, &az, &el, nullptr, nullptr, true);
                visible = observed && engine.isVisible(0, t, n, az, el, run.cutoffDeg());
            }
            if (observed)
                platform::printfC("%s,%d,%s,%.3f,%.3f,%d\n", time.c_str(), n, labels[i].c_str(), az, el, visible ? 1 : 0);
            else
                platform::printfC("%s,%d,%s,,,0\n", time.c_str(), n, labels[i].c_str());
        }
        progress.step(k + 1);
    }
    finishStandardOutput();
    run.reportOrbitFailures();
    return kExitOk;
}

const std::string kUsage = usage();

} // namespace

SITAVO_CLI_COMMAND(visibility, "visibility", "azimuth, elevation and visibility of every satellite, epoch by epoch",
                   kUsage.c_str(), runVisibility);

} // namespace sitavo::cli
