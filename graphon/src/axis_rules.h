#pragma once
// Numbers on the axes: the automatic tick steps of a numeric axis with the
// label-fitting loop, the tick steps of time axes, the decimals of tick
// labels and the texts of tick labels and of the cursor read-out.
#include "interfaces/graphon.h"

#include <functional>
#include <string>
#include <vector>

namespace graphon {

/// The most ticks an axis carries.
inline constexpr int kMaxTicks = 200;
/// The density every layout starts with.
inline constexpr int kStartDensity = 10;

/// @brief The tick rounding of a positive number: its leading digit rounded
/// to 1, 2, 4, 5, 8 or 10 times its power of ten.
double niceNumber(double x);

/// Ticks of an axis: lower + step x i for i = 0..intervals.
struct Ticks {
    double lower = 0.0;
    double upper = 1.0;
    double step = 1.0;
    int intervals = 1;

    int count() const { return intervals + 1; }
    double at(int i) const { return lower + step * i; }
};

/// @brief Automatic ticks of a numeric axis from lo..hi with density n.
/// keepLower / keepUpper: that end is not rounded outward (only when exactly
/// one of the two is set). With `whole` the step is a whole number: a step
/// below 1 becomes 1, a fractional one the next of 1, 2, 5 times a power of ten.
Ticks autoTicks(double lo, double hi, int n, bool keepLower = false, bool keepUpper = false, bool whole = false);

/// @brief Ticks with a caller's step or number of intervals; ends rounded
/// outward to the step by the same keep rule.
Ticks fixedTicks(double lo, double hi, double step, int intervals, bool keepLower, bool keepUpper);

/// @brief The label-fitting loop: starting with density 10, lowers the density
/// while `needed(ticks)` exceeds `available` and the ticks have at least
/// `minIntervals` intervals (2 for a y axis, more than 1 for an x axis);
/// `whole` as for autoTicks.
Ticks fitTicks(double lo, double hi, bool keepLower, bool keepUpper, double available,
               int minIntervals, const std::function<double(const Ticks&)>& needed, bool whole = false);

/// Ticks of a time axis: multiples of a whole step of the time scale inside lo..hi.
struct TimeTicks {
    double step = 3600.0; ///< [s]
    std::vector<double> values;
};

/// @brief The time steps a time axis may take [s], smallest first.
const std::vector<double>& timeSteps();

/// @brief Ticks of a time axis from lo to hi [s]: the smallest step of the
/// table whose ticks fit `available` by `needed`; at most 200 ticks.
TimeTicks fitTimeTicks(double lo, double hi, double available,
                       const std::function<double(const TimeTicks&)>& needed);

/// @brief Decimals N of tick labels for the first tick value and the step.
int tickDecimals(double first, double step);

/// @brief "%.Nf".
std::string decimalsFormat(int decimals);

/// @brief True when `format` is a printf picture of exactly one floating
/// conversion (f, e, E, g, G) with optional flags, width and precision, so
/// that it is safe to format a double with it.
bool isDoubleFormat(const char* format);

/// @brief A number printed with a picture (an unsafe picture falls back to "%g").
std::string formatNumber(const char* format, double value);

/// How a tick or a read-out value of an axis is written.
struct AxisText {
    bool timeAxis = false;
    bool gpsSeconds = false;
    int timeStyle = 1;
    std::string format = "%.2f"; ///< numeric picture
};

/// @brief The text of value v on an axis: numbers with the picture, times
/// as a clock time of the time scale (label style) or as GPS seconds of week.
std::string axisText(const AxisText& axis, double v);

/// @brief The date "dd-mm-yyyy" of a time value.
std::string dateText(double t);

/// @brief True when t is a midnight of the time scale.
bool isMidnight(double t);

/// The caption of a time axis labelled in GPS seconds of week.
inline constexpr const char* kGpsWeekCaption = "Semana GPS";

} // namespace graphon
