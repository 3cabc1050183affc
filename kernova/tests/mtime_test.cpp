// The time types: calendar conversion, the week/second fields, rounding,
// weekdays, cycle days, Gps_Time arithmetic, tTime offsets and the reading of
// typed dates and times.
#include "kernova/gps_time.h"
#include "kernova/mtime.h"
#include "kernova/ttime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <string>

namespace {

struct Calendar {
    int year, month, day, hour, minute;
    double second;
};

// res is get_caldat's resolution in seconds. As RoundsUpAcrossMidnightIntoTheNextWeek shows, an
// instant close enough below the next whole second is rounded up to it, and the carry can reach
// the year.
Calendar caldat(const mTime& t, double res)
{
    Calendar c{};
    t.get_caldat(c.year, c.month, c.day, c.hour, c.minute, c.second, res);
    return c;
}

/// Pins the TZ variable of the process while alive.
class TimeZoneGuard {
public:
    // Whether TZ was set at all is recorded separately from its value, so the destructor can tell
    // an unset TZ from an empty one. tzset makes the C library read the new value.
    explicit TimeZoneGuard(const char* tz)
    {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Puts the old TZ back, or removes it if there was none, and rereads it so later tests see the
    // process's own zone.
    ~TimeZoneGuard()
    {
        if (hadOld_)
            ::setenv("TZ", old_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

/// Restores the process-wide tTime settings after each test.
class TTimeSettings : public ::testing::Test {
protected:
    // The tTime offsets, default type, formats and delimiter are shared by the whole process.
    // Without this reset one test's settings would carry into the next.
    void TearDown() override
    {
        tTime::set_UTC_offset(0);
        tTime::set_LOCAL_offset(0);
        tTime::set_default_type(tTime::NONE);
        tTime::set_dateformat("");
        tTime::set_timeformat("");
        tTime::set_delimiter(" ");
    }
};

// ---- calendar <-> week and seconds -----------------------------------------

struct CalendarCase {
    const char* name;
    Calendar cal;
    int week;
    double seconds;
    double mjd;
};

TEST(MTime, CalendarCheckValues)
{
    // The second before the epoch lands in week -1 at 604799, so seconds stay in [0, 604800) and
    // the week goes negative. Day 0 of March 2000 is 29 February, and hour 24 of 5 January is the
    // epoch itself. 1 January 2000 is day 6 of week 1042, giving 6 * 86400 + 43200.25.
    const CalendarCase cases[] = {
        {"epoch", {1980, 1, 6, 0, 0, 0.0}, 0, 0.0, 44244.0},
        {"second before the epoch", {1980, 1, 5, 23, 59, 59.0}, -1, 604799.0,
         44244.0 - 1.0 / 86400.0},
        // The GPS week rollovers of 1999 and 2019.
        {"first rollover", {1999, 8, 22, 0, 0, 0.0}, 1024, 0.0, 51412.0},
        {"second rollover", {2019, 4, 7, 0, 0, 0.0}, 2048, 0.0, 58580.0},
        {"fraction kept exactly", {2000, 1, 1, 12, 0, 0.25}, 1042, 6 * 86400.0 + 43200.25,
         51544.5 + 0.25 / 86400.0},
        {"day 0 rolls back", {2000, 3, 0, 0, 0, 0.0}, 1051, 2 * 86400.0, 51603.0},
        {"hour 24 rolls on", {1980, 1, 5, 24, 0, 0.0}, 0, 0.0, 44244.0},
    };
    for (const CalendarCase& c : cases) {
        SCOPED_TRACE(c.name);
        const mTime t(c.cal.year, c.cal.month, c.cal.day, c.cal.hour, c.cal.minute, c.cal.second);
        EXPECT_EQ(t.get_GPSweek(), c.week);
        EXPECT_DOUBLE_EQ(t.get_GPSsecs(), c.seconds);
        // The MJD is a day count with a fraction, so it is compared within 1e-9 days rather than
        // exactly.
        EXPECT_NEAR(t.get_mjd(), c.mjd, 1e-9);
        EXPECT_DOUBLE_EQ(t.get_roguetime(), c.week * 604800.0 + c.seconds);
    }
}

TEST(MTime, RoundsUpAcrossMidnightIntoTheNextWeek)
{
    // 604799.9996 seconds into week 0 is 23:59:59.9996 on Saturday 12 January 1980. At 1 ms
    // resolution it is 0.4 ms from the next second, so every field and the weekday round up to
    // Sunday 13 January 00:00:00.
    const mTime t(0, 604799.9996);
    const Calendar up = caldat(t, 0.001);
    EXPECT_EQ(up.year, 1980);
    EXPECT_EQ(up.month, 1);
    EXPECT_EQ(up.day, 13);
    EXPECT_EQ(up.hour, 0);
    EXPECT_EQ(up.minute, 0);
    EXPECT_EQ(up.second, 0.0);
    EXPECT_EQ(t.get_day_of_week(0.001), 0); // Sunday 13 January, not Saturday 12

    // Without the resolution the instant stays in its second.
    const Calendar exact = caldat(t, 0.0);
    EXPECT_EQ(exact.day, 12);
    EXPECT_EQ(exact.hour, 23);
    EXPECT_EQ(exact.minute, 59);
    EXPECT_NEAR(exact.second, 59.9996, 1e-6);
    EXPECT_EQ(t.get_day_of_week(0.0), 6);

    // 2 ms below the next second is outside a 1 ms resolution.
    const Calendar kept = caldat(mTime(0, 604799.998), 0.001);
    EXPECT_EQ(kept.day, 12);
    EXPECT_NEAR(kept.second, 59.998, 1e-6);

    // The carry runs into the year.
    const Calendar newYear = caldat(mTime(1999, 12, 31, 23, 59, 59.9995), 0.001);
    EXPECT_EQ(newYear.year, 2000);
    EXPECT_EQ(newYear.month, 1);
    EXPECT_EQ(newYear.day, 1);
    EXPECT_EQ(newYear.hour, 0);
    EXPECT_EQ(mTime(1999, 12, 31, 23, 59, 59.9995).get_day_of_year(0.001), 1);
}

TEST(MTime, RoundTripsCalendarOverTwelveDecadesAtMillisecondResolution)
{
    using namespace std::chrono;
    // Instants are drawn as whole milliseconds on days from the epoch to the end of 2100.
    // std::chrono's calendar serves as the reference for the date fields, the weekday and the day
    // of year.
    const sys_days epoch = sys_days(year(1980) / January / 6);
    const int lastDay = (sys_days(year(2100) / December / 31) - epoch).count();
    std::mt19937_64 random(19800106);
    std::uniform_int_distribution<int> dayOf(0, lastDay);
    std::uniform_int_distribution<long long> msOf(0, 86400LL * 1000 - 1);
    for (int i = 0; i < 20000; ++i) {
        const int dayNumber = dayOf(random);
        const long long ms = msOf(random);
        const year_month_day ymd(epoch + days(dayNumber));
        const int y = static_cast<int>(ymd.year());
        const int mo = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
        const int h = static_cast<int>(ms / 3600000);
        const int mi = static_cast<int>(ms / 60000 % 60);
        const double s = static_cast<double>(ms % 60000) / 1000.0;
        SCOPED_TRACE(::testing::Message() << y << "-" << mo << "-" << d << " " << h << ":" << mi
                                          << ":" << s);

        const mTime t(y, mo, d, h, mi, s);
        ASSERT_GE(t.get_GPSsecs(), 0.0);
        ASSERT_LT(t.get_GPSsecs(), 604800.0);
        // The roguetime must equal the day count times 86400 plus the milliseconds, within a
        // microsecond.
        ASSERT_NEAR(t.get_roguetime(), dayNumber * 86400.0 + ms / 1000.0, 1e-6);

        // The 0.1 ms resolution is finer than the millisecond steps drawn, so the fields must read
        // back exactly as set.
        const Calendar c = caldat(t, 1e-4);
        ASSERT_EQ(c.year, y);
        ASSERT_EQ(c.month, mo);
        ASSERT_EQ(c.day, d);
        ASSERT_EQ(c.hour, h);
        ASSERT_EQ(c.minute, mi);
        ASSERT_NEAR(c.second, s, 1e-6);
        // c_encoding numbers Sunday as 0, the same numbering get_day_of_week uses.
        ASSERT_EQ(t.get_day_of_week(1e-4),
                  static_cast<int>(weekday(epoch + days(dayNumber)).c_encoding()));
        ASSERT_EQ(t.get_day_of_year(1e-4),
                  (epoch + days(dayNumber) - sys_days(ymd.year() / January / 1)).count() + 1);
    }
}

TEST(MTime, WeekdaysOfEveryInstantOfADate)
{
    // Every hour of one date must give the same weekday. The cases also reach 1900, before the
    // epoch, and 2100, far after it.
    struct Case {
        Calendar cal;
        int weekday;
    } cases[] = {
        {{1995, 7, 23, 0, 0, 0.0}, 0},   {{1995, 7, 23, 12, 0, 0.0}, 0},
        {{1995, 7, 23, 23, 59, 59.0}, 0}, {{1995, 7, 22, 0, 0, 0.0}, 6},
        {{1980, 1, 6, 0, 0, 0.0}, 0},     {{1980, 1, 5, 12, 0, 0.0}, 6},
        {{1900, 1, 1, 6, 0, 0.0}, 1},     {{2100, 3, 1, 18, 0, 0.0}, 1},
    };
    for (const Case& c : cases) {
        const mTime t(c.cal.year, c.cal.month, c.cal.day, c.cal.hour, c.cal.minute, c.cal.second);
        EXPECT_EQ(t.get_day_of_week(0.001), c.weekday)
            << c.cal.year << "-" << c.cal.month << "-" << c.cal.day << " " << c.cal.hour;
    }
}

TEST(MTime, DayOfFourYearCycle)
{
    // mTime(year, dayOfCycle, ...) counts days in a four-year cycle that starts on a leap year, so
    // 2000 has days 1 to 366. Day 400 is day 34 of 2001, which is 3 February. The year only picks
    // which cycle is meant, and the result may lie up to three years ahead or one year back, as
    // the cases show.
    struct Case {
        int year, dayOfCycle;
        Calendar expected;
    } cases[] = {
        {2001, 400, {2001, 2, 3, 0, 0, 0.0}},  // base year 2000, second year of the cycle
        {2000, 1, {2000, 1, 1, 0, 0, 0.0}},
        {2003, 1461, {2003, 12, 31, 0, 0, 0.0}}, // last day of the cycle
        {2003, 10, {2004, 1, 10, 0, 0, 0.0}},  // the next cycle is nearer
        {2004, 1100, {2007, 1, 4, 0, 0, 0.0}},  // up to three years ahead
        {2005, 366, {2004, 12, 31, 0, 0, 0.0}}, // or one year back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.year << " day " << c.dayOfCycle);
        const Calendar got = caldat(mTime(c.year, c.dayOfCycle, 0, 0, 0.0), 0.001);
        EXPECT_EQ(got.year, c.expected.year);
        EXPECT_EQ(got.month, c.expected.month);
        EXPECT_EQ(got.day, c.expected.day);
    }
    const mTime withTime(2001, 400, 13, 5, 9.5);
    const Calendar c = caldat(withTime, 0.001);
    EXPECT_EQ(c.hour, 13);
    EXPECT_EQ(c.minute, 5);
    EXPECT_NEAR(c.second, 9.5, 1e-9);
}

TEST(MTime, MonthLengths)
{
    // 2000 is a leap year because it divides by 400, while 1900 and 2100 are not.
    EXPECT_EQ(mTime::MonthLen(2, 2000), 29);
    EXPECT_EQ(mTime::MonthLen(2, 1900), 28);
    EXPECT_EQ(mTime::MonthLen(2, 2004), 29);
    EXPECT_EQ(mTime::MonthLen(2, 2100), 28);
    EXPECT_EQ(mTime::MonthLen(1, 2001), 31);
    EXPECT_EQ(mTime::MonthLen(4, 2001), 30);
    EXPECT_EQ(mTime::MonthLen(12, 2001), 31);
    // Month 0 answers 0, as do 13 and -1 below.
    EXPECT_EQ(mTime::MonthLen(0, 2001), 0);
    // Outside the table: no read beyond it.
    EXPECT_EQ(mTime::MonthLen(13, 2001), 0);
    EXPECT_EQ(mTime::MonthLen(-1, 2001), 0);
}

TEST(MTime, SecondsSinceEpochAndNormalising)
{
    const mTime negative(-1.0);
    EXPECT_EQ(negative.get_GPSweek(), 0);
    EXPECT_EQ(negative.get_GPSsecs(), -1.0); // Set(double) does not normalise
    // The calendar still reads 23:59:59 on 5 January 1980, so the unnormalised pair is read as its
    // total.
    const Calendar c = caldat(negative, 0.001);
    EXPECT_EQ(c.day, 5);
    EXPECT_EQ(c.hour, 23);
    EXPECT_EQ(c.second, 59.0);

    const mTime copy(negative); // the copy is normalised
    EXPECT_EQ(copy.get_GPSweek(), -1);
    EXPECT_EQ(copy.get_GPSsecs(), 604799.0);
    // Equality compares instants, so the normalised copy equals the raw value.
    EXPECT_TRUE(copy == negative);

    // 2 * 604800 + 5 seconds in week 3 normalise to week 5 at second 5. Subtracting 10 then
    // borrows a week, giving week 4 at 604795.
    mTime t(3, 2 * 604800.0 + 5.0);
    EXPECT_EQ(t.get_GPSweek(), 5);
    EXPECT_EQ(t.get_GPSsecs(), 5.0);
    t += -10.0;
    EXPECT_EQ(t.get_GPSweek(), 4);
    EXPECT_EQ(t.get_GPSsecs(), 604795.0);
    const mTime later = t + 604800.0 * 3;
    EXPECT_EQ(later.get_GPSweek(), 7);
    EXPECT_DOUBLE_EQ(later - t, 604800.0 * 3);

    // A remainder a hair below zero never leaves a full week in the seconds.
    mTime edge(10, 0.0);
    // The remainder left by -1e-12 is so close to 604800 that, as a double, it could round to a
    // full week. The seconds must still stay in [0, 604800).
    edge += -1e-12;
    EXPECT_LT(edge.get_GPSsecs(), 604800.0);
    EXPECT_GE(edge.get_GPSsecs(), 0.0);
}

TEST(MTime, Comparisons)
{
    const mTime a(100, 5.0);
    // 99 weeks plus 604805 seconds is the same total as week 100 plus 5, so the comparisons below
    // work on the total instant.
    const mTime b(99, 604805.0); // the same instant, not yet normalised in week terms
    const mTime c(100, 6.0);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a < c);
    EXPECT_TRUE(c > a);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a >= b);
    EXPECT_FALSE(c <= a);
}

TEST(MTime, Overlap)
{
    struct Case {
        // Touching ends count as overlapping. A nonzero shrink narrows a by margin at both ends:
        // 10..20 becomes 11..19, which no longer reaches 20, and with margin 3 it becomes 13..17,
        // which misses 5..12.
        double a1, a2, b1, b2;
        int shrink;
        double margin;
        int expected;
    } cases[] = {
        {10, 20, 20, 30, 0, 0, 1}, // touching ends overlap
        {10, 20, 20, 30, 1, 1, 0}, // not once narrowed
        {10, 20, 21, 30, 0, 0, 0},
        {10, 20, 12, 15, 0, 0, 1}, // b inside a
        {12, 15, 10, 20, 0, 0, 1}, // a inside b
        {10, 20, 0, 10, 1, 0, 1},
        {10, 20, 5, 12, 1, 3, 0},  // a narrowed to 13..17
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mTime::Overlap(mTime(c.a1), mTime(c.a2), mTime(c.b1), mTime(c.b2), c.shrink,
                                 c.margin),
                  c.expected)
            << c.a1 << ".." << c.a2 << " / " << c.b1 << ".." << c.b2;
    }
}

TEST(MTime, ClocksAndTimeZone)
{
    {
        // In POSIX TZ syntax "CET-1" is one hour east of UTC. GetTimeZone answers seconds west of
        // UTC, so it gives -3600 here and 18000 for "EST5".
        TimeZoneGuard tz("CET-1"); // one hour east, no summer time
        EXPECT_EQ(mTime::GetTimeZone(), -3600.0);
        // Both clocks are read at run time, so their difference and the comparison with time()
        // allow 5 seconds of drift.
        const double local = mTime(mTime::INIT_LOCAL).get_roguetime();
        const double utc = mTime(mTime::INIT_SYSTEM).get_roguetime();
        EXPECT_NEAR(local - utc, 3600.0, 5.0);
        // 315964800 is the value Get_CTimeOffset returns, checked at the end. A C time minus that
        // value is the UTC roguetime.
        EXPECT_NEAR(utc, static_cast<double>(std::time(nullptr)) - 315964800.0, 5.0);
        // A C time is read in the computer's zone.
        EXPECT_EQ(tTime(CTime(315964800)).get_roguetime(), 3600.0);
    }
    {
        TimeZoneGuard tz("EST5");
        EXPECT_EQ(mTime::GetTimeZone(), 18000.0);
    }
    {
        TimeZoneGuard tz("UTC0");
        EXPECT_EQ(mTime::GetTimeZone(), 0.0);
        EXPECT_EQ(tTime(CTime(315964800 + 86400)).get_roguetime(), 86400.0);
    }
    EXPECT_EQ(mTime(mTime::INIT_ZERO).get_roguetime(), 0.0);
    EXPECT_EQ(tTime::Get_CTimeOffset(), 315964800.0);
}

// The capability set is read from the hexadecimal CapEff line of the process status.
bool maySetClock()
{
    // CAP_SYS_TIME is capability 25 of the effective set.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) == 0) {
            // The offset 7 skips the seven characters of "CapEff:" before the hex digits.
            const unsigned long long caps = std::strtoull(line.c_str() + 7, nullptr, 16);
            return (caps & (1ULL << 25)) != 0;
        }
    }
    return true; // unknown: assume it may, and do not try
}

TEST(MTime, SetSystemTimeRefusesWhatTheClockCannotHold)
{
    // Refused before the clock is asked, so safe even where the process may set it.
    EXPECT_FALSE(mTime(1960, 1, 1, 0, 0, 0.0).SetSystemTime());
    // A date before the epoch and a NaN seconds value are both refused.
    EXPECT_FALSE(mTime(0, std::nan("")).SetSystemTime());
}

TEST(MTime, SetSystemTimeReportsFailureWhenNotPermitted)
{
    // A process that might succeed is skipped, so the real clock is never set. Otherwise setting
    // the current time must report failure.
    if (maySetClock()) GTEST_SKIP() << "this process may set the clock; not touching it";
    EXPECT_FALSE(mTime(mTime::INIT_SYSTEM).SetSystemTime());
}

// ---- Gps_Time --------------------------------------------------------------

TEST(GpsTime, ConstructionAndWrapAround)
{
    // Construction from a total splits it into week and seconds, and the double conversion
    // recombines them.
    const Gps_Time t(1024 * 604800.0 + 10.0);
    EXPECT_EQ(t.week, 1024);
    EXPECT_EQ(t.seconds, 10.0);
    EXPECT_EQ(static_cast<double>(t), 1024 * 604800.0 + 10.0);

    // week is an unsigned short and wraps modulo 65536. A week after 65535 is week 0, and 10
    // seconds back from week 0 second 5 is week 65535 at 604795. Subtracting the same amount must
    // give back the starting week.
    struct Case {
        const char* name;
        Gps_Time start;
        double add;
        unsigned short week;
        double seconds;
    } cases[] = {
        {"one week past 65535", Gps_Time(65535, 0.0), 604800.0, 0, 0.0},
        {"into the next week", Gps_Time(10, 604790.0), 20.0, 11, 10.0},
        {"back below week 0", Gps_Time(0, 5.0), -10.0, 65535, 604795.0},
        {"many weeks", Gps_Time(100, 0.0), 10 * 604800.0 + 1.0, 110, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Gps_Time sum = c.start + c.add;
        EXPECT_EQ(sum.week, c.week);
        EXPECT_DOUBLE_EQ(sum.seconds, c.seconds);
        Gps_Time inPlace = c.start;
        inPlace += c.add;
        EXPECT_TRUE(inPlace == sum);
        const Gps_Time back = sum - c.add;
        EXPECT_EQ(back.week, c.start.week);
    }

    // Norm borrows a week for negative seconds: week 1 at -1 becomes week 0 at 604799.
    Gps_Time n(1, -1.0);
    n.Norm();
    EXPECT_EQ(n.week, 0);
    EXPECT_EQ(n.seconds, 604799.0);

    // Unlike Norm, construction from a negative total keeps week 0 with negative seconds.
    const Gps_Time beforeEpoch(-10.0); // seconds keep the sign of t
    EXPECT_EQ(beforeEpoch.week, 0);
    EXPECT_EQ(beforeEpoch.seconds, -10.0);
}

TEST(GpsTime, Ordering)
{
    const Gps_Time a(1, 604799.0);
    const Gps_Time b(2, 0.0);
    // The ordering operators answer the ints 1 and 0, so they are compared with numbers.
    EXPECT_EQ(a < b, 1);
    EXPECT_EQ(b > a, 1);
    EXPECT_EQ(b < a, 0);
    EXPECT_EQ(a < a, 0);
    EXPECT_DOUBLE_EQ(b - a, 1.0);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(Gps_Time(2, 0.0) == b);
    // Weeks compare unsigned: week 65535 is after week 0.
    EXPECT_EQ(Gps_Time(65535, 0.0) > Gps_Time(0, 0.0), 1);
}

// ---- tTime -----------------------------------------------------------------

TEST_F(TTimeSettings, OffsetsOfTheTimeScales)
{
    // A UTC time stores the clock value plus the 18 s UTC offset, so 13:05:09 UTC reads back in
    // NONE with 27 seconds. LOCAL subtracts -7200 from the stored value, showing hour 15.
    tTime::set_UTC_offset(18.0);
    tTime::set_LOCAL_offset(-7200.0);
    const tTime utc(2020, 2, 29, 13, 5, 9.0, tTime::UTC);
    EXPECT_DOUBLE_EQ(utc.get_roguetime(), mTime(2020, 2, 29, 13, 5, 9.0).get_roguetime() + 18.0);
    EXPECT_EQ(utc.get_hour(tTime::UTC, 0.001), 13);
    EXPECT_EQ(utc.get_int_secs(tTime::UTC, 0.001), 9);
    EXPECT_EQ(utc.get_int_secs(tTime::NONE, 0.001), 27);
    EXPECT_EQ(utc.get_hour(tTime::LOCAL, 0.001), 15);

    // Local midnight with offset -7200 is 22:00 on 31 December 2019 in NONE terms, which is day
    // 365. 58849 is the MJD of 1 January 2020.
    const tTime local(2020, 1, 1, tTime::LOCAL); // midnight local = 22:00 the day before
    EXPECT_EQ(local.get_day(tTime::NONE, 0.001), 31);
    EXPECT_EQ(local.get_hour(tTime::NONE, 0.001), 22);
    EXPECT_EQ(local.get_day_of_year(tTime::LOCAL, 0.001), 1);
    EXPECT_EQ(local.get_day_of_year(tTime::NONE, 0.001), 365);
    EXPECT_NEAR(local.get_mjd(tTime::LOCAL), 58849.0, 1e-9);

    // DEFAULT follows the default type; DEFAULT itself cannot become the default.
    EXPECT_EQ(tTime::get_offset(tTime::DEFAULT), 0.0);
    // set_default_type(DEFAULT) is ignored, so LOCAL stays the default type.
    tTime::set_default_type(tTime::LOCAL);
    EXPECT_EQ(tTime::get_offset(tTime::DEFAULT), -7200.0);
    tTime::set_default_type(tTime::DEFAULT);
    EXPECT_EQ(tTime::get_default_type(), tTime::LOCAL);
    tTime::set_default_type(tTime::UTC);
    EXPECT_EQ(tTime::get_offset(tTime::DEFAULT), 18.0);

    // Every millisecond comes back as set, although most are kept a hair below.
    for (int set = 0; set < 1000; ++set) {
        const tTime ms(2020, 2, 29, 13, 5, 9, static_cast<double>(set), tTime::NONE);
        int h = 0, mi = 0, s = 0, milli = 0;
        EXPECT_EQ(ms.get_time(&h, &mi, &s, &milli, tTime::NONE, 0.0001), 1);
        ASSERT_EQ(milli, set);
        ASSERT_EQ(s, 9);
        ASSERT_EQ(mi, 5);
        ASSERT_EQ(h, 13);
        ASSERT_NEAR(ms.get_msecs(tTime::NONE, 0.0001), set, 1e-6);
    }
    const tTime ms(2020, 2, 29, 13, 5, 9, 123.0, tTime::NONE);
    int y = 0, d = 0;
    // A null pointer skips a field; here only the month is left out.
    EXPECT_EQ(ms.get_date(&y, nullptr, &d, tTime::NONE, 0.001), 1);
    EXPECT_EQ(y, 2020);
    EXPECT_EQ(d, 29);
}

TEST_F(TTimeSettings, TextWithPictures)
{
    const tTime t(2020, 2, 29, 13, 5, 9.0, tTime::NONE);
    EXPECT_EQ(t.get_date("%Y-%m-%d", tTime::NONE, 0.001), "2020-02-29");
    EXPECT_EQ(t.get_time("%H:%M:%S", tTime::NONE, 0.001), "13:05:09");
    // %j prints 060 because 29 February is day 60, and the blanks around the picture are trimmed
    // from the result.
    EXPECT_EQ(t.get_date(" %j %a ", tTime::NONE, 0.001), "060 Sat"); // blanks trimmed
    tTime::set_dateformat("%Y-%m-%d");
    tTime::set_timeformat("%H:%M");
    tTime::set_delimiter("T");
    // get_datetime joins the date and time texts with the delimiter, and get_timedate joins them
    // in the reverse order.
    EXPECT_EQ(t.get_datetime(tTime::NONE, 0.001), "2020-02-29T13:05");
    EXPECT_EQ(t.get_timedate(tTime::NONE, 0.001), "13:05T2020-02-29");
    EXPECT_STREQ(tTime::get_dateformat(), "%Y-%m-%d");
    // Rounded up across midnight with the resolution given.
    const tTime late(2020, 2, 29, 23, 59, 59.9996, tTime::NONE);
    // At 1 ms, 23:59:59.9996 rounds up to midnight, so the date moves on to 1 March of the leap
    // year 2020.
    EXPECT_EQ(late.get_datetime(tTime::NONE, 0.001), "2020-03-01T00:00");
    // A text longer than the buffer is refused.
    const std::string longPicture(200, 'x');
    EXPECT_EQ(t.get_date(longPicture.c_str(), tTime::NONE, 0.001), "Time Format Error");
}

// ---- reading typed dates and times ------------------------------------------

TEST(ConvertDate, FieldsInTheGivenOrder)
{
    // The order string names the field sequence, and blanks in both the text and the order are
    // ignored. Years come back as typed.
    struct Case {
        const char* text;
        const char* order;
        int year, month, day;
    } cases[] = {
        {"24.12.96", "dmy", 96, 12, 24},
        {"Dec 24 1996", "mdy", 1996, 12, 24},
        {"Sept 24 1996", "mdy", 1996, 13, 24}, // only three-letter names are known
        {"1996-12-24", "ymd", 1996, 12, 24},
        {"  24 / 12 / 2001 ", "  dmy ", 2001, 12, 24},
        {"24 DEC 2001", "dmy", 2001, 12, 24},
        {"24", "dmy", 0, -1, 24}, // empty month token leaves the month; empty year gives 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int year = -1, month = -1, day = -1;
        EXPECT_EQ(tTime::convert_date(c.text, year, month, day, c.order), 1);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
}

TEST(ConvertTime, EveryFieldWritten)
{
    struct Case {
        const char* text;
        int hour, minute;
        double second;
    } cases[] = {
        {"12:30:15.25", 12, 30, 15.25},
        {"7:05", 7, 5, 0.0},
        {"", 0, 0, 0.0},
        {"23:59:59.999", 23, 59, 59.999},
        {"99999999999999999999", 2147483647, 0, 0.0}, // no overflow
    };
    // convert_time writes every field even for an empty text. An hour too large for an int comes
    // back as the largest int.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int hour = -1, minute = -1;
        double second = -1;
        EXPECT_EQ(tTime::convert_time(c.text, hour, minute, second), 1);
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(minute, c.minute);
        EXPECT_NEAR(second, c.second, 1e-12);
    }
}

} // namespace
