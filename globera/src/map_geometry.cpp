/*
 * Converts between the map control's interior pixels and degrees with a linear, equirectangular
 * mapping, and formats positions as a hemisphere letter, degrees and minutes. pointOf and
 * positionOf invert each other for the same frame; the dialog relies on this both to mark cities
 * and to pick the clicked position.
 */
#include "map_geometry.h"

#include "kernova/degree.h"
#include "kernova/mbcs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace globera {
namespace {

/// The projection's multipliers, stored as the reciprocals of the circle's parts.
constexpr double kPerLongitudeDegree = 0.002777777777777778; // 1/360
constexpr double kPerLatitudeDegree = 0.005555555555555556;  // 1/180

} // namespace

MapPoint pointOf(const MapFrame& frame, const MapPosition& position)
{
    MapPoint p;
    // With W 1026, H 514 and borders of 1, longitude 0 maps to x = 513 - 2 = 511 and latitude 0
    // maps to y = 257 - 2 = 255.
    p.x = frame.width * kPerLongitudeDegree * (position.longitudeDeg + 180.0) - frame.borderX - 1;
    p.y = -frame.height * kPerLatitudeDegree * (position.latitudeDeg - 90.0) - frame.borderY - 1;
    return p;
}

MapPosition positionOf(const MapFrame& frame, const MapPoint& point)
{
    MapPosition pos;
    // A frame with no size would divide by zero, so 0°, 0° is returned instead.
    if (frame.width <= 0 || frame.height <= 0) return pos;
    pos.longitudeDeg = (point.x + frame.borderX + 1) * (1.0 / kPerLongitudeDegree) / frame.width - 180.0;
    pos.latitudeDeg = 90.0 - (point.y + frame.borderY + 1) * (1.0 / kPerLatitudeDegree) / frame.height;
    return pos;
}

std::string anglePart(double degrees, bool longitude)
{
    const double limit = longitude ? 180.0 : 90.0;
    int deg = 0, min = 0;
    double sec = 0;
    if (!std::isfinite(degrees)) degrees = 0;
    // At or beyond the limit, the text reads the limit with 00 minutes; the minutes stay 0.
    if (std::fabs(degrees) >= limit) {
        deg = degrees < 0 ? -static_cast<int>(limit) : static_cast<int>(limit);
    } else {
        tDegree(degrees, tDegree::DEGREE).GetDegree(deg, min, sec, 0, 0);
    }
    // Zero degrees with zero minutes count as not positive, so an angle of 0 reads S 0°00' or W
    // 0°00'.
    const bool positive = deg > 0 || (deg == 0 && min > 0);
    const char* letter = longitude ? (positive ? tDegree::E() : tDegree::W()) : (positive ? tDegree::N() : tDegree::S());
    char text[64];
    std::snprintf(text, sizeof text, "%s %d%s%02d' ", letter, std::abs(deg), CMBCS::sGetDegSign(), std::abs(min));
    return text;
}

std::string positionText(const MapPosition& position)
{
    return anglePart(position.latitudeDeg, false) + "  " + anglePart(position.longitudeDeg, true);
}

} // namespace globera
