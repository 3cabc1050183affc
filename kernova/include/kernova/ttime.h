#pragma once
// An mTime whose calendar getters and setters name a time scale whose
// process-wide offset is applied, with date and time text in the user's
// locale and the reading of dates and times typed by a user.
#include "kernova/mtime.h"

#include <ctime>
#include <string>

/// A C calendar time (seconds since 1970-01-01 00:00:00 UTC) for tTime's constructor.
struct CTime {
    explicit CTime(std::time_t t) : time(t) {}
    std::time_t time; ///< [s] since 1970-01-01 00:00:00 UTC
};

/// The process-wide settings behind tTime (offsets, default type, formats and
/// delimiter) are one set per process, kept in kernova's time settings and used
/// from the user-interface thread without locking.
class tTime : public mTime {
public:
    /// Which process-wide offset a getter or setter applies. An offset is the
    /// stored time minus the shown time [s].
    enum Type {
        NONE = 0,    ///< no offset
        UTC = 1,     ///< the UTC offset (set_UTC_offset)
        LOCAL = 2,   ///< the LOCAL offset (set_LOCAL_offset)
        DEFAULT = 3, ///< the offset of the default type
    };

    using mTime::get_caldat;
    using mTime::get_day;
    using mTime::get_day_of_week;
    using mTime::get_day_of_year;
    using mTime::get_hour;
    using mTime::get_min;
    using mTime::get_mjd;
    using mTime::get_month;
    using mTime::get_secs;
    using mTime::get_year;
    using mTime::Set;

    /// @brief The local clock now, then moved by offset(type).
    tTime(Type type = DEFAULT);
    /// @brief Seconds since the epoch [s], no offset.
    explicit tTime(double secondsSinceEpoch);
    /// @brief GPS week and seconds of week [s], no offset.
    tTime(int week, double secondsOfWeek);
    /// @brief Day of a four-year cycle (see mTime), no offset.
    tTime(int year, int dayOfCycle, int hour, int minute, double second);
    /// @brief 00:00:00 of the date shown in type's scale.
    tTime(int year, int month, int day, Type type);
    /// @brief Calendar time shown in type's scale.
    tTime(int year, int month, int day, int hour, int minute, double second, Type type);
    /// @brief As above with whole seconds and milliseconds.
    tTime(int year, int month, int day, int hour, int minute, int second, double milliseconds,
          Type type);
    /// @brief The calendar fields of the C time in the computer's local time zone, no offset.
    explicit tTime(const CTime& time);
    tTime(const tTime& other) = default;
    tTime& operator=(const tTime& other) = default;

    void Set(double secondsSinceEpoch) override;
    void Set(int year, int dayOfCycle, int hour, int minute, double second) override;
    void Set(int week, double secondsOfWeek) override;
    /// @brief The local clock now, then moved by offset(type).
    void Set(Type type);
    /// @brief Calendar time shown in type's scale.
    void Set(int year, int month, int day, int hour, int minute, double second, Type type);

    /// @brief MJD of this instant shown in type's scale [d].
    double get_mjd(Type type) const;
    /// @brief Calendar of this instant shown in type's scale (see mTime::get_caldat).
    void get_caldat(int& year, int& month, int& day, int& hour, int& minute, double& second,
                    Type type, double res) const;
    /// @brief The same with whole (truncated) seconds.
    void get_caldat(int& year, int& month, int& day, int& hour, int& minute, int& second,
                    Type type, double res) const;
    int get_year(Type type, double res) const;
    int get_month(Type type, double res) const;
    int get_day(Type type, double res) const;
    int get_hour(Type type, double res) const;
    int get_min(Type type, double res) const;
    double get_secs(Type type, double res) const;
    int get_day_of_year(Type type, double res) const;
    int get_day_of_week(Type type, double res) const;
    /// @brief Whole seconds of the minute.
    int get_int_secs(Type type, double res) const;
    /// @brief Milliseconds beyond the whole second [ms].
    double get_msecs(Type type, double res) const;
    /// @brief Fills each non-null pointer with year, month, day; returns 1.
    int get_date(int* year, int* month, int* day, Type type, double res) const;
    /// @brief Fills each non-null pointer; second whole, milliseconds truncated; returns 1.
    int get_time(int* hour, int* minute, int* second, int* milliseconds, Type type,
                 double res) const;
    /// @brief Date text with the stored date format ("" = the user's short date).
    std::string get_date(Type type, double res) const;
    /// @brief Date text with the strftime picture fmt (empty or null = the user's short date);
    /// "Time Format Error" when the text cannot be formed.
    std::string get_date(const char* fmt, Type type, double res) const;
    /// @brief Time text with the stored time format ("" = the user's time).
    std::string get_time(Type type, double res) const;
    /// @brief Time text with the strftime picture fmt (empty or null = the user's time).
    std::string get_time(const char* fmt, Type type, double res) const;
    /// @brief Date text + delimiter + time text, with the stored formats.
    std::string get_datetime(Type type, double res) const;
    /// @brief Time text + delimiter + date text, with the stored formats.
    std::string get_timedate(Type type, double res) const;

    /// @brief A copy moved by seconds [s].
    tTime operator+(double seconds) const;

    static void set_UTC_offset(double seconds);
    static double get_UTC_offset();
    static void set_LOCAL_offset(double seconds);
    static double get_LOCAL_offset();
    /// @brief Selects the type DEFAULT stands for; DEFAULT itself is ignored.
    static void set_default_type(Type type);
    static Type get_default_type();
    /// @brief The strftime picture of get_date (empty = the user's short date).
    static void set_dateformat(const char* format);
    static const char* get_dateformat();
    /// @brief The strftime picture of get_time (empty = the user's time).
    static void set_timeformat(const char* format);
    static const char* get_timeformat();
    /// @brief The text between date and time (initially one blank).
    static void set_delimiter(const std::string& delimiter);
    static std::string get_delimiter();
    /// @brief The offset [s] that type applies.
    static double get_offset(Type type);

    /// @brief Reads a typed date; order names the fields ('d', 'm', 'y'), an empty order
    /// takes the user's locale (and makes the locale's date separator the stored
    /// delimiter). Month names are English; an unknown one gives month 13. Returns 1.
    static int convert_date(std::string text, int& year, int& month, int& day, std::string order);
    /// @brief Reads a typed time "h:m:s.f"; every field is written, missing ones as 0. Returns 1.
    static int convert_time(std::string text, int& hour, int& minute, double& second);
    /// @brief 315964800: seconds from 1970-01-01 00:00:00 to the epoch.
    static double Get_CTimeOffset();
    static constexpr double CTimeOffset = kernova::kCTimeOffset;

private:
    /// This instant shown in type's scale (offset(type) subtracted).
    mTime shown(Type type) const;
    std::string formatDate(const char* fmt, Type type, double res) const;
    std::string formatTime(const char* fmt, Type type, double res) const;
};
