// sitavo-cli observed: the forecast of the epochs of an observation file,
// checked against what the receiver tracked.
#include "almanac_options.h"
#include "arguments.h"
#include "cli_command.h"
#include "csv_text.h"
#include "observation_options.h"

#include "sitavo/branding.h"
#include "sitavo/obstacle_file.h"
#include "sitavo/observed/comparison.h"

#include <cstdio>
#include <string>

namespace sitavo::cli {
namespace {

std::string usage()
{
    return std::string(
               "usage: sitavo-cli observed --obs FILE --almanac FILE... [--cutoff DEG]\n"
               "                           [--lat DEG --lon DEG [--height M]] [--mask FILE]\n"
               "                           [--systems LIST] [--passes] [--learn-mask OUT]\n"
               "\n"
               "Forecasts the epochs of the observation file FILE (RINEX 2, 3 or 4, or native) at\n"
               "the receiver's station and compares, per satellite and epoch, whether the\n"
               "satellite was predicted at or above the cut-off and whether it was tracked.\n"
               "Prints one CSV row per system present (gps, glo, gal, com, qzss, navic, sbas)\n"
               "and a last row all:\n"
               "  system,predicted,tracked_of_predicted,share_tracked,tracked,predicted_of_tracked,\n"
               "  share_predicted\n"
               "predicted counts the satellite-epochs the forecast shows as visible at or above\n"
               "the cut-off (healthy satellites, outside --mask), tracked_of_predicted those of\n"
               "them that were tracked; tracked counts the tracked satellite-epochs of satellites\n"
               "the almanac knows, predicted_of_tracked those of them whose computed elevation is\n"
               "above the horizon (geometry only, whatever their health). The shares are the\n"
               "ratios, empty when nothing was counted. Tracked satellites the almanac does not\n"
               "know are counted apart on standard error.\n"
               "\n") +
           kObservedOptionsUsage +
           "  --passes           print instead the passes predicted but not tracked:\n"
               "                     sat,start,end,epochs,azimuth_start,azimuth_end,elevation_min,\n"
               "                     elevation_max (times in GPS time)\n"
               "  --learn-mask OUT   also write an obstacle file of the directions where satellites\n"
               "                     were predicted well above the cut-off (5 degrees) but not\n"
               "                     tracked; a 5-degree cell needs three missed passes of five\n"
               "                     minutes or more and four misses in five to count\n" +
           kAlmanacOptionUsage;
}

std::string share(double value)
{
    return csvNumber(value, 4);
}

void printCounts(const char* name, const observed::Counts& c)
{
    std::printf("%s,%lld,%lld,%s,%lld,%lld,%s\n", name, static_cast<long long>(c.predicted),
                static_cast<long long>(c.trackedOfPredicted), share(c.shareTracked()).c_str(),
                static_cast<long long>(c.tracked), static_cast<long long>(c.predictedOfTracked),
                share(c.sharePredicted()).c_str());
}

void printPasses(const observed::Comparison& comparison, const sondrel::ObservationScan& scan)
{
    std::printf("sat,start,end,epochs,azimuth_start,azimuth_end,elevation_min,elevation_max\n");
    for (const observed::MissedPass& p : comparison.missedPasses) {
        std::printf("%s,%s,%s,%zu,%s,%s,%s,%s\n", p.id.label().c_str(), isoGpsTime(scan.epochs[p.firstEpoch]).c_str(),
                    isoGpsTime(scan.epochs[p.lastEpoch]).c_str(), p.lastEpoch - p.firstEpoch + 1,
                    csvNumber(p.azimuthStart, 1).c_str(), csvNumber(p.azimuthEnd, 1).c_str(),
                    csvNumber(p.elevationMin, 1).c_str(), csvNumber(p.elevationMax, 1).c_str());
    }
}

void reportUnknown(const observed::Comparison& comparison)
{
    if (comparison.unknown.empty()) return;
    long long epochs = 0;
    std::string labels;
    for (const observed::UnknownSatellite& u : comparison.unknown) {
        epochs += u.epochs;
        labels += " " + u.id.label();
    }
    std::fprintf(stderr,
                 "sitavo-cli observed: %lld tracked satellite-epochs of %zu satellites the almanac does not know, "
                 "not counted:%s\n",
                 epochs, comparison.unknown.size(), labels.c_str());
}

int runObserved(const std::vector<std::string>& argv)
{
    std::vector<std::string> options = observedOptions();
    options.push_back("learn-mask");
    const Arguments args(argv, options, {"passes"});
    if (!args.positional().empty()) throw UsageError("unexpected argument '" + args.positional()[0] + "'");
    const ObservedRun run(args);
    const sondrel::ObservationScan& scan = run.scan;
    const observed::Comparison& comparison = run.comparison;

    if (args.has("passes")) {
        printPasses(comparison, scan);
    } else {
        std::printf("system,predicted,tracked_of_predicted,share_tracked,tracked,predicted_of_tracked,share_predicted\n");
        for (const observed::Counts& c : comparison.systems) printCounts(sondrel::systemName(c.system), c);
        printCounts("all", comparison.all);
    }
    finishStandardOutput();
    reportUnknown(comparison);

    if (std::optional<std::string> out = args.value("learn-mask")) {
        int sectors = 0;
        const ObstructionMask learned = observed::learnMask(comparison.evidence, run.cutoffDeg, {}, &sectors);
        std::string error;
        if (!writeObstacleFile(*out, learned, brandingProductName(), &error))
            throw Failure("--learn-mask: " + *out + ": " + error);
        std::fprintf(stderr, "sitavo-cli observed: learned mask: %d of 72 sectors of 5 degrees obstructed, written to %s\n",
                     sectors, out->c_str());
    }
    return kExitOk;
}

const std::string kUsage = usage();

} // namespace

SITAVO_CLI_COMMAND(observed, "observed", "a forecast checked against an observation file: predicted versus tracked",
                   kUsage.c_str(), runObserved);

} // namespace sitavo::cli
