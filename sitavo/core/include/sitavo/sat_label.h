#pragma once
// Satellites named by their labels, as a user types them ("G05", "R12",
// "E24"): the RINEX letter of the system and the satellite's number within
// it; SBAS satellites by "S" and their PRN (S120..S138, or the RINEX form
// S20..S38) or by their name in the SBAS list ("EGNOS-ASTRA5B").
#include "sitavo/almanac_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace sitavo {

/// @brief The SatIndex a label names (letters in either case, the number with
/// or without leading zeros), 0 when it names no satellite of any system.
/// SBAS names are looked up in `store`.
int satelliteOfLabel(const AlmanacStore& store, std::string_view label);

/// A list of labels read: the satellites named and the items that name none.
struct LabelList {
    std::vector<int> satellites; ///< SatIndexes in the order given, each once
    std::vector<std::string> unknown;
};

/// @brief Reads a list of labels separated by commas or blanks ("G05,R12 E24").
LabelList satellitesOfLabels(const AlmanacStore& store, std::string_view list);

} // namespace sitavo
