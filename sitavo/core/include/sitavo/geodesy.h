#pragma once
// WGS 84 conversions between geodetic latitude, longitude and height and the
// Earth-fixed, Earth-centred frame (X to longitude 0, Y to 90 degrees east,
// Z to the north pole).

namespace sitavo {

namespace wgs84 {
inline constexpr double kA = 6378137.0;                 ///< semi-major axis [m]
inline constexpr double kB = 6356752.3142;              ///< semi-minor axis [m]
inline constexpr double kE2 = 0.00669437999013;         ///< first eccentricity squared [-]
inline constexpr double kOneMinusE2 = 0.99330562000987; ///< 1 - e2 [-]
inline constexpr double kBOverA = 0.996647189328169;    ///< b / a [-]
inline constexpr double kEp2B = 42841.31151296818;      ///< e'^2 b, Bowring's numerator term [m]
inline constexpr double kE2A = 42697.67270710779;       ///< e^2 a, Bowring's denominator term [m]
} // namespace wgs84

inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 57.29577951308232;

struct Ecef {
    double x = 0; ///< [m]
    double y = 0; ///< [m]
    double z = 0; ///< [m]
};

struct Geodetic {
    double latitudeDeg = 0;  ///< [deg], -90..90
    double longitudeDeg = 0; ///< [deg], -180..180
    double heightM = 0;      ///< ellipsoidal height [m]
};

/// @brief Earth-fixed position of a geodetic point.
Ecef geodeticToEcef(double latitudeDeg, double longitudeDeg, double heightM);

/// @brief Earth-fixed position from degrees, minutes and seconds as the station
/// dialog gives them: each angle is deg + min / 60 + sec / 3600 (each part with
/// its own sign); Y takes its sign from the longitude being within 0..180.
Ecef dmsToEcef(double latDeg, double latMin, double latSec, double lonDeg, double lonMin,
               double lonSec, double heightM);

/// @brief Geodetic coordinates by Bowring's single-step formula.
Geodetic ecefToGeodetic(const Ecef& p);

/// @brief The same for the coordinates shown in dialogs and texts: stable on
/// the polar axis (latitude +/-90, longitude 0, height |Z| - b there).
Geodetic ecefToGeodeticForDisplay(const Ecef& p);

} // namespace sitavo
