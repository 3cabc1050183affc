#include "observation_options.h"

#include "arguments.h"
#include "csv_text.h"
#include "station_options.h"

#include "almanac_options.h"

#include "sitavo/geodesy.h"
#include "sitavo/obstacle_file.h"
#include "sitavo/observed/observation_station.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace sitavo::cli {
namespace {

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
    const std::optional<Ecef> position = observed::approximatePosition(scan);
    if (!position)
        throw Failure("the observation file has no approximate position near the Earth's surface: give --lat and --lon");
    return *position;
}

} // namespace

std::vector<std::string> observedOptions()
{
    return {"obs", "almanac", "cutoff", "lat", "lon", "height", "mask", "systems"};
}

const char* const kObservedOptionsUsage =
    "  --obs FILE         the observation file\n"
    "  --cutoff DEG       cut-off of \"predicted\" (default 15)\n"
    "  --lat, --lon, --height\n"
    "                     the station (default: the approximate position of the file)\n"
    "  --mask FILE        an obstacle file of the station\n"
    "  --systems LIST     compare these systems only (default: every system)\n";

ObservedRun::ObservedRun(const Arguments& args)
{
    const std::string obs = args.required("obs");
    if (!args.has("almanac"))
        throw UsageError("give the almanac or orbit files of the observation days with --almanac");
    cutoffDeg = args.number("cutoff").value_or(kDefaultObservedCutoffDeg);
    if (!(cutoffDeg >= 0 && cutoffDeg <= 85)) throw UsageError("--cutoff: degrees within 0..85");
    if (std::optional<std::string> file = args.value("mask")) {
        std::string error;
        if (!readObstacleFile(*file, mask, &error)) throw Failure("--mask: " + *file + ": " + error);
    }

    scan = scanObservations(obs);
    if (scan.epochs.empty()) throw Failure(obs + ": no observation epochs");
    station = stationPosition(args, scan);

    store = loadAlmanacOption(args, scan.firstEpoch);
    // Every system takes part unless --systems names some; no channel limit.
    settings = runSettings(args);
    if (!args.has("systems"))
        settings.gps = settings.glonass = settings.galileo = settings.compass = settings.sbas = settings.qzss =
            settings.navic = 1;
    settings.channelFilter = 0;
    engine = std::make_unique<Engine>(*store, settings);
    const BlockSetup block{station, &mask};
    engine->setUp(std::span<const BlockSetup>(&block, 1));

    Progress progress(static_cast<std::int64_t>(scan.epochs.size()));
    comparison = observed::compareWithForecast(scan, *engine, cutoffDeg,
                                               [&progress](std::int64_t done, std::int64_t) { progress.step(done); });
    for (int index : comparison.orbitFailures)
        std::fprintf(stderr, "sitavo-cli: no orbit for %s: left out\n", observed::satelliteOf(index).label().c_str());
}

sondrel::ObservationScan scanObservations(const std::string& path)
{
    sondrel::ObservationScan scan;
    sondrel::ScanOptions options;
    options.messages = [&path](const std::string& text) {
        std::fprintf(stderr, "sitavo-cli: %s: %s\n", path.c_str(), text.c_str());
    };
    std::unique_ptr<Progress> shown;
    options.progress = [&shown](std::uint64_t done, std::uint64_t total) {
        if (!shown) shown = std::make_unique<Progress>(static_cast<std::int64_t>(total));
        shown->step(static_cast<std::int64_t>(done));
    };
    std::string error;
    const bool ok = sondrel::scanObservationFile(path, scan, options, nullptr, &error);
    shown.reset();
    if (!ok) throw Failure(error);
    return scan;
}

std::string isoGpsTime(double t)
{
    const double whole = std::floor(t);
    std::string text = isoClockTime(static_cast<std::int64_t>(whole));
    const double fraction = t - whole;
    if (fraction > 5e-4) {
        std::string digits = csvNumber(fraction, 3); // "0.xyz"
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        if (digits.size() > 1) text += digits.substr(1);
    }
    return text;
}

void printObservationFacts(const sondrel::ObservationScan& scan)
{
    const sondrel::ObservationHeader& h = scan.header;
    const sondrel::FileInfo& info = scan.info;
    const bool hasEpochs = !scan.epochs.empty();
    const bool hasPosition = std::hypot(h.position[0], h.position[1], h.position[2]) > 1.0;
    std::string latitude, longitude, height;
    if (hasPosition) {
        const Geodetic g = ecefToGeodetic(Ecef{h.position[0], h.position[1], h.position[2]});
        latitude = csvNumber(g.latitudeDeg, 8);
        longitude = csvNumber(g.longitudeDeg, 8);
        height = csvNumber(g.heightM, 3);
    }
    std::printf("file,format,version,marker,receiver,time_system,first_epoch,last_epoch,epochs,interval,"
                "x,y,z,latitude,longitude,height,events,cycle_slip_records,new_headers,skipped_lines\n");
    std::printf("%s,%s,%s,%s,%s,%s,%s,%s,%zu,%s,%s,%s,%s,%s,%s,%s,%lld,%lld,%lld,%lld\n",
                csvField(scan.fileName).c_str(), info.format.c_str(),
                info.version > 0 ? csvNumber(info.version, 2).c_str() : "", csvField(info.markerName).c_str(),
                csvField(info.receiver).c_str(), csvField(info.timeSystem).c_str(),
                hasEpochs ? isoGpsTime(scan.firstEpoch).c_str() : "", hasEpochs ? isoGpsTime(scan.lastEpoch).c_str() : "",
                scan.epochs.size(), h.interval > 0 ? csvNumber(h.interval).c_str() : "",
                hasPosition ? csvNumber(h.position[0], 4).c_str() : "",
                hasPosition ? csvNumber(h.position[1], 4).c_str() : "",
                hasPosition ? csvNumber(h.position[2], 4).c_str() : "", latitude.c_str(), longitude.c_str(),
                height.c_str(), static_cast<long long>(scan.records.events),
                static_cast<long long>(scan.records.cycleSlipRecords), static_cast<long long>(scan.records.newHeaders),
                static_cast<long long>(scan.records.skippedLines));
}

} // namespace sitavo::cli
