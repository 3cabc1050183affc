// sitavo-cli grid: visibility and DOP statistics of every point of a
// latitude/longitude grid over a span, shared over the machine's cores, as
// CSV (standard output or a file) and GeoJSON.
#include "arguments.h"
#include "cli_command.h"
#include "almanac_options.h"
#include "grid_run.h"
#include "station_options.h"

#include "sitavo/grid/grid_files.h"


#include <cstdio>

namespace sitavo::cli {
namespace {

std::string usage()
{
    return std::string("usage: sitavo-cli grid --almanac FILE... [--res DEG] [--bbox S,W,N,E] [--height M]\n"
                       "                       [--cutoff DEG] [--start YYYY-MM-DDTHH:MM[:SS]] [--hours H] [--step S]\n"
                       "                       [--systems LIST] [--channels N] [--exclude LABELS] [--pdop-limit X]\n"
                       "                       [--all-dops]\n"
                       "                       [--threads N] [--out FILE.csv|.geojson|.png|.svg|.pdf]...\n"
                       "                       [--map pdop|availability|visible] [--size WxH]\n"
                       "\n"
                       "For every point of a latitude/longitude grid over the span: the fewest, mean\n"
                       "and most visible satellites, the mean and largest PDOP and the share of the\n"
                       "epochs with a PDOP formed and at most the limit. CSV columns:\n"
                       "  lat,lon,min_visible,mean_visible,max_visible,mean_pdop,max_pdop,pdop_ok_percent\n"
                       "(a DOP never formed at a point is an empty field). Without --out the CSV goes to\n"
                       "standard output.\n"
                       "\n") +
           kGridUsage +
           gridOutputUsage() + "\n" +
           kAlmanacOptionUsage;
}

int runGrid(const std::vector<std::string>& argv)
{
    const Arguments args(argv, gridOptions(), gridSwitches());
    if (!args.positional().empty()) throw UsageError("unexpected argument '" + args.positional()[0] + "'");
    GridRun run(args);
    run.writeOutputs(run.compute());
    run.reportOrbitFailures();
    return kExitOk;
}

const std::string kUsage = usage();

} // namespace

SITAVO_CLI_COMMAND(grid, "grid", "visibility and DOP statistics of every point of a world or regional grid",
                   kUsage.c_str(), runGrid);

} // namespace sitavo::cli
