// Angles: reduction, degrees-minutes-seconds, the angle texts with every
// output flag, and the library texts behind the hemisphere letters.
#include "kernova/degree.h"
#include "kernova/library_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;

/// Restores the angle text lookup after a test that replaces it.
class TextLookupGuard {
public:
    TextLookupGuard() : saved_(tDegree::GetStr) {}
    ~TextLookupGuard() { tDegree::GetStr = saved_; }

private:
    kernova::TextLookup saved_;
};

TEST(LibraryTexts, TheLibraryStringTableIsInUseOnceLoaded)
{
    EXPECT_EQ(tDegree::GetStr, &kernova::libraryText);
    EXPECT_STREQ(tDegree::N(), "N");
    EXPECT_STREQ(tDegree::S(), "S");
    EXPECT_STREQ(tDegree::E(), "E");
    EXPECT_STREQ(tDegree::W(), "O");
    EXPECT_STREQ(tDegree::DEG(), "\xC2\xB0");

    EXPECT_STREQ(kernova::libraryText(15011), "Metri");
    EXPECT_STREQ(kernova::libraryText(15025), "Miglio Statute U.S. Surveyor");
    EXPECT_STREQ(kernova::builtInText(15003), "W");
    EXPECT_STREQ(kernova::builtInText(15025), "U.S. Surveyor's Statute Mile");
    // Texts the tables do not hold.
    for (int id : {15026, 15027, 15028, 15035, 14999, 0}) {
        EXPECT_STREQ(kernova::libraryText(id), "Could not load resource string") << id;
        EXPECT_STREQ(kernova::builtInText(id), "Could not load resource string") << id;
    }
}

TEST(LibraryTexts, ReturnedTextsLiveInARingOfOneHundred)
{
    const char* first = kernova::libraryText(15005);
    for (int i = 0; i < 99; ++i) kernova::libraryText(15000 + i % 26);
    EXPECT_STREQ(first, "Millimetro");

    // The hemisphere letters are copies of their own, kept until the next call.
    const char* west = tDegree::W();
    for (int i = 0; i < 150; ++i) kernova::libraryText(15000);
    EXPECT_STREQ(west, "O");
}

TEST(Degree, FromDegreesMinutesSeconds)
{
    struct Case {
        int deg, min;
        double sec, degrees;
    } cases[] = {
        {0, -30, 0, -0.5},   {0, 0, -36, -0.01},     {-10, 30, 0, -10.5},
        {10, 30, 36, 10.51}, {0, 30, 0, 0.5},        {48, 51, 23.76, 48.8566},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(tDegree(c.deg, c.min, c.sec).GetDegree(0), c.degrees, 1e-12)
            << c.deg << " " << c.min << " " << c.sec;
    EXPECT_NEAR(tDegree(0, -7.5).GetDegree(0), -0.125, 1e-12);
    EXPECT_NEAR(tDegree(100, tDegree::GRAD).GetDegree(0), 90.0, 1e-12);
    EXPECT_NEAR(tDegree(1, tDegree::RADIAN).GetRad(0), 1.0, 1e-15);
}

TEST(Degree, Reduction)
{
    struct Case {
        double rad;
        int flags;
        double expected;
    } cases[] = {
        {3 * kPi, 0, kPi},          {-kPi / 2, 1, 3 * kPi / 2}, {kPi, 0, kPi},
        {-kPi, 0, kPi},             {2 * kPi, 1, 0.0},          {-0.1, 0, -0.1},
        {7 * kPi / 2, 0, -kPi / 2}, {1e6, 0, std::remainder(1e6, 2 * kPi)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(tDegree(c.rad, tDegree::RADIAN).GetRad(c.flags), c.expected, 1e-9)
            << c.rad << " flags " << c.flags;
    // Angles that cannot be reduced give 0.
    EXPECT_EQ(tDegree(std::numeric_limits<double>::infinity(), tDegree::RADIAN).GetRad(0), 0.0);
    EXPECT_EQ(tDegree(std::nan(""), tDegree::RADIAN).GetRad(1), 0.0);
    EXPECT_EQ(tDegree(std::nan(""), tDegree::DEGREE).OutDMS(tDegree::DEGREE, 2, 1),
              std::string("0\xC2\xB0 00' 00.00''"));
}

TEST(Degree, DegreesMinutesSecondsWithCarryAndSign)
{
    struct Case {
        double degrees;
        int decimals;
        int deg, min;
        double sec;
    } cases[] = {
        {10.999999, 2, 11, 0, 0.0},   // rounded seconds carry into minutes and degrees
        {-0.5, 2, 0, -30, 0.0},       // the sign on the first non-zero field
        {-10.5, 2, -10, 30, 0.0},
        {-0.0001, 2, 0, 0, -0.36},
        {48.8566, 2, 48, 51, 23.76},
        {48.8566, 0, 48, 51, 24.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        int deg = 99, min = 99;
        double sec = 99;
        EXPECT_EQ(tDegree(c.degrees, tDegree::DEGREE).GetDegree(deg, min, sec, c.decimals, 0), 1);
        EXPECT_EQ(deg, c.deg);
        EXPECT_EQ(min, c.min);
        EXPECT_NEAR(sec, c.sec, 1e-9);
    }

    struct MinutesCase {
        double degrees;
        int decimals;
        int deg;
        double min;
    } minutes[] = {
        {2.3522, 3, 2, 21.132},
        {-0.1278, 3, 0, -7.668}, // not -7 + 40.08 / 60
        {-2.3522, 3, -2, 21.132},
        {10 + 59.0 / 60 + 59.97 / 3600, 3, 11, 0.0}, // rounded minutes carry as well
    };
    for (const MinutesCase& c : minutes) {
        SCOPED_TRACE(c.degrees);
        int deg = 99;
        double min = 99;
        EXPECT_EQ(tDegree(c.degrees, tDegree::DEGREE).GetDegree(deg, min, c.decimals, 0), 1);
        EXPECT_EQ(deg, c.deg);
        EXPECT_NEAR(min, c.min, 1e-9);
    }

    double d = 0;
    tDegree(48.85661, tDegree::DEGREE).GetDegree(d, 3, 0);
    EXPECT_DOUBLE_EQ(d, 48.857);
    double g = 0;
    tDegree(-90.0, tDegree::DEGREE).GetGrad(g, 1, 1);
    EXPECT_NEAR(g, 300.0, 1e-9);
}

TEST(Degree, AngleTexts)
{
    const std::string deg = "\xC2\xB0";
    enum Out { D, DM, DMS };
    struct Case {
        double degrees;
        Out out;
        tDegree::Unit unit;
        int decimals, flags;
        std::string text;
    } cases[] = {
        {48.8566, DMS, tDegree::DEGREE, 2, 0x03, "N 48" + deg + " 51' 23.76''"},
        {-0.1278, DMS, tDegree::DEGREE, 2, 0x07, "O 0" + deg + " 07' 40.08''"},
        {-0.1278, DMS, tDegree::DEGREE, 2, 0x01, "-0" + deg + " 07' 40.08''"},
        {2.3522, DM, tDegree::DEGREE, 3, 0x07, "E 2" + deg + " 21.132'"},
        {-10.0, DMS, tDegree::DEGREE, 0, 0x15, "350" + deg + " 00' 00''"},
        {-10.0, DMS, tDegree::DEGREE, 0, 0x17, "E 350" + deg + " 00' 00''"},
        {-10.0, DMS, tDegree::DEGREE, 0, 0x11, "-10" + deg + " 00' 00''"}, // 0x10 needs 0x04
        {-10.0, DMS, tDegree::DEGREE, 0, 0x13, "S 10" + deg + " 00' 00''"},
        {5.4 / 3600, DMS, tDegree::DEGREE, 0, 0x01, "0" + deg + " 00' 05''"},
        {48.8566, DMS, tDegree::DEGREE, 2, 0x0B, "N 48 51 23.76"},  // no symbols
        {48.8566, DMS, tDegree::DEGREE, 2, 0x00, "48 51' 23.76''"}, // no degree sign
        {-33.5, DMS, tDegree::DEGREE, 2, 0x03, "S 33" + deg + " 30' 00.00''"},
        {10.999999, DMS, tDegree::DEGREE, 2, 0x01, "11" + deg + " 00' 00.00''"},
        {-0.1278, DM, tDegree::DEGREE, 3, 0x01, "-0" + deg + " 07.668'"},
        {10 + 59.0 / 60 + 59.97 / 3600, DM, tDegree::DEGREE, 3, 0x01, "11" + deg + " 00.000'"},
        {2.3522, DM, tDegree::DEGREE, 0, 0x09, "2 21"},
        {48.8566, D, tDegree::DEGREE, 3, 0x03, "N 48.857" + deg},
        {-48.8566, D, tDegree::DEGREE, 3, 0x01, "-48.857" + deg},
        {-10.0, D, tDegree::DEGREE, 1, 0x15, "350.0" + deg},
        {48.85, D, tDegree::DEGREE, -1, 0x00, "50"},            // negative decimals round
        {90.0, D, tDegree::GRAD, 2, 0x03, "100.00"},            // no letter or sign in grad
        {-45.0, D, tDegree::GRAD, 2, 0x03, "-50.00"},
        {-90.0, D, tDegree::RADIAN, 4, 0x00, "-1.5708"},
        {-90.0, D, tDegree::RADIAN, 4, 0x14, "4.7124"},
        {90.0, DMS, tDegree::GRAD, 1, 0x03, "100.0"},           // other units as OutD
        {90.0, DM, tDegree::RADIAN, 3, 0x00, "1.571"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " flags " << c.flags);
        const tDegree a(c.degrees, tDegree::DEGREE);
        const char* text = c.out == D    ? a.OutD(c.unit, c.decimals, c.flags)
                           : c.out == DM ? a.OutDM(c.unit, c.decimals, c.flags)
                                         : a.OutDMS(c.unit, c.decimals, c.flags);
        EXPECT_EQ(std::string(text), c.text);
    }
}

TEST(Degree, TextsFollowTheReplaceableLookup)
{
    TextLookupGuard guard;
    tDegree::GetStr = &kernova::builtInText;
    const tDegree a(-0.1278, tDegree::DEGREE);
    EXPECT_EQ(std::string(a.OutDMS(tDegree::DEGREE, 2, 0x07)), "W 0\xC2\xB0 07' 40.08''");
    EXPECT_STREQ(tDegree::W(), "W");
}

TEST(Degree, EachTextFunctionKeepsARingOfOneHundred)
{
    const tDegree first(1.0, tDegree::DEGREE);
    const char* kept = first.OutDMS(tDegree::DEGREE, 0, 0);
    const char* keptD = first.OutD(tDegree::DEGREE, 1, 0);
    for (int i = 2; i <= 100; ++i) {
        const tDegree other(static_cast<double>(i), tDegree::DEGREE);
        other.OutDMS(tDegree::DEGREE, 0, 0);
        other.OutDM(tDegree::DEGREE, 0, 0);
    }
    EXPECT_STREQ(kept, "1 00' 00''");
    EXPECT_STREQ(keptD, "1.0");
}

TEST(Degree, Round)
{
    EXPECT_DOUBLE_EQ(tDegree::Round(2.375, 2), 2.38);
    EXPECT_DOUBLE_EQ(tDegree::Round(-2.5, 0), -2.0);
    EXPECT_DOUBLE_EQ(tDegree::Round(1234.0, -2), 1200.0);
}

} // namespace
