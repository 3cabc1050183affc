#pragma once
// The geometry and texts of the world-map picker: the equirectangular
// projection between the map control's pixels and positions, and the
// position text shown under the mouse.
#include <string>

namespace globera {

/// The map control as the projection sees it: its outer size and its border.
struct MapFrame {
    int width = 0;   ///< outer width W [px], border included
    int height = 0;  ///< outer height H [px], border included
    int borderX = 0; ///< border width bx [px]
    int borderY = 0; ///< border height by [px]
};

/// A position [deg, north and east positive].
struct MapPosition {
    double latitudeDeg = 0;
    double longitudeDeg = 0;
};

/// A point relative to the map control's interior [px].
struct MapPoint {
    double x = 0;
    double y = 0;
};

/// @brief The point of a position: x = W/360 (lon + 180) - bx - 1,
/// y = -H/180 (lat - 90) - by - 1.
MapPoint pointOf(const MapFrame& frame, const MapPosition& position);
/// @brief The position of a point: lon = (x + bx + 1) 360/W - 180,
/// lat = 90 - (y + by + 1) 180/H.
MapPosition positionOf(const MapFrame& frame, const MapPoint& point);

/// @brief One part of the position text: the hemisphere letter ("N" for whole
/// degrees > 0, or 0 degrees and minutes > 0, else "S"; "E"/"W" alike for a
/// longitude), " %d", the degree sign and "%02d' " of the absolute whole degrees
/// and minutes. Latitudes of 90 degrees or more read 90°00', longitudes of 180 or
/// more 180°00'.
std::string anglePart(double degrees, bool longitude);
/// @brief The position text: latitude part, two blanks, longitude part.
std::string positionText(const MapPosition& position);

} // namespace globera
