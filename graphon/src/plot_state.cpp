#include "plot_state.h"

#include "axis_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace graphon {
namespace {

void setText(char* out, std::size_t size, const char* text) { copyText(out, size, text); }

PlotAxis defaultAxis(bool isX)
{
    PlotAxis a;
    std::memset(&a, 0, sizeof a);
    a.autoDecimals = 1;
    setText(a.tickFormat, sizeof a.tickFormat, "%.2f");
    a.timeAxis = isX ? 1 : 0;
    a.step = -1.0;
    a.grid = 1;
    setText(a.readoutFormat, sizeof a.readoutFormat, "%.4f");
    a.timeStyle = 1;
    a.autoMin = 1;
    a.autoMax = 1;
    return a;
}

// Palette of the fourteen colour values: distinguishable on white and in
// grey print, in the order the views cycle through them.
constexpr std::int32_t kPalette[14] = {
    rgb(0x1F, 0x77, 0xB4), // 1 blue
    rgb(0xD6, 0x27, 0x28), // 2 red
    rgb(0x2C, 0xA0, 0x2C), // 3 green
    rgb(0xFF, 0x7F, 0x0E), // 4 orange
    rgb(0x94, 0x67, 0xBD), // 5 purple
    rgb(0x8C, 0x56, 0x4B), // 6 brown
    rgb(0xE3, 0x77, 0xC2), // 7 pink
    rgb(0x17, 0xA2, 0xB8), // 8 teal
    rgb(0xA8, 0xA2, 0x1A), // 9 olive
    rgb(0x39, 0x3B, 0x79), // 10 indigo
    rgb(0x4D, 0x4D, 0x4D), // 11 dark grey
    rgb(0x7B, 0x41, 0x73), // 12 plum
    rgb(0x63, 0x79, 0x39), // 13 moss
    rgb(0xB8, 0x86, 0x0B), // 14 dark gold
};

} // namespace

PlotSettings defaultSettings()
{
    PlotSettings s;
    std::memset(&s, 0, sizeof s);
    s.plotKind = kPlotKindSimple;
    featureFlag(s, kFeatureHeader) = 1;
    featureFlag(s, kFeatureMouseZoom) = 1;
    s.xAxis = defaultAxis(true);
    s.yAxis = defaultAxis(false);
    s.maskMode = 0;
    s.mask = nullptr;
    return s;
}

PlotColours defaultColours()
{
    PlotColours c;
    c.value[kColourBackground] = rgb(0xFF, 0xFF, 0xFF);
    c.value[kColourFrame] = rgb(0x59, 0x59, 0x59);
    c.value[kColourGrid] = rgb(0xE4, 0xE4, 0xE4);
    c.value[kColourText] = rgb(0x26, 0x26, 0x26);
    c.value[kColourTitle] = rgb(0x14, 0x14, 0x14);
    c.value[kColourCurve] = rgb(0x1F, 0x4E, 0x79);
    c.value[kColourMarker] = rgb(0x26, 0x26, 0x26);
    return c;
}

PlotMarkStyle defaultMarkStyle()
{
    PlotMarkStyle m;
    std::memset(&m, 0, sizeof m);
    m.labelCorner = 0;
    m.labelGap = 3;
    m.haloAlpha = 124;
    m.colourValue = 0;
    m.show = 1;
    return m;
}

PlotLayout defaultLayout()
{
    PlotLayout l;
    l.fraction[kLayoutMarginLeft] = 0.015;
    l.fraction[kLayoutMarginRight] = 0.02;
    l.fraction[kLayoutMarginTop] = 0.02;
    l.fraction[kLayoutMarginBottom] = 0.015;
    l.fraction[kLayoutGap] = 0.012;
    l.fraction[kLayoutTickLength] = 0.007;
    l.fraction[kLayoutLegendWidth] = 0.3;
    l.fraction[kLayoutInfoHeight] = 0.25;
    l.fraction[kLayoutHeaderHeight] = 0.12;
    l.fraction[kLayoutMinPlotWidth] = 0.35;
    l.fraction[kLayoutMinPlotHeight] = 0.3;
    l.fraction[kLayoutSwatch] = 0.02;
    l.fraction[kLayoutTextScale] = 1.0;
    l.fraction[kLayoutCompassSpace] = 0.1;
    l.fraction[kLayoutStatsWidth] = 0.7;
    l.fraction[kLayoutLineWidth] = 0.0016;
    l.fraction[kLayoutBarThickness] = 0.6;
    return l;
}

PlotState::PlotState()
    : settings(defaultSettings()), colours(defaultColours()), markStyle(defaultMarkStyle()), layout(defaultLayout())
{
}

std::int32_t paletteValue(int value)
{
    if (value < 1 || value > 14) return kPalette[0];
    return kPalette[value - 1];
}

std::int32_t styleColour(int style, std::int32_t fallback)
{
    if (style >= 1 && style <= 14) return paletteValue(style);
    if (style > 14) return style & 0xFFFFFF;
    return fallback;
}

std::vector<std::pair<double, std::string>> curveRows(const PlotState& state, bool isX)
{
    std::vector<std::pair<double, std::string>> rows;
    for (int i = 0; i < kMaxCurves; ++i) {
        const Curve* c = state.curves.get(i);
        if (c == nullptr || !c->shown()) continue;
        for (int k = 0; k < c->count(); ++k) {
            CurvePoint p = c->point(k);
            if ((p.flags & kPointValid) == 0) continue;
            double v = isX ? p.x : p.y;
            if (std::isfinite(v)) rows.emplace_back(v, c->name());
            break;
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return rows;
}

AxisSpan axisSpan(const PlotState& state, const bool isX)
{
    const PlotAxis& a = isX ? state.settings.xAxis : state.settings.yAxis;
    double lo = std::numeric_limits<double>::max();
    double hi = -std::numeric_limits<double>::max();
    bool any = false;
    if (a.callerTickLabels != 0) {
        // Rows named on the axis: half a row of room at each end.
        auto rows = curveRows(state, isX);
        if (!rows.empty()) {
            lo = rows.front().first - 1.0;
            hi = rows.back().first + 1.0;
            any = true;
        }
    } else {
        for (int i = 0; i < kMaxCurves; ++i) {
            const Curve* c = state.curves.get(i);
            if (c == nullptr || !c->shown() || !c->bounds().any) continue;
            const Bounds& b = c->bounds();
            lo = std::min(lo, isX ? b.xMin : b.yMin);
            hi = std::max(hi, isX ? b.xMax : b.yMax);
            any = true;
        }
    }
    if (!any) lo = hi = 0.0;
    AxisSpan span;
    span.lo = a.autoMin != 0 ? lo : a.minimum;
    span.hi = a.autoMax != 0 ? hi : a.maximum;
    span.fromCurves = a.autoMin != 0 && a.autoMax != 0;
    return span;
}

std::string checkAxes(const PlotState& state)
{
    for (bool isX : {true, false}) {
        const PlotAxis& a = isX ? state.settings.xAxis : state.settings.yAxis;
        if ((a.autoMin == 0 && !std::isfinite(a.minimum)) || (a.autoMax == 0 && !std::isfinite(a.maximum)))
            return kMsgBadLimits;
        if (a.autoMin == 0 && a.autoMax == 0) {
            if (a.minimum == a.maximum) return kMsgEqualLimits;
            if (a.minimum > a.maximum) return kMsgBadLimits;
        }
        if (a.intervals > kMaxTicks - 1) return kMsgBadLimits;
        if (a.intervals <= 0 && a.step > 0.0) {
            AxisSpan s = axisSpan(state, isX);
            double ticks = std::fabs(s.hi - s.lo) / a.step + 1.0;
            if (!std::isfinite(ticks) || ticks > kMaxTicks) return kMsgBadLimits;
        }
        if (!std::isfinite(a.step)) return kMsgBadLimits;
    }
    return {};
}

} // namespace graphon
