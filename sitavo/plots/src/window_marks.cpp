#include "sitavo/plots/window_marks.h"

#include "sitavo/plots/plot_texts.h"

#include "interfaces/graphon.h"

#include <algorithm>
#include <string>

namespace sitavo::plots {
namespace {

constexpr int kWindowColour = 0x00208020; ///< green (0x00BBGGRR)

} // namespace

std::vector<EpochQuality> epochQualities(PlotSource& source)
{
    const EpochSpan span = source.span();
    std::vector<EpochQuality> epochs(size_t(span.count > 0 ? span.count : 0));
    for (std::int64_t k = 0; k < span.count; ++k) {
        const std::int64_t clock = span.clockTime(k);
        epochs[size_t(k)] = EpochQuality{source.visibleCount(clock), source.dilution(clock).pdop};
    }
    return epochs;
}

int markWindows(Graphon& plot, const EpochSpan& span, const std::vector<ObservationWindow>& windows, double level)
{
    // At the PDOP limit, but inside the plot: below the top frame, and within
    // the y axis when the limit lies above it.
    double x[2] = {0, 0}, y[2] = {0, 0};
    if (plot.GetZoomRanges(x, y, nullptr, nullptr) > 0 && y[1] > y[0]) level = std::min(level, y[0] + 0.97 * (y[1] - y[0]));
    const int curve = plot.CreateCurve(int(windows.size()) * 5 + 1);
    if (curve < 0) return -1;
    plot.SetCurveName(curve, text::kWindowsCurve);
    plot.SetCurveStyle(curve, kWindowColour);
    int rank = 0;
    for (const ObservationWindow& w : windows) {
        const double first = double(span.clockTime(w.first)), last = double(span.clockTime(w.last));
        // The whole window as a segment at the level, ended by an invalid point.
        plot.AddPoint(curve, first, level, 1, graphon::kMarkerNone, nullptr, 0);
        plot.AddPoint(curve, last, level, 1, graphon::kMarkerNone, nullptr, 0);
        plot.AddPoint(curve, last, level, 0, graphon::kMarkerNone, nullptr, 0);
        // The best placement: its ends marked, the rank at its start.
        const std::string label = std::to_string(++rank);
        plot.AddMarker(curve, double(span.clockTime(w.bestFirst)), level, graphon::kMarkerTriangleDown, label.c_str(), 0);
        plot.AddMarker(curve, double(span.clockTime(w.bestLast)), level, graphon::kMarkerTriangleDown, nullptr, 0);
    }
    plot.Redraw();
    return curve;
}

} // namespace sitavo::plots
