#pragma once
// Test helpers: almanac records that put a satellite at a chosen place at a
// chosen time, so that a test can lay out the sky of a station direction by
// direction.
#include "sitavo/almanac_store.h"
#include "sitavo/geodesy.h"
#include "sitavo/orbit.h"
#include "sitavo/station_geometry.h"

#include <cmath>
#include <string>

namespace sitavo::testing {

/// A polar circular orbit (i = 90 deg, e = 0) whose reference epoch is `time`
/// and which passes through `p` at that epoch: the node at the longitude of p,
/// the argument of latitude at its geocentric latitude.
inline AlmanacRecord recordThrough(int index, const Ecef& p, EngineTime time, bool healthy = true)
{
    AlmanacRecord r;
    r.index = healthy ? index : -index;
    r.used = 1;
    r.health = healthy ? 0 : 63;
    r.week = static_cast<std::int32_t>(time / orbit::kSecondsPerWeek);
    r.referenceTime = double(time % orbit::kSecondsPerWeek);
    const double radius = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    r.semiMajorAxis = radius;
    r.eccentricity = 0.0;
    r.inclination = M_PI / 2;
    r.argumentOfPerigee = 0.0;
    r.meanAnomaly = std::asin(p.z / radius);
    r.rightAscension = std::atan2(p.y, p.x) + orbit::kEarthRate * r.referenceTime;
    r.rateOfRightAscension = 0.0;
    return r;
}

/// The point at `rangeM` from the station in direction (azimuth, elevation),
/// measured in the station's local geodetic frame.
inline Ecef pointInDirection(const StationGeometry& station, double azimuthDeg, double elevationDeg,
                             double rangeM = 2.0e7)
{
    const double az = azimuthDeg * kDegToRad, el = elevationDeg * kDegToRad;
    const double n = std::cos(el) * std::cos(az), e = std::cos(el) * std::sin(az), u = std::sin(el);
    const auto& r = station.rotation;
    return Ecef{station.position.x + rangeM * (r[0][0] * n + r[1][0] * e + r[2][0] * u),
                station.position.y + rangeM * (r[0][1] * n + r[1][1] * e + r[2][1] * u),
                station.position.z + rangeM * (r[0][2] * n + r[1][2] * e + r[2][2] * u)};
}

/// A station of the tests: Paris at 35 m.
inline Ecef paris()
{
    return geodeticToEcef(48.8566, 2.3522, 35.0);
}

/// Places satellite `index` of `store` in direction (azimuth, elevation) from
/// `station` at engine time `time`.
inline void placeSatellite(AlmanacStore& store, int index, const StationGeometry& station,
                           double azimuthDeg, double elevationDeg, EngineTime time)
{
    const Ecef p = pointInDirection(station, azimuthDeg, elevationDeg);
    if (systemOf(index) == SatSystem::Sbas) {
        AlmanacRecord r;
        r.index = index;
        r.used = 1;
        // SBAS satellites sit in the equator plane (Z = 0): keep only X and Y.
        r.sbasX = p.x;
        r.sbasY = p.y;
        r.sbasHeight = 3.6e7;
        store[index] = r;
        return;
    }
    store[index] = recordThrough(index, p, time);
}

} // namespace sitavo::testing
