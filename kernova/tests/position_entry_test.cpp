// Position entry without a window: typed angles and numbers read or refused,
// and the text an accepted angle is shown with.
#include "kernova/position_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
const char* const kSign = "\xC2\xB0";

kernova::HemisphereTexts frenchLetters()
{
    kernova::HemisphereTexts t;
    t.west = "O";
    return t;
}

struct AngleCase {
    const char* name;
    const char* text;
    int type;
    double currentDeg;              ///< the value before the entry
    std::optional<double> expected; ///< [deg], nothing when refused
};

class AngleEntry : public ::testing::TestWithParam<AngleCase> {};

TEST_P(AngleEntry, ReadsOrRefuses)
{
    const AngleCase& c = GetParam();
    const std::optional<double> rad =
        kernova::parseAngleEntry(c.text, c.type, c.currentDeg * kDeg, kSign, frenchLetters());
    if (!c.expected) {
        EXPECT_FALSE(rad.has_value()) << c.text << " gave " << (rad ? *rad / kDeg : 0.0);
        return;
    }
    ASSERT_TRUE(rad.has_value()) << c.text;
    EXPECT_NEAR(*rad / kDeg, *c.expected, 1e-9) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AngleEntry,
    ::testing::Values(
        AngleCase{"south_letter", "45 30 00 S", PT_LATITUDE, 10, -45.5},
        AngleCase{"east_letter_on_a_latitude", "45 30 00 E", PT_LATITUDE, 10, std::nullopt},
        AngleCase{"two_fields", "45 30", PT_LATITUDE, 10, std::nullopt},
        AngleCase{"five_fields", "45 30 00 N 1", PT_LATITUDE, 10, std::nullopt},
        AngleCase{"as_shown_with_signs", "48\xC2\xB0 51' 23.76000'' N", PT_LATITUDE, 0, 48.8566},
        AngleCase{"lower_case_and_blanks", "   48 51 23.76 n", PT_LATITUDE, 0, 48.8566},
        AngleCase{"decimal_comma", "48 51 23,76 N", PT_LATITUDE, 0, 48.8566},
        AngleCase{"keeps_the_current_south", "45 30 00", PT_LATITUDE, -10, -45.5},
        AngleCase{"leading_minus", "-45 30 00", PT_LATITUDE, 10, -45.5},
        AngleCase{"dashes_separate", "45-30-00 N", PT_LATITUDE, 10, 45.5},
        AngleCase{"west_is_the_library_letter", "0 07 40.08 O", PT_LONGITUDE, 0, -0.1278},
        AngleCase{"english_w_is_not_the_letter", "0 07 40.08 W", PT_LONGITUDE, 0, std::nullopt},
        AngleCase{"north_on_a_longitude", "2 21 07.92 N", PT_LONGITUDE, 0, std::nullopt},
        AngleCase{"minutes_60", "45 60 00 N", PT_LATITUDE, 0, std::nullopt},
        AngleCase{"seconds_60", "45 30 60 N", PT_LATITUDE, 0, std::nullopt},
        AngleCase{"latitude_degrees_91", "91 00 00 N", PT_LATITUDE, 0, std::nullopt},
        AngleCase{"latitude_beyond_the_pole", "90 30 00 N", PT_LATITUDE, 0, std::nullopt},
        AngleCase{"latitude_at_the_pole", "90 00 00 S", PT_LATITUDE, 0, -90.0},
        AngleCase{"longitude_180_west", "180 00 00 O", PT_LONGITUDE, 0, -180.0},
        AngleCase{"longitude_beyond_180", "180 00 01 E", PT_LONGITUDE, 0, std::nullopt},
        AngleCase{"letters_in_a_number_field", "45 3O 00 N", PT_LATITUDE, 0, std::nullopt},
        AngleCase{"empty", "", PT_LATITUDE, 0, std::nullopt},
        AngleCase{"plain_angle_any_letter", "10 00 00 O", PT_ANGLE, 0, -10.0},
        AngleCase{"plain_angle_ignores_the_current_sign", "350 00 00", PT_ANGLE, -5, 350.0},
        AngleCase{"plain_angle_361", "361 00 00", PT_ANGLE, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

TEST(NumberEntry, ReadsOneNumberWhateverTheLocale)
{
    EXPECT_DOUBLE_EQ(*kernova::parseNumberEntry(" 35.5 "), 35.5);
    EXPECT_DOUBLE_EQ(*kernova::parseNumberEntry("35,5"), 35.5);
    EXPECT_DOUBLE_EQ(*kernova::parseNumberEntry("-12"), -12.0);
    EXPECT_DOUBLE_EQ(*kernova::parseNumberEntry("+12"), 12.0);
    for (const char* bad : {"", "abc", "12 m", "1.2.3", "++1", "inf", "nan", "1e999"})
        EXPECT_FALSE(kernova::parseNumberEntry(bad).has_value()) << bad;
}

TEST(AngleEntryText, HemisphereLetterAfterTheSeconds)
{
    const kernova::HemisphereTexts letters = frenchLetters();
    const std::string north = kernova::angleEntryText(48.8566 * kDeg, PT_LATITUDE, 5, letters);
    EXPECT_TRUE(north == "48\xC2\xB0 51' 23.76000'' N" || north == "48\xC2\xB0 51' 23,76000'' N") << north;
    EXPECT_EQ(kernova::angleEntryText(-0.5 * kDeg, PT_LONGITUDE, 5, letters).back(), 'O');
    EXPECT_EQ(kernova::angleEntryText(0.0, PT_LATITUDE, 5, letters).back(), 'N');
    // a plain angle: 0..360 degrees after the sign, with its own decimals
    EXPECT_EQ(kernova::angleEntryText(-10 * kDeg, PT_ANGLE, 0, letters), "-10\xC2\xB0 00' 00''");
    // what is shown reads back as the same angle
    for (double deg : {48.8566, -33.8688, 0.0, 89.99999})
        EXPECT_NEAR(*kernova::parseAngleEntry(kernova::angleEntryText(deg * kDeg, PT_LATITUDE, 5, letters),
                                              PT_LATITUDE, 0, kSign, letters) /
                        kDeg,
                    deg, 1e-8)
            << deg;
}

TEST(RefusalText, DegreeSignAndTheFourLetters)
{
    EXPECT_EQ(kernova::refusalText("Ex. 45%s 30' 00'' %c (%c, %c, %c) 100%%", kSign, frenchLetters()),
              "Ex. 45\xC2\xB0 30' 00'' N (E, S, O) 100%");
    // a format without its fields stays as it is
    EXPECT_EQ(kernova::refusalText("%d %s %s", "\xC2\xB0", frenchLetters()), "%d \xC2\xB0 %s");
}

} // namespace
