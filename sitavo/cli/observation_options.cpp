#include "observation_options.h"

#include "arguments.h"
#include "csv_text.h"
#include "station_options.h"

#include "sitavo/geodesy.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace sitavo::cli {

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
                csvField(info.receiver).c_str(), info.timeSystem.c_str(),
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
