#include "sitavo/station_geometry.h"

#include <algorithm>
#include <cmath>

namespace sitavo {

namespace {
// Below this distance from the polar axis the longitude is undefined; the
// frame is then taken at longitude 0.
constexpr double kPolarAxisM = 1.0;
// Below this distance from the centre the latitude is undefined too.
constexpr double kCentreM = 1e-6;
// The obstructed share: 1 / (360 x 90).
constexpr double kCoverFactor = 3.08641975308642e-5;
} // namespace

void setUpStation(StationGeometry& s, const Ecef& position, const ObstructionMask* mask)
{
    const double p2 = position.x * position.x + position.y * position.y;
    const double p = std::sqrt(p2);
    const double r2 = p2 + position.z * position.z;
    const double r = std::sqrt(r2);
    s.axisDistance = p;
    s.radiusSquared = r2;
    s.radius = r;
    const bool onAxis = p < kPolarAxisM;
    s.cosLongitude = onAxis ? 1.0 : position.x / p;
    s.sinLongitude = onAxis ? 0.0 : position.y / p;
    const bool atCentre = r < kCentreM;
    s.sinGeocentricLatitude = atCentre ? 0.0 : position.z / r;
    s.cosGeocentricLatitude = atCentre ? 1.0 : p / r;
    s.position = position;
    if (mask != nullptr)
        s.mask = *mask;
    else
        s.mask.fill(0.0);

    double latRad = 0, lonRad = 0;
    if (!atCentre) {
        const Geodetic g = ecefToGeodetic(position);
        latRad = g.latitudeDeg * kDegToRad;
        lonRad = onAxis ? 0.0 : g.longitudeDeg * kDegToRad;
    }
    const double sinLat = std::sin(latRad), cosLat = std::cos(latRad);
    const double sinLon = std::sin(lonRad), cosLon = std::cos(lonRad);
    const double rows[3][3] = {
        {-cosLon * sinLat, -sinLon * sinLat, cosLat}, // north
        {-sinLon, cosLon, 0.0},                       // east
        {cosLat * cosLon, cosLat * sinLon, sinLat},   // up
    };
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) s.rotation[i][j] = rows[i][j];
        s.rotation[i][3] = 0.0;
    }
}

Topocentric topocentric(const StationGeometry& s, const Ecef& sat)
{
    const double dx = sat.x - s.position.x;
    const double dy = sat.y - s.position.y;
    const double dz = sat.z - s.position.z;
    const double range = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double north = s.rotation[0][0] * dx + s.rotation[0][1] * dy + s.rotation[0][2] * dz;
    const double east = s.rotation[1][0] * dx + s.rotation[1][1] * dy + s.rotation[1][2] * dz;
    const double up = s.rotation[2][0] * dx + s.rotation[2][1] * dy + s.rotation[2][2] * dz;
    Topocentric t;
    t.rangeM = range;
    double c = range > 0 ? up / range : 1.0;
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    t.elevationDeg = std::asin(c) * kRadToDeg;
    double az = std::atan2(east, north) * kRadToDeg;
    if (az < 0) az += 360.0;
    if (az >= 360.0) az -= 360.0; // -0 and tiny negative values
    t.azimuthDeg = az;
    return t;
}

Topocentric topocentric(const Ecef& station, const Ecef& satellite)
{
    StationGeometry s;
    setUpStation(s, station, nullptr);
    return topocentric(s, satellite);
}

int maskSector(double azimuthDeg)
{
    double az = azimuthDeg;
    if (!(az >= 0.0 && az < 360.0)) {
        if (!std::isfinite(az)) return 0;
        az = std::fmod(az, 360.0);
        if (az < 0) az += 360.0;
    }
    int k = static_cast<int>(az + 0.5);
    if (k >= kMaskSectors) k -= kMaskSectors;
    return k;
}

bool maskBlocks(const ObstructionMask& mask, double azimuthDeg, double elevationDeg)
{
    if (!std::isfinite(azimuthDeg) || !std::isfinite(elevationDeg)) return true;
    return mask[static_cast<size_t>(maskSector(azimuthDeg))] >= elevationDeg;
}

int maskCoverPercent(const ObstructionMask* mask)
{
    if (mask == nullptr) return 0;
    // Each sector counts between open (0) and closed (90), whatever the mask holds,
    // so that the share stays within 0..100 %.
    double sum = 0;
    for (double v : *mask) sum += std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 90.0);
    return static_cast<int>(std::lround(sum * kCoverFactor * 100.0));
}

} // namespace sitavo
