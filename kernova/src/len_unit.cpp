/*
 * Converts lengths between metres and one chosen unit through a single factor, the metres per
 * unit, and turns them into text. A unit is built either from the table of eleven units, whose
 * names come through tLenUnit::GetStr or the library texts, or from a factor and texts the caller
 * gives. Both paths end in Init, which clamps the factor. Formatted numbers are kept in static
 * rings of strings, so the pointers handed out outlive the call that made them.
 */
#include "kernova/len_unit.h"

#include "platform/c_numbers.h"
#include "text_ring.h"
#include "time_math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using kernova::detail::TextRing;
using kernova::detail::toInt;

namespace {

/// Units per metre of tLenUnit::Unit 0..10 (the factor is the reciprocal).
constexpr double kUnitsPerMetre[] = {
    1000.0,           // MM
    100.0,            // CM
    10.0,             // DM
    1.0,              // M
    0.001,            // KM
    1.0 / 0.0254,     // IN: 0.0254 m exactly
    1.0 / 0.3048,     // FT: 0.3048 m exactly
    1.0 / 1609.344,   // MI: 1609.344 m exactly
    39.37,            // US_IN: 1 m = 39.37 U.S. survey inches
    39.37 / 12.0,     // US_FT
    39.37 / 63360.0,  // US_MI: 63360 inches
};
// Derived from the table itself, so it always matches the entries and bounds the Unit
// constructor's index check.
constexpr int kUnitCount = static_cast<int>(sizeof kUnitsPerMetre / sizeof kUnitsPerMetre[0]);
/// Strings in each ring of the length texts.
constexpr std::size_t kLengthRingSize = 50;
/// Most decimals of a length text.
constexpr int kMaxDecimals = 100;
/// Metres per millimetre.
constexpr double kMetresPerMm = 1.0 / 1000.0;

const char* lookup(int id)
{
    kernova::TextLookup f = tLenUnit::GetStr;
    // When GetStr holds no function, the library's own texts answer instead.
    return f != nullptr ? f(id) : kernova::libraryText(id);
}

TextRing<kLengthRingSize>& numberRing()
{
    static TextRing<kLengthRingSize> ring;
    return ring;
}

} // namespace

tLenUnit::tLenUnit(Unit u)
{
    const int i = static_cast<int>(u);
    // A value outside the table gets the smallest factor and the text "invalid" rather than
    // reading past the table.
    if (i < 0 || i >= kUnitCount) {
        Init(kMinFactor, "invalid", "invalid");
        return;
    }
    // Copied at once: the lookup may hand out ring buffers.
    const char* unitText = lookup(kernova::text_id::kUnitFirst + 2 * i);
    const std::string unit = unitText != nullptr ? unitText : "";
    const char* descText = lookup(kernova::text_id::kUnitFirst + 2 * i + 1);
    const std::string desc = descText != nullptr ? descText : "";
    // The factor is metres per unit, the reciprocal of the table entry: CM has 100 per metre, so
    // the factor is 0.01 and ToM(250) gives 2.5.
    Init(1.0 / kUnitsPerMetre[i], unit.c_str(), desc.c_str());
}

tLenUnit::tLenUnit(double factor, const char* unitText, const char* descText)
{
    Init(factor, unitText, descText);
}

tLenUnit::~tLenUnit() = default;

int tLenUnit::Init(double factor, const char* unitText, const char* descText)
{
    factor_ = factor >= kMinFactor ? factor : kMinFactor; // also catches NaN
    unitText_ = unitText != nullptr ? unitText : "Invalid";
    descText_ = descText != nullptr ? descText : "Invalid";
    decimals_ = 0;
    return 1;
}

double tLenUnit::ToM(double v) const
{
    return v * factor_;
}

double tLenUnit::FromM(double m) const
{
    return m / factor_;
}

double tLenUnit::GetFactor() const
{
    return factor_;
}

const char* tLenUnit::UnitText() const
{
    return unitText_.c_str();
}

const char* tLenUnit::DescText() const
{
    return descText_.c_str();
}

void tLenUnit::SetDecimalPlaces(int decimals)
{
    decimals_ = decimals;
}

int tLenUnit::DecimalPlaces(double resolutionMm) const
{
    const double r = FromM(resolutionMm * kMetresPerMm);
    if (r < 1e-20) return 20;
    const double e = std::log10(r);
    // Worked for metres: a resolution of 1 mm gives r = 0.001, log10 = -3, so 3 decimals; 5 mm
    // gives log10 about -2.3, floor -3, again 3. A resolution coarser than one unit (e.g. r = 100,
    // log10 = 2) gives -2.
    return toInt(e > 0 ? -std::ceil(e) : -std::floor(e));
}

const char* tLenUnit::TextF(double v, int decimals)
{
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    return numberRing().store(platform::formatC("%.*f", decimals, v));
}

const char* tLenUnit::Text(double metres, int decimals) const
{
    // kStoredDecimals selects the count set by SetDecimalPlaces; any other value is used as given
    // and clamped in TextF.
    return TextF(FromM(metres), decimals == kStoredDecimals ? decimals_ : decimals);
}

const char* tLenUnit::TextU(double metres, int /*decimals*/) const
{
    static TextRing<kLengthRingSize> ring;
    // Always uses the stored decimals and appends a blank and the unit text; it has its own ring,
    // separate from the number ring that Text fills.
    return ring.store(std::string(Text(metres, kStoredDecimals)) + " " + unitText_);
}

double tLenUnit::Round(double x, int n)
{
    // Rounds halves upward: Round(1.25, 1) scales to 12.5, adds 0.5, floors 13, giving 1.3;
    // Round(-1.25, 1) gives -1.2.
    const double scale = std::pow(10.0, n);
    return std::floor(x * scale + 0.5) / scale;
}
