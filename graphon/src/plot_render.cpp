#include "plot_render.h"

#include "bitmap_file.h"
#include "label_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>

namespace graphon {
namespace {

constexpr double kSkyHorizon = 90.0;    ///< [deg] radius of the sky disc in plot units
constexpr double kTimeWiden = 300.0;    ///< [s] a time axis of one instant spans +/- this
constexpr int kSizeCompact = 450;       ///< [screen px] smaller side below which texts are small
constexpr int kSizeLarge = 760;         ///< [screen px] smaller side from which texts are large

// Font of each text element for small, normal and large pages:
// face, height [px], weight, italic.
struct RoleFont {
    const char* face;
    int height[3];
    int weight;
    bool italic;
};
constexpr RoleFont kRoleFonts[kFontRoleCount] = {
    {"Arial", {12, 16, 24}, 700, false}, // title
    {"Arial", {10, 12, 16}, 400, false}, // axis captions
    {"Arial", {10, 10, 12}, 400, false}, // tick labels
    {"Arial", {10, 10, 12}, 400, false}, // legend
    {"Arial", {8, 10, 12}, 400, false},  // information lines
    {"Arial", {8, 8, 10}, 400, false},   // marker labels
    {"Arial", {8, 8, 10}, 400, true},    // second text
    {"Courier", {12, 12, 12}, 400, false}, // cursor read-out (9 points)
    {"Arial", {10, 10, 12}, 400, false}, // statistics texts
};

QFont makeFont(const RoleFont& r, int sizeClass, double scale)
{
    // The face and height come from the table; the nearest entry is used.
    const auto& table = fontTable();
    const FontSpec* best = &table.front();
    int want = r.height[sizeClass];
    for (const FontSpec& s : table) {
        if (std::string(s.face) != r.face || s.weight != r.weight || s.italic != r.italic) continue;
        if (std::abs(s.heightPx - want) < std::abs(best->heightPx - want) || std::string(best->face) != r.face)
            best = &s;
    }
    QFont font(QString::fromLatin1(best->face));
    font.setStyleHint(std::string(best->face) == "Courier" ? QFont::TypeWriter : QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(best->heightPx * scale))));
    font.setWeight(best->weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(best->italic);
    return font;
}

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QString qs(const char* s, std::size_t max)
{
    return QString::fromUtf8(s, static_cast<int>(::strnlen(s, max)));
}

QFontMetricsF metricsOf(const QFont& font, const QPaintDevice* device)
{
    return QFontMetricsF(font, const_cast<QPaintDevice*>(device));
}

// Text lines of `text` no wider than `width`, broken at blanks (a word wider
// than the line is elided).
std::vector<QString> wrapText(const QString& text, const QFontMetricsF& fm, double width)
{
    std::vector<QString> lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::KeepEmptyParts)) {
        QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fm.horizontalAdvance(candidate) <= width || line.isEmpty()) {
            line = candidate;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    lines.push_back(line);
    for (QString& l : lines)
        if (fm.horizontalAdvance(l) > width) l = fm.elidedText(l, Qt::ElideRight, width);
    return lines;
}

// How the values of an axis are written.
AxisText axisTextOf(const PlotAxis& a)
{
    AxisText t;
    t.timeAxis = a.timeAxis != 0;
    t.gpsSeconds = a.gpsSeconds != 0;
    t.timeStyle = a.timeStyle;
    t.format = isDoubleFormat(a.tickFormat) ? std::string(a.tickFormat) : std::string("%.2f");
    return t;
}

bool showsDates(const AxisText& t) { return t.timeAxis && !t.gpsSeconds && (t.timeStyle == 0 || t.timeStyle == 1); }

// Tick labels of numeric ticks with the decimals the step needs.
void labelNumeric(AxisFrame& axis, const PlotAxis& a, const std::vector<double>& values)
{
    axis.ticks.clear();
    if (a.autoDecimals != 0 && !values.empty()) {
        int n = tickDecimals(values.front(), axis.step);
        axis.text.format = decimalsFormat(n);
        axis.readoutText.format = decimalsFormat(n + 2);
    } else {
        axis.readoutText.format = isDoubleFormat(a.readoutFormat) ? std::string(a.readoutFormat) : "%.4f";
    }
    for (double v : values) {
        // A tick at zero is written 0, not -0.
        double shown = std::fabs(v) < 1e-12 * std::max(1.0, std::fabs(axis.step)) ? 0.0 : v;
        axis.ticks.push_back({shown, qs(axisText(axis.text, shown)), QString()});
    }
}

void labelTimes(AxisFrame& axis, const std::vector<double>& values)
{
    axis.ticks.clear();
    axis.readoutText = axis.text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        double v = values[i];
        TickMark t{v, qs(axisText(axis.text, v)), QString()};
        if (showsDates(axis.text) && (i == 0 || isMidnight(v))) t.second = qs(dateText(v));
        axis.ticks.push_back(t);
    }
}

std::vector<double> multiplesWithin(double lo, double hi, double step)
{
    std::vector<double> v;
    if (!(step > 0.0)) return v;
    double first = std::ceil(lo / step - 1e-9) * step;
    for (int i = 0; i < kMaxTicks; ++i) {
        double x = first + step * i;
        if (x > hi + 1e-9 * step) break;
        v.push_back(x);
    }
    return v;
}

// Lays out one axis over `lengthPx` pixels: shown range, ticks and labels.
AxisFrame buildAxis(const PlotState& st, bool isX, double lengthPx, const QFontMetricsF& fm, double padPx)
{
    const PlotAxis& a = isX ? st.settings.xAxis : st.settings.yAxis;
    AxisFrame axis;
    axis.text = axisTextOf(a);
    axis.readoutText = axis.text;
    axis.readoutText.format = isDoubleFormat(a.readoutFormat) ? std::string(a.readoutFormat) : "%.4f";

    const bool zoomed = st.zoom.active();
    AxisSpan span = axisSpan(st, isX);
    if (zoomed) {
        const AxisRanges& z = st.zoom.current();
        span.lo = isX ? z.x[0] : z.y[0];
        span.hi = isX ? z.x[1] : z.y[1];
    }
    if (span.lo > span.hi) std::swap(span.lo, span.hi);
    const double labelHeight = fm.height();

    // Space the labels of candidate ticks need along the axis.
    auto widest = [&](const std::vector<QString>& labels) {
        double w = 0;
        for (const QString& l : labels) w = std::max(w, fm.horizontalAdvance(l));
        return w + padPx;
    };

    if (a.callerTickLabels != 0) {
        axis.rows = true;
        axis.lo = span.lo;
        axis.hi = span.hi;
        if (axis.lo == axis.hi) {
            axis.lo -= 1.0;
            axis.hi += 1.0;
        }
        axis.step = 1.0;
        for (const auto& [value, name] : curveRows(st, isX))
            if (value >= axis.lo && value <= axis.hi) axis.ticks.push_back({value, qs(name), QString()});
        return axis;
    }

    if (axis.text.timeAxis) {
        if (span.lo == span.hi) {
            span.lo -= kTimeWiden;
            span.hi += kTimeWiden;
        }
        axis.lo = span.lo;
        axis.hi = span.hi;
        std::vector<double> values;
        if (a.intervals > 0) {
            axis.step = (span.hi - span.lo) / a.intervals;
            for (int i = 0; i <= a.intervals; ++i) values.push_back(span.lo + axis.step * i);
        } else if (a.step > 0.0) {
            axis.step = a.step;
            values = multiplesWithin(span.lo, span.hi, a.step);
        } else {
            auto needed = [&](const TimeTicks& t) {
                if (!isX) return static_cast<double>(t.values.size()) * 1.5 * labelHeight;
                std::vector<QString> labels;
                for (double v : t.values) labels.push_back(qs(axisText(axis.text, v)));
                if (showsDates(axis.text) && !t.values.empty()) labels.push_back(qs(dateText(t.values.front())));
                return widest(labels) * static_cast<double>(t.values.size());
            };
            TimeTicks t = fitTimeTicks(span.lo, span.hi, lengthPx, needed);
            axis.step = t.step;
            values = t.values;
        }
        labelTimes(axis, values);
        return axis;
    }

    Ticks t;
    std::vector<double> values;
    const bool keepLower = a.keepMin != 0;
    const bool keepUpper = a.keepMax != 0;
    auto neededFor = [&](const Ticks& c) {
        if (!isX) return c.count() * 1.5 * labelHeight;
        AxisFrame probe = axis;
        probe.step = c.step;
        std::vector<double> v;
        for (int i = 0; i <= c.intervals; ++i) v.push_back(c.at(i));
        labelNumeric(probe, a, v);
        std::vector<QString> labels;
        for (const TickMark& m : probe.ticks) labels.push_back(m.label);
        return widest(labels) * c.count();
    };
    if (zoomed) {
        // Inside a zoomed range the ticks fall on multiples of the step; the range stays.
        t = fitTicks(span.lo, span.hi, true, false, lengthPx, 2, neededFor, a.wholeSteps != 0);
        axis.lo = span.lo;
        axis.hi = span.hi;
        axis.step = t.step;
        values = multiplesWithin(span.lo, span.hi, t.step);
    } else {
        if (a.intervals > 0 || a.step > 0.0)
            t = fixedTicks(span.lo, span.hi, a.step, a.intervals, keepLower, keepUpper);
        else
            t = fitTicks(span.lo, span.hi, keepLower, keepUpper, lengthPx, 2, neededFor, a.wholeSteps != 0);
        axis.lo = t.lower;
        axis.hi = t.upper;
        axis.step = t.step;
        for (int i = 0; i <= t.intervals; ++i) values.push_back(t.at(i));
    }
    if (axis.lo == axis.hi) axis.hi = axis.lo + 1.0;
    labelNumeric(axis, a, values);
    return axis;
}

QColor curveColour(const PlotState& st, const Curve& c)
{
    return toQColor(styleColour(c.style(), st.colours.value[kColourCurve]));
}

} // namespace

const std::vector<FontSpec>& fontTable()
{
    static const std::vector<FontSpec> table = [] {
        std::vector<FontSpec> t;
        const int heights[] = {36, 24, 16, 12, 10, 8};
        for (const char* face : {"Arial", "Times New Roman", "Courier"})
            for (int h : heights)
                for (int weight : {400, 700}) {
                    t.push_back({face, h, weight, false});
                    if (std::string(face) == "Arial") t.push_back({face, h, weight, true});
                }
        // The system font.
        t.push_back({"Sans Serif", 12, 400, false});
        t.push_back({"Sans Serif", 16, 700, false});
        return t;
    }();
    return table;
}

QColor toQColor(std::int32_t v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

Frame computeFrame(const PlotState& st, const QRectF& target, double unit, const QPaintDevice* device)
{
    Frame f;
    f.target = target;
    f.unit = unit > 0 ? unit : 1.0;
    f.sky = st.sky();
    const double* lay = st.layout.fraction;
    const double W = target.width();
    const double H = target.height();
    const double side = std::min(W, H);
    const double screenSide = side / f.unit;
    const int sizeClass = screenSide < kSizeCompact ? 0 : screenSide < kSizeLarge ? 1 : 2;
    const double textScale = (lay[kLayoutTextScale] > 0.2 && lay[kLayoutTextScale] < 5.0) ? lay[kLayoutTextScale] : 1.0;
    for (int r = 0; r < kFontRoleCount; ++r) f.fonts[r] = makeFont(kRoleFonts[r], sizeClass, f.unit * textScale);
    const QFontMetricsF titleFm = metricsOf(f.fonts[kFontTitle], device);
    const QFontMetricsF capFm = metricsOf(f.fonts[kFontCaption], device);
    const QFontMetricsF tickFm = metricsOf(f.fonts[kFontTick], device);
    const QFontMetricsF legendFm = metricsOf(f.fonts[kFontLegend], device);
    const QFontMetricsF infoFm = metricsOf(f.fonts[kFontInfo], device);
    const QFontMetricsF secondFm = metricsOf(f.fonts[kFontSecond], device);

    const double gap = std::max(2.0 * f.unit, lay[kLayoutGap] * side);
    f.tickLength = std::max(2.0 * f.unit, lay[kLayoutTickLength] * side);
    f.lineWidth = std::max(1.0 * f.unit, lay[kLayoutLineWidth] * side);
    f.swatch = std::max(12.0 * f.unit, lay[kLayoutSwatch] * W);

    QRectF box = target.adjusted(lay[kLayoutMarginLeft] * W, lay[kLayoutMarginTop] * H, -lay[kLayoutMarginRight] * W,
                                 -lay[kLayoutMarginBottom] * H);
    if (box.width() < 20 * f.unit || box.height() < 20 * f.unit) box = target;

    f.refusal = qs(checkAxes(st));

    // Title band.
    const bool header = st.featureOn(kFeatureHeader);
    if (header) {
        QString title = qs(st.settings.title, sizeof st.settings.title);
        if (title.isEmpty()) title = QString::fromUtf8(kDefaultTitle);
        double h = std::min(titleFm.height(), lay[kLayoutHeaderHeight] * H);
        f.title = titleFm.elidedText(title, Qt::ElideRight, box.width());
        f.titleRect = QRectF(box.left(), box.top(), box.width(), h);
        box.setTop(box.top() + h + gap);
    }

    // Bottom blocks, from the bottom up: second text, information lines.
    if (header) {
        QString second = qs(st.settings.secondText, sizeof st.settings.secondText);
        if (!second.isEmpty()) {
            double h = secondFm.height();
            f.second = secondFm.elidedText(second, Qt::ElideRight, box.width());
            f.secondRect = QRectF(box.left(), box.bottom() - h, box.width(), h);
            box.setBottom(box.bottom() - h - gap * 0.5);
        }
        std::vector<QString> lines;
        for (const std::string& text : st.legend)
            for (const QString& l : wrapText(qs(text), infoFm, box.width())) lines.push_back(l);
        const double lineHeight = infoFm.lineSpacing();
        std::size_t fit = static_cast<std::size_t>(std::max(0.0, std::floor(lay[kLayoutInfoHeight] * H / lineHeight)));
        // The plot area keeps its least height: information lines give way.
        double keep = lay[kLayoutMinPlotHeight] * H;
        while (fit > 0 && box.height() - fit * lineHeight - gap < keep) --fit;
        if (lines.size() > fit) {
            lines.resize(fit);
            if (!lines.empty()) lines.back() = infoFm.elidedText(lines.back() + QStringLiteral(" …"), Qt::ElideRight, box.width());
        }
        double top = box.bottom() - lines.size() * lineHeight;
        for (std::size_t i = 0; i < lines.size(); ++i)
            f.info.emplace_back(QRectF(box.left(), top + i * lineHeight, box.width(), lineHeight), lines[i]);
        if (!lines.empty()) box.setBottom(top - gap);
    }

    // Legend column(s) at the right.
    double legendWidth = 0;
    std::vector<LegendEntry> entries;
    if (st.featureOn(kFeatureLegend)) {
        for (int i = 0; i < kMaxCurves; ++i) {
            const Curve* c = st.curves.get(i);
            if (c == nullptr || !c->shown() || c->name().empty()) continue;
            entries.push_back({i, qs(c->name()), curveColour(st, *c), QRectF()});
        }
    }
    if (!entries.empty()) {
        double nameWidth = legendFm.horizontalAdvance(QStringLiteral("Curva"));
        for (const LegendEntry& e : entries) nameWidth = std::max(nameWidth, legendFm.horizontalAdvance(e.name));
        const double rowHeight = legendFm.height() * 1.25;
        const double columnWidth = f.swatch + 0.5 * legendFm.height() + nameWidth + gap;
        const double maxWidth = std::min(lay[kLayoutLegendWidth] * W, box.width() - lay[kLayoutMinPlotWidth] * W);
        // The legend ends above the x axis labels: the last label of a time
        // axis reaches half its width beyond the plot area, under the legend.
        const double xLabels = f.sky ? 0.0
                                     : f.tickLength + gap * 0.4 +
                                           tickFm.height() * (showsDates(axisTextOf(st.settings.xAxis)) ? 2.0 : 1.0);
        const int rows =
            std::max(1, static_cast<int>(std::floor((box.height() - tickFm.height() - xLabels) / rowHeight)));
        const int maxColumns = static_cast<int>(std::floor((maxWidth + gap) / columnWidth));
        if (maxColumns >= 1) {
            int columns = std::min(maxColumns, static_cast<int>((entries.size() + rows - 1) / rows));
            std::size_t capacity = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
            if (entries.size() > capacity) {
                std::size_t hidden = entries.size() - (capacity - 1);
                entries.resize(capacity - 1);
                entries.push_back({-1, QStringLiteral("+ %1").arg(hidden), toQColor(st.colours.value[kColourText]), QRectF()});
            }
            legendWidth = columns * columnWidth - gap;
            double left = box.right() - legendWidth;
            // Fill column by column, top down.
            int perColumn = static_cast<int>((entries.size() + columns - 1) / columns);
            for (std::size_t k = 0; k < entries.size(); ++k) {
                int col = static_cast<int>(k) / perColumn;
                int row = static_cast<int>(k) % perColumn;
                entries[k].rect = QRectF(left + col * columnWidth, box.top() + row * rowHeight, columnWidth - gap, rowHeight);
            }
            f.legend = std::move(entries);
            box.setRight(left - gap);
        }
    }

    // Statistics texts.
    if (st.stats.display && !st.stats.texts.empty())
        for (const std::string& t : st.stats.texts) f.stats.push_back(qs(t));

    if (f.sky) {
        // A round disc: the x axis as long as the y axis, room around it for N, E, S, W.
        const double compass = std::clamp(lay[kLayoutCompassSpace], 0.0, 0.5);
        double size = std::min(box.width(), box.height());
        double radius = size / 2.0 * (1.0 - compass);
        radius = std::min(radius, size / 2.0 - capFm.height() * 1.4);
        radius = std::max(radius, 10.0 * f.unit);
        f.centre = QPointF(box.left() + box.width() / 2.0, box.top() + box.height() / 2.0);
        AxisSpan span = axisSpan(st, false);
        double half = std::max({std::fabs(span.lo), std::fabs(span.hi), kSkyHorizon});
        if (!std::isfinite(half)) half = kSkyHorizon;
        f.radius = radius * kSkyHorizon / half;
        f.area = QRectF(f.centre.x() - radius, f.centre.y() - radius, 2 * radius, 2 * radius);
        f.x.lo = f.y.lo = -half;
        f.x.hi = f.y.hi = half;
        f.xScale = f.yScale = 2 * radius / (2 * half);
        f.x.text = f.y.text = AxisText{};
        f.x.readoutText = f.y.readoutText = AxisText{false, false, 1, "%.1f"};
        return f;
    }

    // Captions.
    f.xCaption = qs(st.settings.xAxis.label, sizeof st.settings.xAxis.label);
    if (st.settings.xAxis.timeAxis != 0 && st.settings.xAxis.gpsSeconds != 0 && f.xCaption.isEmpty())
        f.xCaption = QString::fromUtf8(kGpsWeekCaption);
    f.yCaption = qs(st.settings.yAxis.label, sizeof st.settings.yAxis.label);
    if (st.settings.yAxis.timeAxis != 0 && st.settings.yAxis.gpsSeconds != 0 && f.yCaption.isEmpty())
        f.yCaption = QString::fromUtf8(kGpsWeekCaption);

    const bool xDates = showsDates(axisTextOf(st.settings.xAxis));
    const double xLabelHeight = tickFm.height() * (xDates ? 2.0 : 1.0);
    const double xCaptionHeight = f.xCaption.isEmpty() ? 0.0 : capFm.height();
    const double yCaptionWidth = f.yCaption.isEmpty() ? 0.0 : capFm.height();

    QRectF area = box;
    area.setTop(box.top() + tickFm.height() / 2.0);
    area.setBottom(box.bottom() - f.tickLength - gap * 0.4 - xLabelHeight -
                   (xCaptionHeight > 0 ? gap * 0.4 + xCaptionHeight : 0.0));
    if (area.height() < 10 * f.unit) area.setBottom(area.top() + 10 * f.unit);

    // The y axis first (its labels decide the room at the left), then the x axis.
    const double pad = 0.8 * tickFm.height();
    f.y = buildAxis(st, false, area.height(), tickFm, pad);
    double yLabelWidth = 0;
    for (const TickMark& t : f.y.ticks) yLabelWidth = std::max(yLabelWidth, tickFm.horizontalAdvance(t.label));
    yLabelWidth = std::min(yLabelWidth, box.width() * 0.3);
    const double captionGap = std::max(gap * 0.6, 0.45 * capFm.height());
    area.setLeft(box.left() + (yCaptionWidth > 0 ? yCaptionWidth + captionGap : 0.0) + yLabelWidth + gap * 0.4 +
                 f.tickLength);
    // Room for half of the last x label beyond the plot area's right edge.
    area.setRight(box.right() - tickFm.horizontalAdvance(QStringLiteral("00:00:00")) / 2.0);
    if (!f.legend.empty()) area.setRight(box.right());
    if (area.width() < 10 * f.unit) area.setRight(area.left() + 10 * f.unit);
    f.x = buildAxis(st, true, area.width(), tickFm, pad);
    f.area = area;
    f.xScale = area.width() / (f.x.hi - f.x.lo);
    f.yScale = area.height() / (f.y.hi - f.y.lo);

    // Rows named on an axis: when their names cannot all be written, every
    // k-th row keeps its name, tick and grid line, so that the names never
    // overlap and the grid stays as sparse as the names.
    auto thinRows = [&](AxisFrame& axis, double scale, double needPx) {
        if (!axis.rows || axis.ticks.size() < 2) return;
        double least = std::numeric_limits<double>::max();
        for (std::size_t i = 1; i < axis.ticks.size(); ++i)
            least = std::min(least, (axis.ticks[i].value - axis.ticks[i - 1].value) * scale);
        if (!(least > 0)) return;
        std::size_t stride = static_cast<std::size_t>(std::ceil(needPx / least));
        if (stride <= 1) return;
        std::vector<TickMark> kept;
        for (std::size_t i = 0; i < axis.ticks.size(); i += stride) kept.push_back(axis.ticks[i]);
        axis.ticks = std::move(kept);
    };
    thinRows(f.y, f.yScale, 1.1 * tickFm.height());
    double widestX = 0;
    for (const TickMark& t : f.x.ticks) widestX = std::max(widestX, tickFm.horizontalAdvance(t.label));
    thinRows(f.x, f.xScale, widestX + pad);

    f.xCaptionRect = QRectF(area.left(), area.bottom() + f.tickLength + gap * 0.4 + xLabelHeight + gap * 0.4,
                            area.width(), xCaptionHeight);
    f.yCaptionRect = QRectF(box.left(), area.top(), yCaptionWidth, area.height());

    // Bars: a share of the distance between neighbouring rows.
    double rowGap = 0;
    auto rows = curveRows(st, false);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        double d = rows[i].first - rows[i - 1].first;
        if (d > 0 && (rowGap == 0 || d < rowGap)) rowGap = d;
    }
    double rowPx = rowGap > 0 ? rowGap * f.yScale : area.height() / 10.0;
    f.barThickness = std::clamp(lay[kLayoutBarThickness] * rowPx, 1.5 * f.unit, 24.0 * f.unit);
    return f;
}

void markerShape(QPainter& p, int kind, QPointF c, double u)
{
    auto at = [&](double dx, double dy) { return QPointF(c.x() + dx * u, c.y() + dy * u); };
    switch (kind) {
    case kMarkerSquare: {
        QPointF pts[] = {at(-3, -3), at(3, -3), at(3, 3), at(-3, 3)};
        p.drawPolygon(pts, 4);
        break;
    }
    case kMarkerDiamond: {
        QPointF pts[] = {at(0, -4), at(4, 0), at(0, 4), at(-4, 0)};
        p.drawPolygon(pts, 4);
        break;
    }
    case kMarkerStar:
        p.drawLine(at(-4, -4), at(4, 4));
        p.drawLine(at(4, -4), at(-4, 4));
        p.drawLine(at(0, -4), at(0, 4));
        p.drawLine(at(-4, 0), at(4, 0));
        break;
    case kMarkerTriangleUp: {
        QPointF pts[] = {at(0, -4), at(4, 2), at(-4, 2)};
        p.drawPolygon(pts, 3);
        break;
    }
    case kMarkerTriangleDown: {
        QPointF pts[] = {at(0, 4), at(4, -2), at(-4, -2)};
        p.drawPolygon(pts, 3);
        break;
    }
    case kMarkerCross:
        p.drawLine(at(-2, -2), at(2, 2));
        p.drawLine(at(2, -2), at(-2, 2));
        break;
    case kMarkerPassStart: {
        const QBrush brush = p.brush();
        p.setBrush(p.pen().color());
        p.drawEllipse(c, 2 * u, 2 * u);
        p.setBrush(brush);
        break;
    }
    default: break;
    }
}

namespace {

void paintSkyBackground(QPainter& p, const PlotState& st, const Frame& f)
{
    const QColor frameColour = toQColor(st.colours.value[kColourFrame]);
    const QColor gridColour = toQColor(st.colours.value[kColourGrid]);
    const QColor textColour = toQColor(st.colours.value[kColourText]);
    const double r90 = f.radius;
    const QPointF c = f.centre;

    // Obstruction mask: grey polygons between the horizon and the limits.
    if (st.settings.maskMode > 0 && st.settings.mask != nullptr) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const auto& loop : maskShape(st.settings.mask)) {
            QPolygonF poly;
            for (const PlotPoint& q : loop) poly << f.toPixel(q.x, q.y);
            path.addPolygon(poly);
            path.closeSubpath();
        }
        QColor grey(128, 128, 128);
        p.save();
        p.setOpacity(0.55);
        p.setPen(QPen(grey, 1.0 * f.unit));
        p.setBrush(grey);
        p.drawPath(path);
        p.restore();
    }

    // Elevation rings: 15 degree steps lightly, 0, 30 and 60 firmly.
    p.setBrush(Qt::NoBrush);
    const bool fine = r90 > 150 * f.unit;
    for (int el = 75; el >= 0; el -= 15) {
        bool major = el % 30 == 0;
        if (!major && !fine) continue;
        double r = r90 * (90 - el) / 90.0;
        QPen pen(el == 0 ? frameColour : gridColour.darker(major ? 112 : 100), (el == 0 ? 1.3 : 1.0) * f.unit);
        if (!major) pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.drawEllipse(c, r, r);
    }
    // Azimuth spokes every 30 degrees.
    p.setPen(QPen(gridColour.darker(112), 1.0 * f.unit));
    for (int az = 0; az < 360; az += 30) {
        PlotPoint q = skyPoint(az, 0.0);
        p.drawLine(c, f.toPixel(q.x, q.y));
    }
    // Labels of the rings along the north-east diagonal.
    p.setFont(f.fonts[kFontTick]);
    p.setPen(textColour);
    QFontMetricsF fm(f.fonts[kFontTick], p.device());
    for (int el : {0, 30, 60}) {
        PlotPoint q = skyPoint(22.5, el);
        QString t = QStringLiteral("%1°").arg(el);
        QPointF at = f.toPixel(q.x, q.y);
        QRectF box(at.x() - fm.horizontalAdvance(t) / 2 - 2 * f.unit, at.y() - fm.height() / 2,
                   fm.horizontalAdvance(t) + 4 * f.unit, fm.height());
        p.fillRect(box, QColor(255, 255, 255, 200));
        p.drawText(box, Qt::AlignCenter, t);
    }
    // N, E, S, W outside the disc, degrees of the other spokes when there is room.
    p.setFont(f.fonts[kFontCaption]);
    QFont bold = f.fonts[kFontCaption];
    bold.setBold(true);
    QFontMetricsF capFm(bold, p.device());
    const char* letters[] = {"N", "E", "S", "W"};
    for (int k = 0; k < 4; ++k) {
        double az = k * 90.0;
        double rr = r90 + capFm.height() * 0.75;
        double rad = az * std::numbers::pi / 180.0;
        QPointF at(c.x() + rr * std::sin(rad), c.y() - rr * std::cos(rad));
        QString t = QString::fromLatin1(letters[k]);
        p.setFont(bold);
        p.drawText(QRectF(at.x() - capFm.height(), at.y() - capFm.height() / 2, 2 * capFm.height(), capFm.height()),
                   Qt::AlignCenter, t);
    }
    if (fine) {
        p.setFont(f.fonts[kFontTick]);
        p.setPen(textColour.lighter(160));
        for (int az = 30; az < 360; az += 30) {
            if (az % 90 == 0) continue;
            double rr = r90 + fm.height() * 0.9;
            double rad = az * std::numbers::pi / 180.0;
            QPointF at(c.x() + rr * std::sin(rad), c.y() - rr * std::cos(rad));
            QString t = QString::number(az);
            p.drawText(QRectF(at.x() - 2 * fm.height(), at.y() - fm.height() / 2, 4 * fm.height(), fm.height()),
                       Qt::AlignCenter, t);
        }
    }
}

void paintGrid(QPainter& p, const PlotState& st, const Frame& f)
{
    const QColor gridColour = toQColor(st.colours.value[kColourGrid]);
    if (st.featureOn(kFeatureHideGrid)) return;
    p.setPen(QPen(gridColour, 1.0 * f.unit));
    if (st.settings.xAxis.grid != 0)
        for (const TickMark& t : f.x.ticks) {
            double x = f.toPixel(t.value, f.y.lo).x();
            if (x > f.area.left() + 0.5 && x < f.area.right() - 0.5) p.drawLine(QPointF(x, f.area.top()), QPointF(x, f.area.bottom()));
        }
    if (st.settings.yAxis.grid != 0)
        for (const TickMark& t : f.y.ticks) {
            double y = f.toPixel(f.x.lo, t.value).y();
            if (y > f.area.top() + 0.5 && y < f.area.bottom() - 0.5) p.drawLine(QPointF(f.area.left(), y), QPointF(f.area.right(), y));
        }
}

void paintAxes(QPainter& p, const PlotState& st, const Frame& f)
{
    const QColor frameColour = toQColor(st.colours.value[kColourFrame]);
    const QColor textColour = toQColor(st.colours.value[kColourText]);
    p.setPen(QPen(frameColour, 1.0 * f.unit));
    p.setBrush(Qt::NoBrush);
    p.drawRect(f.area);
    p.setFont(f.fonts[kFontTick]);
    QFontMetricsF fm(f.fonts[kFontTick], p.device());
    const double tl = f.tickLength;

    // x ticks and labels; a label that would run into the one before is left out.
    double lastRight = -1e300;
    double lastDateRight = -1e300;
    for (const TickMark& t : f.x.ticks) {
        double x = f.toPixel(t.value, f.y.lo).x();
        if (x < f.area.left() - 0.5 || x > f.area.right() + 0.5) continue;
        p.setPen(QPen(frameColour, 1.0 * f.unit));
        p.drawLine(QPointF(x, f.area.bottom()), QPointF(x, f.area.bottom() + tl));
        double w = fm.horizontalAdvance(t.label);
        double left = std::clamp(x - w / 2, f.target.left(), f.target.right() - w);
        if (left > lastRight + 0.3 * fm.height()) {
            p.setPen(textColour);
            p.drawText(QRectF(left, f.area.bottom() + tl + 0.4 * fm.height() * 0.5, w + 1, fm.height()), Qt::AlignCenter,
                       t.label);
            lastRight = left + w;
        }
        if (!t.second.isEmpty()) {
            double dw = fm.horizontalAdvance(t.second);
            double dl = std::clamp(x - dw / 2, f.target.left(), f.target.right() - dw);
            if (dl > lastDateRight + 0.3 * fm.height()) {
                p.setPen(textColour.lighter(130));
                p.drawText(QRectF(dl, f.area.bottom() + tl + 0.2 * fm.height() + fm.height(), dw + 1, fm.height()),
                           Qt::AlignCenter, t.second);
                lastDateRight = dl + dw;
            }
        }
    }
    // y ticks and labels; rows named on the axis skip names that would overlap.
    double lastTop = 1e300;
    for (const TickMark& t : f.y.ticks) {
        double y = f.toPixel(f.x.lo, t.value).y();
        if (y < f.area.top() - 0.5 || y > f.area.bottom() + 0.5) continue;
        p.setPen(QPen(frameColour, 1.0 * f.unit));
        p.drawLine(QPointF(f.area.left() - tl, y), QPointF(f.area.left(), y));
        double h = fm.height();
        if (y + h / 2 <= lastTop + 0.5) {
            QString label = fm.elidedText(t.label, Qt::ElideLeft, f.area.left() - tl - f.yCaptionRect.right());
            p.setPen(textColour);
            p.drawText(QRectF(f.target.left(), y - h / 2, f.area.left() - tl - 0.4 * fm.height() - f.target.left(), h),
                       Qt::AlignRight | Qt::AlignVCenter, label);
            lastTop = y - h / 2 - (f.y.rows ? 0.0 : 0.2 * h);
        }
    }
    // Captions.
    p.setPen(textColour);
    p.setFont(f.fonts[kFontCaption]);
    if (!f.xCaption.isEmpty()) p.drawText(f.xCaptionRect, Qt::AlignHCenter | Qt::AlignTop, f.xCaption);
    if (!f.yCaption.isEmpty()) {
        p.save();
        p.translate(f.yCaptionRect.left(), f.yCaptionRect.center().y());
        p.rotate(-90);
        QFontMetricsF cfm(f.fonts[kFontCaption], p.device());
        QString caption = cfm.elidedText(f.yCaption, Qt::ElideRight, f.yCaptionRect.height());
        p.drawText(QRectF(-f.yCaptionRect.height() / 2, 0, f.yCaptionRect.height(), f.yCaptionRect.width()),
                   Qt::AlignHCenter | Qt::AlignTop, caption);
        p.restore();
    }
}

// The pixel runs of a curve: broken at invalid points and where a line ends.
// A point closer than `merge` pixels to the last point kept is left out (the
// line then passes within that distance of it), but the last point of a run is
// always kept: dense curves cost the painter what the page can show.
template <class Visit>
void forEachRun(const Curve& c, const Frame& f, double merge, Visit visit)
{
    QPolygonF run;
    QPointF last;
    bool lastKept = true;
    const double limit = 1e6; // pixels: far outside any page, kept finite for the painter
    const double merge2 = merge * merge;
    auto flush = [&]() {
        if (!lastKept) run << last;
        if (!run.isEmpty()) visit(run);
        run.clear();
        lastKept = true;
    };
    for (int i = 0; i < c.count(); ++i) {
        CurvePoint pt = c.point(i);
        bool valid = (pt.flags & kPointValid) != 0 && std::isfinite(pt.x) && std::isfinite(pt.y);
        if (!valid) {
            flush();
            continue;
        }
        QPointF q = f.toPixel(pt.x, pt.y);
        q = QPointF(std::clamp(q.x(), -limit, limit), std::clamp(q.y(), -limit, limit));
        last = q;
        QPointF d = run.isEmpty() ? QPointF(limit, limit) : q - run.last();
        lastKept = d.x() * d.x() + d.y() * d.y() >= merge2;
        if (lastKept) run << q;
        if ((pt.flags & kPointLineEnd) != 0) flush();
    }
    flush();
}

void paintCurves(QPainter& p, const PlotState& st, const Frame& f)
{
    const int style = st.drawStyle();
    for (int i = 0; i < kMaxCurves; ++i) {
        const Curve* c = st.curves.get(i);
        if (c == nullptr || !c->shown()) continue;
        QColor colour = curveColour(st, *c);
        if (style == kDrawBars) {
            QPen pen(colour, f.barThickness, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            p.setPen(pen);
            forEachRun(*c, f, 0.5 * f.unit, [&](const QPolygonF& run) {
                if (run.size() >= 2) {
                    p.drawPolyline(run);
                } else {
                    // One visible epoch alone still marks its row.
                    double w = std::max(2.0 * f.unit, f.lineWidth * 2);
                    p.fillRect(QRectF(run[0].x() - w / 2, run[0].y() - f.barThickness / 2, w, f.barThickness), colour);
                }
            });
            continue;
        }
        QPen pen(colour, f.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
        const double dot = std::max(1.6 * f.unit, f.lineWidth * 1.4);
        // In the point styles every point is a dot: nothing is merged.
        const double merge = style == kDrawLines ? std::max(0.5 * f.unit, f.lineWidth) : 0.0;
        forEachRun(*c, f, merge, [&](const QPolygonF& run) {
            if (style != kDrawPoints && run.size() >= 2) {
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawPolyline(run);
            }
            // Points: every point in the points styles; a lone point always, so
            // that a single valid epoch between gaps is not lost.
            if (style == kDrawPoints || style == kDrawLinesAndPoints || run.size() == 1) {
                p.setPen(Qt::NoPen);
                p.setBrush(colour);
                for (const QPointF& q : run) p.drawEllipse(q, dot, dot);
            }
        });
    }
    p.setBrush(Qt::NoBrush);
}

// The markers of the shown curves, then their labels where placeLabels finds
// room for them: the track names first, then the others in curve order; a
// label that repeats the same text of its curve close by is left out.
void paintMarkers(QPainter& p, const PlotState& st, const Frame& f)
{
    if (st.markStyle.show == 0) return;
    const bool labels = !st.featureOn(kFeatureHideMarkerLabels);
    const double u = f.unit;
    QFontMetricsF fm(f.fonts[kFontMarker], p.device());
    const double gapPx = std::clamp(st.markStyle.labelGap, 0, 50) * u;
    const int halo = std::clamp(st.markStyle.haloAlpha, 0, 255);

    struct Text {
        QString text;
        QColor colour;
    };
    std::vector<LabelRequest> requests;
    std::vector<Text> texts;
    for (int i = 0; i < kMaxCurves; ++i) {
        const Curve* c = st.curves.get(i);
        if (c == nullptr || !c->shown()) continue;
        QColor curve = curveColour(st, *c);
        for (const PointMarker& m : c->markers()) {
            if (m.kind <= 0 || !std::isfinite(m.x) || !std::isfinite(m.y)) continue;
            QPointF at = f.toPixel(m.x, m.y);
            if (!f.area.adjusted(-4 * u, -4 * u, 4 * u, 4 * u).contains(at)) continue;
            // One colour for every marker, else the marker's own value, else its curve's colour.
            int value = st.markStyle.colourValue > 0 ? st.markStyle.colourValue : m.value;
            QColor colour = value > 0 ? toQColor(styleColour(value, st.colours.value[kColourMarker])) : curve;
            p.setPen(QPen(colour, 1.2 * u));
            p.setBrush(Qt::NoBrush);
            markerShape(p, m.kind, at, u);
            if (!labels || m.label[0] == '\0') continue;
            QString text = QString::fromUtf8(m.label, static_cast<int>(::strnlen(m.label, sizeof m.label)));
            // The same text of the same curve repeats itself: one key for both.
            const std::uint64_t key = (std::uint64_t(i + 1) << 32) ^ std::uint64_t(qHash(text));
            requests.push_back(
                {at, QSizeF(fm.horizontalAdvance(text), fm.height()), m.kind == kMarkerPassStart, key});
            texts.push_back({text, colour});
        }
    }
    if (requests.empty()) return;

    LabelRoom room;
    room.room = f.sky ? f.target : f.area;
    room.corner = st.markStyle.labelCorner;
    room.offset = 4 * u + gapPx;
    room.rise = 2 * u;
    room.repeatRadius = 3 * fm.height();
    p.setFont(f.fonts[kFontMarker]);
    QFont bold = f.fonts[kFontMarker];
    bold.setBold(true);
    for (const PlacedLabel& l : placeLabels(requests, room)) {
        const Text& t = texts[l.request];
        if (halo > 0) p.fillRect(l.box.adjusted(-1.5 * u, 0, 1.5 * u, 0), QColor(255, 255, 255, halo));
        p.setFont(requests[l.request].priority ? bold : f.fonts[kFontMarker]);
        p.setPen(t.colour.darker(120));
        p.drawText(l.box, Qt::AlignCenter, t.text);
    }
}

void paintLegendAndTexts(QPainter& p, const PlotState& st, const Frame& f)
{
    const QColor textColour = toQColor(st.colours.value[kColourText]);
    if (!f.title.isEmpty()) {
        p.setFont(f.fonts[kFontTitle]);
        p.setPen(toQColor(st.colours.value[kColourTitle]));
        p.drawText(f.titleRect, Qt::AlignLeft | Qt::AlignVCenter, f.title);
    }
    if (!f.legend.empty()) {
        p.setFont(f.fonts[kFontLegend]);
        QFontMetricsF fm(f.fonts[kFontLegend], p.device());
        const bool bars = st.drawStyle() == kDrawBars;
        for (const LegendEntry& e : f.legend) {
            double y = e.rect.center().y();
            if (e.curve >= 0) {
                if (bars)
                    p.fillRect(QRectF(e.rect.left(), y - 0.3 * fm.height(), f.swatch, 0.6 * fm.height()), e.colour);
                else {
                    p.setPen(QPen(e.colour, std::max(2.0 * f.unit, f.lineWidth * 1.5), Qt::SolidLine, Qt::FlatCap));
                    p.drawLine(QPointF(e.rect.left(), y), QPointF(e.rect.left() + f.swatch, y));
                }
            }
            p.setPen(e.curve >= 0 ? e.colour.darker(115) : textColour);
            QRectF text(e.rect.left() + f.swatch + 0.5 * fm.height(), e.rect.top(),
                        e.rect.width() - f.swatch - 0.5 * fm.height(), e.rect.height());
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(e.name, Qt::ElideRight, text.width()));
        }
    }
    if (!f.info.empty()) {
        p.setFont(f.fonts[kFontInfo]);
        p.setPen(textColour);
        for (const auto& [rect, text] : f.info) p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    if (!f.second.isEmpty()) {
        p.setFont(f.fonts[kFontSecond]);
        p.setPen(textColour.lighter(170));
        p.drawText(f.secondRect, Qt::AlignRight | Qt::AlignVCenter, f.second);
    }
}

// The coloured cells, each a sharp rectangle (no smoothing between values).
void paintRaster(QPainter& p, const PlotState& st, const Frame& f)
{
    if (st.raster.empty()) return;
    const QImage image(reinterpret_cast<const uchar*>(st.raster.data()), st.rasterColumns, st.rasterRows,
                       st.rasterColumns * 4, QImage::Format_ARGB32);
    const double(&e)[4] = st.rasterEdges;
    const QRectF target(f.toPixel(e[0], e[3]), f.toPixel(e[1], e[2]));
    p.save();
    p.setClipRect(f.area);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, image);
    p.restore();
}

void paintStatistics(QPainter& p, const PlotState& st, const Frame& f)
{
    if (f.stats.empty()) return;
    p.setFont(f.fonts[kFontStats]);
    QFontMetricsF fm(f.fonts[kFontStats], p.device());
    double w = 0;
    for (const QString& t : f.stats) w = std::max(w, fm.horizontalAdvance(t));
    w = std::min(w, std::clamp(st.layout.fraction[kLayoutStatsWidth], 0.1, 1.0) * f.area.width() - fm.height());
    const double pad = 0.4 * fm.height();
    QRectF box(f.area.left() + pad, f.area.top() + pad, w + 2 * pad, f.stats.size() * fm.lineSpacing() + 2 * pad);
    p.setPen(QPen(toQColor(st.colours.value[kColourGrid]).darker(120), 1.0 * f.unit));
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawRect(box);
    p.setPen(toQColor(st.colours.value[kColourText]));
    for (std::size_t i = 0; i < f.stats.size(); ++i)
        p.drawText(QRectF(box.left() + pad, box.top() + pad + i * fm.lineSpacing(), w, fm.lineSpacing()),
                   Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(f.stats[i], Qt::ElideRight, w));
    p.setBrush(Qt::NoBrush);
}

} // namespace

void paintPlot(QPainter& p, const PlotState& st, const Frame& f, const QImage* background)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(f.target, toQColor(st.colours.value[kColourBackground]));

    if (f.sky) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(f.centre, f.radius, f.radius);
        if (background != nullptr) p.drawImage(f.area, *background);
        paintSkyBackground(p, st, f);
    } else {
        if (background != nullptr) p.drawImage(f.area, *background);
        paintRaster(p, st, f);
        paintGrid(p, st, f);
    }

    if (f.refusal.isEmpty()) {
        p.save();
        p.setClipRect(f.area.adjusted(-1, -1, 1, 1));
        paintCurves(p, st, f);
        p.restore();
        p.save();
        p.setClipRect(f.sky ? f.target : f.area.adjusted(-8 * f.unit, -8 * f.unit, 8 * f.unit, 8 * f.unit));
        paintMarkers(p, st, f);
        p.restore();
    }
    if (!f.sky) paintAxes(p, st, f);
    if (!f.refusal.isEmpty()) {
        p.setFont(f.fonts[kFontCaption]);
        p.setPen(QColor(170, 30, 30));
        p.drawText(f.area.adjusted(10 * f.unit, 10 * f.unit, -10 * f.unit, -10 * f.unit),
                   Qt::AlignCenter | Qt::TextWordWrap, f.refusal);
    }
    paintStatistics(p, st, f);
    paintLegendAndTexts(p, st, f);
    p.restore();
}

const QImage* backgroundPicture(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == '\0') return nullptr;
    struct Entry {
        long long mtime = -1;
        long long size = -1;
        std::unique_ptr<QImage> image;
    };
    static std::map<std::string, Entry> cache;
    std::string name = cutText(fileName, sizeof(PlotSettings::backgroundPicture) - 1);
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return nullptr;
    Entry& e = cache[name];
    if (e.mtime != static_cast<long long>(info.st_mtime) || e.size != static_cast<long long>(info.st_size)) {
        e.mtime = static_cast<long long>(info.st_mtime);
        e.size = static_cast<long long>(info.st_size);
        e.image.reset();
        std::vector<unsigned char> bytes = readBitmapFile(name);
        if (!bytes.empty()) {
            QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
            if (!image.isNull()) e.image = std::make_unique<QImage>(std::move(image));
        }
    }
    return e.image.get();
}

} // namespace graphon
