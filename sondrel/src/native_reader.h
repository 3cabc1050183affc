#pragma once
// The reader of native observation files (layout in sondrel/native_format.h).
//
// The header is validated; every failed test is reported through the sink's
// messages and makes the header invalid (all tests run):
//   the id code, the record length, a finite position whose norm lies within
//   [5.3e6, 2.7e7] m, finite eccentricities of norm below 1e7 m, the GPS week
//   (0..2500), the first and last seconds, the interval, that something was
//   tracked, and per satellite slot a count of tracked epochs no greater than
//   the epochs the span can hold plus 100.
#include "byte_source.h"
#include "epoch_record.h"

#include <string>

namespace sondrel {

/// @brief Decodes the 432 header bytes into `header` (without validation);
/// false when a type list claims more than 16 types.
bool decodeNativeHeader(std::string_view bytes, ObservationHeader& header);

/// @brief Validates a native header; each failure goes to `message` as one
/// text. True when every test passed.
bool validateNativeHeader(const ObservationHeader& header, const std::function<void(const std::string&)>& message);

/// @brief Reads the native file of `source` into `sink`. False with a message in
/// `error` when the header cannot be read or is invalid.
bool readNative(ByteSource& source, RecordSink& sink, const std::string& fileName, ObservationHeader& header,
                FileInfo& info, std::string* error);

} // namespace sondrel
