/*
 * Computes what a plot's axes show: numeric tick ranges and steps, time-axis ticks, label decimals
 * and printf pictures, and the label texts. autoTicks takes a step from the range and a density
 * through niceNumber, can widen it to a whole step, rounds the ends with roundEnds and caps the
 * count at kMaxTicks. fitTicks and fitTimeTicks search for the densest ticks whose labels fit, the
 * latter over the fixed timeSteps table. The time texts and isMidnight read calendar fields of
 * tTime in the DEFAULT scale.
 */
#include "axis_rules.h"

#include "kernova/ttime.h"
#include "platform/c_numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace graphon {
namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kSecondsPerWeek = 604800.0;
constexpr double kTimeResolution = 0.001; ///< [s] resolution of time labels

// Number of intervals between lower and upper: truncated, but a quotient that
// misses a whole number by rounding noise only counts as that number.
int intervalsOf(double lower, double upper, double step)
{
    // Example: lower 0, upper 1, step 0.1 gives q = 9.999999999999998, within the tolerance of 10,
    // so 10 intervals and not 9.
    double q = (upper - lower) / step;
    double r = std::round(q);
    if (std::fabs(q - r) < 1e-9 * std::max(1.0, std::fabs(q))) return static_cast<int>(r);
    return static_cast<int>(q);
}

void roundEnds(Ticks& t, double lo, double hi, bool keepLower, bool keepUpper)
{
    // Exactly one keep flag: only the other end is rounded; both or neither: both are.
    bool roundLower = !(keepLower && !keepUpper);
    bool roundUpper = !(keepUpper && !keepLower);
    // A quotient a hair above a whole number must not push the end out by a whole step.
    auto floorQ = [](double q) { return std::floor(q + 1e-9 * std::max(1.0, std::fabs(q))); };
    auto ceilQ = [](double q) { return std::ceil(q - 1e-9 * std::max(1.0, std::fabs(q))); };
    // Example: step 0.5, lo 0.2, hi 7.3, no keep flags: lower floor(0.4) * 0.5 = 0, upper
    // ceil(14.6) * 0.5 = 7.5.
    t.lower = roundLower ? floorQ(lo / t.step) * t.step : lo;
    t.upper = roundUpper ? ceilQ(hi / t.step) * t.step : hi;
}

// The whole-number step nearest above `step`: 1 below 1, else `step` when it is
// whole, else the next of 1, 2 and 5 times a power of ten.
double wholeStep(double step)
{
    // The negated test also sends NaN to 1. Example: 2.5 is not whole and the walk stops at 5;
    // 13.5 passes 1, 2, 5, 10 and stops at 20; 12 stays 12.
    if (!(step > 1.0)) return 1.0;
    if (std::fabs(step - std::round(step)) < 1e-9 * step) return std::round(step);
    for (double b = 1.0;; b *= 10.0)
        for (double m : {1.0, 2.0, 5.0})
            if (m * b >= step) return m * b;
}

} // namespace

double niceNumber(double x)
{
    if (!(x > 0.0) || !std::isfinite(x)) return 1.0;
    // b is the power of ten at or below x and f the leading part. Example: 3.7 gives 4; 6.7 gives
    // 8 as its fraction is at least 0.5; 6.2 gives 5.
    double b = std::pow(10.0, std::floor(std::log10(x)));
    double f = x / b;
    int c = static_cast<int>(std::floor(f));
    double m;
    switch (c) {
    case 1: m = 1; break;
    case 2: m = 2; break;
    case 3:
    case 4: m = 4; break;
    case 5: m = 5; break;
    case 6: m = (f - c < 0.5) ? 5 : 8; break;
    case 7:
    case 8: m = 8; break;
    default: m = 10; break; // 9 (and 10 when log10 rounds down)
    }
    return b * m;
}

Ticks autoTicks(double lo, double hi, int n, bool keepLower, bool keepUpper, bool whole)
{
    Ticks t;
    // 0..0 becomes -1..1 and any other empty range widens by 1 each side, so the logarithm below
    // never sees zero.
    if (lo == 0.0 && hi == 0.0) {
        lo = -1.0;
        hi = 1.0;
    }
    if (lo > hi) std::swap(lo, hi);
    double e = std::fabs(hi - lo);
    if (e == 0.0) {
        lo -= 1.0;
        hi += 1.0;
        e = std::fabs(hi - lo);
    }
    // Example: 0..7.3 with n = 10: p = 1, m = 7, niceNumber(1.43) = 1, step 1, ticks 0..8 in 8
    // intervals; with n = 20, niceNumber(2.86) = 2, step 0.5, 15 intervals up to 7.5.
    double p = std::pow(10.0, std::floor(std::log10(e)));
    double m = std::floor(e / p);
    if (m < 1.0) m = 1.0; // log10 rounding at an exact power of ten
    t.step = p / niceNumber(std::max(n, 1) / m);
    if (whole) t.step = wholeStep(t.step);
    roundEnds(t, lo, hi, keepLower, keepUpper);
    if (n == 0) t.step = t.upper - t.lower; // one interval
    t.intervals = std::max(intervalsOf(t.lower, t.upper, t.step), 1);
    if (t.intervals > kMaxTicks - 1) {
        // Too fine: coarsen to the most ticks an axis carries.
        t.step = (t.upper - t.lower) / (kMaxTicks - 1);
        t.intervals = kMaxTicks - 1;
    }
    return t;
}

Ticks fixedTicks(double lo, double hi, double step, int intervals, bool keepLower, bool keepUpper)
{
    Ticks t;
    if (lo > hi) std::swap(lo, hi);
    // A given interval count overrides step and keep flags: the ends stay as they are and the step
    // divides them.
    if (intervals > 0) {
        t.lower = lo;
        t.upper = hi;
        t.step = (hi - lo) / intervals;
        t.intervals = intervals;
        return t;
    }
    t.step = step;
    roundEnds(t, lo, hi, keepLower, keepUpper);
    t.intervals = std::max(intervalsOf(t.lower, t.upper, t.step), 1);
    return t;
}

Ticks fitTicks(double lo, double hi, bool keepLower, bool keepUpper, double available, int minIntervals,
               const std::function<double(const Ticks&)>& needed, bool whole)
{
    // Density drops by one per pass until the labels fit, the intervals fall below minIntervals or
    // density 0 was tried; the last ticks computed are returned even if they still do not fit.
    int n = kStartDensity;
    Ticks t = autoTicks(lo, hi, n, keepLower, keepUpper, whole);
    while (available < needed(t) && t.intervals >= minIntervals && n - 1 >= 0) {
        --n;
        t = autoTicks(lo, hi, n, keepLower, keepUpper, whole);
    }
    return t;
}

const std::vector<double>& timeSteps()
{
    static const std::vector<double> steps = {
        0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30,                          // seconds
        60, 120, 300, 600, 900, 1200, 1800,                          // minutes
        3600, 7200, 10800, 14400, 21600, 28800, 43200,               // hours
        kSecondsPerDay, 2 * kSecondsPerDay, 4 * kSecondsPerDay,      // days
        kSecondsPerWeek, 2 * kSecondsPerWeek, 4 * kSecondsPerWeek, 8 * kSecondsPerWeek,
        16 * kSecondsPerWeek, 52 * kSecondsPerWeek};
    return steps;
}

TimeTicks fitTimeTicks(double lo, double hi, double available,
                       const std::function<double(const TimeTicks&)>& needed)
{
    if (lo > hi) std::swap(lo, hi);
    // Ticks fall on whole minutes, hours and midnights of the time the labels
    // show (steps of weeks on the week's start), so the shown scale's offset
    // is taken off before rounding.
    const double offset = tTime::get_offset(tTime::DEFAULT);
    TimeTicks best;
    for (double step : timeSteps()) {
        TimeTicks t;
        t.step = step;
        // Rounding is done relative to the offset so ticks land on whole units of the shown time;
        // the small subtraction keeps a lo already on the grid as the first tick.
        double first = std::ceil((lo - offset) / step - 1e-9) * step + offset;
        // Each value is computed from first instead of by repeated addition, so no error builds
        // up; collection stops once one value beyond kMaxTicks is present.
        for (double v = first; v <= hi + 1e-9 * step && t.values.size() <= static_cast<std::size_t>(kMaxTicks);
             v = first + step * static_cast<double>(t.values.size()))
            t.values.push_back(v);
        // Steps ascend, so best ends as the coarsest step within the limit; when every step
        // exceeds it, the default TimeTicks with no values is returned.
        if (t.values.size() > static_cast<std::size_t>(kMaxTicks)) continue;
        best = t;
        if (needed(t) <= available) return t;
    }
    return best;
}

int tickDecimals(double first, double step)
{
    // Below 1 the decimals follow the step's power of ten: 0.05 gives lround(1.30) + 1 = 2, 0.5
    // gives 0 + 1 = 1.
    if (step < 1.0) {
        if (!(step > 0.0)) return 0;
        return static_cast<int>(std::lround(std::fabs(std::log10(step)))) + 1;
    }
    // Prints ten decimals, strips trailing zeros and a bare point, keeps 16 characters and counts
    // digits after the point. Example: first 2.5, step 1 give "+2.5" and "1", so 1.
    auto decimalsOf = [](const char* format, double v) {
        char text[64];
        platform::snprintfC(text, sizeof text, format, v);
        std::string s(text);
        std::size_t point = s.find('.');
        if (point != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
        }
        if (s.size() > 16) s.resize(16);
        point = s.find('.');
        return point == std::string::npos ? 0 : static_cast<int>(s.size() - point - 1);
    };
    return std::max(decimalsOf("%+.10lf", first), decimalsOf("%.10lf", step));
}

std::string decimalsFormat(int decimals)
{
    char format[16];
    // The doubled percent prints a literal %, so 3 gives "%.3f".
    platform::snprintfC(format, sizeof format, "%%.%df", std::clamp(decimals, 0, 15));
    return format;
}

bool isDoubleFormat(const char* format)
{
    if (format == nullptr) return false;
    int conversions = 0;
    // Example: "%5.2f m" passes; "%d", "%f %f" and a * width fail.
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        if (*p == '.') {
            ++p;
            while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        }
        if (*p == 'l') ++p; // "%lf" as the platform wrote it
        if (*p == '\0' || std::strchr("feEgG", *p) == nullptr) return false;
        ++conversions;
    }
    return conversions == 1;
}

std::string formatNumber(const char* format, double value)
{
    char text[128];
    // With the fallback, the one double argument always meets a floating conversion.
    if (!isDoubleFormat(format)) format = "%g";
    platform::snprintfC(text, sizeof text, format, value);
    return text;
}

std::string axisText(const AxisText& axis, double v)
{
    if (!axis.timeAxis) return formatNumber(axis.format.c_str(), v);
    tTime t(v);
    char text[64];
    if (axis.gpsSeconds) {
        platform::snprintfC(text, sizeof text, "%d", static_cast<int>(t.get_GPSsecs()));
        return text;
    }
    int year, month, day, hour, minute;
    double second;
    t.get_caldat(year, month, day, hour, minute, second, tTime::DEFAULT, kTimeResolution);
    // Style 0 is hh:mm:ss.ss, 1 hh:mm:ss with truncated seconds, 4 the date alone, any other value
    // date and time.
    switch (axis.timeStyle) {
    case 0: platform::snprintfC(text, sizeof text, "%02d:%02d:%.2f", hour, minute, second); break;
    case 1: platform::snprintfC(text, sizeof text, "%02d:%02d:%02d", hour, minute, static_cast<int>(second)); break;
    case 4: platform::snprintfC(text, sizeof text, "%02d-%02d-%04d", day, month, year); break;
    default:
        platform::snprintfC(text, sizeof text, "%02d-%02d-%04d: %02d:%02d:%02d", day, month, year, hour, minute,
                      static_cast<int>(second));
        break;
    }
    return text;
}

std::string dateText(double v)
{
    AxisText date;
    date.timeAxis = true;
    date.timeStyle = 4;
    return axisText(date, v);
}

bool isMidnight(double t)
{
    tTime shown(t);
    int year, month, day, hour, minute;
    double second;
    shown.get_caldat(year, month, day, hour, minute, second, tTime::DEFAULT, kTimeResolution);
    return hour == 0 && minute == 0 && second < 0.5;
}

} // namespace graphon
