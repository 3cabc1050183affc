// The rules of the system's time-zone database as the service reads them:
// offsets and summer time in both hemispheres and for zones that flag their
// winter, clock times that a change skips or repeats, the changes within a
// span, and the zone named for a standard offset.
#include "zone_rules.h"

#include "kernova/mtime.h"

#include <gtest/gtest.h>

#include <cstring>

namespace horaza {
namespace {

double clockAt(int y, int mo, int d, int h = 0, int mi = 0) { return mTime(y, mo, d, h, mi, 0.0).get_roguetime(); }

class ZoneRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!rules().available()) GTEST_SKIP() << "no time-zone database: " << rules().error();
    }
    static ZoneRules& rules() { return ZoneRules::instance(); }
};

TEST_F(ZoneRulesTest, OffsetsAndSummerTimeOnAClockDay)
{
    struct Case {
        const char* zone;
        int month;
        std::int32_t utcOffsetS, standardOffsetS;
        int summer;
        const char* abbreviation;
    } cases[] = {
        {"Europe/Paris", 1, 3600, 3600, 0, "CET"},
        {"Europe/Paris", 7, 7200, 3600, 1, "CEST"},
        // the database flags Dublin's winter, not its summer: summer is still the higher clock
        {"Europe/Dublin", 1, 0, 0, 0, "GMT"},
        {"Europe/Dublin", 7, 3600, 0, 1, "IST"},
        {"America/New_York", 7, -14400, -18000, 1, "EDT"},
        {"Australia/Lord_Howe", 1, 39600, 37800, 1, "+11"}, // half an hour of summer time, in January
        {"Australia/Lord_Howe", 7, 37800, 37800, 0, "+1030"},
        {"Asia/Kolkata", 7, 19800, 19800, 0, "IST"},
        {"Etc/GMT-1", 7, 3600, 3600, 0, "+01"},
        {"CET", 7, 7200, 3600, 1, "CEST"}, // legacy names are known too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " month " + std::to_string(c.month));
        const std::optional<ZoneState> s = rules().stateAtClock(c.zone, clockAt(2026, c.month, 15, 12));
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->utcOffsetS, c.utcOffsetS);
        EXPECT_EQ(s->standardOffsetS, c.standardOffsetS);
        EXPECT_EQ(s->summer, c.summer);
        EXPECT_STREQ(s->abbreviation, c.abbreviation);
    }
    EXPECT_FALSE(rules().stateAtClock("Europe/Atlantis", clockAt(2026, 1, 1)).has_value());
    EXPECT_FALSE(rules().stateAtClock("", clockAt(2026, 1, 1)).has_value());
    EXPECT_FALSE(rules().known("Europe/Atlantis"));
    EXPECT_TRUE(rules().known("Europe/Paris"));
}

TEST_F(ZoneRulesTest, ClockTimesAtAChangeTakeTheRulesBeforeIt)
{
    // 2026-03-29 02:30 does not exist in Paris; 2026-10-25 02:30 happens twice
    EXPECT_EQ(rules().stateAtClock("Europe/Paris", clockAt(2026, 3, 29, 2, 30))->utcOffsetS, 3600);
    EXPECT_EQ(rules().stateAtClock("Europe/Paris", clockAt(2026, 10, 25, 2, 30))->utcOffsetS, 7200);
    EXPECT_EQ(rules().stateAtClock("Europe/Paris", clockAt(2026, 10, 25, 3, 30))->utcOffsetS, 3600);
}

TEST_F(ZoneRulesTest, ChangesWithinASpan)
{
    // Paris leaves summer time on 2026-10-25 at 01:00 UTC
    const std::optional<ZoneChange> autumn =
        rules().nextChange("Europe/Paris", clockAt(2026, 10, 24), clockAt(2026, 10, 26));
    ASSERT_TRUE(autumn.has_value());
    EXPECT_DOUBLE_EQ(autumn->utcTime, clockAt(2026, 10, 25, 1));
    EXPECT_EQ(autumn->offsetBeforeS, 7200);
    EXPECT_EQ(autumn->offsetAfterS, 3600);
    EXPECT_EQ(autumn->summerBefore, 1);
    EXPECT_EQ(autumn->summerAfter, 0);
    // the change itself is within a span that ends on it, not one that begins on it
    EXPECT_TRUE(rules().nextChange("Europe/Paris", clockAt(2026, 10, 24), clockAt(2026, 10, 25, 1)).has_value());
    EXPECT_FALSE(rules().nextChange("Europe/Paris", clockAt(2026, 10, 25, 1), clockAt(2026, 10, 26)).has_value());

    EXPECT_FALSE(rules().nextChange("Europe/Paris", clockAt(2026, 12, 1), clockAt(2026, 12, 5)).has_value());
    EXPECT_FALSE(rules().nextChange("Asia/Kolkata", clockAt(2026, 1, 1), clockAt(2027, 1, 1)).has_value());
    EXPECT_FALSE(rules().nextChange("Europe/Atlantis", clockAt(2026, 1, 1), clockAt(2027, 1, 1)).has_value());
    EXPECT_FALSE(rules().nextChange("Europe/Paris", clockAt(2026, 11, 1), clockAt(2026, 10, 1)).has_value());
}

TEST_F(ZoneRulesTest, ZoneForAStandardOffsetKeepsNoSummerTime)
{
    const double july = clockAt(2026, 7, 1);
    EXPECT_EQ(rules().zoneForStandardOffset(0, july), "Etc/UTC");
    EXPECT_EQ(rules().zoneForStandardOffset(3600, july), "Etc/GMT-1");
    EXPECT_EQ(rules().zoneForStandardOffset(-5 * 3600, july), "Etc/GMT+5");
    for (std::int32_t offset : {19800, 20700, -9 * 3600 - 1800}) { // +5:30, +5:45, -9:30
        SCOPED_TRACE(offset);
        const std::string name = rules().zoneForStandardOffset(offset, july);
        ASSERT_FALSE(name.empty());
        for (int month : {1, 7}) {
            const std::optional<ZoneState> s = rules().stateAtClock(name, clockAt(2026, month, 1));
            ASSERT_TRUE(s.has_value());
            EXPECT_EQ(s->utcOffsetS, offset);
            EXPECT_EQ(s->summer, 0);
        }
    }
    EXPECT_EQ(rules().zoneForStandardOffset(7 * 60, july), ""); // no zone is 7 minutes ahead
}

TEST_F(ZoneRulesTest, TheChoiceListAndOffsetTexts)
{
    const std::vector<ZoneEntry>& zones = rules().zones();
    ASSERT_GT(zones.size(), 300u);
    EXPECT_TRUE(std::is_sorted(zones.begin(), zones.end(),
                               [](const ZoneEntry& a, const ZoneEntry& b) { return a.name < b.name; }));
    auto find = [&](const std::string& name) {
        for (const ZoneEntry& z : zones)
            if (z.name == name) return z;
        return ZoneEntry{};
    };
    EXPECT_EQ(find("Europe/Paris").country, "FR");
    EXPECT_EQ(find("Etc/UTC").name, "Etc/UTC");
    EXPECT_EQ(find("Etc/GMT-14").name, "Etc/GMT-14");
    for (const ZoneEntry& z : zones) EXPECT_EQ(z.name.find("posix"), std::string::npos) << z.name;

    struct Text {
        std::int32_t offset;
        const char* text;
    } texts[] = {{0, "UTC"}, {3600, "UTC+1"}, {-12600, "UTC-3:30"}, {20700, "UTC+5:45"}, {-36000, "UTC-10"}};
    for (const Text& t : texts) EXPECT_EQ(utcOffsetText(t.offset), t.text);
}

} // namespace
} // namespace horaza
