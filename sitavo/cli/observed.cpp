// sitavo-cli observed: the forecast of the epochs of an observation file,
// checked against what the receiver tracked.
#include "almanac_options.h"
#include "arguments.h"
#include "cli_command.h"
#include "csv_text.h"
#include "observation_options.h"
#include "station_options.h"

#include "sitavo/branding.h"
#include "sitavo/geodesy.h"
#include "sitavo/obstacle_file.h"
#include "sitavo/observed/comparison.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace sitavo::cli {
namespace {

/// Cut-off of "predicted" unless --cutoff gives another: above it a receiver
/// under open sky tracks every healthy satellite.
constexpr double kDefaultObservedCutoffDeg = 15.0;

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
               "\n"
               "  --obs FILE         the observation file\n"
               "  --cutoff DEG       cut-off of \"predicted\" (default 15)\n"
               "  --lat, --lon, --height\n"
               "                     the station (default: the approximate position of the file)\n"
               "  --mask FILE        an obstacle file of the station\n"
               "  --systems LIST     compare these systems only (default: every system)\n"
               "  --passes           print instead the passes predicted but not tracked:\n"
               "                     sat,start,end,epochs,azimuth_start,azimuth_end,elevation_min,\n"
               "                     elevation_max (times in GPS time)\n"
               "  --learn-mask OUT   also write an obstacle file of the directions where satellites\n"
               "                     were predicted well above the cut-off (5 degrees) but not\n"
               "                     tracked; a 5-degree cell needs three missed passes of five\n"
               "                     minutes or more and four misses in five to count\n") +
           kAlmanacOptionUsage;
}

/// The station's position: the options, else the header of the file.
Ecef stationPosition(const Arguments& args, const sondrel::ObservationScan& scan)
{
    if (args.has("lat") || args.has("lon")) {
        if (!args.has("lat") || !args.has("lon")) throw UsageError("--lat and --lon go together");
        const double lat = *args.number("lat");
        const double lon = *args.number("lon");
        if (lat < -90 || lat > 90) throw UsageError("--lat: a latitude lies within -90..90 degrees");
        if (lon < -180 || lon > 180) throw UsageError("--lon: a longitude lies within -180..180 degrees");
        const double height = args.number("height").value_or(0.0);
        if (std::fabs(height) > 1.0e7) throw UsageError("--height: not a height near the Earth's surface");
        return geodeticToEcef(lat, lon, height);
    }
    if (args.has("height")) throw UsageError("--height goes with --lat/--lon");
    const double* p = scan.header.position;
    const double r = std::hypot(p[0], p[1], p[2]);
    if (!(r > 6.0e6 && r < 7.0e6))
        throw Failure("the observation file has no approximate position near the Earth's surface: give --lat and --lon");
    return Ecef{p[0], p[1], p[2]};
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
    const Arguments args(argv, {"obs", "almanac", "cutoff", "lat", "lon", "height", "mask", "systems", "learn-mask"},
                         {"passes"});
    if (!args.positional().empty()) throw UsageError("unexpected argument '" + args.positional()[0] + "'");
    const std::string obs = args.required("obs");
    if (!args.has("almanac"))
        throw UsageError("give the almanac or orbit files of the observation days with --almanac");
    const double cutoff = args.number("cutoff").value_or(kDefaultObservedCutoffDeg);
    if (!(cutoff >= 0 && cutoff <= 85)) throw UsageError("--cutoff: degrees within 0..85");
    ObstructionMask mask{};
    if (std::optional<std::string> file = args.value("mask")) {
        std::string error;
        if (!readObstacleFile(*file, mask, &error)) throw Failure("--mask: " + *file + ": " + error);
    }

    const sondrel::ObservationScan scan = scanObservations(obs);
    if (scan.epochs.empty()) throw Failure(obs + ": no observation epochs");
    const Ecef station = stationPosition(args, scan);

    std::unique_ptr<AlmanacStore> store = loadAlmanacOption(args, scan.firstEpoch);
    // Every system takes part unless --systems names some; no channel limit.
    SystemSettings settings = runSettings(args);
    if (!args.has("systems")) settings.gps = settings.glonass = settings.galileo = settings.compass = settings.sbas = 1;
    settings.channelFilter = 0;
    Engine engine(*store, settings);
    const BlockSetup block{station, &mask};
    engine.setUp(std::span<const BlockSetup>(&block, 1));

    Progress progress(static_cast<std::int64_t>(scan.epochs.size()));
    const observed::Comparison comparison =
        observed::compareWithForecast(scan, engine, cutoff, [&progress](std::int64_t done, std::int64_t) {
            progress.step(done);
        });

    if (args.has("passes")) {
        printPasses(comparison, scan);
    } else {
        std::printf("system,predicted,tracked_of_predicted,share_tracked,tracked,predicted_of_tracked,share_predicted\n");
        for (const observed::Counts& c : comparison.systems) printCounts(sondrel::systemName(c.system), c);
        printCounts("all", comparison.all);
    }
    finishStandardOutput();
    reportUnknown(comparison);
    for (int index : comparison.orbitFailures)
        std::fprintf(stderr, "sitavo-cli observed: no orbit for %s: left out\n",
                     observed::satelliteOf(index).label().c_str());

    if (std::optional<std::string> out = args.value("learn-mask")) {
        int sectors = 0;
        const ObstructionMask learned = observed::learnMask(comparison.evidence, cutoff, {}, &sectors);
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
