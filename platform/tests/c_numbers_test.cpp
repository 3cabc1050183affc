#include "platform/c_numbers.h"

#include "locale_guard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace platform;

namespace {

struct ParseCase {
    const char* text;
    bool ok;
    double value;
};

// What a number on a command line or in a file may look like, and what is refused.
const ParseCase kParseCases[] = {
    {"48.8566", true, 48.8566},
    {"-0.5", true, -0.5},
    {"+2", true, 2.0},
    {"1e3", true, 1000.0},
    {"12", true, 12.0},
    {"48,85", false, 0},  // a decimal comma is never a number in a file
    {"", false, 0},
    {" 1", false, 0},
    {"1 ", false, 0},
    {"+-1", false, 0},
    {"++1", false, 0},
    {"nan", false, 0},
    {"inf", false, 0},
    {"1e999", false, 0},
    {"0x10", false, 0},
    {"1.5abc", false, 0},
};

class CNumbersUnderLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(CNumbersUnderLocale, ParsingAndFormattingIgnoreTheProcessLocale)
{
    LocaleGuard locale(GetParam());
    if (!locale.ok()) GTEST_SKIP() << GetParam() << " is not installed";

    for (const ParseCase& c : kParseCases) {
        double v = -1;
        EXPECT_EQ(parseDouble(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    long long n = 0;
    EXPECT_TRUE(parseInteger("-42", n));
    EXPECT_EQ(n, -42);
    EXPECT_TRUE(parseInteger("+7", n));
    EXPECT_EQ(n, 7);
    EXPECT_FALSE(parseInteger("4.2", n));
    EXPECT_FALSE(parseInteger("99999999999999999999", n));

    EXPECT_EQ(formatC("%10.6f|%.1f|%g|%d", 0.011392, 5153.6, 0.25, 3), "  0.011392|5153.6|0.25|3");
    char buffer[32];
    EXPECT_EQ(snprintfC(buffer, sizeof buffer, "%.3f", -1.5), 6);
    EXPECT_STREQ(buffer, "-1.500");
    // A text longer than the small buffer of the formatter comes out whole.
    const std::string longText = formatC("%600.1f", 1.5);
    EXPECT_EQ(longText.size(), 600u);
    EXPECT_EQ(longText.substr(595), "  1.5");

    char* end = nullptr;
    const char* text = "  5153.6  0.011392";
    EXPECT_DOUBLE_EQ(strtodC(text, &end), 5153.6);
    EXPECT_EQ(end, text + 8);

    // The process keeps the user's locale for the texts meant for the eye.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Locales, CNumbersUnderLocale,
                         ::testing::Values("C", kDecimalCommaLocales[0], kDecimalCommaLocales[1]));

} // namespace
