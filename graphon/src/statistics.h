#pragma once
// The regression analysis of one curve: a least-squares line
// y = a + b (x - x0), the mean, the residuals and the five statistics texts.
#include "curve_store.h"

#include <string>

namespace graphon {

/// Result of a fit (NaN where a value cannot be formed).
struct LineFit {
    int n = 0;          ///< points used
    double x0 = 0.0;    ///< reference x: the first point used
    double a = 0.0;     ///< value of the line at x0 [y unit]
    double b = 0.0;     ///< slope [y unit per x unit]
    double mean = 0.0;  ///< mean y [y unit]
    double rms = 0.0;   ///< root mean square of the residuals (EMQ) [y unit]
    double sdA = 0.0;   ///< standard deviation of a [y unit]
    double sdB = 0.0;   ///< standard deviation of b [y unit per x unit]
    double xSpan = 0.0; ///< last x - first x of the points used
};

/// @brief Fits the valid points of `curve` (only those with xMin <= x <= xMax
/// when restricted). Fewer than 2 points (or all at one x): the line's values are NaN.
LineFit fitLine(const Curve& curve, bool restricted, double xMin, double xMax);

/// The time unit of a slope.
struct SlopeUnit {
    const char* text; ///< "s", "min", "h", "dia", "ano"
    double seconds;   ///< length of the unit [s]
};

/// @brief The slope unit for an x span [s]: < 60 s, < 3600 min, < 86400 h,
/// < 2592000 dia, else ano.
SlopeUnit slopeUnit(double spanSeconds);

/// @brief The unit written between '[' and ']' in an axis caption, "m" when none.
std::string unitFromLabel(const char* label);

/// @brief Statistics text k (0..4) of a fit.
std::string statisticsText(int k, const LineFit& fit, const std::string& yUnit);

/// Names of the derived curves.
inline constexpr const char* kRegressionName = "Regressão";
inline constexpr const char* kMeanName = "Média";
inline constexpr const char* kResidualName = "Resíduo";

/// Number of statistics texts.
inline constexpr int kStatisticsTexts = 5;

} // namespace graphon
