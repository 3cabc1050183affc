#pragma once
// RINEX navigation files, versions 2.x (GPS ".n", GLONASS ".g", Galileo ".e"),
// 3.x and 4.x (mixed "_MN.rnx"), read into an ephemeris set. The version and
// the systems come from the header. Records of GPS, GLONASS, Galileo,
// BeiDou, QZSS and NavIC are kept (in 4.x the EPH records of the LNAV, CNAV,
// INAV, FNAV, D1, D2 and FDMA messages); SBAS records, the other message
// types and 4.x's STO, EOP and ION records are passed over.
#include "sitavo/ephemeris.h"

#include <string_view>

namespace sitavo {

/// What a read found.
struct RinexNavigationSummary {
    double version = 0;    ///< format version of the header
    int records = 0;       ///< ephemeris records kept (before equal ones were merged)
    int passedOver = 0;    ///< records of other systems or message types, STO/EOP/ION
    int unreadable = 0;    ///< records with a field that is not a number or cut short
};

/// @brief Whether the bytes begin with the header line of a RINEX navigation file
/// of version 2, 3 or 4 ("RINEX VERSION / TYPE" with a navigation file type).
bool isRinexNavigation(std::string_view bytes);

/// @brief Reads the ephemerides of a RINEX navigation file into `set` (added to
/// what it holds). A reader code: 0 when at least one record was kept, 3 when the
/// header is not that of a navigation file, has no end, or no record could be used.
int readRinexNavigation(std::string_view bytes, EphemerisSet& set, RinexNavigationSummary* summary = nullptr);

} // namespace sitavo
