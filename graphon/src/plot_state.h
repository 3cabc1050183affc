#pragma once
// Everything a plot shows, apart from the window: settings, colours, mark
// style, layout fractions, information lines, curves, zoom and statistics.
// The drawing routine reads it; the plot window owns it.
#include "curve_store.h"
#include "statistics.h"
#include "zoom_stack.h"

#include "interfaces/graphon.h"

#include <string>
#include <vector>

namespace graphon {

/// The regression analysis of one curve.
struct StatisticsState {
    int curve = -1;                  ///< analysed curve, -1 none
    int derived[3] = {-1, -1, -1};   ///< regression line, mean, residual curves
    bool display = false;            ///< texts drawn
    int mask = 31;                   ///< which of the five texts
    bool inRange = false;            ///< restricted to the visible x range
    double x0 = 0.0;                 ///< reference x of the fit
    std::vector<std::string> texts;  ///< texts of the last analysis
};

struct PlotState {
    PlotState();

    PlotSettings settings;
    /// Coloured cells over the background (SetRaster): 0xAARRGGBB by row from the top.
    std::vector<std::uint32_t> raster;
    int rasterColumns = 0;
    int rasterRows = 0;
    double rasterEdges[4] = {}; ///< xLow, xHigh, yLow, yHigh in plot coordinates
    int mode = 1; ///< creation mode of the factory
    PlotColours colours;
    PlotMarkStyle markStyle;
    PlotLayout layout;
    std::vector<std::string> legend; ///< information lines
    CurveStore curves;
    ZoomStack zoom;
    StatisticsState stats;
    bool crossHair = false;
    bool readout = false;
    double userValue = 0.0;

    bool sky() const { return settings.plotKind == kPlotKindSky; }
    int drawStyle() const { return featureFlag(settings, kFeatureDrawStyle); }
    bool featureOn(int sw) const { return featureFlag(settings, sw) != 0; }
};

/// @brief The settings of a new plot.
PlotSettings defaultSettings();
PlotColours defaultColours();
PlotMarkStyle defaultMarkStyle();
PlotLayout defaultLayout();

/// @brief The colour of palette value 1..14 (0x00BBGGRR).
std::int32_t paletteValue(int value);

/// @brief The colour a curve style or marker value stands for: 1..14 the
/// palette, another positive value itself (0x00BBGGRR), else `fallback`.
std::int32_t styleColour(int style, std::int32_t fallback);

/// The default title.
inline constexpr const char* kDefaultTitle = "Sistema Gráfico";
/// Refusals of axis limits.
inline constexpr const char* kMsgEqualLimits = "Os valores min. e máx. do eixo são iguais. Erro!";
inline constexpr const char* kMsgBadLimits = "Erro na especificação dos limites dos eixos e das suas marcações!";
/// Text whose size is that of a tick label.
inline constexpr const char* kTickSample = "9.99";
/// The cursor read-out and its variant with pixel coordinates.
inline constexpr const char* kReadoutFormat = "[ %s | %s ]";
inline constexpr const char* kReadoutPixelFormat = "Pixel[%d:%d] [ %s : %s ]";

/// Full range of an axis before ticks: from the curves or the caller.
struct AxisSpan {
    double lo = 0.0;
    double hi = 0.0;
    bool fromCurves = false; ///< both ends from the curves' bounds
};

/// @brief The range an axis (x when isX) spans before its ends are rounded.
AxisSpan axisSpan(const PlotState& state, bool isX);

/// @brief Checks the caller's limits and steps of both axes: the refusal text,
/// empty when they are sound.
std::string checkAxes(const PlotState& state);

/// @brief Rows of caller-labelled ticks: (value, curve name) of each shown
/// curve, at its first valid point on that axis, in increasing value.
std::vector<std::pair<double, std::string>> curveRows(const PlotState& state, bool isX);

} // namespace graphon
