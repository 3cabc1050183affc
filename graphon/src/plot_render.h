#pragma once
// The one drawing routine of a plot: the frame (where every part goes on a
// page of a given size) and the painting of it with a QPainter, used alike
// for the window, images, SVG, PDF and printer pages.
#include "axis_rules.h"
#include "plot_state.h"
#include "sky_mask.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;
class QPaintDevice;

namespace graphon {

/// One entry of the plot's font table.
struct FontSpec {
    const char* face;
    int heightPx;
    int weight; ///< 400 normal, 700 bold
    bool italic;
};

/// @brief The fixed table of 50 fonts: Arial, Times New Roman and Courier in
/// heights 36, 24, 16, 12, 10 and 8 pixels, normal and bold, Arial also in
/// italic, and entries of the system font.
const std::vector<FontSpec>& fontTable();

/// Text elements of a plot, each with its entry of the font table.
enum FontRole { kFontTitle, kFontCaption, kFontTick, kFontLegend, kFontInfo, kFontMarker, kFontSecond,
                kFontReadout, kFontStats, kFontRoleCount };

/// @brief A colour value (0x00BBGGRR) as a QColor.
QColor toQColor(std::int32_t value);

/// A tick of an axis with its label (and a second line: the date under
/// midnight ticks of a time axis).
struct TickMark {
    double value;
    QString label;
    QString second;
};

/// One axis as laid out.
struct AxisFrame {
    double lo = 0.0; ///< shown range
    double hi = 1.0;
    double step = 1.0;
    std::vector<TickMark> ticks;
    AxisText text;        ///< how tick labels are written
    AxisText readoutText; ///< how the read-out is written
    bool rows = false;    ///< ticks are curve names (skip labels that would overlap)
};

struct LegendEntry {
    int curve;
    QString name;
    QColor colour;
    QRectF rect;
};

/// Where everything goes on a page.
struct Frame {
    QRectF target;       ///< the page
    QRectF area;         ///< plot area
    double unit = 1.0;   ///< marker unit and pixel scale of the page
    QFont fonts[kFontRoleCount];

    QString title;
    QRectF titleRect;
    QString second;
    QRectF secondRect;
    std::vector<std::pair<QRectF, QString>> info;
    std::vector<LegendEntry> legend;
    double swatch = 14.0;

    AxisFrame x, y;
    QString xCaption, yCaption;
    QRectF xCaptionRect, yCaptionRect;

    bool sky = false;
    QPointF centre;      ///< sky disc centre
    double radius = 0;   ///< sky disc radius [px]

    double xScale = 1.0; ///< pixels per x unit
    double yScale = 1.0;
    double lineWidth = 1.0;
    double barThickness = 4.0;
    double tickLength = 4.0;

    QString refusal;     ///< axis limits refused: shown instead of the curves
    std::vector<QString> stats;

    /// @brief Pixel position of plot coordinates.
    QPointF toPixel(double x, double y) const
    {
        return {area.left() + (x - this->x.lo) * xScale, area.bottom() - (y - this->y.lo) * yScale};
    }
    /// @brief Plot coordinates of a pixel position.
    PlotPoint toPlot(QPointF p) const
    {
        return {(p.x() - area.left()) / xScale + x.lo, (area.bottom() - p.y()) / yScale + y.lo};
    }
};

/// @brief Lays a plot out on a page `target` of `device`; `unit` is the size
/// of one screen pixel on that page (1 on screen, resolution / 96 on paper).
Frame computeFrame(const PlotState& state, const QRectF& target, double unit, const QPaintDevice* device);

/// @brief Paints the plot as laid out by `frame`; `background` is the plot's
/// background picture or null.
void paintPlot(QPainter& painter, const PlotState& state, const Frame& frame, const QImage* background);

/// @brief The background picture of a file (cached by file name for the life
/// of the process, read again when the file changes); null when there is none
/// or it is unreadable or invalid.
const QImage* backgroundPicture(const char* fileName);

/// @brief The path of a marker shape of kind 1..6 around (0, 0) with unit u.
void markerShape(QPainter& painter, int kind, QPointF at, double u);

} // namespace graphon
