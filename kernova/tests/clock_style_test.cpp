// FormatTime's built-in pictures follow the clock style of the user's
// locale, found once per process. This file is built twice, each binary
// pinned before its first test to a locale of one style:
// KERNOVA_TEST_LOCALE names it, KERNOVA_TEST_CLOCK24 says which style it has.
#include "kernova/locale_time.h"
#include "kernova/mtime.h"
#include "kernova/time_exchange.h"
#include "kernova/time_text.h"
#include "locale_guard.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

bool pinned = false;

class PinLocale : public ::testing::Environment {
public:
    void SetUp() override { pinned = std::setlocale(LC_ALL, KERNOVA_TEST_LOCALE) != nullptr; }
};

const ::testing::Environment* const pinLocale = ::testing::AddGlobalTestEnvironment(new PinLocale);

#define REQUIRE_PINNED()                                                                     \
    if (!pinned) GTEST_SKIP() << "locale " KERNOVA_TEST_LOCALE " is not installed (locales-all)"

constexpr bool kClock24 = KERNOVA_TEST_CLOCK24 != 0;
/// The other style's locale, for the check that the style is kept.
const char* const kOtherLocale = kClock24 ? "en_US.UTF-8" : "de_DE.UTF-8";

const double kAfternoon = mTime(1996, 12, 24, 13, 5, 9.0).get_roguetime();
const double kAfterMidnight = mTime(1996, 12, 24, 0, 30, 0.0).get_roguetime();

TEST(ClockStyle, BuiltInPicturesOfTheLocalesStyle)
{
    REQUIRE_PINNED();
    EXPECT_EQ(kernova::detectClockStyle(),
              kClock24 ? kernova::ClockStyle::Hours24 : kernova::ClockStyle::Hours12);

    struct Case {
        double t;
        TimePicture selector;
        const char* text24;
        const char* text12;
    } cases[] = {
        {kAfternoon, TP_SECONDS, "13:05:09", "1:05:09 PM"},
        {kAfternoon, TP_MINUTES, "13:05", "1:05 PM"},
        {kAfternoon, TP_HOURS, "13", "1 PM"},
        {kAfterMidnight, TP_SECONDS, "00:30:00", "12:30:00 AM"},
        {kAfterMidnight, TP_HOURS, "00", "12 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text24);
        EXPECT_EQ(FormatTime(c.t, TOT_UTC, TimePictureArg(c.selector)),
                  kClock24 ? c.text24 : c.text12);
    }
    // Pictures of one's own; a designator the locale lacks leaves no trailing blank.
    EXPECT_EQ(FormatTime(kAfternoon, TOT_UTC, "HH'h'mm"), "13h05");
    EXPECT_EQ(FormatTime(kAfternoon, TOT_UTC, "hh:mm tt"), kClock24 ? "01:05" : "01:05 PM");
    EXPECT_EQ(FormatTime(kAfternoon, TOT_UTC, "H:m:s t"), kClock24 ? "13:5:9" : "13:5:9 P");
    EXPECT_EQ(FormatTime(kAfternoon, TOT_UTC, "'it''s' HH"), "it's 13");
    const std::string tooLong(70, 'x');
    EXPECT_EQ(FormatTime(kAfternoon, TOT_UTC, tooLong.c_str()), "");
}

TEST(ClockStyle, TimesRoundTrip)
{
    REQUIRE_PINNED();
    const double day = mTime(1996, 12, 24, 0, 0, 0.0).get_roguetime();
    for (double t : {kAfternoon, kAfterMidnight, day + 12 * 3600.0 + 59, day + 86399.0}) {
        SCOPED_TRACE(FormatTime(t, TOT_UTC, TimePictureArg(TP_SECONDS)));
        double parsed = -1;
        ASSERT_TRUE(ParseTime(FormatTime(t, TOT_UTC, TimePictureArg(TP_SECONDS)), parsed));
        EXPECT_EQ(parsed, t - day);
        ASSERT_TRUE(ParseDateTime(FormatDateTime(t, TOT_UTC, TimePictureArg(TP_MINUTES), 1), parsed,
                                  TOT_UTC));
        EXPECT_EQ(parsed, t - std::fmod(t, 60.0));
        ASSERT_TRUE(ParseDateTime(FormatTimeDate(t, TOT_UTC, TimePictureArg(TP_SECONDS), 2), parsed,
                                  TOT_UTC));
        EXPECT_EQ(parsed, t);
    }

    // The dialog exchange of a time of day.
    std::string text;
    double value = kAfternoon;
    EXPECT_TRUE(DDX_Time(DDXMode::Show, text, value, TimePictureArg(TP_MINUTES)));
    EXPECT_EQ(text, kClock24 ? "13:05" : "1:05 PM");
    EXPECT_TRUE(DDX_Time(DDXMode::Save, text, value));
    EXPECT_EQ(value, 13 * 3600.0 + 5 * 60.0);
}

TEST(ClockStyle, KeptForTheProcess)
{
    REQUIRE_PINNED();
    // Found at the first use with a selector ...
    const std::string before = FormatTime(kAfternoon, TOT_UTC, TimePictureArg(TP_MINUTES));
    PIN_LOCALE(other, kOtherLocale);
    // ... and kept when the locale changes to the other style.
    EXPECT_NE(kernova::detectClockStyle(),
              kClock24 ? kernova::ClockStyle::Hours24 : kernova::ClockStyle::Hours12);
    EXPECT_EQ(FormatTime(kAfternoon, TOT_UTC, TimePictureArg(TP_MINUTES)),
              kClock24 ? "13:05" : "1:05"); // de_DE has no AM/PM designator
    EXPECT_EQ(before, kClock24 ? "13:05" : "1:05 PM");
}

} // namespace
