#pragma once
// One satellite of the almanac table, in the units every computation uses.
// The record is trivially copyable and is always copied whole.
#include "sitavo/sat_index.h"

#include <cstdint>

namespace sitavo {

struct AlmanacRecord {
    /// SatIndex when present and healthy, -SatIndex when present but unhealthy;
    /// any other value (the clear value is the table size) means absent.
    std::int32_t index = kSatTableSize;
    std::int32_t used = 0;   ///< 1 when the satellite takes part in computations
    std::int32_t health = 0; ///< almanac health word as imported (0 = healthy)
    double eccentricity = 0;         ///< [-]
    double inclination = 0;          ///< full inclination [rad]
    double semiMajorAxis = 0;        ///< A [m] (not its square root)
    double clockBias = 0;            ///< af0 as imported (ns for most formats); not used in computations
    double clockDrift = 0;           ///< af1 as imported (ns/s for most formats); not used in computations
    double rightAscension = 0;       ///< Omega0 [rad]
    double argumentOfPerigee = 0;    ///< omega [rad]
    double meanAnomaly = 0;          ///< M0 [rad]
    double rateOfRightAscension = 0; ///< Omega-dot [rad/s]
    double referenceTime = 0;        ///< time of almanac [s into the week]
    std::int32_t week = 0;           ///< full GPS week of referenceTime
    double positionX = 0;            ///< Earth-fixed position of the last orbit computation [m]
    double positionY = 0;            ///< [m]
    double positionZ = 0;            ///< [m]
    double sbasHeight = 0;           ///< SBAS only: nominal height, 36,000,000 m
    char sbasName[21] = {};          ///< SBAS only: name from the SBAS list, NUL-terminated
    double sbasX = 0;                ///< SBAS only: fixed Earth-fixed position [m]
    double sbasY = 0;                ///< [m]
    double sbasZ = 0;                ///< [m]

    /// @brief Reference epoch: continuous GPS seconds of week x 604800 + referenceTime.
    double referenceEpoch() const { return double(week) * 604800.0 + referenceTime; }
};

} // namespace sitavo
