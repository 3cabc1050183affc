/*
 * Maps decoder error codes to printf formats, falling back to the unknown-code format for any code
 * outside the table.
 */
#include "sondrel/decoder_errors.h"

namespace sondrel {
namespace {

// Indexed by error code; readNative fills kBadHeader and kFileInconsistent with a prefix and a
// file name, and each %.64s prints at most 64 bytes of its string.
const char* const kTexts[kDecoderErrorCount] = {
    "No error",
    "Unknown error code nr %d",
    "%.64sFile \"%.64s\" not found",
    "%.64sFile \"%.64s\" inconsistent",
    "Can't allocate %lu more bytes of memory",
    "Precision loss",
    "Satellite PRN%d not available in \"%.64s\"",
    "Epoch (week %d secs %.1lf) not available in \"%.64s\"",
    "Insufficient data entries in \"%.64s\"",
    "Used data for satellite PRN%d marked bad in \"%.64s\"",
    "%.64sconvergence problems in %.64s",
    "%s frequency %d not available in \"%.64s\"",
    "Invalid argument(s) to routine %.64s",
    "%.64sFile \"%.64s\" couldn't be opened for writing",
    "Error writing on %.64sFile \"%.64s\"",
    "rho(geo) not computed",
    "Invalid carrier phase value",
    "Routine \"%.64s\" not yet implemented",
    "%.64sFile \"%.64s\" bad header",
    "Should'n occur",
};

} // namespace

const char* decoderErrorFormat(int code)
{
    // For example, both -1 and kDecoderErrorCount give the kUnknownError text.
    if (code < 0 || code >= kDecoderErrorCount) return kTexts[kUnknownError];
    return kTexts[code];
}

} // namespace sondrel
