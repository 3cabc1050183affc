#pragma once
// The geometry of a station: its Earth-fixed position, the local geodetic
// north/east/up frame, the obstruction mask, and the azimuth and elevation of
// a satellite seen from it.
#include "sitavo/geodesy.h"

#include <array>

namespace sitavo {

/// Number of one-degree azimuth sectors of a mask.
inline constexpr int kMaskSectors = 360;

/// Elevation limit [deg above the horizon] per whole degree of azimuth
/// (entry k covers the sector around azimuth k, clockwise from north).
/// 0 is open down to the horizon, 90 fully blocked; in an editor's working
/// copy a negative value marks a missing value.
using ObstructionMask = std::array<double, kMaskSectors>;

/// Station-derived values, computed once per set-up.
struct StationGeometry {
    double cosGeocentricLatitude = 1; ///< p / r
    double sinGeocentricLatitude = 0; ///< Z / r
    double cosLongitude = 1;          ///< X / p
    double sinLongitude = 0;          ///< Y / p
    double radiusSquared = 0;         ///< r^2 [m^2]
    double axisDistance = 0;          ///< p, distance from the polar axis [m]
    double radius = 0;                ///< r, distance from the Earth's centre [m]
    Ecef position;                    ///< Earth-fixed position [m]
    ObstructionMask mask{};           ///< elevation limits [deg]
    /// Rotation from Earth-fixed to local geodetic axes: rows north, east, up
    /// (the fourth column is not used).
    double rotation[3][4] = {};
};

/// Azimuth and elevation of a satellite seen from a station.
struct Topocentric {
    double azimuthDeg = 0;   ///< 0..360, clockwise from north
    double elevationDeg = 0; ///< -90..90 above the local horizon
    double rangeM = 0;       ///< station-satellite distance [m]
};

/// @brief Fills the geometry of a station at `position` with `mask` (null: all zeros).
/// The north/east/up rows come from the geodetic latitude and longitude; on the
/// polar axis (p below 1 m) the longitude is taken as 0, at the Earth's centre
/// (r below 1e-6 m) the latitude too.
void setUpStation(StationGeometry& station, const Ecef& position, const ObstructionMask* mask);

/// @brief Azimuth and elevation in the station's local geodetic frame (the
/// horizon of the ellipsoid at the station).
Topocentric topocentric(const StationGeometry& station, const Ecef& satellite);

/// @brief The same from the two positions alone (sets the frame up each call).
Topocentric topocentric(const Ecef& station, const Ecef& satellite);

/// @brief The mask sector of an azimuth [deg]: the integer part of azimuth + 0.5,
/// 360 becoming 0 (359.6 -> 0, 359.4 -> 359). Azimuths outside 0..360 are
/// brought into that range first.
int maskSector(double azimuthDeg);

/// @brief True when `mask` blocks a satellite: the limit of its sector is at
/// least its elevation (a satellite exactly at the limit is blocked).
bool maskBlocks(const ObstructionMask& mask, double azimuthDeg, double elevationDeg);

/// @brief The obstructed share of the sky in whole percent: 100 x sum / (360 x 90),
/// rounded, each sector counted within 0..90 (NaN as 0); 0 for a missing mask.
int maskCoverPercent(const ObstructionMask* mask);

} // namespace sitavo
