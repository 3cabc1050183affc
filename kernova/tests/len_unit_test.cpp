// Length units: the exact factors, the texts from the library's table, the
// decimals for a resolution, and the number texts.
#include "kernova/len_unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Each unit is compared for exact equality, not nearness, so ToM(1.0) and GetFactor() must produce
// these doubles bit for bit. That is why the U.S. survey factors are written out to full double
// precision. The ToM-then-FromM round trip of 123.456 only has to agree within EXPECT_DOUBLE_EQ's
// four units in the last place.
TEST(LenUnit, ExactFactorsAndTexts)
{
    struct Case {
        tLenUnit::Unit unit;
        double metresPerUnit; // the reciprocal of the stored units per metre
        const char* unitText;
        const char* descText;
    } cases[] = {
        {tLenUnit::MM, 0.001, "mm", "Millimetro"},
        {tLenUnit::CM, 0.01, "cm", "Centimetro"},
        {tLenUnit::DM, 0.1, "dm", "Decimetro"},
        {tLenUnit::M, 1.0, "m", "Metri"},
        {tLenUnit::KM, 1000.0, "km", "Chilometro"},
        {tLenUnit::IN, 0.0254, "in", "Pollice Internazionale"},
        {tLenUnit::FT, 0.3048, "ft", "Piede Internazionale"},
        {tLenUnit::MI, 1609.344, "mi", "Miglio Statute Internazionale"},
        {tLenUnit::US_IN, 0.025400050800101603, "us-in", "Pollice U.S. Surveyor"},
        {tLenUnit::US_FT, 0.3048006096012192, "us-ft", "Piede U.S. Surveyor"},
        {tLenUnit::US_MI, 1609.3472186944375, "us-mi", "Miglio Statute U.S. Surveyor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitText);
        const tLenUnit u(c.unit);
        // ToM(1.0) and GetFactor() must both equal metres per unit. For example, one foot gives
        // 0.3048 from each.
        EXPECT_EQ(u.ToM(1.0), c.metresPerUnit);
        EXPECT_EQ(u.GetFactor(), c.metresPerUnit);
        EXPECT_DOUBLE_EQ(u.FromM(u.ToM(123.456)), 123.456);
        EXPECT_STREQ(u.UnitText(), c.unitText);
        EXPECT_STREQ(u.DescText(), c.descText);
    }
}

// An unknown enum value, and a factor that is zero, NaN or negative, each end up with factor 1e-30
// instead of zero. FromM(1.0) then yields 1e30, the reciprocal of that factor, rather than an
// infinity.
TEST(LenUnit, InvalidUnitsNeverDivideByZero)
{
    const tLenUnit unknown(static_cast<tLenUnit::Unit>(99));
    EXPECT_EQ(unknown.GetFactor(), 1e-30);
    EXPECT_STREQ(unknown.UnitText(), "invalid");
    EXPECT_STREQ(unknown.DescText(), "invalid");
    EXPECT_DOUBLE_EQ(unknown.FromM(1.0), 1e30);

    const tLenUnit zero(0.0, nullptr, "none");
    EXPECT_EQ(zero.GetFactor(), 1e-30);
    // A null unit text reads back as "Invalid", capitalised unlike the "invalid" of an unknown
    // enum. The description passed in is kept as given.
    EXPECT_STREQ(zero.UnitText(), "Invalid");
    EXPECT_STREQ(zero.DescText(), "none");
    EXPECT_EQ(tLenUnit(std::nan(""), "x", "y").GetFactor(), 1e-30);
    EXPECT_EQ(tLenUnit(-5.0, "x", "y").GetFactor(), 1e-30);
}

// The original is deleted before the copy is read, so the copy must carry its own texts and its
// own two decimal places. With 2 metres per unit, Text(3.0, kStoredDecimals) gives 1.5 printed
// with the two stored places.
TEST(LenUnit, CopiesOwnTheirTexts)
{
    tLenUnit* original = new tLenUnit(2.0, "dbl", "double metre");
    original->SetDecimalPlaces(2);
    const tLenUnit copy(*original);
    delete original;
    EXPECT_STREQ(copy.UnitText(), "dbl");
    EXPECT_STREQ(copy.DescText(), "double metre");
    EXPECT_STREQ(copy.Text(3.0, tLenUnit::kStoredDecimals), "1.50");
}

TEST(LenUnit, NumberTexts)
{
    tLenUnit feet(tLenUnit::FT);
    feet.SetDecimalPlaces(3);
    // One metre is 3.28084 ft. A second argument of -100000 leaves the three stored places in use,
    // while 1 prints a single place.
    EXPECT_STREQ(feet.Text(1.0, -100000), "3.281");
    EXPECT_STREQ(feet.Text(1.0, 1), "3.3");
    EXPECT_STREQ(feet.TextU(1.0, 7), "3.281 ft"); // the second argument has no effect
    EXPECT_STREQ(tLenUnit::TextF(2.25, -2), "2"); // negative decimals print none
    EXPECT_STREQ(tLenUnit::TextF(-1.5, 2), "-1.50");

    // A returned text stays valid for 49 further calls of the same ring.
    const char* kept = tLenUnit::TextF(42.0, 0);
    // The loop sends 0 to 48 through the same ring. Had any of them reused kept's slot, kept would
    // read as that number instead of 42.
    for (int i = 0; i < 49; ++i) tLenUnit::TextF(i, 0);
    EXPECT_STREQ(kept, "42");
}

// DecimalPlaces takes a resolution in millimetres and answers the places that resolution needs in
// the unit. 1 mm is 0.001 m (3 places) or 0.000001 km (6 places), 10 mm in metres needs 2, 5000 mm
// is 5 m and gives -1, and a zero resolution gives 20.
TEST(LenUnit, DecimalPlacesForAResolution)
{
    struct Case {
        tLenUnit::Unit unit;
        double resolutionMm;
        int decimals;
    } cases[] = {
        {tLenUnit::M, 1.0, 3},   {tLenUnit::FT, 1.0, 3},   {tLenUnit::MM, 1.0, 0},
        {tLenUnit::KM, 1.0, 6},  {tLenUnit::M, 10.0, 2},   {tLenUnit::M, 0.0, 20},
        {tLenUnit::M, 5000.0, -1}, {tLenUnit::US_FT, 1.0, 3}, {tLenUnit::MI, 1.0, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tLenUnit(c.unit).DecimalPlaces(c.resolutionMm), c.decimals)
            << tLenUnit(c.unit).UnitText() << " " << c.resolutionMm;
}

} // namespace
