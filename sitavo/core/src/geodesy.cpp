#include "sitavo/geodesy.h"

#include <cmath>

namespace sitavo {

using namespace wgs84;

Ecef geodeticToEcef(double latitudeDeg, double longitudeDeg, double heightM)
{
    const double lat = latitudeDeg * kDegToRad;
    const double lon = longitudeDeg * kDegToRad;
    const double s = std::sin(lat);
    const double n = kA / std::sqrt(1.0 - kE2 * s * s);
    return Ecef{(n + heightM) * std::cos(lat) * std::cos(lon),
                (n + heightM) * std::cos(lat) * std::sin(lon),
                (n * kOneMinusE2 + heightM) * s};
}

Ecef dmsToEcef(double latDeg, double latMin, double latSec, double lonDeg, double lonMin,
               double lonSec, double heightM)
{
    const double latitude = latDeg + latMin / 60.0 + latSec / 3600.0;
    const double longitude = lonDeg + lonMin / 60.0 + lonSec / 3600.0;
    const double lat = latitude * kDegToRad;
    const double lon = longitude * kDegToRad;
    const double s = std::sin(lat);
    const double n = kA / std::sqrt(1.0 - kE2 * s * s);
    const double np = (n + heightM) * std::cos(lat);
    const double c = std::cos(lon);
    double y = np * std::sqrt(std::fmax(0.0, 1.0 - c * c));
    if (!(longitude >= 0.0 && longitude <= 180.0)) y = -y;
    return Ecef{np * c, y, (n * kOneMinusE2 + heightM) * s};
}

namespace {

// Bowring's formula; `forDisplay` takes the absolute value of the latitude's
// denominator and forms beta from the ratio of the latitude's two terms.
Geodetic bowring(const Ecef& p, bool forDisplay)
{
    const double rho = std::hypot(p.x, p.y);
    const double theta = std::atan2(p.z * kA, rho * kB);
    const double st = std::sin(theta);
    const double ct = std::cos(theta);
    const double numerator = p.z + kEp2B * st * st * st;
    double denominator = rho - kE2A * ct * ct * ct;
    if (forDisplay) denominator = std::fabs(denominator);
    const double lat = std::atan2(numerator, denominator);
    const double beta = forDisplay ? std::atan2(kBOverA * (numerator / denominator), 1.0)
                                   : std::atan2(kBOverA * std::tan(lat), 1.0);
    const double d = rho - kA * std::cos(beta);
    double h = std::hypot(d, p.z - kB * std::sin(beta));
    if (d < 0) h = -h;
    return Geodetic{lat * kRadToDeg, std::atan2(p.y, p.x) * kRadToDeg, h};
}

} // namespace

Geodetic ecefToGeodetic(const Ecef& p)
{
    return bowring(p, false);
}

Geodetic ecefToGeodeticForDisplay(const Ecef& p)
{
    if (std::hypot(p.x, p.y) < 1e-20)
        return Geodetic{p.z >= 0 ? 90.0 : -90.0, 0.0, std::fabs(p.z) - kB};
    return bowring(p, true);
}

} // namespace sitavo
