#include "plot2d.h"

#include "axis_rules.h"

#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/qt_message_box.h"

#include <QBuffer>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSvgGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace graphon {
namespace {

constexpr const char* kMsgNoPrinter = "No Standard Printer!";
constexpr const char* kDocumentName = "Plot2d";
constexpr int kFirstShownGroup = 38;   ///< curves shown by switch 9
constexpr int kMinBandPx = 3;          ///< a smaller rubber band is a click
constexpr int kMinRenderPx = 16;       ///< smallest file render [px]
constexpr int kMaxRenderPx = 16384;    ///< largest file render [px]

const int kNotifications[] = {kNotifyZoomToBand, kNotifyZoomBack, kNotifyPress,        kNotifyPressOther,
                              kNotifyMove,       kNotifyRelease,  kNotifyReleaseOther, kNotifyZoomBack2};

std::string caption() { return kDefaultTitle; }

/// @brief Copies a value out to a caller's structure: 0 for a null pointer, else 1.
template <class T>
int copyOut(T* out, const T& value)
{
    if (out == nullptr) return 0;
    *out = value;
    return 1;
}

// A file name from a title: letters, digits, '-' and '_' kept, anything else '_'.
QString fileStem(const char* title)
{
    QString t = QString::fromUtf8(title, static_cast<int>(::strnlen(title, kTitleSize))).trimmed();
    QString out;
    for (QChar c : t) out += (c.isLetterOrNumber() || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    while (out.contains(QStringLiteral("__"))) out.replace(QStringLiteral("__"), QStringLiteral("_"));
    return out.isEmpty() ? QString::fromLatin1(kDocumentName) : out;
}

} // namespace

CPlot2D::CPlot2D(int mode, QWidget* parent, IXUnknown* root) : QWidget(parent)
{
    state_.mode = mode;
    setObjectName(QString::fromLatin1(kDocumentName));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    if (root != nullptr) {
        auto* manager = static_cast<IXInterMan*>(root->GetInterface(IXInterMan::kInterfaceId));
        if (manager != nullptr) {
            sinkFactory_ = static_cast<WimsaFactory*>(manager->GetInterface(WimsaFactory::kInterfaceId));
            manager->Release();
        }
    }
    if (sinkFactory_ != nullptr) {
        sink_ = sinkFactory_->CreateSink(this);
        if (sink_ != nullptr)
            for (int message : kNotifications) cookies_.push_back(sink_->Subscribe(message, notificationThunk, this));
    }
    show();
}

CPlot2D::~CPlot2D()
{
    if (sink_ != nullptr) {
        for (int cookie : cookies_) sink_->Unsubscribe(cookie);
        sinkFactory_->DestroySink(sink_);
    }
}

void CPlot2D::followParent()
{
    if (parentWidget() == nullptr) return;
    followParent_ = true;
    parentWidget()->installEventFilter(this);
    setGeometry(parentWidget()->rect());
}

bool CPlot2D::eventFilter(QObject* watched, QEvent* event)
{
    if (followParent_ && watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Binding

IXUnknown* CPlot2D::GetInterface(int id) { return id == WimsaSink::kInterfaceId ? sink_ : nullptr; }

int CPlot2D::Release()
{
    delete this;
    return 1;
}

// ---------------------------------------------------------------------------
// Window and settings

int CPlot2D::SetRect(const PlotRect* rect)
{
    if (rect == nullptr) return 0;
    return MoveTo(rect->left, rect->top, rect->right, rect->bottom);
}

int CPlot2D::MoveTo(int left, int top, int right, int bottom)
{
    if (parentWidget() == nullptr) return 0;
    setGeometry(std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top));
    return 1;
}

int CPlot2D::relayout(int redraw)
{
    frameDirty_ = true;
    if (redraw != 0) return Redraw();
    changed(false);
    return 1;
}

void CPlot2D::zoomChanged()
{
    frameDirty_ = true;
    if (state_.stats.inRange) renewStatistics();
    changed(true);
    postZoomCommand();
}

void CPlot2D::changed(bool now)
{
    frameDirty_ = true;
    cacheDirty_ = true;
    if (now && isVisible())
        repaint();
    else
        update();
}

void CPlot2D::renewLayout()
{
    frameDirty_ = true;
    std::string refusal = checkAxes(state_);
    if (!refusal.empty()) platform::messageBox(refusal, caption(), platform::Buttons::Ok, platform::Icon::Warning);
}

int CPlot2D::SetSettings(const PlotSettings& settings, int redraw)
{
    state_.settings = settings;
    return relayout(redraw);
}

int CPlot2D::GetSettings(PlotSettings* settings)
{
    return copyOut(settings, state_.settings);
}

int CPlot2D::SetColours(const PlotColours& colours, int redraw)
{
    state_.colours = colours;
    changed(redraw != 0);
    return 1;
}

int CPlot2D::GetColours(PlotColours* colours)
{
    return copyOut(colours, state_.colours);
}

int CPlot2D::SetMarkStyle(int labelCorner, int labelGap, int haloAlpha, int colourValue, unsigned char show,
                          int redraw)
{
    state_.markStyle.labelCorner = labelCorner;
    state_.markStyle.labelGap = labelGap;
    state_.markStyle.haloAlpha = haloAlpha;
    state_.markStyle.colourValue = colourValue;
    state_.markStyle.show = show;
    changed(redraw != 0);
    return 1;
}

int CPlot2D::GetMarkStyle(PlotMarkStyle* style)
{
    return copyOut(style, state_.markStyle);
}

int CPlot2D::SetLayout(const PlotLayout& layout, int redraw)
{
    state_.layout = layout;
    return relayout(redraw);
}

int CPlot2D::GetLayout(PlotLayout* layout)
{
    return copyOut(layout, state_.layout);
}

int CPlot2D::SetTitle(const char* text)
{
    copyText(state_.settings.title, sizeof state_.settings.title, text);
    changed(false);
    return 1;
}

int CPlot2D::GetTitle(char* buffer)
{
    if (buffer == nullptr) return 0;
    std::memcpy(buffer, state_.settings.title, sizeof state_.settings.title);
    return 1;
}

int CPlot2D::SetXLabel(const char* text)
{
    copyText(state_.settings.xAxis.label, sizeof state_.settings.xAxis.label, text);
    changed(false);
    return 1;
}

int CPlot2D::SetYLabel(const char* text)
{
    copyText(state_.settings.yAxis.label, sizeof state_.settings.yAxis.label, text);
    changed(false);
    return 1;
}

int CPlot2D::SetLegend(const char* const* texts, int count, int redraw)
{
    state_.legend.clear();
    int n = std::clamp(count, 0, kMaxLegendLines);
    for (int i = 0; texts != nullptr && i < n; ++i) state_.legend.emplace_back(texts[i] != nullptr ? texts[i] : "");
    changed(redraw != 0);
    return static_cast<int>(state_.legend.size());
}

// ---------------------------------------------------------------------------
// Feature switches

int CPlot2D::Enable(int feature, int arg)
{
    switch (feature) {
    case kFeatureDrawStyle:
        featureFlag(state_.settings, feature) = arg > 0 ? arg : 1;
        break;
    case kFeatureLegend:
    case kFeatureHeader:
    case kFeatureHideGrid:
    case kFeatureHideMarkerLabels:
    case kFeatureMouseZoom: featureFlag(state_.settings, feature) = 1; break;
    case kFeatureCrossHair: state_.crossHair = true; update(); return 1;
    case kFeatureCurve: return ShowCurve(arg, 1) < 0 ? -1 : 1;
    case kFeatureAllCurves:
    case kFeatureFirstCurves:
        for (int i = 0; i < (feature == kFeatureAllCurves ? kMaxCurves : kFirstShownGroup); ++i)
            if (Curve* c = state_.curves.get(i)) c->setShown(true);
        break;
    case kFeatureReadout: state_.readout = true; update(); return 1;
    case kFeatureStatistics:
        state_.stats.display = true;
        renewStatistics();
        break;
    default: return -1;
    }
    changed(false);
    return 1;
}

int CPlot2D::Disable(int feature, int arg)
{
    switch (feature) {
    case kFeatureDrawStyle:
    case kFeatureLegend:
    case kFeatureHeader:
    case kFeatureHideGrid:
    case kFeatureHideMarkerLabels:
    case kFeatureMouseZoom: featureFlag(state_.settings, feature) = 0; break;
    case kFeatureCrossHair: state_.crossHair = false; update(); return 1;
    case kFeatureCurve: return ShowCurve(arg, 0) < 0 ? -1 : 1;
    case kFeatureAllCurves:
    case kFeatureFirstCurves:
        for (int i = 0; i < (feature == kFeatureAllCurves ? kMaxCurves : kFirstShownGroup); ++i)
            if (Curve* c = state_.curves.get(i)) c->setShown(false);
        break;
    case kFeatureReadout: state_.readout = false; update(); return 1;
    case kFeatureStatistics: state_.stats.display = false; break;
    default: return -1;
    }
    changed(false);
    return 1;
}

int CPlot2D::IsEnabled(int feature, int arg)
{
    switch (feature) {
    case kFeatureDrawStyle:
    case kFeatureLegend:
    case kFeatureHeader:
    case kFeatureHideGrid:
    case kFeatureHideMarkerLabels:
    case kFeatureMouseZoom: return featureFlag(state_.settings, feature);
    case kFeatureCrossHair: return state_.crossHair ? 1 : 0;
    case kFeatureCurve: {
        const Curve* c = state_.curves.get(arg);
        return c != nullptr && c->shown() ? 1 : 0;
    }
    case kFeatureAllCurves:
    case kFeatureFirstCurves:
        for (int i = 0; i < (feature == kFeatureAllCurves ? kMaxCurves : kFirstShownGroup); ++i)
            if (const Curve* c = state_.curves.get(i); c != nullptr && !c->shown()) return 0;
        return 1;
    case kFeatureReadout: return state_.readout ? 1 : 0;
    case kFeatureStatistics: return state_.stats.display ? 1 : 0;
    default: return -1;
    }
}

// ---------------------------------------------------------------------------
// Curves

int CPlot2D::CreateCurve(int capacityHint) { return state_.curves.create(capacityHint); }

int CPlot2D::AddPoint(int index, double x, double y, int valid, int markerKind, const char* label, int markerValue)
{
    Curve* c = state_.curves.get(index);
    if (c == nullptr) return -1;
    bool marker = valid != 0 && markerKind > 0;
    c->addPoint(x, y, valid != 0, 0.0, marker);
    if (marker) c->addMarker(markerKind, label, markerValue, x, y);
    frameDirty_ = true;
    cacheDirty_ = true;
    return 1;
}

int CPlot2D::AddMarker(int index, double x, double y, int markerKind, const char* label, int markerValue)
{
    Curve* c = state_.curves.get(index);
    if (c == nullptr || markerKind <= 0) return -1;
    c->addMarker(markerKind, label, markerValue, x, y);
    cacheDirty_ = true;
    return 1;
}

int CPlot2D::SetRaster(const std::uint32_t* argb, int columns, int rows, double xLow, double xHigh, double yLow,
                       double yHigh)
{
    if (argb == nullptr || columns <= 0 || rows <= 0) {
        state_.raster.clear();
        state_.rasterColumns = state_.rasterRows = 0;
    } else {
        if (long(columns) * long(rows) > graphon::kMaxRasterCells || !(xLow < xHigh) || !(yLow < yHigh)) return 0;
        state_.raster.assign(argb, argb + size_t(columns) * size_t(rows));
        state_.rasterColumns = columns;
        state_.rasterRows = rows;
        const double edges[4] = {xLow, xHigh, yLow, yHigh};
        std::copy(std::begin(edges), std::end(edges), std::begin(state_.rasterEdges));
    }
    cacheDirty_ = true;
    return 1;
}

int CPlot2D::AddPoints(int index, const double* xs, int xCount, const double* ys, int yCount)
{
    Curve* c = state_.curves.get(index);
    if (c == nullptr) return -1;
    int n = std::min(xCount, yCount);
    if (xs == nullptr || ys == nullptr) n = 0;
    for (int i = 0; i < n; ++i) c->addPoint(xs[i], ys[i], true);
    frameDirty_ = true;
    cacheDirty_ = true;
    return 1;
}

void CPlot2D::forgetCurve(int index)
{
    StatisticsState& s = state_.stats;
    if (index == s.curve) {
        s.curve = -1;
        for (int& d : s.derived) d = -1;
        s.texts.clear();
    }
    for (int& d : s.derived)
        if (d == index) d = -1;
}

int CPlot2D::DeleteCurve(int index)
{
    if (state_.curves.get(index) == nullptr) return -1;
    forgetCurve(index);
    int r = state_.curves.remove(index);
    changed(false);
    return r;
}

int CPlot2D::ClearCurve(int index)
{
    Curve* c = state_.curves.get(index);
    if (c == nullptr) return -1;
    c->clear();
    changed(false);
    return 1;
}

int CPlot2D::DifferenceCurve(int a, int b)
{
    int index = state_.curves.difference(a, b);
    if (index < 0) return -1;
    const std::string& na = state_.curves.get(a)->name();
    const std::string& nb = state_.curves.get(b)->name();
    if (!na.empty() && !nb.empty()) state_.curves.get(index)->setName((na + " - " + nb).c_str());
    changed(false);
    return index;
}

int CPlot2D::Redraw()
{
    renewLayout();
    renewStatistics();
    changed(true);
    return 1;
}

int CPlot2D::GetCursorTexts(std::string& x, std::string& y)
{
    x = readoutX_;
    y = readoutY_;
    return haveReadout_ ? 1 : 0;
}

int CPlot2D::ToggleCurve(int index)
{
    Curve* c = state_.curves.get(index);
    if (c == nullptr) return -1;
    c->setShown(!c->shown());
    changed(false);
    return c->shown() ? 1 : 0;
}

int CPlot2D::ShowCurve(int index, int show)
{
    Curve* c = state_.curves.get(index);
    if (c == nullptr) return -1;
    c->setShown(show != 0);
    changed(false);
    return 1;
}

int CPlot2D::SetCurveStyle(int index, int style)
{
    Curve* c = state_.curves.get(index);
    if (c == nullptr) return -1;
    c->setStyle(style);
    changed(false);
    return 1;
}

int CPlot2D::SetCurveName(int index, const char* text)
{
    Curve* c = state_.curves.get(index);
    if (c == nullptr) return -1;
    c->setName(text);
    changed(false);
    return 1;
}

int CPlot2D::GetCurveStyle(int index)
{
    const Curve* c = state_.curves.get(index);
    return c == nullptr ? -1 : c->style();
}

int CPlot2D::CountShownCurves()
{
    int n = 0;
    for (int i = 0; i < kMaxCurves; ++i)
        if (const Curve* c = state_.curves.get(i); c != nullptr && c->shown()) ++n;
    return n;
}

int CPlot2D::FirstShownCurve()
{
    for (int i = 0; i < kMaxCurves; ++i)
        if (const Curve* c = state_.curves.get(i); c != nullptr && c->shown()) return i;
    return -1;
}

const char* CPlot2D::GetCurveName(int index)
{
    const Curve* c = state_.curves.get(index);
    return c == nullptr ? nullptr : c->name().c_str();
}

int CPlot2D::GetPoint(int index, int i, double* x, double* y, int* valid)
{
    const Curve* c = state_.curves.get(index);
    if (c == nullptr || i < 0 || i >= c->count()) return -1;
    CurvePoint p = c->point(i);
    if (x != nullptr) *x = p.x;
    if (y != nullptr) *y = p.y;
    if (valid != nullptr) *valid = (p.flags & kPointValid) != 0 ? 1 : 0;
    return 1;
}

int CPlot2D::CountCurves() { return state_.curves.countUsed(); }

int CPlot2D::IsCurveShown(int index)
{
    const Curve* c = state_.curves.get(index);
    return c == nullptr ? -1 : (c->shown() ? 1 : 0);
}

int CPlot2D::IsSimpleMode() { return state_.settings.plotKind == 0 || state_.settings.plotKind == 1 ? 1 : 0; }

int CPlot2D::SetUserValue(double value)
{
    state_.userValue = value;
    return 1;
}

int CPlot2D::GetExtents(double horizontal[2], double vertical[2])
{
    const Frame& f = screenFrame();
    if (horizontal != nullptr) {
        horizontal[0] = f.area.left();
        horizontal[1] = f.area.right();
    }
    if (vertical != nullptr) {
        vertical[0] = f.area.top();
        vertical[1] = f.area.bottom();
    }
    return 1;
}

int CPlot2D::GetCurveInfo(int index, GraphonCurveInfo* info)
{
    const Curve* c = state_.curves.get(index);
    if (c == nullptr || info == nullptr) return -1;
    const Frame& f = screenFrame();
    info->xScale = f.xScale;
    info->yScale = f.yScale;
    const Bounds& b = c->bounds();
    info->xMin = b.xMin;
    info->xMax = b.xMax;
    info->yMin = b.yMin;
    info->yMax = b.yMax;
    info->points = c->count();
    int valid = 0;
    double sum = 0, sum2 = 0;
    for (int i = 0; i < c->count(); ++i) {
        CurvePoint p = c->point(i);
        if ((p.flags & kPointValid) == 0) continue;
        ++valid;
        sum += p.y;
    }
    info->valid = valid;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    info->mean = valid > 0 ? sum / valid : nan;
    for (int i = 0; i < c->count() && valid > 0; ++i) {
        CurvePoint p = c->point(i);
        if ((p.flags & kPointValid) != 0) sum2 += (p.y - info->mean) * (p.y - info->mean);
    }
    info->rms = valid > 0 ? std::sqrt(sum2 / valid) : nan;
    LineFit fit = fitLine(*c, false, 0, 0);
    info->intercept = fit.a;
    info->slope = fit.b;
    info->x0 = fit.x0;
    return 1;
}

// ---------------------------------------------------------------------------
// Zoom

AxisRanges CPlot2D::shownRanges()
{
    const Frame& f = screenFrame();
    AxisRanges r;
    r.x[0] = f.x.lo;
    r.x[1] = f.x.hi;
    r.y[0] = f.y.lo;
    r.y[1] = f.y.hi;
    if (state_.zoom.active()) {
        std::copy(std::begin(state_.zoom.current().x2), std::end(state_.zoom.current().x2), r.x2);
        std::copy(std::begin(state_.zoom.current().y2), std::end(state_.zoom.current().y2), r.y2);
    } else {
        std::copy(std::begin(r.x), std::end(r.x), r.x2);
        std::copy(std::begin(r.y), std::end(r.y), r.y2);
    }
    return r;
}

AxisRanges CPlot2D::fullRanges()
{
    AxisRanges r = shownRanges();
    std::copy(std::begin(r.x2), std::end(r.x2), r.x);
    std::copy(std::begin(r.y2), std::end(r.y2), r.y);
    return r;
}

int CPlot2D::GetZoomRanges(double x[2], double y[2], double x2[2], double y2[2])
{
    AxisRanges r = shownRanges();
    auto put = [](double* out, const double* in) {
        if (out != nullptr) {
            out[0] = in[0];
            out[1] = in[1];
        }
    };
    put(x, r.x);
    put(y, r.y);
    put(x2, r.x2);
    put(y2, r.y2);
    return 1;
}

int CPlot2D::IsZoomed() { return state_.zoom.active() ? 1 : 0; }

void CPlot2D::postZoomCommand()
{
    // Posted: the owner hears of the zoom after the operation that caused it.
    QTimer::singleShot(0, this, [this]() {
        if (sink_ != nullptr) sink_->Send(wimsa::kWmCommand, kCmdZoomChanged, 0, nullptr);
    });
}

int CPlot2D::ZoomBack()
{
    if (!state_.zoom.back()) return 0;
    zoomChanged();
    return 1;
}

int CPlot2D::ZoomReset()
{
    state_.zoom.reset();
    zoomChanged();
    return 1;
}

bool CPlot2D::zoomAllowed() const { return state_.featureOn(kFeatureMouseZoom) && !state_.sky(); }

bool CPlot2D::inSkyEditMode() const
{
    return state_.sky() && state_.settings.maskMode >= 2 && state_.settings.mask != nullptr;
}

QRect CPlot2D::bandRect() const
{
    const QRectF area = frame_.area;
    QRect r = QRect(bandStart_, bandEnd_).normalized();
    // A locked axis is not zoomed: the band spans it whole.
    if (state_.settings.xAxis.zoomLock != 0) {
        r.setLeft(static_cast<int>(std::ceil(area.left())));
        r.setRight(static_cast<int>(std::floor(area.right())));
    }
    if (state_.settings.yAxis.zoomLock != 0) {
        r.setTop(static_cast<int>(std::ceil(area.top())));
        r.setBottom(static_cast<int>(std::floor(area.bottom())));
    }
    return r;
}

void CPlot2D::zoomToBand()
{
    const Frame& f = screenFrame();
    QRect band = bandRect();
    AxisRanges before = shownRanges();
    AxisRanges zoomed = before;
    PlotPoint a = f.toPlot(QPointF(band.left(), band.bottom()));
    PlotPoint b = f.toPlot(QPointF(band.right(), band.top()));
    if (state_.settings.xAxis.zoomLock == 0) {
        zoomed.x[0] = std::min(a.x, b.x);
        zoomed.x[1] = std::max(a.x, b.x);
    }
    if (state_.settings.yAxis.zoomLock == 0) {
        zoomed.y[0] = std::min(a.y, b.y);
        zoomed.y[1] = std::max(a.y, b.y);
    }
    if (!(zoomed.x[1] > zoomed.x[0]) || !(zoomed.y[1] > zoomed.y[0])) return;
    state_.zoom.push(before, zoomed);
    zoomChanged();
}

// ---------------------------------------------------------------------------
// Statistics

int CPlot2D::makeStatisticsCurve(int which, bool keepShown, bool shown)
{
    StatisticsState& s = state_.stats;
    const Curve* c = state_.curves.get(s.curve);
    if (c == nullptr) return -1;
    AxisRanges r = shownRanges();
    LineFit fit = fitLine(*c, s.inRange, r.x[0], r.x[1]);
    if (fit.n == 0 || (which != kStatMean && std::isnan(fit.b))) return -1;
    if (s.derived[which] >= 0) {
        const Curve* old = state_.curves.get(s.derived[which]);
        if (old != nullptr) shown = old->shown();
        keepShown = true;
        state_.curves.remove(s.derived[which]);
        s.derived[which] = -1;
    }
    int index = state_.curves.create(fit.n);
    if (index < 0) return -1;
    Curve* d = state_.curves.get(index);
    static const char* const names[] = {kRegressionName, kMeanName, kResidualName};
    d->setName(names[which]);
    d->setStyle(which == kStatRegression ? 11 : which == kStatMean ? 10 : c->style());
    for (int i = 0; i < c->count(); ++i) {
        CurvePoint p = c->point(i);
        if ((p.flags & kPointValid) == 0) continue;
        if (s.inRange && (p.x < r.x[0] || p.x > r.x[1])) continue;
        double line = fit.a + fit.b * (p.x - fit.x0);
        double v = which == kStatRegression ? line : which == kStatMean ? fit.mean : p.y - line;
        d->addPoint(p.x, v, true);
    }
    if (keepShown) d->setShown(shown);
    s.derived[which] = index;
    return index;
}

int CPlot2D::AddStatisticsCurve(int index, int which)
{
    if (state_.curves.get(index) == nullptr || which < kStatRegression || which > kStatResidual) return -1;
    StatisticsState& s = state_.stats;
    if (s.curve != index) {
        // A new analysed curve: the derived curves of the previous one go.
        for (int& d : s.derived) {
            if (d >= 0) state_.curves.remove(d);
            d = -1;
        }
        s.curve = index;
    }
    int derived = makeStatisticsCurve(which, false, true);
    renewStatistics();
    changed(false);
    return derived;
}

int CPlot2D::RemoveStatisticsCurve(int index, int which)
{
    StatisticsState& s = state_.stats;
    if (which < kStatRegression || which > kStatResidual || index != s.curve || s.curve < 0 || s.derived[which] < 0)
        return -1;
    state_.curves.remove(s.derived[which]);
    s.derived[which] = -1;
    changed(false);
    return 1;
}

int CPlot2D::SetStatisticsDisplay(int index, int on, int mask)
{
    if (state_.curves.get(index) == nullptr || mask < 1 || mask > 31) return -1;
    StatisticsState& s = state_.stats;
    if (s.curve != index) {
        for (int& d : s.derived) {
            if (d >= 0) state_.curves.remove(d);
            d = -1;
        }
        s.curve = index;
    }
    s.display = on != 0;
    s.mask = mask;
    renewStatistics();
    changed(false);
    return 1;
}

int CPlot2D::SetStatisticsInRange(int flag)
{
    state_.stats.inRange = flag != 0;
    renewStatistics();
    changed(false);
    return 1;
}

void CPlot2D::renewStatistics()
{
    StatisticsState& s = state_.stats;
    s.texts.clear();
    const Curve* c = state_.curves.get(s.curve);
    if (c == nullptr) return;
    if (s.inRange)
        for (int which = kStatRegression; which <= kStatResidual; ++which)
            if (s.derived[which] >= 0) makeStatisticsCurve(which, true, true);
    AxisRanges r = shownRanges();
    LineFit fit = fitLine(*c, s.inRange, r.x[0], r.x[1]);
    s.x0 = fit.x0;
    std::string unit = unitFromLabel(state_.settings.yAxis.label);
    for (int k = 0; k < kStatisticsTexts; ++k)
        if ((s.mask & (1 << k)) != 0) s.texts.push_back(statisticsText(k, fit, unit));
    frameDirty_ = true;
}

// ---------------------------------------------------------------------------
// Mouse: notifications through the message sink

void CPlot2D::notify(int message, std::intptr_t wparam, std::intptr_t lparam)
{
    if (sink_ != nullptr)
        sink_->Send(message, wparam, lparam, nullptr);
    else
        onNotification(message, wparam, lparam);
}

long CPlot2D::notificationThunk(void* context, int message, std::intptr_t wparam, std::intptr_t lparam)
{
    return static_cast<CPlot2D*>(context)->onNotification(message, wparam, lparam);
}

namespace {

std::intptr_t buttonState(const QMouseEvent* e)
{
    std::intptr_t w = 0;
    if (e->buttons() & Qt::LeftButton) w |= wimsa::kButtonLeft;
    if (e->buttons() & Qt::RightButton) w |= wimsa::kButtonRight;
    if (e->buttons() & Qt::MiddleButton) w |= wimsa::kButtonMiddle;
    if (e->modifiers() & Qt::ShiftModifier) w |= wimsa::kButtonShift;
    if (e->modifiers() & Qt::ControlModifier) w |= wimsa::kButtonControl;
    return w;
}

std::intptr_t pointOf(const QMouseEvent* e)
{
    QPoint p = e->position().toPoint();
    return wimsa::makePoint(p.x(), p.y());
}

} // namespace

void CPlot2D::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        notify(kNotifyPress, buttonState(e), pointOf(e));
    else if (e->button() == Qt::RightButton)
        notify(kNotifyPressOther, buttonState(e), pointOf(e));
}

void CPlot2D::mouseMoveEvent(QMouseEvent* e)
{
    mouseInside_ = true;
    notify(kNotifyMove, buttonState(e), pointOf(e));
}

void CPlot2D::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        notify(kNotifyRelease, buttonState(e), pointOf(e));
    else if (e->button() == Qt::RightButton)
        // The other button zooms back, except while it lowers a sky mask.
        notify(inSkyEditMode() ? kNotifyReleaseOther : kNotifyZoomBack2, buttonState(e), pointOf(e));
}

void CPlot2D::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && !inSkyEditMode())
        notify(kNotifyZoomBack, buttonState(e), pointOf(e));
    else
        mousePressEvent(e);
}

void CPlot2D::leaveEvent(QEvent*)
{
    mouseInside_ = false;
    if (state_.crossHair) update();
}

void CPlot2D::updateReadout(QPointF pixel)
{
    const Frame& f = screenFrame();
    if (!f.area.contains(pixel)) return;
    PlotPoint q = f.toPlot(pixel);
    readoutX_ = axisText(f.x.readoutText, q.x);
    readoutY_ = axisText(f.y.readoutText, q.y);
    haveReadout_ = true;
}

long CPlot2D::onNotification(int message, std::intptr_t wparam, std::intptr_t lparam)
{
    const QPoint px(wimsa::pointX(lparam), wimsa::pointY(lparam));
    const Frame& f = screenFrame();
    switch (message) {
    case kNotifyPress:
    case kNotifyPressOther:
    case kNotifyMove:
    case kNotifyRelease:
    case kNotifyReleaseOther: {
        mouse_ = px;
        if (state_.sky()) {
            PlotPoint q = f.toPlot(QPointF(px));
            SkyPosition s = skyPosition(q.x, q.y);
            double position[2] = {s.azimuthDeg, s.elevationDeg};
            if (sink_ != nullptr)
                sink_->Send(kMsgSkyPosition, 0, reinterpret_cast<std::intptr_t>(position), nullptr);
            if (inSkyEditMode()) {
                bool repaint = false;
                if (message == kNotifyPress || message == kNotifyPressOther)
                    maskEditor_.press(message == kNotifyPress, s);
                else if (message == kNotifyMove)
                    repaint = maskEditor_.move(s, state_.settings.mask);
                else
                    repaint = maskEditor_.release();
                if (repaint) changed(false);
                return 0;
            }
        }
        if (message == kNotifyMove) {
            updateReadout(QPointF(px));
            readoutPixels_ = (wparam & wimsa::kButtonControl) != 0;
            if (banding_) {
                bandEnd_ = QPoint(std::clamp(px.x(), static_cast<int>(f.area.left()), static_cast<int>(f.area.right())),
                                  std::clamp(px.y(), static_cast<int>(f.area.top()), static_cast<int>(f.area.bottom())));
            }
            if (banding_ || state_.readout || state_.crossHair) update();
        } else if (message == kNotifyPress) {
            if (zoomAllowed() && f.area.contains(QPointF(px))) {
                banding_ = true;
                bandStart_ = bandEnd_ = px;
            }
        } else if (message == kNotifyRelease && banding_) {
            banding_ = false;
            QRect band = bandRect();
            bool wide = std::abs(bandEnd_.x() - bandStart_.x()) >= kMinBandPx || state_.settings.xAxis.zoomLock != 0;
            bool high = std::abs(bandEnd_.y() - bandStart_.y()) >= kMinBandPx || state_.settings.yAxis.zoomLock != 0;
            bool moved = std::abs(bandEnd_.x() - bandStart_.x()) >= kMinBandPx ||
                         std::abs(bandEnd_.y() - bandStart_.y()) >= kMinBandPx;
            if (wide && high && moved && band.width() > 0 && band.height() > 0)
                notify(kNotifyZoomToBand, 0, wimsa::makePoint(band.left(), band.top()));
            update();
        }
        return 0;
    }
    case kNotifyZoomToBand:
        if (zoomAllowed()) zoomToBand();
        return 0;
    case kNotifyZoomBack:
    case kNotifyZoomBack2:
        if (zoomAllowed()) ZoomBack();
        return 0;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Painting

const Frame& CPlot2D::screenFrame()
{
    QRectF target(QPointF(0, 0), QSizeF(size()));
    if (frameDirty_ || frame_.target != target) {
        frame_ = computeFrame(state_, target, 1.0, this);
        frameDirty_ = false;
        cacheDirty_ = true;
    }
    return frame_;
}

void CPlot2D::resizeEvent(QResizeEvent* event)
{
    frameDirty_ = true;
    cacheDirty_ = true;
    QWidget::resizeEvent(event);
}

void CPlot2D::paintEvent(QPaintEvent*)
{
    const Frame& f = screenFrame();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (cacheDirty_ || cache_.size() != pixels) {
        cache_ = QPixmap(pixels);
        cache_.setDevicePixelRatio(ratio);
        QPainter cp(&cache_);
        paintPlot(cp, state_, f, backgroundPicture(state_.settings.backgroundPicture));
        cacheDirty_ = false;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, cache_);
    // The window's border.
    p.setPen(QPen(toQColor(state_.colours.value[kColourGrid]).darker(125), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));

    if (banding_) {
        QRect band = bandRect();
        p.setPen(QPen(QColor(31, 119, 180), 1, Qt::DashLine));
        p.setBrush(QColor(31, 119, 180, 40));
        p.drawRect(band);
    }
    if (state_.crossHair && mouseInside_ && f.area.contains(QPointF(mouse_))) {
        p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DotLine));
        p.drawLine(QPointF(f.area.left(), mouse_.y()), QPointF(f.area.right(), mouse_.y()));
        p.drawLine(QPointF(mouse_.x(), f.area.top()), QPointF(mouse_.x(), f.area.bottom()));
    }
    if (state_.readout && haveReadout_) {
        char text[256];
        if (readoutPixels_)
            std::snprintf(text, sizeof text, kReadoutPixelFormat, mouse_.x(), mouse_.y(), readoutX_.c_str(),
                          readoutY_.c_str());
        else
            std::snprintf(text, sizeof text, kReadoutFormat, readoutX_.c_str(), readoutY_.c_str());
        QFont font(QStringLiteral("Courier"));
        font.setStyleHint(QFont::TypeWriter);
        font.setPointSize(9);
        p.setFont(font);
        QFontMetricsF fm(font, this);
        QString t = QString::fromUtf8(text);
        QRectF box(10, f.area.top() + 10, fm.horizontalAdvance(t) + 8, fm.height() + 4);
        // The previous read-out is covered in white before the new one is drawn.
        p.fillRect(box, Qt::white);
        p.setPen(QColor(40, 40, 40));
        p.drawText(box, Qt::AlignCenter, t);
    }
}

// ---------------------------------------------------------------------------
// Files and printing

int CPlot2D::RenderToFile(const char* path, int width, int height)
{
    if (path == nullptr || width < kMinRenderPx || height < kMinRenderPx || width > kMaxRenderPx ||
        height > kMaxRenderPx)
        return 0;
    const QString file = QString::fromUtf8(path);
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext != QLatin1String("png") && ext != QLatin1String("svg") && ext != QLatin1String("pdf")) return 0;
    std::string refusal = checkAxes(state_);
    if (!refusal.empty()) platform::messageBox(refusal, caption(), platform::Buttons::Ok, platform::Icon::Warning);
    if (state_.stats.curve >= 0) renewStatistics();

    const QImage* background = backgroundPicture(state_.settings.backgroundPicture);
    const QRectF target(0, 0, width, height);
    const QString title = QString::fromUtf8(state_.settings.title, static_cast<int>(::strnlen(state_.settings.title, kTitleSize)));
    // The picture is made in memory and written by the atomic writer, the rule of
    // every save: an old file is replaced whole or kept, a read-only one refused.
    std::string refused;
    if (!platform::replaceableFile(path, &refused)) {
        platform::messageBox(refused, caption(), platform::Buttons::Ok, platform::Icon::Error);
        return 0;
    }
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    bool ok = true;
    if (ext == QLatin1String("png")) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            paintPlot(p, state_, computeFrame(state_, target, 1.0, &image), background);
        }
        ok = image.save(&out, "PNG");
    } else if (ext == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&out);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setResolution(96);
        svg.setTitle(title.isEmpty() ? QString::fromUtf8(kDefaultTitle) : title);
        QPainter p;
        ok = p.begin(&svg);
        if (ok) {
            paintPlot(p, state_, computeFrame(state_, target, 1.0, &svg), background);
            ok = p.end();
        }
    } else {
        QPdfWriter pdf(&out);
        pdf.setResolution(96);
        pdf.setPageSize(QPageSize(QSizeF(width * 72.0 / 96.0, height * 72.0 / 96.0), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(title.isEmpty() ? QString::fromUtf8(kDefaultTitle) : title);
        pdf.setCreator(QStringLiteral("Sitavo"));
        QPainter p;
        ok = p.begin(&pdf);
        if (ok) {
            QRectF page(0, 0, pdf.width(), pdf.height());
            paintPlot(p, state_, computeFrame(state_, page, page.width() / width, &pdf), background);
            ok = p.end();
        }
    }
    out.close();
    if (!ok) return 0;
    std::string error;
    if (!platform::writeFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                       &error)) {
        platform::messageBox(error, caption(), platform::Buttons::Ok, platform::Icon::Error);
        return 0;
    }
    return 1;
}

int CPlot2D::PaintPage(QPainter* painter, double width, double height)
{
    if (painter == nullptr || !painter->isActive() || painter->device() == nullptr || !(width > 0) || !(height > 0))
        return 0;
    QPaintDevice* device = painter->device();
    const QRectF page(0, 0, width, height);
    // One screen pixel is 1/96 inch on the page.
    const double unit = std::max(device->logicalDpiX(), 1) / 96.0;
    paintPlot(*painter, state_, computeFrame(state_, page, unit, device),
              backgroundPicture(state_.settings.backgroundPicture));
    return 1;
}

bool CPlot2D::printTo(QPrinter& printer)
{
    printer.setDocName(QString::fromLatin1(kDocumentName));
    QPainter p;
    if (!p.begin(&printer)) return false;
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
    PaintPage(&p, page.width(), page.height());
    bool ok = p.end();
    // The window is painted again after the page.
    changed(false);
    return ok;
}

int CPlot2D::offerPdf()
{
    QString path;
    const QString stem = fileStem(state_.settings.title);
    if (platform::qtHasScreen()) {
        path = QFileDialog::getSaveFileName(this, QStringLiteral("PDF"), stem + QStringLiteral(".pdf"),
                                            QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty()) return 0;
    } else {
        // Nobody to ask: a new file in the user's data folder (never over an older one).
        std::string folder = platform::userDataFolder();
        if (folder.empty()) folder = platform::tempFolder();
        QString base = QString::fromStdString(folder) + stem;
        path = base + QStringLiteral(".pdf");
        for (int n = 2; QFileInfo::exists(path); ++n) path = base + QStringLiteral("-%1.pdf").arg(n);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!printTo(printer) || !QFileInfo::exists(path)) {
        platform::messageBox("The plot could not be written to " + path.toStdString(), caption(), platform::Buttons::Ok,
                             platform::Icon::Error);
        return 0;
    }
    if (!platform::qtHasScreen())
        platform::messageBox("No printer is installed: the plot was written to " + path.toStdString(), caption(),
                             platform::Buttons::Ok, platform::Icon::Information);
    return 1;
}

int CPlot2D::PrintDefault()
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        platform::messageBox(kMsgNoPrinter, caption(), platform::Buttons::Ok, platform::Icon::Warning);
        return offerPdf();
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    return printTo(printer) ? 1 : 0;
}

int CPlot2D::Print()
{
    // Nobody could answer a print dialog: the default printer (or a PDF file).
    if (!platform::qtHasScreen()) return PrintDefault();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return 0;
    return printTo(printer) ? 1 : 0;
}

} // namespace graphon
