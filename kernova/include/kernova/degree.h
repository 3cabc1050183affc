#pragma once
// An angle held in radians, shown in degrees, minutes and seconds with
// hemisphere letters: latitudes, longitudes, azimuths and elevations.
#include "kernova/library_text.h"

/// Output flags of OutD, OutDM, OutDMS.
enum DegreeOutFlags {
    DOF_DEGREE_SIGN = 0x01, ///< the degree sign after the degrees
    DOF_HEMISPHERE = 0x02,  ///< the hemisphere letter and a blank in front
    DOF_LONGITUDE = 0x04,   ///< letters E/W instead of N/S; enables DOF_POSITIVE
    DOF_NO_SYMBOLS = 0x08,  ///< no degree sign, no "'" or "''"
    DOF_POSITIVE = 0x10,    ///< with DOF_LONGITUDE: 0..360 degrees, letter always E, no minus
};

/// An angle [rad]. Copyable; no virtual operations.
class tDegree {
public:
    enum Unit {
        DEGREE = 0, ///< 360 per circle
        GRAD = 1,   ///< 400 per circle
        RADIAN = 2,
    };

    /// @brief 0.
    tDegree() = default;
    /// @brief v in unit u (an unknown unit is taken as radians).
    tDegree(double v, Unit u);
    /// @brief Whole v in unit u.
    tDegree(int v, Unit u) : tDegree(static_cast<double>(v), u) {}
    /// @brief Degrees, minutes, seconds; the sign may sit on the first non-zero field
    /// (tDegree(0, -30, 0) is -0.5 degrees).
    tDegree(int deg, int min, double sec);
    /// @brief As tDegree(deg, 0, min x 60).
    tDegree(int deg, double min);

    /// @brief The angle reduced to (-pi, pi] [rad], or to [0, 2 pi) when flags bit 0x01 is
    /// set; 0 for an angle that cannot be reduced (infinite, NaN).
    double GetRad(int flags) const;
    /// @brief GetRad(flags) in degrees.
    double GetDegree(int flags) const;
    /// @brief GetRad(flags) in grad.
    double GetGrad(int flags) const;
    /// @brief Degrees rounded to decimals; returns 1.
    int GetDegree(double& deg, int decimals, int flags) const;
    /// @brief Grad rounded to decimals; returns 1.
    int GetGrad(double& grad, int decimals, int flags) const;
    /// @brief Degrees, minutes and seconds rounded to decimals (a rounded 60 carries);
    /// the minus sign sits on the first non-zero field. Returns 1.
    int GetDegree(int& deg, int& min, double& sec, int decimals, int flags) const;
    /// @brief Degrees and decimal minutes rounded to decimals (a rounded 60 carries); the
    /// minus sign sits on the first non-zero field. Returns 1.
    int GetDegree(int& deg, double& min, int decimals, int flags) const;

    /// @brief Decimal text in unit u with flags (DegreeOutFlags). The pointer stays
    /// valid until 100 further calls of OutD (a ring of 100 strings).
    const char* OutD(Unit u, int decimals, int flags) const;
    /// @brief Degrees and decimal minutes ("E 2° 21.132'"); other units as OutD. The
    /// pointer stays valid until 100 further calls of OutDM.
    const char* OutDM(Unit u, int decimals, int flags) const;
    /// @brief Degrees, minutes, seconds ("N 48° 51' 23.76''"); other units as OutD. The
    /// pointer stays valid until 100 further calls of OutDMS.
    const char* OutDMS(Unit u, int decimals, int flags) const;
    /// @brief Writes OutDMS(DEGREE, 5, 1) and a line feed to standard output.
    void Out() const;

    /// @brief The degree sign of the computer's code page, taken once at library start.
    static const char* DEG();
    /// @brief The north letter (text 15000), valid until the next call of N().
    static const char* N();
    /// @brief The south letter (text 15001), valid until the next call of S().
    static const char* S();
    /// @brief The east letter (text 15002), valid until the next call of E().
    static const char* E();
    /// @brief The west letter (text 15003), valid until the next call of W().
    static const char* W();
    /// @brief floor(x x 10^n + 0.5) / 10^n.
    static double Round(double x, int n);
    /// The replaceable text lookup of the angle texts.
    static kernova::TextLookup GetStr;

private:
    double rad_ = 0.0; ///< [rad]
};
