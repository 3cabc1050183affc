#pragma once
// The native binary observation format ("kestrava" files) and the converter
// that writes it from any observation file the scanner reads.
//
// Every number is little-endian, fields follow each other without padding.
//
// Header, 432 bytes (the value of its record-length field):
//   offset  bytes  field
//        0      8  id code "kestrava"
//        8      2  record length, int16: 432
//       10     24  approximate position X, Y, Z, 3 x float64 [m, Earth-fixed]
//       34     12  antenna eccentricities height, east, north, 3 x float32 [m]
//       46      2  GPS week of the first epoch, int16
//       48      8  first epoch, float64 [GPS seconds of that week]
//       56      8  last epoch, float64 [GPS seconds of that week, may pass 604800]
//       64      4  data interval, float32 [s]
//       68    128  epochs tracked per satellite slot 1..64, 64 x uint16
//      196     54  observation-type lists 1, 2, 3, each 18 bytes: the count
//                  (uint16, at most 16), then 16 bytes of which the first
//                  `count` are the type codes of the list's columns, in order
//      250    182  reserved, zero
//
// Epoch record, one after the other to the end of the file:
//   float64  GPS seconds of the header's week (may pass 604800)
//   uint8    flag: 0 observations; 1 observations after a power failure;
//            2..5 an event (start moving antenna, new site, header change,
//            external event); 6 cycle-slip records, not observations
//   uint8    number of satellite records n
//   n x      satellite record: uint16 satellite number (native numbering,
//            satellite_id.h), then per column of the type lists (list 1's
//            columns first, then list 2's, then list 3's): float64 value and
//            uint8 flag byte (0 lock kept, 1..254 loss of lock, 255 unusable)
//
// Lists and type codes are those of the scanner (list 1 pseudoranges [m],
// list 2 carrier phases [cycles], list 3 signal strengths [dBHz or the
// RINEX 1..9 scale]; codes 0..10 by band and signal).
#include "sondrel/observation_scan.h"

#include <cstdint>
#include <string>

namespace sondrel::native {

inline constexpr char kIdCode[8] = {'k', 'e', 's', 't', 'r', 'a', 'v', 'a'};
inline constexpr int kHeaderBytes = 432;
inline constexpr int kMaxListTypes = 16;
inline constexpr int kListBytes = 2 + kMaxListTypes;
inline constexpr int kRecordHeadBytes = 10;

/// Field offsets of the header.
inline constexpr int kOffsetRecordLength = 8;
inline constexpr int kOffsetPosition = 10;
inline constexpr int kOffsetEccentricity = 34;
inline constexpr int kOffsetWeek = 46;
inline constexpr int kOffsetFirst = 48;
inline constexpr int kOffsetLast = 56;
inline constexpr int kOffsetInterval = 64;
inline constexpr int kOffsetTracked = 68;
inline constexpr int kOffsetLists = 196;

/// @brief The 432 header bytes of `header`.
std::string encodeHeader(const ObservationHeader& header);

} // namespace sondrel::native

namespace sondrel {

/// @brief Writes the observation file `input` (RINEX or native) as a native
/// file at `output` (atomically: a failure leaves any old file as it was).
/// Satellites without a native number and observation types without a type
/// code are left out (reported through the messages). False with the reason.
bool convertToNative(const std::string& input, const std::string& output, const ScanOptions& options = {},
                     std::string* error = nullptr);

} // namespace sondrel
