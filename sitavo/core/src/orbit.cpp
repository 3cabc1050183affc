#include "sitavo/orbit.h"

#include "sitavo/sat_index.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace sitavo {

using namespace orbit;

const char* orbitStatusText(OrbitStatus status)
{
    switch (status) {
    case OrbitStatus::Ok: return "ok";
    case OrbitStatus::Absent: return "not in the almanac";
    case OrbitStatus::NoOrbit: return "no orbit (semi-major axis not positive)";
    case OrbitStatus::InvalidElements: return "invalid orbital elements";
    case OrbitStatus::NotConverged: return "Kepler's equation did not converge";
    }
    return "unknown";
}

namespace {
// An angle brought into -pi..pi. Far from the reference epoch the mean anomaly
// grows to thousands of radians, where a double cannot resolve 1e-13.
double reduceAngle(double a)
{
    constexpr double kTurnsPerRadian = 1.0 / kTwoPi;
    if (!(std::fabs(a) < 1e9)) return std::remainder(a, kTwoPi);
    const double turns = a * kTurnsPerRadian;
    const double whole = double(std::int64_t(turns + (turns < 0 ? -0.5 : 0.5)));
    return a - whole * kTwoPi;
}

// sin and cos of an angle that was just changed by d to `angle`, from those
// before the change: by the angle sum with the series of sin d and cos d,
// as short as |d| allows (the first left-out terms are below 1e-20), else
// directly. The reciprocals fold at compile time: no division at run time.
inline void turnBy(double& sinA, double& cosA, double angle, double d)
{
    const double ad = std::fabs(d);
    double sinD, cosD;
    const double d2 = d * d;
    if (ad < 1e-5) {
        sinD = d * (1.0 - d2 * (1.0 / 6.0));
        cosD = 1.0 - d2 * 0.5;
    } else if (ad < 0.01) {
        sinD = d * (1.0 - d2 * (1.0 / 6.0) * (1.0 - d2 * (1.0 / 20.0) * (1.0 - d2 * (1.0 / 42.0))));
        cosD = 1.0 - d2 * 0.5 * (1.0 - d2 * (1.0 / 12.0) * (1.0 - d2 * (1.0 / 30.0) * (1.0 - d2 * (1.0 / 56.0))));
    } else {
        sinA = std::sin(angle);
        cosA = std::cos(angle);
        return;
    }
    const double s = sinA * cosD + cosA * sinD;
    cosA = cosA * cosD - sinA * sinD;
    sinA = s;
}
} // namespace

PreparedOrbit prepareOrbit(const AlmanacRecord& r)
{
    PreparedOrbit o;
    if (!(r.semiMajorAxis > 0)) {
        o.status = OrbitStatus::NoOrbit;
        return o;
    }
    const double values[] = {r.eccentricity,    r.inclination,          r.semiMajorAxis,
                             r.rightAscension,  r.argumentOfPerigee,    r.meanAnomaly,
                             r.rateOfRightAscension, r.referenceTime};
    for (double v : values)
        if (!std::isfinite(v)) {
            o.status = OrbitStatus::InvalidElements;
            return o;
        }
    if (!(r.eccentricity >= 0 && r.eccentricity < 1)) {
        o.status = OrbitStatus::InvalidElements;
        return o;
    }
    o.semiMajorAxis = r.semiMajorAxis;
    o.eccentricity = r.eccentricity;
    o.sqrtOneMinusE2 = std::sqrt((1.0 - r.eccentricity) * (1.0 + r.eccentricity));
    {
        const double e = r.eccentricity, q = 1.0 - e;
        o.newtonErrorFactor = e * (1.0 + e) * (1.0 + e) / (2.0 * q * q * q);
    }
    o.meanMotion = std::sqrt(kGM / r.semiMajorAxis) / r.semiMajorAxis;
    o.meanAnomaly0 = r.meanAnomaly;
    o.node0 = r.rightAscension - kEarthRate * r.referenceTime;
    o.nodeRate = r.rateOfRightAscension - kEarthRate;
    o.sinPerigee = std::sin(r.argumentOfPerigee);
    o.cosPerigee = std::cos(r.argumentOfPerigee);
    o.sinInclination = std::sin(r.inclination);
    o.cosInclination = std::cos(r.inclination);
    o.referenceWeekSeconds = std::int64_t(r.week) * kSecondsPerWeek;
    o.referenceTime = r.referenceTime;
    o.status = OrbitStatus::Ok;
    return o;
}

bool solveKepler(double meanAnomaly, double e, double& eccentricAnomaly)
{
    const double m = reduceAngle(meanAnomaly);
    // Newton's method; from pi for very eccentric orbits, where M is a poor start.
    double E = e < 0.8 ? m : (m >= 0 ? std::numbers::pi : -std::numbers::pi);
    for (int i = 0; i < kKeplerMaxIterations; ++i) {
        const double dE = (E - e * std::sin(E) - m) / (1.0 - e * std::cos(E));
        E -= dE;
        if (std::fabs(dE) < kKeplerTolerance) {
            eccentricAnomaly = E + (meanAnomaly - m);
            return true;
        }
    }
    eccentricAnomaly = E + (meanAnomaly - m);
    return false;
}

OrbitStatus evaluateOrbit(const PreparedOrbit& o, EngineTime time, Ecef& position)
{
    position = Ecef{};
    if (o.status != OrbitStatus::Ok) return o.status;
    // Whole seconds first, so that no large value is rounded before the subtraction.
    const double tk = double(time - o.referenceWeekSeconds) - o.referenceTime;
    const double e = o.eccentricity;
    const double m = reduceAngle(o.meanAnomaly0 + o.meanMotion * tk);

    // Kepler's equation by Newton's method. sin E and cos E follow E through
    // the steps: a step of less than 0.01 rad turns them by the angle sum with
    // the series of sin and cos of the step (exact to rounding there), so that
    // a typical solution costs the one sine and cosine of M. The start is the
    // second-order series E = M + e sin M (1 + e cos M), which leaves an error
    // of order e^3: one Newton step for the orbits of navigation satellites.
    double E, sinE, cosE;
    if (e < 0.8) {
        const double sinM = std::sin(m), cosM = std::cos(m);
        const double d = e * sinM * (1.0 + e * cosM);
        E = m + d;
        sinE = sinM;
        cosE = cosM;
        turnBy(sinE, cosE, E, d);
    } else {
        E = m >= 0 ? std::numbers::pi : -std::numbers::pi;
        sinE = std::sin(E);
        cosE = std::cos(E);
    }
    bool converged = false;
    for (int i = 0; i < kKeplerMaxIterations; ++i) {
        const double dE = (E - e * sinE - m) / (1.0 - e * cosE);
        E -= dE;
        turnBy(sinE, cosE, E, -dE);
        if (!std::isfinite(E)) break;
        // f(E) = E - e sin E - M has 1 - e <= f' <= 1 + e and |f''| <= e, so
        // before the step E was within |dE| (1 + e) / (1 - e) of the root and
        // after it within newtonErrorFactor x dE^2: the step that brings that
        // bound below the tolerance is the last one (for navigation orbits
        // usually the first).
        if (std::fabs(dE) < kKeplerTolerance || o.newtonErrorFactor * dE * dE < kKeplerTolerance) {
            converged = true;
            break;
        }
    }
    if (!converged) return OrbitStatus::NotConverged;

    // True anomaly nu from E: r cos nu = A (cos E - e), r sin nu = A sqrt(1 - e^2) sin E,
    // and the argument of latitude u = nu + omega by the angle sum, so that
    // r cos u and r sin u need no further trigonometry.
    const double a = o.semiMajorAxis;
    const double rCosNu = a * (cosE - e);
    const double rSinNu = a * o.sqrtOneMinusE2 * sinE;
    const double xPlane = rCosNu * o.cosPerigee - rSinNu * o.sinPerigee; // r cos u
    const double yPlane = rCosNu * o.sinPerigee + rSinNu * o.cosPerigee; // r sin u

    const double node = o.node0 + o.nodeRate * tk;
    const double sinNode = std::sin(node);
    const double cosNode = std::cos(node);
    const double yCosI = yPlane * o.cosInclination;
    position.x = xPlane * cosNode - yCosI * sinNode;
    position.y = xPlane * sinNode + yCosI * cosNode;
    position.z = yPlane * o.sinInclination;
    return OrbitStatus::Ok;
}

OrbitStatus computeSatellitePosition(const AlmanacRecord& record, int index, EngineTime time,
                                     Ecef& position)
{
    position = Ecef{};
    if (systemOf(index) == SatSystem::Sbas) {
        position = Ecef{record.sbasX, record.sbasY, 0.0};
        return OrbitStatus::Ok;
    }
    if (!(record.semiMajorAxis > 0)) return OrbitStatus::NoOrbit;
    if (std::abs(record.index) != index) return OrbitStatus::Absent;
    return evaluateOrbit(prepareOrbit(record), time, position);
}

} // namespace sitavo
