#pragma once
// Observation files of the subcommands "scanobs" and "observed": the scan of
// a file with its messages on standard error and its progress shown, and the
// facts of the file as one CSV table.
#include "arguments.h"

#include "sitavo/almanac_store.h"
#include "sitavo/engine.h"
#include "sitavo/observed/comparison.h"
#include "sondrel/observation_scan.h"

#include <memory>
#include <string>
#include <vector>

namespace sitavo::cli {

/// @brief Scans an observation file (RINEX 2/3/4 or native); the scanner's
/// messages go to standard error. Failure naming the file when it cannot be
/// scanned.
sondrel::ObservationScan scanObservations(const std::string& path);

/// @brief "YYYY-MM-DDTHH:MM:SS[.sss]" of a time on the GPS scale [s since 1980-01-06].
std::string isoGpsTime(double t);

/// @brief The file facts: a header row and one row
/// (file,format,version,marker,receiver,time_system,first_epoch,last_epoch,epochs,
///  interval,x,y,z,latitude,longitude,height,events,cycle_slip_records,new_headers,skipped_lines).
void printObservationFacts(const sondrel::ObservationScan& scan);

/// Cut-off of "predicted" unless --cutoff gives another: above it a receiver
/// under open sky tracks every healthy satellite.
inline constexpr double kDefaultObservedCutoffDeg = 15.0;

/// Value options of a forecast checked against an observation file:
/// --obs, --almanac, --cutoff, --lat, --lon, --height, --mask, --systems.
std::vector<std::string> observedOptions();

/// Usage text of those options (besides --almanac).
extern const char* const kObservedOptionsUsage;

/// The forecast of an observation file's epochs and its comparison with the file.
struct ObservedRun {
    /// @brief Scans --obs, takes the station from --lat/--lon/--height or the
    /// file's header, loads --almanac with the first epoch as reference, enables
    /// every system (or those of --systems) and compares. UsageError or Failure
    /// with a clear message when something cannot be used.
    explicit ObservedRun(const Arguments& args);

    sondrel::ObservationScan scan;
    Ecef station;
    double cutoffDeg = kDefaultObservedCutoffDeg;
    ObstructionMask mask{};
    std::unique_ptr<AlmanacStore> store;
    SystemSettings settings;
    std::unique_ptr<Engine> engine;
    observed::Comparison comparison;
};

} // namespace sitavo::cli
