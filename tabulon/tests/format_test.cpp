// Formatting of "fput" and "sput": one value per conversion, never more.
#include "../src/format.h"

#include <gtest/gtest.h>

namespace {

// Table-driven tests of formatValues: each case gives a format, the values and the exact text
// expected. Conversions take the values in order, one each. A conversion with no value left, an
// unknown letter, a star width, a positional index or a trailing % is copied as typed. For
// example, "%d %d %s" with {"1"} gives "1 %d %s".
struct FormatCase {
    const char* name;
    const char* format;
    std::vector<std::string> values;
    const char* expected;
};

class FormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, Formats)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(tabulon::formatValues(c.format, c.values), c.expected);
}

// The name field of each case becomes the gtest case name, so a failure names the rule it checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTest,
    testing::Values(
        FormatCase{"WidthAndPrecision", "%5.1f", {"3.14159"}, "  3.1"},
        FormatCase{"UnknownLetterUsesNoValue", "%q %d", {"7"}, "%q 7"},
        FormatCase{"Integers", "%d|%u|%x|%X|%c", {"-3", "3", "255", "255", "65"}, "-3|3|ff|FF|A"},
        FormatCase{"IntegerTakesLeadingDigitsOnly", "%d", {"12abc"}, "12"},
        FormatCase{"LongAppendsD", "%5l", {"123456"}, "123456"},
        FormatCase{"LongInTheMiddle", "[%l]", {"-42"}, "[-42]"},
        FormatCase{"Text", "%-6s|", {"ab"}, "ab    |"},
        FormatCase{"Exponent", "%.2e", {"12345"}, "1.23e+04"},
        FormatCase{"BackslashPairCopied", "a\\%d", {"5"}, "a\\%d"},
        FormatCase{"PercentPercent", "100%% %d", {"1"}, "100% 1"},
        FormatCase{"MoreConversionsThanValues", "%d %d %s", {"1"}, "1 %d %s"},
        FormatCase{"StarWouldReadAnUngivenValue", "%*d", {"5", "6"}, "%*d"},
        FormatCase{"PositionalRefused", "%2$d", {"5", "6"}, "%2$d"},
        FormatCase{"NoLetterAtTheEnd", "50%", {}, "50%"},
        FormatCase{"NoLetterAfterWidth", "x %5", {"1"}, "x %5"},
        FormatCase{"NoConversions", "plain text", {"unused"}, "plain text"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// Both a long value and a long format text are cut to kFormattedLimit, so neither path can produce
// more.
TEST(FormatLimit, TextIsCutAt4096Bytes)
{
    std::string big(5000, 'x');
    EXPECT_EQ(tabulon::formatValues("%s", {big}).size(), tabulon::kFormattedLimit);
    EXPECT_EQ(tabulon::formatValues(big, {}).size(), tabulon::kFormattedLimit);
}

} // namespace
