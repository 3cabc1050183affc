// Satellite positions from broadcast Keplerian ephemerides: the user
// algorithm of IS-GPS-200 (table 20-IV; for CNAV records the one of its
// section 30 with A-dot and the rate of delta-n), which the Galileo, BeiDou,
// QZSS and NavIC interface documents repeat with their own constants. BeiDou
// GEO elements refer to a plane tilted by 5 degrees and to an inertial node;
// their position is turned into the Earth-fixed frame at the end.
#include "sitavo/ephemeris.h"

#include <cmath>

namespace sitavo {

SystemConstants constantsOf(SatSystem system)
{
    switch (system) {
    case SatSystem::Galileo: return ephemeris::kGalileo;
    case SatSystem::Compass: return ephemeris::kBeidou;
    case SatSystem::Navic: return ephemeris::kNavic;
    case SatSystem::Glonass: return ephemeris::kGlonass;
    default: return ephemeris::kGps;
    }
}

double halfValidityWindow(SatSystem system)
{
    switch (system) {
    case SatSystem::Compass: return ephemeris::kBeidouHalfWindow;
    case SatSystem::Glonass: return ephemeris::kGlonassHalfWindow;
    default: return ephemeris::kKeplerianHalfWindow;
    }
}

bool isBeidouGeo(int index)
{
    if (systemOf(index) != SatSystem::Compass) return false;
    const int prn = shownNumber(index);
    return prn <= 5 || prn >= 59;
}

OrbitStatus keplerianPosition(const EphemerisRecord& r, double time, Ecef& position)
{
    position = Ecef{};
    const double values[] = {r.sqrtA, r.eccentricity, r.inclination, r.rightAscension, r.argumentOfPerigee,
                             r.meanAnomaly, r.deltaN, r.inclinationRate, r.rightAscensionRate, r.cuc, r.cus,
                             r.crc, r.crs, r.cic, r.cis, r.toe, r.semiMajorAxisRate, r.deltaNRate,
                             r.referenceEpoch, time};
    for (double v : values)
        if (!std::isfinite(v)) return OrbitStatus::InvalidElements;
    if (!(r.sqrtA > 0)) return OrbitStatus::NoOrbit;
    if (!(r.eccentricity >= 0 && r.eccentricity < 1)) return OrbitStatus::InvalidElements;

    const SatSystem system = systemOf(r.index);
    const SystemConstants k = constantsOf(system);
    const double tk = time - r.referenceEpoch; // on one scale: the system's offset cancels
    const double a0 = r.sqrtA * r.sqrtA;
    const double a = a0 + r.semiMajorAxisRate * tk;
    const double n0 = std::sqrt(k.gm / (a0 * a0 * a0));
    const double n = n0 + r.deltaN + 0.5 * r.deltaNRate * tk;
    const double m = r.meanAnomaly + n * tk;
    double ecc = 0;
    if (!solveKepler(m, r.eccentricity, ecc)) return OrbitStatus::NotConverged;
    const double e = r.eccentricity;
    const double sinE = std::sin(ecc), cosE = std::cos(ecc);
    const double nu = std::atan2(std::sqrt(1.0 - e * e) * sinE, cosE - e);
    const double phi = nu + r.argumentOfPerigee;
    const double sin2 = std::sin(2.0 * phi), cos2 = std::cos(2.0 * phi);
    const double u = phi + r.cus * sin2 + r.cuc * cos2;
    const double radius = a * (1.0 - e * cosE) + r.crs * sin2 + r.crc * cos2;
    const double inc = r.inclination + r.cis * sin2 + r.cic * cos2 + r.inclinationRate * tk;
    const double xp = radius * std::cos(u);
    const double yp = radius * std::sin(u);
    const double cosI = std::cos(inc), sinI = std::sin(inc);

    if (isBeidouGeo(r.index)) {
        // Node in inertial terms, position in the tilted frame, then rotated
        // about X by -5 degrees and about Z by the Earth's turn since toe.
        const double node = r.rightAscension + r.rightAscensionRate * tk - k.earthRate * r.toe;
        const double cn = std::cos(node), sn = std::sin(node);
        const double xg = xp * cn - yp * cosI * sn;
        const double yg = xp * sn + yp * cosI * cn;
        const double zg = yp * sinI;
        const double ct = std::cos(ephemeris::kBeidouGeoTilt), st = std::sin(ephemeris::kBeidouGeoTilt);
        const double y1 = ct * yg - st * zg;
        const double z1 = st * yg + ct * zg;
        const double turn = k.earthRate * tk;
        const double cz = std::cos(turn), sz = std::sin(turn);
        position.x = cz * xg + sz * y1;
        position.y = -sz * xg + cz * y1;
        position.z = z1;
        return OrbitStatus::Ok;
    }
    const double node = r.rightAscension + (r.rightAscensionRate - k.earthRate) * tk - k.earthRate * r.toe;
    const double cn = std::cos(node), sn = std::sin(node);
    position.x = xp * cn - yp * cosI * sn;
    position.y = xp * sn + yp * cosI * cn;
    position.z = yp * sinI;
    return OrbitStatus::Ok;
}

} // namespace sitavo
