#pragma once
// The error texts of the observation decoders, by code.
namespace sondrel {

enum DecoderError : int {
    kNoError = 0,
    kUnknownError = 1,       ///< "Unknown error code nr %d"
    kFileNotFound = 2,       ///< prefix, file
    kFileInconsistent = 3,   ///< prefix, file
    kOutOfMemory = 4,        ///< bytes (unsigned long)
    kPrecisionLoss = 5,
    kSatelliteMissing = 6,   ///< PRN, file
    kEpochMissing = 7,       ///< week, seconds, file
    kTooFewEntries = 8,      ///< file
    kSatelliteBad = 9,       ///< PRN, file
    kNoConvergence = 10,     ///< prefix, routine
    kFrequencyMissing = 11,  ///< system, frequency, file
    kInvalidArguments = 12,  ///< routine
    kCannotWrite = 13,       ///< prefix, file
    kWriteError = 14,        ///< prefix, file
    kRangeNotComputed = 15,
    kInvalidPhase = 16,
    kNotImplemented = 17,    ///< routine
    kBadHeader = 18,         ///< prefix, file
    kCannotOccur = 19,
};
inline constexpr int kDecoderErrorCount = 20;

/// @brief The printf format of an error code; the "unknown" format for a code
/// outside the table.
const char* decoderErrorFormat(int code);

} // namespace sondrel
