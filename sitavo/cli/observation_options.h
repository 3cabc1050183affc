#pragma once
// Observation files of the subcommands "scanobs" and "observed": the scan of
// a file with its messages on standard error and its progress shown, and the
// facts of the file as one CSV table.
#include "sondrel/observation_scan.h"

#include <string>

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

} // namespace sitavo::cli
