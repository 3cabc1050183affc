#pragma once
// Observation types: what each column of an epoch record holds, as the type
// lists of the observation header code it, and which columns the scan reads.
//
// Lists: 0 pseudoranges, 1 carrier phases (each with a flag byte), 2 signal
// strengths; Doppler and other columns belong to no list.
// Type codes (the same in the three lists):
//    0  L1 band, C/A signal (GPS, QZSS, SBAS C/A; GLONASS G1 C/A; Galileo E1; BeiDou B1I)
//    1  L1 band, other signals (P(Y), L1C, GLONASS G1 P, BeiDou B1C, NavIC L1)
//    2  L2 band, civil signals (L2C, GLONASS G2 C/A)
//    3  L2 band, precise and semi-codeless signals (P(Y), Z-tracking, GLONASS G2 P)
//    4  L5 band (GPS, QZSS, SBAS, NavIC L5; Galileo E5a; BeiDou B2a; GLONASS G3)
//    5  E5b band (Galileo E5b; BeiDou B2b)
//    6  E5 AltBOC (Galileo E5a+b; BeiDou B2a+b)
//    7  E6 band (Galileo E6; BeiDou B3; QZSS L6)
//    8  S band (NavIC)
//    9  GLONASS CDMA G1a and G2a
//   10  any other
// Flag bytes: 0 lock kept; 1..254 the receiver's loss-of-lock indicator; 255
// a value marked unusable. RINEX files give 1 where the loss-of-lock indicator
// has its lost-lock bit (bit 0) set; the other bits (half-cycle ambiguity,
// anti-spoofing, BOC tracking) are no loss of lock.
#include "sondrel/observation_scan.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sondrel {

inline constexpr int kListPseudorange = 0;
inline constexpr int kListPhase = 1;
inline constexpr int kListStrength = 2;

struct TypeCode {
    int list = -1; ///< 0..2, or -1 for a type of no list
    int code = 10; ///< 0..10
};

/// @brief The list and code of a RINEX 3/4 type ("C1C", "L2W", ...) of a system.
TypeCode classifyRinex3(char system, std::string_view type);
/// @brief The list and code of a RINEX 2 type ("C1", "P2", "L1", ...) of a system.
TypeCode classifyRinex2(char system, std::string_view type);

/// What the scan reads in each column of a satellite's observations.
enum ColumnRole : std::uint8_t {
    kCodeL1 = 1,
    kPhaseL1 = 2,
    kCodeL2 = 4,
    kPhaseL2 = 8,
    kCodeL5 = 16,
    kPhaseL5 = 32,
    kPhase = 64, ///< any carrier phase: its flag byte reports loss of lock
};

/// The roles of the columns of one system's observations.
struct ColumnPlan {
    std::vector<std::uint8_t> roles; ///< per column
    int columns() const { return static_cast<int>(roles.size()); }
};

/// @brief The plan of columns coded as given (every column of a code takes part).
ColumnPlan planFromCodes(const std::vector<TypeCode>& columns);

/// Code -> column tables of the three type lists (kNoColumn when absent).
using InvertedLists = std::array<std::array<std::uint8_t, kTypeCodes>, 3>;

/// @brief The three lists of a header inverted into code -> column tables;
/// columns are numbered through the lists in order (list 1 first) and the
/// first column of a code wins.
InvertedLists invertTypeLists(const ObservationHeader& header);

/// @brief The plan of a native header: the L1, L2 and L5 roles from the
/// inverted tables (one column per code), the loss-of-lock role on every
/// column of the phase list.
ColumnPlan planFromHeader(const ObservationHeader& header);

} // namespace sondrel
