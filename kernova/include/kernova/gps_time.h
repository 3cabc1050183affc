#pragma once
// A small GPS time value: seconds into the week and a 16-bit week that wraps
// modulo 65536. Exported by kernova; the script host links it from here.
// Not polymorphic; the field order is part of its layout.

class Gps_Time {
public:
    double seconds = 0.0;    ///< seconds into the week [s]
    unsigned short week = 0; ///< GPS week, wraps modulo 65536

    /// @brief Week 0, second 0.
    Gps_Time() = default;
    /// @brief Stored as given, not normalised.
    Gps_Time(unsigned short week, double seconds);
    /// @brief From seconds since the epoch [s]: seconds = fmod(t, 604800) (sign of t),
    /// week = the whole weeks of the rest, modulo 65536.
    explicit Gps_Time(double secondsSinceEpoch);
    Gps_Time(const Gps_Time&) = default;
    Gps_Time& operator=(const Gps_Time&) = default;

    /// @brief week x 604800 + seconds [s].
    operator double() const;
    /// @brief Moves whole weeks of seconds into week so that 0 <= seconds < 604800.
    void Norm();
    Gps_Time& operator+=(double seconds);
    Gps_Time& operator-=(double seconds);
    /// @brief A normalised copy moved by seconds [s].
    Gps_Time operator+(double seconds) const;
    Gps_Time operator-(double seconds) const;
    /// @brief (week1 - week2) x 604800 + seconds1 - seconds2 [s].
    double operator-(const Gps_Time& other) const;
    /// @brief Week first (unsigned), then seconds; 1 or 0.
    int operator<(const Gps_Time& other) const;
    int operator>(const Gps_Time& other) const;
    /// @brief Both fields equal.
    bool operator==(const Gps_Time& other) const;
    bool operator!=(const Gps_Time& other) const;
};
