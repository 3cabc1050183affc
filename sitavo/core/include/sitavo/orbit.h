#pragma once
// Earth-fixed satellite positions from almanac elements.
//
// One Keplerian model serves GPS, GLONASS, Galileo and Compass (GLONASS
// records already hold Keplerian elements); SBAS satellites are fixed points.
// No clock correction, relativistic term or perturbation is applied: the
// purpose is visibility, not positioning. The equations are the almanac
// equations of IS-GPS-200: Kepler's equation solved to convergence, the
// argument of latitude from the true anomaly, the WGS 84 rotation rate in both
// terms of the node.
#include "sitavo/almanac_record.h"
#include "sitavo/geodesy.h"

#include <cstdint>

namespace sitavo {

/// Engine time: continuous GPS seconds since 1980-01-06 00:00:00, 64 bits so
/// that spans after January 2048 do not wrap.
using EngineTime = std::int64_t;

namespace orbit {
inline constexpr double kGM = 3.986005e14;               ///< gravitational constant [m^3/s^2] (IS-GPS-200)
inline constexpr double kEarthRate = 7.2921151467e-5;    ///< Earth rotation rate [rad/s] (WGS 84)
inline constexpr std::int64_t kSecondsPerWeek = 604800;  ///< [s]
inline constexpr double kKeplerTolerance = 1e-13;        ///< |dE| at convergence [rad]
inline constexpr int kKeplerMaxIterations = 15;          ///< Newton steps before giving up
inline constexpr double kTwoPi = 6.283185307179586;
} // namespace orbit

/// Outcome of one orbit computation.
enum class OrbitStatus {
    Ok,
    Absent,           ///< the record is not present (|index| differs from the SatIndex)
    NoOrbit,          ///< semi-major axis not greater than 0 (a cleared record)
    InvalidElements,  ///< eccentricity outside 0..1 or an element that is not a finite number
    NotConverged,     ///< Kepler's equation did not converge within the iteration limit
};

/// @brief A short English text for a status ("not converged", ...).
const char* orbitStatusText(OrbitStatus status);

/// Elements of one record prepared for repeated evaluation: the constant
/// trigonometry and the mean motion are computed once.
struct PreparedOrbit {
    OrbitStatus status = OrbitStatus::NoOrbit; ///< Ok when the elements can be evaluated
    double semiMajorAxis = 0;   ///< A [m]
    double eccentricity = 0;    ///< e [-]
    double sqrtOneMinusE2 = 0;  ///< sqrt(1 - e^2) [-]
    /// e (1 + e)^2 / (2 (1 - e)^3): bounds the error left after a Newton step
    /// dE on Kepler's equation by this times dE^2 [rad]
    double newtonErrorFactor = 0;
    double meanMotion = 0;      ///< sqrt(GM / A^3) [rad/s]
    double meanAnomaly0 = 0;    ///< M0 [rad]
    double node0 = 0;           ///< Omega0 - rate x referenceTime [rad]
    double nodeRate = 0;        ///< Omega-dot - rate [rad/s]
    double sinPerigee = 0;      ///< sin omega
    double cosPerigee = 0;      ///< cos omega
    double sinInclination = 0;  ///< sin i
    double cosInclination = 0;  ///< cos i
    std::int64_t referenceWeekSeconds = 0; ///< week x 604800 [s]
    double referenceTime = 0;   ///< time of almanac [s into the week]
};

/// @brief Prepares the elements of a record (no presence test; see satellitePosition).
PreparedOrbit prepareOrbit(const AlmanacRecord& record);

/// @brief Evaluates a prepared orbit at engine time `time`; status Ok with the
/// Earth-fixed position, or NotConverged / the preparation's failure.
OrbitStatus evaluateOrbit(const PreparedOrbit& orbit, EngineTime time, Ecef& position);

/// @brief Solves Kepler's equation E - e sin E = M by Newton's method; false
/// when |dE| stays above the tolerance after the iteration limit.
bool solveKepler(double meanAnomaly, double eccentricity, double& eccentricAnomaly);

/// @brief Position of the satellite `index` of `record` at engine time `time`,
/// without side effects. SBAS (120..138): the fixed point (sbasX, sbasY, 0),
/// whatever the record holds. Others fail when the record is absent or A <= 0.
/// On failure the position is (0, 0, 0) and must not be used as a place.
OrbitStatus computeSatellitePosition(const AlmanacRecord& record, int index, EngineTime time,
                                     Ecef& position);

} // namespace sitavo
