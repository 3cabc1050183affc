#pragma once
// The obstacle file: a text file of elevation limits per azimuth that the
// obstacle editor reads into a station's mask and writes from it.
//
// Lines (one item per line; lines starting with ';', a blank or a tab are
// comments):
//   c                   clear: the mask and everything read so far become 0
//   i                   invert: every later value v is taken as 90 - v
//   p                   interpolate the azimuths without a value (around the circle)
//   all V               every azimuth gets V
//   AZ V                azimuth AZ (whole degrees) gets V
//   AZ1 AZ2 V           azimuths AZ1..AZ2 (whole degrees, at most 359) get V
//   AZ1 V1 AZ2 V2       azimuths AZ1..AZ2 (at most 359) get values running
//                       linearly from V1 at AZ1 to V2 at AZ2 (the order the
//                       file header documents: "azimuth zenith azimuth zenith");
//                       when AZ1 equals AZ2 that azimuth gets V2, the later value
// A line whose azimuth lies outside 0..359, or whose values are not finite
// numbers, is ignored. An elevation outside 0..90 (after inversion) is taken
// as 0 or 90. The values read can raise the mask but never lower it,
// except after a 'c' line.
#include "sitavo/station_geometry.h"

#include <string>
#include <string_view>

namespace sitavo {

/// @brief Applies the text of an obstacle file to `mask` (the reading rules
/// above, then the raise-only merge).
void applyObstacleText(std::string_view text, ObstructionMask& mask);

/// @brief Reads an obstacle file into `mask`. False with the reason when the
/// file cannot be read; the mask is then unchanged.
bool readObstacleFile(const std::string& path, ObstructionMask& mask, std::string* error = nullptr);

/// @brief The text the writer produces: the header naming `productName`, then
/// "%d %.2f" for every azimuth whose value is not negative.
std::string obstacleFileText(const ObstructionMask& mask, const std::string& productName);

/// @brief Writes the mask to `path` (atomically: a failure leaves any old file
/// as it was). False with the reason when the file cannot be written.
bool writeObstacleFile(const std::string& path, const ObstructionMask& mask,
                       const std::string& productName, std::string* error = nullptr);

} // namespace sitavo
