#include "kernova/degree.h"

#include "kernova/mbcs.h"
#include "platform/c_numbers.h"
#include "text_ring.h"
#include "time_math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

using kernova::detail::TextRing;
using kernova::detail::toInt;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
/// Strings in each ring of the angle texts.
constexpr std::size_t kAngleRingSize = 100;
/// Most decimals an angle text shows (beyond this a double holds no more digits).
constexpr int kMaxDecimals = 20;

const char* lookup(int id)
{
    kernova::TextLookup f = tDegree::GetStr;
    const char* text = f != nullptr ? f(id) : kernova::libraryText(id);
    return text != nullptr ? text : "";
}

/// @brief "%02.0f" below one decimal, else zero-padded with two integer digits.
std::string twoDigitField(double v, int decimals)
{
    if (decimals < 1) return platform::formatC("%02.0f", v);
    return platform::formatC("%0*.*f", decimals + 3, decimals, v);
}

/// What surrounds the numbers of an angle text.
struct Decoration {
    int range = 0;       ///< GetRad flags: 1 for 0..360 degrees
    std::string symbol;  ///< after the degrees
    std::string prefix;  ///< hemisphere letter and blank, or "-", or ""
    bool marks = true;   ///< "'" and "''" after minutes and seconds
};

Decoration decorate(const tDegree& angle, tDegree::Unit unit, int flags)
{
    if ((flags & DOF_LONGITUDE) == 0) flags &= ~DOF_POSITIVE;
    Decoration d;
    d.range = (flags & DOF_POSITIVE) != 0 ? 1 : 0;
    d.marks = (flags & DOF_NO_SYMBOLS) == 0;
    const double signedRad = angle.GetRad(0);
    std::string letter;
    if (unit == tDegree::DEGREE) {
        if ((flags & DOF_DEGREE_SIGN) != 0 && (flags & DOF_NO_SYMBOLS) == 0) d.symbol = tDegree::DEG();
        if ((flags & DOF_HEMISPHERE) != 0) {
            if ((flags & DOF_LONGITUDE) != 0)
                letter = lookup(signedRad >= 0 || (flags & DOF_POSITIVE) != 0 ? kernova::text_id::kEast
                                                                              : kernova::text_id::kWest);
            else
                letter = lookup(signedRad >= 0 ? kernova::text_id::kNorth : kernova::text_id::kSouth);
        }
    }
    if (!letter.empty())
        d.prefix = letter + " ";
    else if (signedRad < 0 && d.range == 0)
        d.prefix = "-";
    return d;
}

std::string textD(const tDegree& angle, tDegree::Unit unit, int decimals, int flags)
{
    decimals = std::min(decimals, kMaxDecimals);
    const Decoration d = decorate(angle, unit, flags);
    double value = 0;
    switch (unit) {
    case tDegree::DEGREE: angle.GetDegree(value, decimals, d.range); break;
    case tDegree::GRAD: angle.GetGrad(value, decimals, d.range); break;
    default: value = angle.GetRad(d.range); break;
    }
    return d.prefix + platform::formatC("%.*f", std::max(decimals, 0), std::fabs(value)) + d.symbol;
}

std::string textDM(const tDegree& angle, tDegree::Unit unit, int decimals, int flags)
{
    if (unit != tDegree::DEGREE) return textD(angle, unit, decimals, flags);
    decimals = std::min(decimals, kMaxDecimals);
    const Decoration d = decorate(angle, unit, flags);
    int deg = 0;
    double min = 0;
    angle.GetDegree(deg, min, decimals, d.range);
    return d.prefix + std::to_string(std::abs(deg)) + d.symbol + " " +
           twoDigitField(std::fabs(min), decimals) + (d.marks ? "'" : "");
}

std::string textDMS(const tDegree& angle, tDegree::Unit unit, int decimals, int flags)
{
    if (unit != tDegree::DEGREE) return textD(angle, unit, decimals, flags);
    decimals = std::min(decimals, kMaxDecimals);
    const Decoration d = decorate(angle, unit, flags);
    int deg = 0, min = 0;
    double sec = 0;
    angle.GetDegree(deg, min, sec, decimals, d.range);
    char minutes[32];
    std::snprintf(minutes, sizeof minutes, " %02d", std::abs(min));
    return d.prefix + std::to_string(std::abs(deg)) + d.symbol + minutes + (d.marks ? "'" : "") +
           " " + twoDigitField(std::fabs(sec), decimals) + (d.marks ? "''" : "");
}

const char* copyOf(std::string& keep, const char* text)
{
    keep = text != nullptr ? text : "";
    return keep.c_str();
}

// The degree sign is taken once, when the library is loaded.
const char* const degreeSignAtStart = tDegree::DEG();

} // namespace

tDegree::tDegree(double v, Unit u)
{
    switch (u) {
    case DEGREE: rad_ = v * kPi / 180.0; break;
    case GRAD: rad_ = v * kPi / 200.0; break;
    default: rad_ = v; break;
    }
}

tDegree::tDegree(int deg, int min, double sec)
{
    const double m = min / 60.0;
    const double s = sec / 3600.0;
    double v = 0;
    if (deg < 0)
        v = deg - m - s;
    else if (deg > 0)
        v = deg + m + s;
    else
        v = min < 0 ? m - s : m + s; // the sign sits on the first non-zero field
    rad_ = v * kPi / 180.0;
}

tDegree::tDegree(int deg, double min) : tDegree(deg, 0, min * 60.0) {}

double tDegree::GetRad(int flags) const
{
    double r = rad_ - kTwoPi * std::floor(rad_ / kTwoPi);
    if (!(std::fabs(r) <= 100.0)) return 0.0; // infinite or NaN: cannot be reduced
    if ((flags & 1) != 0) {
        while (r < 0) r += kTwoPi;
        while (r >= kTwoPi) r -= kTwoPi;
    } else {
        while (r <= -kPi) r += kTwoPi;
        while (r > kPi) r -= kTwoPi;
    }
    return r;
}

double tDegree::GetDegree(int flags) const
{
    return GetRad(flags) * 180.0 / kPi;
}

double tDegree::GetGrad(int flags) const
{
    return GetRad(flags) * 200.0 / kPi;
}

int tDegree::GetDegree(double& deg, int decimals, int flags) const
{
    deg = Round(GetDegree(flags), decimals);
    return 1;
}

int tDegree::GetGrad(double& grad, int decimals, int flags) const
{
    grad = Round(GetGrad(flags), decimals);
    return 1;
}

int tDegree::GetDegree(int& deg, int& min, double& sec, int decimals, int flags) const
{
    const double a = GetDegree(flags);
    const double x = std::fabs(a);
    deg = toInt(std::floor(x));
    min = toInt(std::floor((x - deg) * 60.0));
    sec = ((x - deg) - min / 60.0) * 3600.0;
    sec = Round(sec, decimals);
    if (sec >= 60.0) {
        sec = 0.0;
        min += 1;
    }
    if (min >= 60) {
        min = 0;
        deg += 1;
    }
    if (a < 0) {
        deg = -deg;
        if (deg == 0) min = -min;
        if (deg == 0 && min == 0) sec = -sec;
    }
    return 1;
}

int tDegree::GetDegree(int& deg, double& min, int decimals, int flags) const
{
    int d = 0, m = 0;
    double s = 0;
    GetDegree(d, m, s, decimals, flags);
    // Decimal minutes from the magnitudes, so that a negative angle below one
    // degree keeps its value (-0° 07' 40.08'' is -7.668', not -6.332').
    int wholeDeg = std::abs(d);
    double minutes = Round(std::abs(m) + std::fabs(s) / 60.0, decimals);
    if (minutes >= 60.0) {
        minutes -= 60.0;
        wholeDeg += 1;
    }
    const bool negative = GetDegree(flags) < 0;
    if (negative && wholeDeg != 0) {
        deg = -wholeDeg;
        min = minutes;
    } else {
        deg = wholeDeg;
        min = negative ? -minutes : minutes;
    }
    return 1;
}

const char* tDegree::OutD(Unit u, int decimals, int flags) const
{
    static TextRing<kAngleRingSize> ring;
    return ring.store(textD(*this, u, decimals, flags));
}

const char* tDegree::OutDM(Unit u, int decimals, int flags) const
{
    static TextRing<kAngleRingSize> ring;
    return ring.store(textDM(*this, u, decimals, flags));
}

const char* tDegree::OutDMS(Unit u, int decimals, int flags) const
{
    static TextRing<kAngleRingSize> ring;
    return ring.store(textDMS(*this, u, decimals, flags));
}

void tDegree::Out() const
{
    std::printf("%s\n", OutDMS(DEGREE, 5, DOF_DEGREE_SIGN));
}

const char* tDegree::DEG()
{
    static const std::string sign = CMBCS::sGetDegSign();
    return sign.c_str();
}

const char* tDegree::N()
{
    static std::string text;
    return copyOf(text, lookup(kernova::text_id::kNorth));
}

const char* tDegree::S()
{
    static std::string text;
    return copyOf(text, lookup(kernova::text_id::kSouth));
}

const char* tDegree::E()
{
    static std::string text;
    return copyOf(text, lookup(kernova::text_id::kEast));
}

const char* tDegree::W()
{
    static std::string text;
    return copyOf(text, lookup(kernova::text_id::kWest));
}

double tDegree::Round(double x, int n)
{
    const double scale = std::pow(10.0, n);
    return std::floor(x * scale + 0.5) / scale;
}
