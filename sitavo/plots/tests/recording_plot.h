#pragma once
// A plot that records what the views hand it (curves, points, markers,
// settings, texts) in place of the plotting component, and a computation
// whose answers a test scripts epoch by epoch.
#include "sitavo/plots/plot_source.h"

#include "interfaces/graphon.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plots_test {

struct RecordedPoint {
    double x = 0;
    double y = 0;
    bool valid = false;
    int marker = 0;
    std::string label;
};

struct RecordedCurve {
    std::string name;
    int style = -1;
    std::vector<RecordedPoint> points;
    std::vector<RecordedPoint> extraMarkers; ///< markers without a point (AddMarker)

    /// @brief The points that carry a marker (valid ones only, as the plot keeps them).
    std::vector<RecordedPoint> markers() const
    {
        std::vector<RecordedPoint> list;
        for (const RecordedPoint& p : points)
            if (p.valid && p.marker > 0) list.push_back(p);
        return list;
    }
};

class RecordingPlot : public Graphon {
public:
    RecordingPlot()
    {
        std::memset(&settings, 0, sizeof settings);
        settings.plotKind = graphon::kPlotKindSimple;
        settings.xAxis.timeAxis = 1;
        settings.xAxis.autoMin = settings.xAxis.autoMax = 1;
        settings.yAxis.autoMin = settings.yAxis.autoMax = 1;
        settings.xAxis.step = settings.yAxis.step = -1;
        // Free indices as the component hands them out: 0 first, the last freed next.
        for (int i = graphon::kMaxCurves - 1; i >= 0; --i) free.push_back(i);
    }

    // What the view did.
    PlotSettings settings;
    std::string title, xLabel, yLabel;
    std::vector<std::string> legend;
    std::map<int, RecordedCurve> curves; ///< by curve index
    std::vector<int> free;               ///< free indices, the next at the back
    int redraws = 0;
    int deletions = 0;

    /// @brief The curves in index order (the order they were created in when none was deleted).
    std::vector<RecordedCurve> list() const
    {
        std::vector<RecordedCurve> l;
        for (const auto& [i, c] : curves) l.push_back(c);
        return l;
    }
    const RecordedCurve* byName(const std::string& name) const
    {
        for (const auto& [i, c] : curves)
            if (c.name == name) return &c;
        return nullptr;
    }

    IXUnknown* GetInterface(int) override { return nullptr; }
    int Release() override { return 1; }
    int SetRect(const PlotRect*) override { return 1; }
    int MoveTo(int, int, int, int) override { return 1; }
    int SetSettings(const PlotSettings& s, int) override
    {
        settings = s;
        return 1;
    }
    int GetSettings(PlotSettings* s) override
    {
        *s = settings;
        return 1;
    }
    int SetColours(const PlotColours&, int) override { return 1; }
    int GetColours(PlotColours*) override { return 1; }
    int SetMarkStyle(int, int, int, int, unsigned char, int) override { return 1; }
    int GetMarkStyle(PlotMarkStyle*) override { return 1; }
    int SetLayout(const PlotLayout&, int) override { return 1; }
    int GetLayout(PlotLayout*) override { return 1; }
    int SetTitle(const char* text) override
    {
        title = text;
        return 1;
    }
    int GetTitle(char* buffer) override
    {
        std::strcpy(buffer, title.c_str());
        return 1;
    }
    int SetXLabel(const char* text) override
    {
        xLabel = text;
        return 1;
    }
    int SetYLabel(const char* text) override
    {
        yLabel = text;
        return 1;
    }
    int SetLegend(const char* const* texts, int count, int) override
    {
        legend.assign(texts, texts + count);
        return 1;
    }
    int Enable(int, int) override { return 1; }
    int Disable(int, int) override { return 1; }
    int IsEnabled(int, int) override { return 0; }
    int CreateCurve(int) override
    {
        if (free.empty()) return -1;
        const int i = free.back();
        free.pop_back();
        curves[i] = RecordedCurve{};
        return i;
    }
    int AddPoint(int index, double x, double y, int valid, int markerKind, const char* label, int) override
    {
        auto it = curves.find(index);
        if (it == curves.end()) return -1;
        it->second.points.push_back({x, y, valid != 0, markerKind, label != nullptr ? label : ""});
        return 1;
    }
    int AddPoints(int, const double*, int, const double*, int) override { return -1; }
    int DeleteCurve(int index) override
    {
        if (curves.erase(index) == 0) return -1;
        free.push_back(index);
        ++deletions;
        return index;
    }
    int ClearCurve(int) override { return -1; }
    int DifferenceCurve(int, int) override { return -1; }
    int Redraw() override
    {
        ++redraws;
        return 1;
    }
    int GetCursorTexts(std::string&, std::string&) override { return 0; }
    int ToggleCurve(int) override { return -1; }
    int ShowCurve(int, int) override { return -1; }
    int SetCurveStyle(int index, int style) override
    {
        auto it = curves.find(index);
        if (it == curves.end()) return -1;
        it->second.style = style;
        return 1;
    }
    int SetCurveName(int index, const char* text) override
    {
        auto it = curves.find(index);
        if (it == curves.end()) return -1;
        it->second.name = text;
        return 1;
    }
    int GetCurveStyle(int index) override
    {
        auto it = curves.find(index);
        return it == curves.end() ? -1 : it->second.style;
    }
    int CountShownCurves() override { return static_cast<int>(curves.size()); }
    int FirstShownCurve() override { return curves.empty() ? -1 : curves.begin()->first; }
    int PrintDefault() override { return 0; }
    int Print() override { return 0; }
    int IsZoomed() override { return 0; }
    int ZoomBack() override { return 0; }
    int ZoomReset() override { return 0; }
    int AddStatisticsCurve(int, int) override { return -1; }
    int RemoveStatisticsCurve(int, int) override { return -1; }
    int SetStatisticsDisplay(int, int, int) override { return -1; }
    int SetStatisticsInRange(int) override { return 0; }
    int IsSimpleMode() override { return settings.plotKind <= 1 ? 1 : 0; }
    int SetUserValue(double) override { return 1; }
    const char* GetCurveName(int index) override
    {
        auto it = curves.find(index);
        return it == curves.end() ? nullptr : it->second.name.c_str();
    }
    int GetExtents(double[2], double[2]) override { return 0; }
    int GetCurveInfo(int, GraphonCurveInfo*) override { return -1; }
    int GetPoint(int, int, double*, double*, int*) override { return -1; }
    int CountCurves() override { return static_cast<int>(curves.size()); }
    int IsCurveShown(int index) override { return curves.count(index) != 0 ? 1 : -1; }
    int GetZoomRanges(double[2], double[2], double[2], double[2]) override { return 0; }
    int RenderToFile(const char*, int, int) override { return 0; }
    int AddMarker(int index, double x, double y, int markerKind, const char* label, int) override
    {
        auto it = curves.find(index);
        if (it == curves.end() || markerKind <= 0) return -1;
        it->second.extraMarkers.push_back({x, y, true, markerKind, label != nullptr ? label : ""});
        return 1;
    }
    int PaintPage(QPainter*, double, double) override { return 0; }
    int SetRaster(const std::uint32_t*, int, int, double, double, double, double) override { return 1; }
};

/// A computation whose answers are functions of (clock time, SatIndex).
class ScriptedSource : public sitavo::plots::PlotSource {
public:
    bool multi = false;
    sitavo::EpochSpan epochs{0, 600, 6};
    std::int32_t offset = 0;
    std::vector<int> satellites;
    sitavo::ObstructionMask mask{};
    std::function<sitavo::plots::SkyState(std::int64_t, int)> sky = [](std::int64_t, int) {
        return sitavo::plots::SkyState{true, 0, 45, true};
    };
    std::function<int(std::int64_t)> count = [](std::int64_t) { return 0; };
    std::function<sitavo::Dops(std::int64_t)> dops = [](std::int64_t) { return sitavo::Dops{}; };
    std::function<sitavo::plots::GroundPoint(std::int64_t, int)> ground = [](std::int64_t, int) {
        return sitavo::plots::GroundPoint{true, 0, 0};
    };

    bool multistation() const override { return multi; }
    sitavo::EpochSpan span() const override { return epochs; }
    std::int64_t endClock() const override { return epochs.startClock + epochs.count * epochs.step; }
    std::int32_t clockOffsetS() const override { return offset; }
    std::vector<int> usableSatellites() override { return satellites; }
    sitavo::ObstructionMask skyMask() override { return mask; }
    sitavo::plots::SkyState direction(std::int64_t clock, int index) override { return sky(clock, index); }
    bool visible(std::int64_t clock, int index) override { return sky(clock, index).visible; }
    int visibleCount(std::int64_t clock) override { return count(clock); }
    sitavo::Dops dilution(std::int64_t clock) override { return dops(clock); }
    sitavo::plots::GroundPoint groundPoint(std::int64_t clock, int index) override { return ground(clock, index); }
};

} // namespace plots_test
