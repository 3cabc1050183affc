// Free functions on plain time values: intervals, whole local days, the
// offset callback, and the value exchange behind the dialogs' time fields.
#include "kernova/degree.h"
#include "kernova/mtime.h"
#include "kernova/time_exchange.h"
#include "kernova/time_text.h"
#include "kernova/ttime.h"
#include "locale_guard.h"

#include <platform/message_box.h>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

namespace {

double stationOffset(TimeOffsetType type)
{
    // A station one hour east of Greenwich: UTC minus local is -3600 s.
    return type == TOT_LOCAL ? -3600.0 : 0.0;
}

/// Installs an offset callback while alive.
class OffsetFuncGuard {
public:
    explicit OffsetFuncGuard(TimeOffsetFunc f) { SetDateTimeOffsetFunc(f); }
    ~OffsetFuncGuard() { SetDateTimeOffsetFunc(nullptr); }
};

TEST(FormatInterval, HoursAndMinutes)
{
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {3599, "0:59"}, {5400.7, "1:30"}, {0, "0:00"},     {-1, ""},
        {59.9, "0:00"}, {86400 * 3 + 60, "72:01"},         {std::nan(""), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatInterval(c.seconds), c.text) << c.seconds;
}

TEST(FormatTimeText, InstantsWithoutACalendarGiveNoText)
{
    PIN_LOCALE(locale, "C.UTF-8");
    for (double t : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e13}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(FormatTime(t, TOT_UTC, nullptr), "");
        EXPECT_EQ(FormatTime(t, TOT_UTC, "HH:mm"), "");
        EXPECT_EQ(FormatDate(t, TOT_UTC, 1), "");
        EXPECT_EQ(FormatDate(t, TOT_UTC, 2), "");
    }
    for (double t : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(tTime(t).get_time(tTime::NONE, 0.001), "Time Format Error");
        EXPECT_EQ(tTime(t).get_time("%H", tTime::NONE, 0.001), "Time Format Error");
        EXPECT_EQ(tTime(t).get_date(tTime::NONE, 0.001), "Time Format Error");
    }
    EXPECT_EQ(FormatTime(0.0, TOT_UTC, nullptr), "00:00:00");
    EXPECT_EQ(FormatDate(0.0, TOT_UTC, 1), "01/06/1980");
}

TEST(LocalDays, FloorAndCeilingWithoutOffset)
{
    struct Case {
        double t, floor, ceiling;
    } cases[] = {
        {86399.6, 86400, 86400},    // within half a second of midnight
        {86399.4, 0, 86400},
        {86400, 86400, 86400},      // exactly at midnight
        {86400.3, 86400, 86400},    // up to half a second after it
        {86401, 86400, 172800},
        {0, 0, 0},                  // the epoch's own midnight
        {0.3, 0, 0},
        {-100, -86400, 0},          // before the epoch
        {3.0e9 + 5, 2999980800, 3000067200}, // beyond the 32-bit seconds range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloorLocalDay(c.t), c.floor) << c.t;
        EXPECT_EQ(CeilingLocalDay(c.t), c.ceiling) << c.t;
    }
}

TEST(LocalDays, TheOffsetCallbackMovesMidnight)
{
    OffsetFuncGuard guard(&stationOffset);
    // Local midnight of the station is 23:00 UTC of the day before.
    const double t = 10 * 86400.0 + 100.0; // 00:01:40 UTC, 01:01:40 local
    EXPECT_EQ(FloorLocalDay(t), 10 * 86400.0 - 3600.0);
    EXPECT_EQ(CeilingLocalDay(t), 11 * 86400.0 - 3600.0);
    // The system offset stays the computer's.
    EXPECT_EQ(FloorSystemLocalDay(t), FloorSystemLocalDay(t - 50.0));

    SetDateTimeOffsetFunc(nullptr); // back to the default callback
    EXPECT_EQ(FloorLocalDay(t), 10 * 86400.0);
    EXPECT_EQ(GetTimeDateOffset(TOT_UTC), 0.0);
    EXPECT_EQ(GetTimeDateOffset(TOT_LOCAL), 0.0);
    EXPECT_EQ(GetTimeDateOffset(TOT_SYSTEM), mTime::GetTimeZone());
}

TEST(LocalDays, SystemDaysFollowTheComputersZone)
{
    const char* old = std::getenv("TZ");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("TZ", "CET-1", 1);
    ::tzset();
    const double t = 10 * 86400.0 + 100.0;
    const double floor = FloorSystemLocalDay(t);
    const double ceiling = CeilingSystemLocalDay(t);
    if (old != nullptr)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(floor, 10 * 86400.0 - 3600.0);
    EXPECT_EQ(ceiling, 11 * 86400.0 - 3600.0);
}

TEST(UtcClock, OnTheEpochScale)
{
    EXPECT_NEAR(GetUTCTime(), static_cast<double>(std::time(nullptr)) - 315964800.0, 5.0);
}

TEST(ReadInterval, HoursAndMinutes)
{
    struct Case {
        const char* text;
        bool ok;
        double seconds;
    } cases[] = {
        {"1:30", true, 5400},  {"2", true, 7200},       {"1.5", true, 5400},
        {"1,5", true, 5400},   {" 3 : 15 ", true, 11700}, {"0:59", true, 3540},
        {":45", true, 2700},   {"", true, 0},           {"1:60", false, 0},
        {"1:-1", false, 0},    {"-1", false, 0},        {"1:2:3", false, 0},
        {"abc", false, 0},     {"1h", false, 0},        {"1e999", false, 0},
        {"nan", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double seconds = -7;
        EXPECT_EQ(ReadInterval(c.text, seconds), c.ok);
        EXPECT_EQ(seconds, c.ok ? c.seconds : -7); // unchanged on failure
    }
}

const char* idText(int id)
{
    static std::string text;
    text = "text " + std::to_string(id);
    return text.c_str();
}

TEST(TimeExchange, ShowsAndSavesAndReportsUnreadableText)
{
    PIN_LOCALE(locale, "de_DE.UTF-8");
    platform::MessageRecorder recorder;
    const double christmas = mTime(1996, 12, 24, 13, 5, 9.0).get_roguetime();

    double value = christmas;
    std::string text;
    EXPECT_TRUE(DDX_Date(DDXMode::Show, text, value, TOT_UTC, 1));
    EXPECT_EQ(text, "24.12.1996");
    EXPECT_TRUE(DDX_DateTime(DDXMode::Show, text, value));
    EXPECT_EQ(text, "24.12.1996 13:05:09");
    EXPECT_TRUE(DDX_Interval(DDXMode::Show, text, value = 5400.0));
    EXPECT_EQ(text, "1:30");

    text = "25.12.1996";
    EXPECT_TRUE(DDX_Date(DDXMode::Save, text, value, TOT_UTC, 1));
    EXPECT_EQ(value, mTime(1996, 12, 25, 0, 0, 0.0).get_roguetime());
    text = "14:30";
    EXPECT_TRUE(DDX_Time(DDXMode::Save, text, value));
    EXPECT_EQ(value, 14.5 * 3600);
    EXPECT_TRUE(recorder.texts().empty());

    // Unreadable text: the library's message, a failure, and the value kept.
    value = 42.0;
    text = "31.02.1996";
    EXPECT_FALSE(DDX_Date(DDXMode::Save, text, value, TOT_UTC, 1));
    text = "25:61";
    EXPECT_FALSE(DDX_Time(DDXMode::Save, text, value));
    text = "1:75";
    EXPECT_FALSE(DDX_Interval(DDXMode::Save, text, value));
    text = "gestern";
    EXPECT_FALSE(DDX_DateTime(DDXMode::Save, text, value));
    EXPECT_EQ(value, 42.0);
    ASSERT_EQ(recorder.texts().size(), 4u);
    for (const std::string& message : recorder.texts())
        EXPECT_EQ(message, "Could not load resource string"); // not in the string table

    // The messages are texts 15027 (date) and 15026 (the others) of the text lookup.
    recorder.clear();
    const kernova::TextLookup saved = tDegree::GetStr;
    tDegree::GetStr = &idText;
    text = "31.02.1996";
    DDX_Date(DDXMode::Save, text, value, TOT_UTC, 1);
    text = "x";
    DDX_Time(DDXMode::Save, text, value);
    DDX_DateTime(DDXMode::Save, text, value);
    DDX_Interval(DDXMode::Save, text, value);
    tDegree::GetStr = saved;
    EXPECT_EQ(recorder.texts(),
              (std::vector<std::string>{"text 15027", "text 15026", "text 15026", "text 15026"}));
}

} // namespace
