#pragma once
// The plotting component (library "graphon.dll", factory interface id 320).
//
// A plot is a child window that draws up to 256 curves of (x, y) points with
// markers, labelled axes (numbers, calendar time or GPS seconds of week), a
// title, a legend of curve names, information lines, an optional background
// picture, mouse zoom and a regression analysis of one curve; it prints and
// renders itself into PNG, SVG and PDF files. Plot kind 6 is the polar sky
// plot whose obstruction mask can be edited with the mouse.
//
// The plot tells its owner about user actions through its message sink
// (Graphon::GetInterface(523), see interfaces/wimsa.h):
//   - graphon::kMsgSkyPosition (WM_USER + 1) with lparam pointing at two
//     doubles, azimuth and elevation [deg], on every mouse notification of a
//     sky plot (a position outside the sky disc has a negative elevation);
//   - wimsa::kWmCommand with wparam graphon::kCmdZoomChanged after every
//     zoom and zoom back (delivered after the operation has returned).
//
// Settings the views use (GetSettings, change, SetSettings):
//   - time axis over the station's span: xAxis.timeAxis 1, autoMin/autoMax 0,
//     minimum/maximum the span's clock times [s since 1980-01-06]; the labels
//     show the clock time, with the date under the first and each midnight tick;
//   - fixed y range (elevation 0..90): yAxis.autoMin/autoMax 0 and the ends;
//     "from 0, upper end automatic": autoMin 0, minimum 0, autoMax 1;
//   - a given number of tick intervals (world view: 6): axis.intervals;
//   - curve names in a legend: featureFlag(s, kFeatureLegend) = 1;
//   - rows of bars named on the y axis (visibility views): curves at y = row,
//     featureFlag(s, kFeatureDrawStyle) = kDrawBars, yAxis.callerTickLabels 1;
//   - DOP views 0..5: featureFlag(s, kFeatureDrawStyle) = kDrawLinesAndPoints;
//   - sky plot: plotKind 6, both axes -90..90 (autoMin/autoMax 0), maskMode 1
//     and mask to show the obstruction mask, maskMode 2 to edit it;
//   - background picture: backgroundPicture (a BMP file), second text: the
//     branding line; information lines: SetLegend.
#include "interfaces/ixunknown.h"

#include <cstdint>
#include <string>

class QPainter; // a page being painted (PaintPage)
class QWidget;  // the parent window of a plot (CWnd* on the original platform)

// ---------------------------------------------------------------------------
// Records

/// A window rectangle in pixels of the parent's client area.
struct PlotRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

#pragma pack(push, 1)
/// One point of a curve (17 bytes, packed).
struct CurvePoint {
    double x;
    double y;
    std::uint8_t flags; ///< graphon::kPointLineEnd | kPointValid | kPointMarker
};
#pragma pack(pop)
static_assert(sizeof(CurvePoint) == 17, "CurvePoint is packed");

/// One axis of PlotSettings. The fields up to callerTickLabels are the ones
/// every caller may rely on; the rest select the axis ends and steps.
struct PlotAxis {
    char label[50];             ///< axis caption (UTF-8, NUL-terminated)
    std::int32_t autoDecimals;  ///< 1: tick labels get the decimals the step needs (default 1)
    char tickFormat[16];        ///< printf picture of numeric tick labels (default "%.2f")
    std::int32_t timeAxis;      ///< 1: values are times [s since 1980-01-06] (x default 1, y 0)
    std::int32_t zoomLock;      ///< 1: the mouse zoom keeps this axis (the band spans it whole)
    std::int32_t zoomLock2;     ///< 1: the same for the secondary range of this axis
    double step;                ///< caller's tick step [axis unit]; <= 0 automatic (default -1)
    std::int32_t grid;          ///< 1: light grid lines at the ticks (default 1)
    std::int32_t gpsSeconds;    ///< 1: a time axis is labelled in whole seconds of the GPS week
    char readoutFormat[16];     ///< printf picture of the cursor read-out (default "%.4f")
    std::int32_t callerTickLabels; ///< 1: one tick per shown curve, at the curve's first
                                   ///< valid value on this axis, labelled with the curve's name
                                   ///< (rows of a bar plot named on the y axis)
    // Ends and steps.
    std::int32_t timeStyle;     ///< labels of a time axis: 0 "hh:mm:ss.ss", 1 "hh:mm:ss",
                                ///< 4 "dd-mm-yyyy", other "dd-mm-yyyy: hh:mm:ss" (default 1)
    std::int32_t autoMin;       ///< 1: the lower end comes from the curves' bounds (default 1)
    std::int32_t autoMax;       ///< 1: the upper end comes from the curves' bounds (default 1)
    std::int32_t keepMin;       ///< 1: the lower end is not rounded outward to a tick
    std::int32_t keepMax;       ///< 1: the upper end is not rounded outward to a tick
    std::int32_t intervals;     ///< > 0: the caller's number of tick intervals (before step)
    double minimum;             ///< caller's lower end (autoMin 0)
    double maximum;             ///< caller's upper end (autoMax 0)
    std::int32_t wholeSteps;    ///< 1: automatic tick steps are whole numbers (an axis of counts)
    char reserved[20];          ///< kept and returned unchanged
};

/// The plot's settings, read, edited and written back as a whole
/// (GetSettings / SetSettings). Bytes not named here are kept unchanged.
struct PlotSettings {
    char title[100];            ///< title (UTF-8); an empty title shows "Sistema Gráfico"
    std::int32_t plotKind;      ///< 0 or 1 simple plot (default 1), 6 the polar sky plot
    std::int32_t feature[6];    ///< the feature flags of switches 1, 2, 0, 3, 4, 5 in this
                                ///< order; use graphon::featureFlag() to reach one by switch
    PlotAxis xAxis;
    PlotAxis yAxis;
    char backgroundPicture[256];///< BMP file stretched over the plot area (empty: none)
    char secondText[100];       ///< second text line (the branding line), bottom right
    std::int32_t maskMode;      ///< sky plot: > 0 paints the mask, >= 2 edits it with the mouse
    double* mask;               ///< the caller's obstruction mask: 360 limits [deg] by whole
                                ///< degree of azimuth; the plot writes into it while editing
};

/// The seven colour values of SetColours (each 0x00BBGGRR, graphon::rgb).
struct PlotColours {
    std::int32_t value[7]; ///< see graphon::kColour...
};
static_assert(sizeof(PlotColours) == 28, "seven colour values");

/// The mark style of SetMarkStyle (four ints and a byte).
struct PlotMarkStyle {
    std::int32_t labelCorner; ///< marker label: 0 above right, 1 above left, 2 below right, 3 below left
    std::int32_t labelGap;    ///< pixels between a marker and its label (default 3)
    std::int32_t haloAlpha;   ///< opacity 0..255 of the white halo behind marker labels (default 124)
    std::int32_t colourValue; ///< 0: markers in their own/curve colour; 1..14: all in that palette colour
    std::uint8_t show;        ///< non-zero: markers are drawn (default 1)
};

/// The seventeen layout fractions of SetLayout (see graphon::kLayout...).
struct PlotLayout {
    double fraction[17];
};
static_assert(sizeof(PlotLayout) == 136, "seventeen doubles");

/// What GetCurveInfo answers about a curve and the plot.
struct GraphonCurveInfo {
    double xScale;        ///< pixels per x unit of the last layout
    double yScale;        ///< pixels per y unit of the last layout
    double xMin, xMax;    ///< bounds of the curve's valid points
    double yMin, yMax;
    std::int32_t points;  ///< stored points
    std::int32_t valid;   ///< valid points
    double mean;          ///< mean y of the valid points (NaN when none)
    double rms;           ///< root mean square of y about the mean (NaN when none)
    double intercept;     ///< least-squares line y = intercept + slope (x - x0) (NaN below 2 points)
    double slope;         ///< [y unit per x unit]
    double x0;            ///< reference x of the line (the first valid x)
};

namespace graphon {

/// @brief A colour value from its components (the platform's 0x00BBGGRR).
constexpr std::int32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

/// Curve point flags.
inline constexpr std::uint8_t kPointLineEnd = 0x01; ///< the line ends after this point
inline constexpr std::uint8_t kPointValid = 0x02;   ///< the point is valid and drawn
inline constexpr std::uint8_t kPointMarker = 0x04;  ///< the point carries a marker

/// Marker kinds (sizes are half-widths in marker units, 1 unit = 1 screen pixel).
enum MarkerKind : int {
    kMarkerNone = 0,
    kMarkerSquare = 1,       ///< square outline, 3 units
    kMarkerDiamond = 2,      ///< diamond outline, 4 units
    kMarkerStar = 3,         ///< both diagonals, the vertical and the horizontal, 4 units
    kMarkerTriangleUp = 4,   ///< triangle outline, apex 4 units above, base 2 below, 4 to each side
    kMarkerTriangleDown = 5, ///< the same pointing down
    kMarkerCross = 6,        ///< diagonal cross, 2 units
    kMarkerPassStart = 7,    ///< filled dot, 2 units: where a track begins; its label (the track's
                             ///< name) is placed before the labels of every other marker
};

/// Limits.
inline constexpr int kMaxCurves = 256;
inline constexpr int kMaxLegendLines = 30;
inline constexpr int kTitleSize = 100;
inline constexpr int kAxisLabelSize = 50;
inline constexpr int kCurveNameSize = 32;
inline constexpr int kMarkerLabelSize = 10; ///< 9 characters and the NUL
inline constexpr int kMaskSize = 360;

/// Plot kinds.
inline constexpr int kPlotKindSimple = 1;
inline constexpr int kPlotKindSky = 6;

/// Feature switches of Enable / Disable / IsEnabled. Switches 0..5 are the
/// six flags of PlotSettings::feature.
enum Feature : int {
    kFeatureDrawStyle = 0,     ///< curve drawing: 0 lines, 1 points, 2 lines and points,
                               ///< 3 bars (each valid stretch a thick bar; rows of a bar plot)
    kFeatureLegend = 1,        ///< legend of the curve names (default off)
    kFeatureHeader = 2,        ///< title, second text and information lines (default on)
    kFeatureHideGrid = 3,      ///< no grid lines (default off)
    kFeatureHideMarkerLabels = 4, ///< markers without their labels (default off)
    kFeatureMouseZoom = 5,     ///< mouse zoom and zoom back (default on)
    kFeatureCrossHair = 6,     ///< plot state: cross-hair lines follow the mouse
    kFeatureCurve = 7,         ///< shows / hides curve arg
    kFeatureAllCurves = 8,     ///< shows / hides every curve
    kFeatureFirstCurves = 9,   ///< shows / hides curves 0..37
    kFeatureReadout = 10,      ///< the cursor read-out drawn in the plot
    kFeatureStatistics = 11,   ///< the statistics texts of the analysed curve are drawn
};

/// Drawing styles of kFeatureDrawStyle.
inline constexpr int kDrawLines = 0;
inline constexpr int kDrawPoints = 1;
inline constexpr int kDrawLinesAndPoints = 2;
inline constexpr int kDrawBars = 3;

/// @brief Position of switch `sw` (0..5) in PlotSettings::feature.
constexpr int featureSlot(int sw)
{
    constexpr int slot[6] = {2, 0, 1, 3, 4, 5};
    return slot[sw];
}
/// @brief The feature flag of switch `sw` (0..5).
inline std::int32_t& featureFlag(PlotSettings& s, int sw) { return s.feature[featureSlot(sw)]; }
inline std::int32_t featureFlag(const PlotSettings& s, int sw) { return s.feature[featureSlot(sw)]; }

/// Colour values of PlotColours.
enum Colour : int {
    kColourBackground = 0, ///< window background (default white)
    kColourFrame = 1,      ///< plot frame, tick marks (default dark grey)
    kColourGrid = 2,       ///< grid lines (default light grey)
    kColourText = 3,       ///< axis, legend and information texts (default near black)
    kColourTitle = 4,      ///< title (default near black)
    kColourCurve = 5,      ///< curves without a colour value (default dark blue)
    kColourMarker = 6,     ///< markers of points without a colour value (default near black)
};

/// Layout fractions of PlotLayout.
enum Layout : int {
    kLayoutMarginLeft = 0,    ///< outer margins, fractions of the width ...
    kLayoutMarginRight = 1,
    kLayoutMarginTop = 2,     ///< ... and of the height
    kLayoutMarginBottom = 3,
    kLayoutGap = 4,           ///< space between blocks, fraction of the smaller side
    kLayoutTickLength = 5,    ///< tick mark length, fraction of the smaller side
    kLayoutLegendWidth = 6,   ///< widest legend, fraction of the width
    kLayoutInfoHeight = 7,    ///< highest information block, fraction of the height
    kLayoutHeaderHeight = 8,  ///< highest title band, fraction of the height
    kLayoutMinPlotWidth = 9,  ///< below this plot width the legend is left out
    kLayoutMinPlotHeight = 10,///< below this plot height the information lines are left out
    kLayoutSwatch = 11,       ///< legend colour swatch length, fraction of the width
    kLayoutTextScale = 12,    ///< text size factor (1 = the font table's sizes)
    kLayoutCompassSpace = 13, ///< sky plot: room for N/E/S/W, fraction of the disc radius
    kLayoutStatsWidth = 14,   ///< statistics box, widest fraction of the plot width
    kLayoutLineWidth = 15,    ///< curve line width, fraction of the smaller side (at least 1 px)
    kLayoutBarThickness = 16, ///< bar thickness, fraction of the distance between rows
};

/// Messages and commands of the plot (see the top of this file).
inline constexpr int kMsgSkyPosition = 0x0400 + 1; ///< WM_USER + 1: lparam -> double[2] az, el [deg]
inline constexpr int kCmdZoomChanged = 13176;      ///< wparam of the command message after a zoom

/// Mouse notifications of the plot's sink (wparam: wimsa::kButton...,
/// lparam: wimsa::makePoint of the pixel position in the plot window).
inline constexpr int kNotifyZoomToBand = 16658;  ///< zoom to the finished rubber band
inline constexpr int kNotifyZoomBack = 16659;    ///< zoom back one level
inline constexpr int kNotifyPress = 16660;       ///< main button pressed (sky mask: raise)
inline constexpr int kNotifyPressOther = 16661;  ///< other button pressed (sky mask: lower)
inline constexpr int kNotifyMove = 16662;        ///< mouse moved
inline constexpr int kNotifyRelease = 16663;     ///< main button released
inline constexpr int kNotifyReleaseOther = 16664;///< other button released
inline constexpr int kNotifyZoomBack2 = 16665;   ///< zoom back one level

/// Statistics curves of AddStatisticsCurve.
inline constexpr int kStatRegression = 0;
inline constexpr int kStatMean = 1;
inline constexpr int kStatResidual = 2;

} // namespace graphon

// ---------------------------------------------------------------------------
// Interfaces

/// A plot window. Operations returning int answer -1 for a curve index
/// outside 0..255 or an empty slot unless said otherwise. `redraw` non-zero
/// repaints the window at once.
class Graphon : public IXUnknown {
public:
    // (slot 1) GetInterface(523): the plot's message sink, else null.
    // (slot 2) Release(): destroys the window and the plot; 1.

    /// @brief (slot 3) As MoveTo with the rectangle's four values.
    virtual int SetRect(const PlotRect* rect) = 0;
    /// @brief (slot 4) Moves and sizes the window within its parent.
    virtual int MoveTo(int left, int top, int right, int bottom) = 0;
    /// @brief (slot 5) Copies the settings in; the layout is renewed.
    virtual int SetSettings(const PlotSettings& settings, int redraw) = 0;
    /// @brief (slot 6) Copies the settings out.
    virtual int GetSettings(PlotSettings* settings) = 0;
    /// @brief (slot 7) The seven colour values.
    virtual int SetColours(const PlotColours& colours, int redraw) = 0;
    /// @brief (slot 8)
    virtual int GetColours(PlotColours* colours) = 0;
    /// @brief (slot 9) Marker label corner, label gap, halo opacity, colour value, shown.
    virtual int SetMarkStyle(int labelCorner, int labelGap, int haloAlpha, int colourValue,
                             unsigned char show, int redraw) = 0;
    /// @brief (slot 10)
    virtual int GetMarkStyle(PlotMarkStyle* style) = 0;
    /// @brief (slot 11) The seventeen layout fractions; the layout is renewed.
    virtual int SetLayout(const PlotLayout& layout, int redraw) = 0;
    /// @brief (slot 12)
    virtual int GetLayout(PlotLayout* layout) = 0;
    /// @brief (slot 13) The title, at most 99 bytes kept.
    virtual int SetTitle(const char* text) = 0;
    /// @brief (slot 14) Copies the title into `buffer` (at least 100 bytes).
    virtual int GetTitle(char* buffer) = 0;
    /// @brief (slot 15) The x-axis caption, at most 49 bytes kept.
    virtual int SetXLabel(const char* text) = 0;
    /// @brief (slot 16) The y-axis caption, at most 49 bytes kept.
    virtual int SetYLabel(const char* text) = 0;
    /// @brief (slot 17) The information lines (copies of at most 30).
    virtual int SetLegend(const char* const* texts, int count, int redraw) = 0;
    /// @brief (slot 18) Turns a feature switch (graphon::Feature) on.
    virtual int Enable(int feature, int arg) = 0;
    /// @brief (slot 19) Turns a feature switch off.
    virtual int Disable(int feature, int arg) = 0;
    /// @brief (slot 20) 1 when a feature switch is on.
    virtual int IsEnabled(int feature, int arg) = 0;
    /// @brief (slot 21) A new empty curve; its index, or -1 when 256 curves exist.
    virtual int CreateCurve(int capacityHint) = 0;
    /// @brief (slot 22) Appends a point (with a marker of markerKind > 0 and the
    /// first 9 bytes of label when valid); 1, or -1 for a bad index.
    virtual int AddPoint(int index, double x, double y, int valid, int markerKind,
                         const char* label, int markerValue) = 0;
    /// @brief (slot 23) Appends valid points from two arrays (the shorter counts).
    virtual int AddPoints(int index, const double* xs, int xCount, const double* ys, int yCount) = 0;
    /// @brief (slot 24) Destroys a curve and frees its index; the index or -1.
    virtual int DeleteCurve(int index) = 0;
    /// @brief (slot 25) Removes every point and marker of a curve.
    virtual int ClearCurve(int index) = 0;
    /// @brief (slot 26) A new curve y(a) - y(b) at the x values of both; its index or -1.
    virtual int DifferenceCurve(int a, int b) = 0;
    /// @brief (slot 27) Renews the layout and repaints.
    virtual int Redraw() = 0;
    /// @brief (slot 28) The x and y texts of the last cursor read-out.
    virtual int GetCursorTexts(std::string& x, std::string& y) = 0;
    /// @brief (slot 29) Shows a hidden curve, hides a shown one.
    virtual int ToggleCurve(int index) = 0;
    /// @brief (slot 30)
    virtual int ShowCurve(int index, int show) = 0;
    /// @brief (slot 31) The curve's colour value: 1..14 palette, other > 0 a colour
    /// (0x00BBGGRR), <= 0 the plot's curve colour.
    virtual int SetCurveStyle(int index, int style) = 0;
    /// @brief (slot 32) The curve's name, at most 31 bytes kept.
    virtual int SetCurveName(int index, const char* text) = 0;
    /// @brief (slot 33) The curve's style; -1 for a missing curve.
    virtual int GetCurveStyle(int index) = 0;
    /// @brief (slot 34)
    virtual int CountShownCurves() = 0;
    /// @brief (slot 35) -1 when none is shown.
    virtual int FirstShownCurve() = 0;
    /// @brief (slot 36) Prints on the default printer in landscape (without a printer
    /// the plot is offered as a PDF file).
    virtual int PrintDefault() = 0;
    /// @brief (slot 37) Asks for a printer, then prints.
    virtual int Print() = 0;
    /// @brief (slot 38)
    virtual int IsZoomed() = 0;
    /// @brief (slot 39) Back one zoom level; 0 when not zoomed (nothing changes).
    virtual int ZoomBack() = 0;
    /// @brief (slot 40) Back to the full ranges.
    virtual int ZoomReset() = 0;
    /// @brief (slot 41) Regression line (0), mean (1) or residual (2) curve of curve `index`.
    virtual int AddStatisticsCurve(int index, int which) = 0;
    /// @brief (slot 42)
    virtual int RemoveStatisticsCurve(int index, int which) = 0;
    /// @brief (slot 43) mask 1..31: which of the five statistics texts are shown.
    virtual int SetStatisticsDisplay(int index, int on, int mask) = 0;
    /// @brief (slot 44) Restricts the analysis to the visible x range.
    virtual int SetStatisticsInRange(int flag) = 0;
    /// @brief (slot 45) 1 when the plot kind is 0 or 1.
    virtual int IsSimpleMode() = 0;
    /// @brief (slot 46) Stores a value kept by the plot.
    virtual int SetUserValue(double value) = 0;
    /// @brief (slot 47) The curve's name, null for a missing curve.
    virtual const char* GetCurveName(int index) = 0;
    /// @brief (slot 48) The plot area of the last layout in window pixels:
    /// horizontal (left, right) and vertical (top, bottom).
    virtual int GetExtents(double horizontal[2], double vertical[2]) = 0;
    /// @brief (slot 49) Scale, bounds and statistics of a curve.
    virtual int GetCurveInfo(int index, GraphonCurveInfo* info) = 0;
    /// @brief (slot 50) Point i of a curve; 1, or -1 for a bad index or point.
    virtual int GetPoint(int index, int i, double* x, double* y, int* valid) = 0;
    /// @brief (slot 51) Number of existing curves.
    virtual int CountCurves() = 0;
    /// @brief (slot 52) 1 shown, 0 hidden, -1 missing.
    virtual int IsCurveShown(int index) = 0;
    /// @brief (slot 53) The current x and y ranges and the full x and y ranges
    /// (each {low, high}).
    virtual int GetZoomRanges(double x[2], double y[2], double x2[2], double y2[2]) = 0;
    /// @brief (slot 54) Renders the plot into a file of width x height pixels:
    /// PNG, SVG or PDF by the file's extension. 1 on success, 0 on failure
    /// (unknown extension, size outside 16..16384, file not writable).
    virtual int RenderToFile(const char* path, int width, int height) = 0;
    /// @brief (slot 55) A marker of markerKind > 0 with the first 9 bytes of label at
    /// (x, y) on a curve, without a point of its own (the curve's line is not
    /// touched); 1, or -1 for a bad index or kind.
    virtual int AddMarker(int index, double x, double y, int markerKind, const char* label, int markerValue) = 0;
    /// @brief (slot 56) Paints the plot on a page of width x height device pixels at
    /// the top left of the painter's device (begun by the caller: pages of one
    /// print job or PDF file). 1, or 0 when the painter is not active.
    virtual int PaintPage(QPainter* painter, double width, double height) = 0;
    /// @brief (slot 57) A picture of coloured cells (a map of values) drawn over the
    /// background picture and under the grid lines and curves: `columns` x `rows`
    /// colours 0xAARRGGBB (alpha 0 leaves a cell clear), row 0 at the top; its edges
    /// are xLow..xHigh and yLow..yHigh in plot coordinates and it is clipped to the
    /// plot area. Null colours or a size of 0 remove it. 1, or 0 for a size over
    /// kMaxRasterCells cells or edges that are not increasing.
    virtual int SetRaster(const std::uint32_t* argb, int columns, int rows, double xLow, double xHigh,
                          double yLow, double yHigh) = 0;

protected:
    ~Graphon() = default;
};

namespace graphon {
/// Most cells a raster of SetRaster may hold.
inline constexpr long kMaxRasterCells = 16L * 1024 * 1024;
} // namespace graphon

/// The factory of plots (interface id 320, one static object).
class GraphonFactory : public IXUnknown {
public:
    static constexpr int kInterfaceId = 320;

    /// @brief (slot 3) A new plot at `rect` of `parent`; null when the parent is null.
    virtual Graphon* CreateInRect(int mode, QWidget* parent, const PlotRect* rect) = 0;
    /// @brief (slot 4) The same with four coordinates.
    virtual Graphon* CreateAt(int mode, QWidget* parent, int left, int top, int right, int bottom) = 0;
    /// @brief (slot 5) A new plot filling the parent's client area (and following its size).
    virtual Graphon* CreateFill(int mode, QWidget* parent) = 0;

protected:
    ~GraphonFactory() = default;
};
