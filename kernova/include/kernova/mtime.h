#pragma once
// Instants on the suite's one time scale: seconds since the GPS epoch
// 1980-01-06 00:00:00 (MJD 44244), 86400 seconds per day, no leap seconds.
// Whether a value means GPS time, UTC or a local time is the caller's choice;
// the library only adds or subtracts offsets in seconds.

namespace kernova {
inline constexpr double kSecondsPerWeek = 604800.0; ///< one GPS week [s]
inline constexpr double kSecondsPerDay = 86400.0;   ///< one calendar day, no leap seconds [s]
inline constexpr int kEpochMjd = 44244;             ///< MJD of 1980-01-06 00:00:00 [d]
/// Seconds from the C time_t origin 1970-01-01 00:00:00 to the epoch [s].
inline constexpr double kCTimeOffset = 315964800.0;
} // namespace kernova

/// An instant as GPS week plus seconds into the week, with calendar conversion.
/// After every normalising operation 0 <= seconds < 604800. The operations are
/// virtual in a fixed slot order (other libraries use them by slot); the
/// destructor is deliberately not virtual: mTime is a value type and is never
/// deleted through a base pointer.
class mTime {
public:
    enum InitTime {
        INIT_ZERO = 0,   ///< week 0, second 0
        INIT_LOCAL = 1,  ///< the computer's local clock now
        INIT_SYSTEM = 2, ///< the computer's UTC clock now
    };

    /// @brief Reads the local clock (INIT_LOCAL), the UTC clock (INIT_SYSTEM) or sets 0.
    mTime(InitTime init = INIT_LOCAL);
    /// @brief Seconds since the epoch; week = t / 604800 truncated toward zero, not normalised.
    explicit mTime(double secondsSinceEpoch);
    /// @brief GPS week and seconds of week [s], normalised.
    mTime(int week, double secondsOfWeek);
    /// @brief Day 1..1461 of a four-year cycle beginning with a leap year (GLONASS almanacs);
    /// year picks the cycle, the result lies within year - 1 .. year + 3.
    mTime(int year, int dayOfCycle, int hour, int minute, double second);
    /// @brief Calendar date and time; out-of-range fields roll into their neighbours.
    mTime(int year, int month, int day, int hour, int minute, double second);
    /// @brief Copies and normalises the copy.
    mTime(const mTime& other);
    mTime& operator=(const mTime& other);
    ~mTime() = default;

    // Virtual operations, in slot order.
    /// @brief GPS week number (week 0 begins at the epoch).
    virtual int get_GPSweek() const;
    /// @brief Seconds into the week [s].
    virtual double get_GPSsecs() const;
    /// @brief week x 604800 + seconds: seconds since the epoch [s].
    virtual double get_roguetime() const;
    /// @brief Calendar date and time; an instant within res [s] below the next whole
    /// second is rounded up to it, the carry running into minute, hour, day, month, year.
    virtual void get_caldat(int& year, int& month, int& day, int& hour, int& minute, double& second,
                            double res) const;
    virtual int get_year(double res) const;
    virtual int get_month(double res) const;
    virtual int get_day(double res) const;
    virtual int get_hour(double res) const;
    virtual int get_min(double res) const;
    virtual double get_secs(double res) const;
    /// @brief Day of year, 1 = 1 January.
    virtual int get_day_of_year(double res) const;
    /// @brief Weekday of the calendar date, 0 = Sunday ... 6 = Saturday.
    virtual int get_day_of_week(double res) const;
    /// @brief Modified Julian Date [d].
    virtual double get_mjd() const;
    virtual void Set(InitTime init);
    /// @brief Seconds since the epoch [s]; a negative t leaves negative seconds of week.
    virtual void Set(double secondsSinceEpoch);
    virtual void Set(int year, int dayOfCycle, int hour, int minute, double second);
    virtual void Set(int year, int month, int day, int hour, int minute, double second);
    virtual void Set(int week, double secondsOfWeek);
    /// @brief Moves the instant by seconds [s] and normalises.
    virtual mTime& operator+=(double seconds);

    /// @brief A copy moved by seconds [s].
    mTime operator+(double seconds) const;
    /// @brief Difference of two instants [s].
    double operator-(const mTime& other) const;

    /// @brief Days in month 1..12 of year (Gregorian leap years); 0 for a month outside 1..12.
    static int MonthLen(int month, int year);
    /// @brief 1 if [a1, a2] and [b1, b2] overlap (inclusive); with shrink non-zero the first
    /// interval is first narrowed by margin [s] at both ends.
    static int Overlap(const mTime& a1, const mTime& a2, const mTime& b1, const mTime& b2,
                       int shrink, double margin);
    /// @brief UTC minus the computer's local time now [s] (east of Greenwich negative).
    static double GetTimeZone();
    /// @brief Sets the computer's UTC clock to this instant (whole seconds). False when the
    /// process may not set the clock or the instant cannot be represented.
    bool SetSystemTime() const;

protected:
    /// Brings seconds into 0 <= seconds < 604800, moving whole weeks into week.
    void Normalise();

    int week_ = 0;         ///< GPS week
    double seconds_ = 0.0; ///< seconds into the week [s]
};

bool operator<(const mTime& a, const mTime& b);
bool operator>(const mTime& a, const mTime& b);
bool operator<=(const mTime& a, const mTime& b);
bool operator>=(const mTime& a, const mTime& b);
/// @brief Exact equality of week x 604800 + seconds.
bool operator==(const mTime& a, const mTime& b);
bool operator!=(const mTime& a, const mTime& b);
