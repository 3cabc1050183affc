#pragma once
// Opening an observation file and reading it with the reader of its format.
#include "byte_source.h"
#include "epoch_record.h"

#include <string>

namespace sondrel {

/// @brief Opens the regular file at `path` for reading; the descriptor with the
/// file's size in `size`, or -1 with the reason in `error` (a missing file, a
/// folder, a fifo or a device, a file larger than kMaxObservationFileBytes).
int openObservationFile(const std::string& path, std::uint64_t& size, std::string& error);

/// @brief Reads the data of `source` with the RINEX reader when it begins like
/// a RINEX file, else with the native reader. `rinex` tells which one ran.
/// False with a message in `error` when the header cannot be used.
bool readObservations(ByteSource& source, RecordSink& sink, const std::string& name, ObservationHeader& header,
                      FileInfo& info, bool* rinex, std::string* error);

} // namespace sondrel
