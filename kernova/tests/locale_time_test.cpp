// Date and time text of the user's locale and its reading, each test pinned
// to the locales it relies on.
#include "kernova/locale_time.h"
#include "kernova/mtime.h"
#include "kernova/time_text.h"
#include "kernova/ttime.h"
#include "locale_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

// Both values are roguetimes of 24 December 1996 in UTC. The second, at midnight, is what
// ParseDate must return for that date; ParsedDatesCarryTheOffset compares against it.
const double kChristmas = mTime(1996, 12, 24, 13, 5, 9.0).get_roguetime();
const double kChristmasDay = mTime(1996, 12, 24, 0, 0, 0.0).get_roguetime();

TEST(LocaleDates, ShortAndLongDates)
{
    struct Case {
        const char* locale;
        const char* shortDate;
        const char* longDate;
        const char* time;
    } cases[] = {
        {"C.UTF-8", "12/24/1996", "Tuesday December 24 1996", "13:05:09"},
        {"en_US.UTF-8", "12/24/1996", "Tuesday December 24 1996", "01:05:09 PM"},
        {"de_DE.UTF-8", "24.12.1996", "Dienstag 24. Dezember 1996", "13:05:09"},
        {"fr_FR.UTF-8", "24/12/1996", "mardi 24 décembre 1996", "13:05:09"},
        {"ja_JP.UTF-8", "1996年12月24日", "1996年 12月 24日 火曜日", "13時05分09秒"},
        // A Latin-1 locale: the texts still come out as UTF-8.
        {"de_DE.ISO-8859-1", "24.12.1996", "Dienstag 24. Dezember 1996", "13:05:09"},
    };
    // Each locale is pinned for one pass only. A locale missing on the system is recorded as a
    // failure, not a skip, and the loop goes on to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        LocaleGuard locale(c.locale);
        if (!locale.ok()) {
            ADD_FAILURE() << "locale " << c.locale << " is not installed (locales-all)";
            continue;
        }
        // FormatDate's third argument picks the style: 1 gives the short date, 2 the long one, and
        // 3 an empty text, as the refused-fields test shows.
        EXPECT_EQ(FormatDate(kChristmas, TOT_UTC, 1), c.shortDate);
        EXPECT_EQ(FormatDate(kChristmas, TOT_UTC, 2), c.longDate);
        EXPECT_EQ(FormatTime(kChristmas, TOT_UTC, nullptr), c.time);
        // The combined texts must be the separate texts joined by a single blank, date first for
        // FormatDateTime and time first for FormatTimeDate.
        EXPECT_EQ(FormatDateTime(kChristmas, TOT_UTC, nullptr, 1),
                  std::string(c.shortDate) + " " + c.time);
        EXPECT_EQ(FormatTimeDate(kChristmas, TOT_UTC, nullptr, 1),
                  std::string(c.time) + " " + c.shortDate);
        char buf[128];
        // DTGetDate answers 0 on success and writes the same short form that FormatDate returns
        // into the caller's buffer.
        ASSERT_EQ(DTGetDate(buf, 1996, 12, 24), 0);
        EXPECT_STREQ(buf, c.shortDate);
        // tTime's empty formats are the user's locale.
        const tTime t(kChristmas);
        EXPECT_EQ(t.get_date(tTime::NONE, 0.001), c.shortDate);
        EXPECT_EQ(t.get_time(tTime::NONE, 0.001), c.time);
    }
    // Under the Latin-1 codeset FormatDate must still return the UTF-8 spelling of the month name,
    // and ParseDate must accept that same UTF-8 text back.
    PIN_LOCALE(latin1, "de_DE.ISO-8859-1");
    EXPECT_EQ(FormatDate(mTime(2020, 3, 7, 0, 0, 0.0).get_roguetime(), TOT_UTC, 2),
              "Samstag 7. März 2020");
    double parsed = 0;
    EXPECT_TRUE(ParseDate("7. März 2020", parsed, TOT_UTC));
    EXPECT_EQ(parsed, mTime(2020, 3, 7, 0, 0, 0.0).get_roguetime());
}

TEST(LocaleDates, DateShownWithTheOffsetType)
{
    PIN_LOCALE(locale, "de_DE.UTF-8");
    // 23:30 UTC is already the next day for a computer one hour east.
    const double t = mTime(1996, 12, 24, 23, 30, 0.0).get_roguetime();
    // The offset function answers -3600 only for TOT_SYSTEM. 23:30 UTC then shows as 00:30 the
    // next day, so the displayed time is the stored instant minus the function's result.
    SetDateTimeOffsetFunc([](TimeOffsetType type) { return type == TOT_SYSTEM ? -3600.0 : 0.0; });
    EXPECT_EQ(FormatDate(t, TOT_UTC, 1), "24.12.1996");
    EXPECT_EQ(FormatDateTime(t, TOT_SYSTEM, nullptr, 1), "25.12.1996 00:30:00");
    // Without this reset the lambda would stay installed for the tests run after this one.
    SetDateTimeOffsetFunc(nullptr);
}

TEST(LocaleDates, FoldingAndRefusedFields)
{
    PIN_LOCALE(locale, "de_DE.UTF-8");
    // An overflowing field folds into the next larger one: 23:59:60 wraps to midnight, 75 seconds
    // adds a minute, and hour 25 gives 01. In these cases each accepted field stays below twice
    // its range, and each refused one is negative or at least twice its range.
    struct Case {
        int hour, minute, second;
        const char* text; // nullptr: refused
    } cases[] = {
        {23, 59, 60, "00:00:00"}, {10, 60, 0, "11:00:00"}, {12, 30, 75, "12:31:15"},
        {25, 0, 0, "01:00:00"},   {48, 0, 0, nullptr},     {-1, 0, 0, nullptr},
        {10, 121, 0, nullptr},
    };
    // On refusal DTGetTime answers 1 and the buffer is not checked; on success it answers 0 with
    // the folded text.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hour << ":" << c.minute << ":" << c.second);
        char buf[128] = "unchanged";
        const int rc = DTGetTime(buf, c.hour, c.minute, c.second);
        if (c.text == nullptr) {
            EXPECT_EQ(rc, 1);
        } else {
            EXPECT_EQ(rc, 0);
            EXPECT_STREQ(buf, c.text);
        }
    }
    char buf[128];
    // Month 13 and 30 February are refused, while 29 February 1996 is accepted as a leap day. A
    // null buffer is refused by both DTGetDate and DTGetTime.
    EXPECT_EQ(DTGetDate(buf, 1996, 13, 1), 1);
    EXPECT_EQ(DTGetDate(buf, 1996, 2, 30), 1);
    EXPECT_EQ(DTGetDate(buf, 1996, 2, 29), 0);
    EXPECT_EQ(DTGetDate(nullptr, 1996, 2, 29), 1);
    EXPECT_EQ(DTGetTime(nullptr, 1, 2, 3), 1);
    EXPECT_EQ(FormatDate(kChristmas, TOT_UTC, 3), ""); // short and long at once
}

TEST(LocaleDates, RoundTripsInTwelveAndTwentyFourHourLocales)
{
    const char* locales[] = {"en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8",
                             "C.UTF-8",     "ja_JP.UTF-8", "ko_KR.UTF-8", "nl_NL.UTF-8"};
    // The fixed seed makes the 200 instants per locale the same in every run. They lie between
    // roguetime 0 and the last second of 2079.
    std::mt19937 random(20240601);
    const double first = 0;
    const double last = mTime(2079, 12, 31, 23, 59, 59.0).get_roguetime();
    std::uniform_real_distribution<double> instant(first, last);
    for (const char* name : locales) {
        SCOPED_TRACE(name);
        LocaleGuard locale(name);
        if (!locale.ok()) {
            ADD_FAILURE() << "locale " << name << " is not installed (locales-all)";
            continue;
        }
        for (int i = 0; i < 200; ++i) {
            // Only whole seconds are drawn because the round trips compare exactly. day is the
            // instant floored to its UTC midnight, which is what a date-only parse must give back.
            const double t = std::floor(instant(random));
            const double day = std::floor(t / 86400.0) * 86400.0;
            SCOPED_TRACE(FormatDateTime(t, TOT_UTC, nullptr, 2));
            double parsed = -1;
            ASSERT_TRUE(ParseDate(FormatDate(t, TOT_UTC, 1), parsed, TOT_UTC));
            ASSERT_EQ(parsed, day);
            parsed = -1;
            ASSERT_TRUE(ParseDate(FormatDate(t, TOT_UTC, 2), parsed, TOT_UTC));
            ASSERT_EQ(parsed, day);
            parsed = -1;
            ASSERT_TRUE(ParseDateTime(FormatDateTime(t, TOT_UTC, nullptr, 1), parsed, TOT_UTC));
            ASSERT_EQ(parsed, t);
            parsed = -1;
            ASSERT_TRUE(ParseDateTime(FormatTimeDate(t, TOT_UTC, nullptr, 2), parsed, TOT_UTC));
            ASSERT_EQ(parsed, t);
            parsed = -1;
            // ParseTime yields seconds of the day, so the result is compared with t minus its
            // midnight.
            ASSERT_TRUE(ParseTime(FormatTime(t, TOT_UTC, nullptr), parsed));
            ASSERT_EQ(parsed, t - day);
        }
    }
}

// When ok is false, ParseDateTime must answer false and leave its output alone. Otherwise the
// expected instant is that date's UTC midnight plus secondsOfDay.
struct ParseCase {
    const char* text;
    bool ok;
    int year, month, day;
    double secondsOfDay;
};

// parsed starts at -1 so that a refused text can be seen to leave it untouched.
void expectParses(const ParseCase& c)
{
    SCOPED_TRACE(c.text);
    double parsed = -1;
    EXPECT_EQ(ParseDateTime(c.text, parsed, TOT_UTC), c.ok);
    if (c.ok) {
        EXPECT_EQ(parsed, mTime(c.year, c.month, c.day, 0, 0, 0.0).get_roguetime() + c.secondsOfDay);
    } else {
        EXPECT_EQ(parsed, -1); // unchanged
    }
}

TEST(LocaleParsing, TypedDatesInAMonthFirstTwelveHourLocale)
{
    PIN_LOCALE(locale, "en_US.UTF-8");
    // In en_US the month comes first, so "13/12/1996" has no month 13. "12:00 AM" is midnight and
    // "12:00 pm" is noon, while an hour above 12 with PM is refused. 1:05 PM is 13 * 3600 + 300 =
    // 47100 seconds, and 13:05:09.5 is 47109.5.
    const ParseCase cases[] = {
        {"12/24/96", true, 1996, 12, 24, 0},
        {"12/24/05", true, 2005, 12, 24, 0},   // two-digit years: 80..99 -> 19xx, else 20xx
        {"Dec 24, 1996", true, 1996, 12, 24, 0},
        {"24 December 1996", true, 1996, 12, 24, 0},
        {"Tuesday, December 24, 1996 1:05 PM", true, 1996, 12, 24, 13 * 3600 + 300},
        {"1996-12-24 13:05:09.5", true, 1996, 12, 24, 47109.5},
        {"12/24/1996 12:00 AM", true, 1996, 12, 24, 0},
        {"12/24/1996 12:00 pm", true, 1996, 12, 24, 12 * 3600},
        {"12/24/1996 13:05 PM", false, 0, 0, 0, 0},
        {"12/24/1996 25:00", false, 0, 0, 0, 0},
        {"12/24/1996 12:60", false, 0, 0, 0, 0},
        {"2/30/1996", false, 0, 0, 0, 0},
        {"13/12/1996", false, 0, 0, 0, 0},
        {"Smarch 24 1996", false, 0, 0, 0, 0},
        {"12/24/1996 and more", false, 0, 0, 0, 0},
        {"1/2/3/4", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"1:05 PM", false, 0, 0, 0, 0},        // a time without a date
        {"1/1/1970", false, 0, 0, 0, 0},       // before the epoch
    };
    for (const ParseCase& c : cases) expectParses(c);

    double t = -1;
    // ParseTime accepts a bare hour with a designator and ignores surrounding blanks; " 7:05:30 am
    // " gives 7 * 3600 + 330 = 25530. A lone "13" and a date are both refused.
    EXPECT_TRUE(ParseTime("1 PM", t));
    EXPECT_EQ(t, 13 * 3600);
    EXPECT_TRUE(ParseTime(" 7:05:30 am ", t));
    EXPECT_EQ(t, 7 * 3600 + 330);
    EXPECT_FALSE(ParseTime("12/24/1996", t));
    EXPECT_FALSE(ParseTime("13", t));
    EXPECT_FALSE(ParseDate("1:05 PM", t, TOT_UTC));
}

TEST(LocaleParsing, TypedDatesInADayFirstTwentyFourHourLocale)
{
    PIN_LOCALE(locale, "de_DE.UTF-8");
    // In de_DE the day comes first, so "12.24.1996" fails on month 24. A comma separates the
    // fraction of the seconds, and a lower-case month name is matched. 2000 is a leap year but
    // 1900 is not, so only 29.02.2000 is accepted.
    const ParseCase cases[] = {
        {"24.12.96", true, 1996, 12, 24, 0},
        {"24.12.1996 13:05", true, 1996, 12, 24, 13 * 3600 + 300},
        {"24. Dez 1996", true, 1996, 12, 24, 0},
        {"24 dezember 1996 13:05:09,25", true, 1996, 12, 24, 47109.25},
        {"1996-12-24", true, 1996, 12, 24, 0},
        {"29.02.2000", true, 2000, 2, 29, 0},
        {"29.02.1900", false, 0, 0, 0, 0},
        {"24.12.1996 1:05 PM", true, 1996, 12, 24, 13 * 3600 + 300}, // English designators
        {"12.24.1996", false, 0, 0, 0, 0},
        {"31.04.1996", false, 0, 0, 0, 0},
    };
    for (const ParseCase& c : cases) expectParses(c);
}

TEST(LocaleParsing, ParsedDatesCarryTheOffset)
{
    PIN_LOCALE(locale, "de_DE.UTF-8");
    // With a local offset of -3600, local midnight of 24.12.1996 parses to kChristmasDay minus
    // 3600. So parsing adds the offset to the UTC value of the typed text, the reverse of
    // formatting.
    SetDateTimeOffsetFunc([](TimeOffsetType type) { return type == TOT_LOCAL ? -3600.0 : 0.0; });
    double t = -1;
    EXPECT_TRUE(ParseDate("24.12.1996", t, TOT_LOCAL));
    EXPECT_EQ(t, kChristmasDay - 3600.0);
    EXPECT_TRUE(ParseDateTime("24.12.1996 13:05:09", t, TOT_LOCAL));
    EXPECT_EQ(t, kChristmas - 3600.0);
    // Local midnight of the epoch day is before the epoch.
    t = -1;
    // 06.01.1980 is roguetime 0 in UTC, so the same text read as local time lands an hour below 0
    // and is refused.
    EXPECT_FALSE(ParseDate("06.01.1980", t, TOT_LOCAL));
    EXPECT_EQ(t, -1);
    EXPECT_TRUE(ParseDate("06.01.1980", t, TOT_UTC));
    EXPECT_EQ(t, 0);
    SetDateTimeOffsetFunc(nullptr);
}

TEST(LocaleParsing, ConvertDateTakesTheOrderAndSeparatorOfTheLocale)
{
    struct Case {
        const char* locale;
        const char* text;
        const char* delimiter;
    } cases[] = {
        {"de_DE.UTF-8", "24.12.96", "."},
        {"en_US.UTF-8", "12/24/96", "/"},
        {"nl_NL.UTF-8", "24-12-96", "-"},
        {"ja_JP.UTF-8", "96年12月24日", "年"}, // the first character between the fields
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        LocaleGuard locale(c.locale);
        if (!locale.ok()) {
            ADD_FAILURE() << "locale " << c.locale << " is not installed (locales-all)";
            continue;
        }
        // The delimiter is reset to a blank before each case so that convert_date's change to it
        // shows. With an empty order the fields are read in the locale's order, and the date
        // format "%Y" must survive the call.
        tTime::set_delimiter(" ");
        tTime::set_dateformat("%Y");
        int year = 0, month = 0, day = 0;
        EXPECT_EQ(tTime::convert_date(c.text, year, month, day, ""), 1);
        // A two-digit year comes back as typed; convert_date does not widen 96 to 1996.
        EXPECT_EQ(year, 96);
        EXPECT_EQ(month, 12);
        EXPECT_EQ(day, 24);
        EXPECT_EQ(tTime::get_delimiter(), c.delimiter);
        EXPECT_STREQ(tTime::get_dateformat(), "%Y"); // restored
    }
    // Leaves the shared tTime settings with a blank delimiter and an empty date format for later
    // tests.
    tTime::set_delimiter(" ");
    tTime::set_dateformat("");
}

} // namespace
