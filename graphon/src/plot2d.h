#pragma once
// The plot window: a child widget implementing the Graphon interface. Mouse
// input becomes notifications of the plot's message sink (the window-message
// service), which the plot itself handles: zoom, cursor read-out and, in the
// sky plot, the position message to the owner and the editing of the mask.
#include "plot_render.h"
#include "plot_state.h"

#include "interfaces/graphon.h"
#include "interfaces/wimsa.h"

#include <QPixmap>
#include <QWidget>

#include <string>
#include <vector>

class QPrinter;

namespace graphon {

class CPlot2D final : public QWidget, public Graphon {
public:
    /// @brief A plot window child of `parent` (which must not be null). `root`
    /// is the host's root object, through which the plot gets its message
    /// sink (interface 524 of the host's manager); null: no sink.
    CPlot2D(int mode, QWidget* parent, IXUnknown* root);
    ~CPlot2D() override;
    CPlot2D(const CPlot2D&) = delete;
    CPlot2D& operator=(const CPlot2D&) = delete;

    /// @brief Keeps the window as large as its parent's client area.
    void followParent();

    // IXUnknown
    IXUnknown* GetInterface(int id) override;
    int Release() override;
    // Graphon
    int SetRect(const PlotRect* rect) override;
    int MoveTo(int left, int top, int right, int bottom) override;
    int SetSettings(const PlotSettings& settings, int redraw) override;
    int GetSettings(PlotSettings* settings) override;
    int SetColours(const PlotColours& colours, int redraw) override;
    int GetColours(PlotColours* colours) override;
    int SetMarkStyle(int labelCorner, int labelGap, int haloAlpha, int colourValue, unsigned char show,
                     int redraw) override;
    int GetMarkStyle(PlotMarkStyle* style) override;
    int SetLayout(const PlotLayout& layout, int redraw) override;
    int GetLayout(PlotLayout* layout) override;
    int SetTitle(const char* text) override;
    int GetTitle(char* buffer) override;
    int SetXLabel(const char* text) override;
    int SetYLabel(const char* text) override;
    int SetLegend(const char* const* texts, int count, int redraw) override;
    int Enable(int feature, int arg) override;
    int Disable(int feature, int arg) override;
    int IsEnabled(int feature, int arg) override;
    int CreateCurve(int capacityHint) override;
    int AddPoint(int index, double x, double y, int valid, int markerKind, const char* label,
                 int markerValue) override;
    int AddPoints(int index, const double* xs, int xCount, const double* ys, int yCount) override;
    int DeleteCurve(int index) override;
    int ClearCurve(int index) override;
    int DifferenceCurve(int a, int b) override;
    int Redraw() override;
    int GetCursorTexts(std::string& x, std::string& y) override;
    int ToggleCurve(int index) override;
    int ShowCurve(int index, int show) override;
    int SetCurveStyle(int index, int style) override;
    int SetCurveName(int index, const char* text) override;
    int GetCurveStyle(int index) override;
    int CountShownCurves() override;
    int FirstShownCurve() override;
    int PrintDefault() override;
    int Print() override;
    int IsZoomed() override;
    int ZoomBack() override;
    int ZoomReset() override;
    int AddStatisticsCurve(int index, int which) override;
    int RemoveStatisticsCurve(int index, int which) override;
    int SetStatisticsDisplay(int index, int on, int mask) override;
    int SetStatisticsInRange(int flag) override;
    int IsSimpleMode() override;
    int SetUserValue(double value) override;
    const char* GetCurveName(int index) override;
    int GetExtents(double horizontal[2], double vertical[2]) override;
    int GetCurveInfo(int index, GraphonCurveInfo* info) override;
    int GetPoint(int index, int i, double* x, double* y, int* valid) override;
    int CountCurves() override;
    int IsCurveShown(int index) override;
    int GetZoomRanges(double x[2], double y[2], double x2[2], double y2[2]) override;
    int RenderToFile(const char* path, int width, int height) override;
    int AddMarker(int index, double x, double y, int markerKind, const char* label, int markerValue) override;
    int PaintPage(QPainter* painter, double width, double height) override;
    int SetRaster(const std::uint32_t* argb, int columns, int rows, double xLow, double xHigh, double yLow,
                  double yHigh) override;

    /// @brief The plot's state (read by tests and the drawing routine).
    const PlotState& state() const { return state_; }
    /// @brief The curve store, for callers inside the library (ring mode, gap rule).
    CurveStore& curves() { return state_.curves; }
    /// @brief The user value.
    double userValue() const { return state_.userValue; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static long notificationThunk(void* context, int message, std::intptr_t wparam, std::intptr_t lparam);
    long onNotification(int message, std::intptr_t wparam, std::intptr_t lparam);
    /// @brief Hands a notification to the sink (or straight to the plot without one).
    void notify(int message, std::intptr_t wparam, std::intptr_t lparam);
    /// @brief Tells the owner, after the current operation, that the zoom changed.
    void postZoomCommand();

    /// @brief The layout of the window (computed when needed).
    const Frame& screenFrame();
    /// @brief Something shown changed: the window is painted again (at once with now).
    void changed(bool now);
    /// @brief The layout must be computed again; drawn at once with redraw,
    /// else on the next paint. The result of the drawing, else 1.
    int relayout(int redraw);
    /// @brief The zoom changed: layout, statistics in range, painting, and the
    /// zoom command to the owner.
    void zoomChanged();
    /// @brief Renews the layout: checks the axes (with their refusal messages).
    void renewLayout();
    /// @brief Renews the statistics texts and, when restricted to the visible
    /// range, the derived curves.
    void renewStatistics();
    AxisRanges shownRanges();
    AxisRanges fullRanges();
    void zoomToBand();
    void forgetCurve(int index);
    int makeStatisticsCurve(int which, bool keepShown, bool shown);

    bool inSkyEditMode() const;
    bool zoomAllowed() const;
    QRect bandRect() const;
    void updateReadout(QPointF pixel);

    bool printTo(QPrinter& printer);
    /// @brief Without a printer: the plot as a PDF file, chosen by the user on
    /// screen, else written to a new file in the user data folder and reported.
    int offerPdf();

    PlotState state_;
    WimsaFactory* sinkFactory_ = nullptr;
    WimsaSink* sink_ = nullptr;
    std::vector<int> cookies_;

    Frame frame_;
    bool frameDirty_ = true;
    QPixmap cache_;
    bool cacheDirty_ = true;

    bool banding_ = false;
    QPoint bandStart_;
    QPoint bandEnd_;
    MaskEditor maskEditor_;
    std::string readoutX_;
    std::string readoutY_;
    bool haveReadout_ = false;
    bool readoutPixels_ = false; ///< the read-out also names the pixel (Ctrl held)
    QPoint mouse_;
    bool mouseInside_ = false;
    bool followParent_ = false;
};

} // namespace graphon
