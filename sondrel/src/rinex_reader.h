#pragma once
// The reader of RINEX observation files, versions 2.x, 3.x and 4.x, from the
// public RINEX format documents.
//
// Header: the labels below are read; others are passed over.
//   RINEX VERSION / TYPE, MARKER NAME, MARKER NUMBER, REC # / TYPE / VERS,
//   ANT # / TYPE, APPROX POSITION XYZ, ANTENNA: DELTA H/E/N, INTERVAL,
//   # / TYPES OF OBSERV (2.x), SYS / # / OBS TYPES (3.x, 4.x), TIME OF FIRST
//   OBS, TIME OF LAST OBS, LEAP SECONDS, END OF HEADER.
// Records: epoch flags 0 and 1 carry observations; 2 (start moving antenna),
// 3 (new site occupation), 4 (header information follows) and 5 (external
// event) are followed by header lines that update the header (observation
// types included, so that the records after them are read with the new
// columns); 6 (cycle-slip records) is followed by records that are passed
// over. A second header inside the data (a "RINEX VERSION / TYPE" line where
// a record begins) is reported and read in place of the first. Lines that
// cannot be read as a record are passed over up to the next epoch line and
// reported once per run. Lines are read whole, however long.
#include "byte_source.h"
#include "epoch_record.h"

#include <string>

namespace sondrel {

/// @brief Whether the bytes begin like a RINEX file (the first line carries
/// the label "RINEX VERSION / TYPE").
bool looksLikeRinex(std::string_view firstBytes);

/// @brief Reads the RINEX file of `source` into `sink`; fills `header` and
/// `info` from its header. False with a message in `error` when the header
/// cannot be used (not an observation file, no observation types, no end of
/// header); records are read only after a usable header. `fileName` names the
/// file in messages.
bool readRinex(ByteSource& source, RecordSink& sink, const std::string& fileName, ObservationHeader& header,
               FileInfo& info, std::string* error);

} // namespace sondrel
