#include "statistics.h"

#include "platform/c_numbers.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace graphon {

LineFit fitLine(const Curve& curve, bool restricted, double xMin, double xMax)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    LineFit f;
    // Sums about the first point keep large x values (times) from eating the precision.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    double first = 0, last = 0;
    for (int i = 0; i < curve.count(); ++i) {
        CurvePoint p = curve.point(i);
        if ((p.flags & kPointValid) == 0) continue;
        if (restricted && (p.x < xMin || p.x > xMax)) continue;
        if (f.n == 0) first = p.x;
        last = p.x;
        double x = p.x - first;
        sx += x;
        sy += p.y;
        sxx += x * x;
        sxy += x * p.y;
        ++f.n;
    }
    f.x0 = first;
    f.xSpan = last - first;
    if (f.n == 0) {
        f.a = f.b = f.mean = f.rms = f.sdA = f.sdB = nan;
        return f;
    }
    double n = f.n;
    f.mean = sy / n;
    double sxxc = sxx - sx * sx / n; // sum of squared x deviations
    if (f.n < 2 || !(sxxc > 0.0)) {
        f.a = f.b = f.rms = f.sdA = f.sdB = nan;
        return f;
    }
    f.b = (sxy - sx * sy / n) / sxxc;
    f.a = (sy - f.b * sx) / n;
    double ss = 0;
    for (int i = 0; i < curve.count(); ++i) {
        CurvePoint p = curve.point(i);
        if ((p.flags & kPointValid) == 0) continue;
        if (restricted && (p.x < xMin || p.x > xMax)) continue;
        double r = p.y - (f.a + f.b * (p.x - first));
        ss += r * r;
    }
    f.rms = std::sqrt(ss / n);
    if (f.n > 2) {
        double s2 = ss / (n - 2); // residual variance
        double xbar = sx / n;
        f.sdB = std::sqrt(s2 / sxxc);
        f.sdA = std::sqrt(s2 * (1.0 / n + xbar * xbar / sxxc));
    } else {
        f.sdA = f.sdB = nan; // a line through two points has no spread
    }
    return f;
}

SlopeUnit slopeUnit(double d)
{
    if (d < 60.0) return {"s", 1.0};
    if (d < 3600.0) return {"min", 60.0};
    if (d < 86400.0) return {"h", 3600.0};
    if (d < 2592000.0) return {"dia", 86400.0};
    return {"ano", 365.25 * 86400.0};
}

std::string unitFromLabel(const char* label)
{
    if (label != nullptr) {
        const char* open = std::strchr(label, '[');
        const char* close = open != nullptr ? std::strchr(open + 1, ']') : nullptr;
        if (close != nullptr) return std::string(open + 1, close);
    }
    return "m";
}

std::string statisticsText(int k, const LineFit& f, const std::string& yUnit)
{
    SlopeUnit u = slopeUnit(f.xSpan);
    const char* y = yUnit.c_str();
    char text[256];
    switch (k) {
    case 0:
        platform::snprintfC(text, sizeof text, "y = %.4lf [%s] %+.4lf [%s]/%s * x", f.a, y, f.b * u.seconds, y, u.text);
        break;
    case 1: platform::snprintfC(text, sizeof text, "Média = %.4lf [%s]", f.mean, y); break;
    case 2: platform::snprintfC(text, sizeof text, "EMQ = %.4lf [%s]", f.rms, y); break;
    case 3: platform::snprintfC(text, sizeof text, "Std.Dev. offset = %.4lf [%s]", f.sdA, y); break;
    case 4:
        platform::snprintfC(text, sizeof text, "Std.Dev. inclinado = %.4lf [%s]/%s", f.sdB * u.seconds, y, u.text);
        break;
    default: return {};
    }
    return text;
}

} // namespace graphon
