#pragma once
// Broadcast ephemerides, as RINEX navigation files carry them: per satellite
// the records of its system's navigation message, and the record that serves
// an epoch (the one whose reference time is nearest; of two equally near, the
// later).
//
// Keplerian records (GPS, QZSS, Galileo, BeiDou, NavIC) are evaluated with the
// full broadcast model of each system's interface document; GLONASS records
// are a state vector integrated in the PZ-90 frame (glonass_orbit.h).
// Positions are Earth-fixed; the frames of the systems (WGS 84, GTRF, CGCS2000,
// PZ-90.11) agree to a few centimetres, far below what visibility needs.
#include "sitavo/almanac_record.h"
#include "sitavo/geodesy.h"
#include "sitavo/orbit.h"
#include "sitavo/sat_index.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sitavo {

/// Constants of a system's broadcast model.
struct SystemConstants {
    double gm;        ///< gravitational constant [m^3/s^2]
    double earthRate; ///< Earth rotation rate [rad/s]
};

namespace ephemeris {
/// IS-GPS-200 (GPS) and IS-QZSS (QZSS, which uses the GPS values).
inline constexpr SystemConstants kGps{3.986005e14, 7.2921151467e-5};
/// Galileo OS SIS ICD.
inline constexpr SystemConstants kGalileo{3.986004418e14, 7.2921151467e-5};
/// BeiDou ICD (CGCS2000).
inline constexpr SystemConstants kBeidou{3.986004418e14, 7.292115e-5};
/// NavIC (IRNSS) SPS ICD: the WGS 84 values.
inline constexpr SystemConstants kNavic{3.986005e14, 7.2921151467e-5};
/// GLONASS ICD (PZ-90).
inline constexpr SystemConstants kGlonass{3.986004418e14, 7.292115e-5};
/// GLONASS ICD: equatorial radius [m] and second zonal harmonic J2 [-] of PZ-90.
inline constexpr double kGlonassEarthRadius = 6378136.0;
inline constexpr double kGlonassJ2 = 1082625.75e-9;
/// BeiDou time runs 14 s behind GPS time; its week 0 began at GPS week 1356.
inline constexpr double kGpsMinusBdt = 14.0;
inline constexpr int kBdtWeekOffset = 1356;
/// Tilt of the reference plane of the BeiDou GEO elements [rad] (5 degrees).
inline constexpr double kBeidouGeoTilt = 5.0 * 0.017453292519943295;
/// Validity windows of the records: half the span around the reference time
/// in which a record is meant to be used [s].
inline constexpr double kKeplerianHalfWindow = 2.0 * 3600.0; ///< GPS, QZSS, NavIC, Galileo (4 h)
inline constexpr double kBeidouHalfWindow = 3600.0;          ///< BeiDou (2 h)
inline constexpr double kGlonassHalfWindow = 15.0 * 60.0;    ///< GLONASS (30 min)
} // namespace ephemeris

/// @brief The broadcast model's constants of a system (GPS for SBAS and none).
SystemConstants constantsOf(SatSystem system);
/// @brief Half the validity window of a system's records [s].
double halfValidityWindow(SatSystem system);
/// @brief BeiDou satellites in geostationary orbit (C01..C05 and C59..C63), whose
/// elements refer to a plane tilted by 5 degrees.
bool isBeidouGeo(int index);

enum class EphemerisKind : std::uint8_t {
    Keplerian,   ///< broadcast Keplerian elements with harmonic corrections
    GlonassState ///< GLONASS position, velocity and luni-solar acceleration at tb
};

/// The navigation message a record came from (RINEX 4 names).
enum class NavMessage : std::uint8_t { Lnav, Cnav, Inav, Fnav, D1, D2, Fdma };

struct EphemerisRecord {
    int index = 0;              ///< SatIndex
    EphemerisKind kind = EphemerisKind::Keplerian;
    NavMessage message = NavMessage::Lnav;
    /// Reference time (toe; tb for GLONASS) on the GPS time scale [s since 1980-01-06].
    double referenceEpoch = 0;
    int health = 0;             ///< health field as broadcast
    bool healthy = true;        ///< the satellite may be used by this record
    double clockBias = 0;       ///< af0 (GLONASS: -tauN) [s]
    double clockDrift = 0;      ///< af1 (GLONASS: gammaN) [s/s]

    // Keplerian records (angles in rad, rates in rad/s).
    double sqrtA = 0;           ///< square root of the semi-major axis [m^1/2]
    double eccentricity = 0;    ///< [-]
    double inclination = 0;     ///< i0 [rad]
    double rightAscension = 0;  ///< Omega0, longitude of the node at the start of the week [rad]
    double argumentOfPerigee = 0; ///< omega [rad]
    double meanAnomaly = 0;     ///< M0 [rad]
    double deltaN = 0;          ///< mean motion difference [rad/s]
    double inclinationRate = 0; ///< IDOT [rad/s]
    double rightAscensionRate = 0; ///< Omega-dot [rad/s]
    double cuc = 0, cus = 0;    ///< argument of latitude corrections [rad]
    double crc = 0, crs = 0;    ///< radius corrections [m]
    double cic = 0, cis = 0;    ///< inclination corrections [rad]
    double toe = 0;             ///< reference time in the week of the system's own time [s]
    double semiMajorAxisRate = 0; ///< CNAV: A-dot [m/s]
    double deltaNRate = 0;      ///< CNAV: rate of delta-n [rad/s^2]

    // GLONASS records: PZ-90 Earth-fixed values at tb.
    std::array<double, 3> position{};     ///< [m]
    std::array<double, 3> velocity{};     ///< [m/s]
    std::array<double, 3> acceleration{}; ///< luni-solar acceleration [m/s^2]
    int frequencyNumber = 0;              ///< GLONASS frequency channel
};

/// @brief Position of a Keplerian record at `time` [s, GPS time scale] by the
/// broadcast model of its system (BeiDou GEO with the rotation out of the
/// tilted plane, CNAV with A-dot and the rate of delta-n).
OrbitStatus keplerianPosition(const EphemerisRecord& record, double time, Ecef& position);

/// The ephemeris records of every satellite, each satellite's sorted by
/// reference time (one record per reference time).
class EphemerisSet {
public:
    /// @brief Adds a record; a record of the same satellite and reference time
    /// replaces the one held only when it is of a preferred message (I/NAV over
    /// F/NAV, LNAV over CNAV, D1 over D2), so the first of equals is kept.
    void add(const EphemerisRecord& record);
    /// @brief Every record of `other` added to this set.
    void addAll(const EphemerisSet& other);

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    /// @brief The records of one satellite, by reference time (empty outside the table).
    const std::vector<EphemerisRecord>& of(int index) const;
    bool has(int index) const { return !of(index).empty(); }

    /// @brief The record of `index` that serves `time` [s]: reference time nearest
    /// to it, the later one on a tie; null when the satellite has none.
    const EphemerisRecord* nearest(int index, double time) const;

    /// @brief Earliest and latest instant the records cover with their validity
    /// windows [s]; nothing for an empty set.
    std::optional<std::array<double, 2>> coverage() const;

private:
    std::array<std::vector<EphemerisRecord>, kSatTableSize> records_;
    std::size_t count_ = 0;
};

/// @brief The almanac record equivalent to an ephemeris record: Keplerian
/// elements at its reference time in the terms of the almanac model (GPS time
/// scale and week, node referred to the GPS week's start); for BeiDou GEO and
/// GLONASS the osculating elements of the position and velocity at the
/// reference time. Health as the almanac's: a negative index when unhealthy.
AlmanacRecord almanacEquivalent(const EphemerisRecord& record);

/// @brief Osculating Keplerian elements (into an almanac record's element
/// fields) of an Earth-fixed position [m] and velocity [m/s] at `epoch` [s, GPS
/// time scale]; false when they do not form an ellipse.
bool osculatingElements(const Ecef& position, const std::array<double, 3>& velocity, double epoch,
                        AlmanacRecord& record);

} // namespace sitavo
