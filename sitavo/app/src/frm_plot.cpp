#include "frm_plot.h"

#include "frm_main.h"
#include "quenda_app.h"
#include "resources.h"
#include "toolbar_icons.h"
#include "ui_services.h"

#include "sitavo/plots/plot_source.h"
#include "sitavo/plots/range_source.h"
#include "sitavo/plots/window_marks.h"

#include "interfaces/graphon.h"
#include "interfaces/interface_ids.h"
#include "interfaces/wimsa.h"
#include "kernova/main_components.h"

#include <QCloseEvent>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace sitavo::app {
namespace {

using plots::ViewKind;

/// Every kind of plot window, in the order of the menus.
const ViewKindInfo kViewKinds[] = {
    {cmd::kViewElevation, {ViewKind::Elevation, 0}, "CFrmElevation0", "Élévation"},
    {cmd::kViewCount, {ViewKind::Count, 0}, "CFrmNoOfSats0", "Nombre de satellites"},
    {cmd::kViewSky, {ViewKind::Sky, 0}, "CFrmSky0", "Carte du ciel"},
    {cmd::kViewWorld, {ViewKind::World, 0}, "CFrmWorld0", "Projection mondiale"},
    {cmd::kViewVisGps, {ViewKind::Visibility, 0}, "CFrmVisibilityGPS", "Visibilité GPS"},
    {cmd::kViewVisGlonass, {ViewKind::Visibility, 1}, "CFrmVisibilityGLO", "Visibilité Glonass"},
    {cmd::kViewVisGalileo, {ViewKind::Visibility, 2}, "CFrmVisibilityGAL", "Visibilité Galileo"},
    {cmd::kViewVisCompass, {ViewKind::Visibility, 3}, "CFrmVisibilityCOM", "Visibilité Compass"},
    {cmd::kViewVisSbas, {ViewKind::Visibility, 4}, "CFrmVisibilityGEO", "Visibilité WAAS"},
    {cmd::kViewVisAll, {ViewKind::Visibility, 5}, "CFrmVisibilityALL", "Visibilité (tous)"},
    {cmd::kViewVisQzss, {ViewKind::Visibility, 6}, "CFrmVisibilityQZS", "Visibilité QZSS"},
    {cmd::kViewVisNavic, {ViewKind::Visibility, 7}, "CFrmVisibilityIRN", "Visibilité NavIC"},
    {cmd::kViewDopGeometric, {ViewKind::Dilution, 0}, "CFrmDilutionGEM", "DOP Géométrique"},
    {cmd::kViewDopPosition, {ViewKind::Dilution, 1}, "CFrmDilutionPOS", "DOP Position"},
    {cmd::kViewDopVertical, {ViewKind::Dilution, 2}, "CFrmDilutionVER", "DOP Vertical"},
    {cmd::kViewDopHorizontal, {ViewKind::Dilution, 3}, "CFrmDilutionHOR", "DOP Horizontal"},
    {cmd::kViewDopTime, {ViewKind::Dilution, 4}, "CFrmDilutionTIM", "DOP Heure"},
    {cmd::kViewDopAll, {ViewKind::Dilution, 5}, "CFrmDilutionALL", "DOP (tous)"},
    {cmd::kViewDopAllLines, {ViewKind::Dilution, 6}, "CFrmDilutionALN", "DOP (tous)"},
};

/// Mode of the plots the windows create (a plot of the simple kind; the sky
/// plot switches itself to the polar kind when its axes are set up).
constexpr int kPlotMode = 1;

} // namespace

const ViewKindInfo* viewKindOfCommand(int command)
{
    for (const ViewKindInfo& k : kViewKinds)
        if (k.command == command) return &k;
    return nullptr;
}

const ViewKindInfo* viewKindOfClassName(const std::string& className)
{
    for (const ViewKindInfo& k : kViewKinds)
        if (className == k.className) return &k;
    return nullptr;
}

namespace {

/// The plot's zoom commands: the window refills the zoomed range.
long onZoomCommand(void* context, int message, std::intptr_t wparam, std::intptr_t)
{
    if (message != wimsa::kWmCommand || wparam != graphon::kCmdZoomChanged) return 0;
    static_cast<CFrmPlot*>(context)->ZoomChanged();
    return 0;
}

/// @brief True for the views whose x axis is the time of the span.
bool timeView(plots::ViewKind kind)
{
    return kind == plots::ViewKind::Elevation || kind == plots::ViewKind::Count ||
           kind == plots::ViewKind::Visibility || kind == plots::ViewKind::Dilution;
}

bool sameEpochs(const EpochSpan& a, const EpochSpan& b)
{
    return a.startClock == b.startClock && a.step == b.step && a.count == b.count;
}

} // namespace

CFrmPlot* makeView(CFrmMain& frame, const ViewKindInfo& kind)
{
    switch (kind.spec.kind) {
    case ViewKind::Elevation: return new CFrmElevation(frame, kind);
    case ViewKind::Count: return new CFrmNoOfSats(frame, kind);
    case ViewKind::Sky: return new CFrmSky(frame, kind);
    case ViewKind::Visibility: return new CFrmVisibility(frame, kind);
    case ViewKind::Dilution: return new CFrmDilution(frame, kind);
    case ViewKind::World: return new CFrmWorld(frame, kind);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------

CFrmPlot::CFrmPlot(CFrmMain& frame, const ViewKindInfo& kind)
    : QMdiSubWindow(nullptr),
      CMultiCalc(frame.app().engine(), frame.app().stations(), frame.app().multistations()),
      frame_(frame),
      kind_(kind)
{
    setObjectName(QString::fromLatin1(kind.className));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(commandIcon(kind.command).isNull() ? applicationIcon() : commandIcon(kind.command));
    setMinimumSize(kMinWidth, kMinHeight);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("plotClient"));
    client->setMinimumSize(1, 1);
    setWidget(client);
}

CFrmPlot::~CFrmPlot()
{
    // The plot is a child window of the client: it is released (and with it
    // its window) before Qt destroys the children.
    view_.reset();
    if (sink_ != nullptr && zoomSubscription_ != 0) sink_->Unsubscribe(zoomSubscription_);
    if (plot_ != nullptr) plot_->Release();
    plot_ = nullptr;
}

bool CFrmPlot::Create(const QString& title, BusyWork* work)
{
    setWindowTitle(title);
    kernova::mainInterMan().SetModuleName(ixid::kGraphonFactory, "graphon.dll");
    auto* factory = static_cast<GraphonFactory*>(kernova::mainRoot().GetInterface(ixid::kGraphonFactory));
    if (factory == nullptr) return false;
    plot_ = factory->CreateFill(kPlotMode, widget());
    if (plot_ == nullptr) return false;
    view_ = std::make_unique<plots::PlotView>(*plot_, kind_.spec);
    if (timeView(kind_.spec.kind)) {
        sink_ = static_cast<WimsaSink*>(plot_->GetInterface(WimsaSink::kInterfaceId));
        if (sink_ != nullptr) zoomSubscription_ = sink_->Subscribe(wimsa::kWmCommand, onZoomCommand, this);
    }

    prepareCalc();
    plots::CalcPlotSource source(*this);
    lastFill_ = view_->fill(source, frame_.viewOptions(*this), work != nullptr ? work->viewProgress() : plots::ProgressFn());
    shownEpochs_ = source.span();
    return true;
}

void CFrmPlot::prepareCalc()
{
    prepare(frame_.app().workMode());
}

void CFrmPlot::Recalc(BusyWork* work)
{
    if (view_ == nullptr) return;
    prepareCalc();
    refill(work != nullptr ? work->viewProgress() : plots::ProgressFn());
}

void CFrmPlot::refill(const plots::ProgressFn& progress)
{
    plots::CalcPlotSource source(*this);
    const EpochSpan part = detailEpochs(source);
    plots::RangePlotSource range(source, part);
    plots::PlotSource& shown = part.count > 0 ? static_cast<plots::PlotSource&>(range) : source;
    lastFill_ = view_->recompute(shown, frame_.viewOptions(*this), progress);
    shownEpochs_ = shown.span();
}

EpochSpan CFrmPlot::detailEpochs(plots::PlotSource& source)
{
    if (plot_ == nullptr || !timeView(kind_.spec.kind) || plot_->IsZoomed() == 0) return {};
    double x[2] = {0, 0};
    double y[2] = {0, 0};
    if (plot_->GetZoomRanges(x, y, nullptr, nullptr) <= 0) return {};
    const EpochSpan whole = source.span();
    const EpochSpan part = plots::epochsInRange(whole, x[0], x[1]);
    // A range with as many epochs as the curves keep shows them all already.
    if (part.count <= 0 || part.count >= plots::kReductionColumns || part.count >= whole.count) return {};
    return part;
}

void CFrmPlot::ZoomChanged()
{
    if (view_ == nullptr || closing_ || !timeView(kind_.spec.kind)) return;
    // The calculation is prepared (Create, Recalc): the curves shown came from it.
    plots::CalcPlotSource source(*this);
    const EpochSpan part = detailEpochs(source);
    if (sameEpochs(part.count > 0 ? part : source.span(), shownEpochs_)) return;
    // Zooming back out of a long span computes the whole span again: the
    // progress shows as for any computation of the view.
    BusyFrame busy(frame_);
    BusyWork work(&frame_, QStringLiteral("Calcul du graphique « %1 »...").arg(QString::fromUtf8(kind_.title)), 1);
    refill(work.viewProgress());
}

void CFrmPlot::SatDataChanged(BusyWork* work)
{
    if (view_ == nullptr) return;
    view_->removeCurves();
    prepareCalc();
    ConfigureAxes();
    Recalc(work);
}

void CFrmPlot::ConfigureAxes()
{
    if (view_ == nullptr) return;
    plots::CalcPlotSource source(*this);
    view_->configureAxes(source);
}

void CFrmPlot::PrintView()
{
    if (plot_ != nullptr) plot_->PrintDefault();
}

void CFrmPlot::PrintSetup()
{
    if (plot_ != nullptr) plot_->Print();
}

void CFrmPlot::closeEvent(QCloseEvent* event)
{
    if (frame_.busy()) {
        // The shared engine is computing; the window closes when asked again.
        event->ignore();
        return;
    }
    closing_ = true;
    frame_.ClearSlot(this);
    QMdiSubWindow::closeEvent(event);
}

const char* CFrmVisibility::ClassName() const
{
    return kind_.className;
}

const char* CFrmDilution::ClassName() const
{
    return kind_.className;
}

EpochSpan CFrmDilution::windowSpan()
{
    prepareCalc();
    return span();
}

std::vector<ObservationWindow> CFrmDilution::markObservationWindows(std::int64_t needS, const WindowCondition& condition)
{
    removeWindowMarks();
    prepareCalc();
    plots::CalcPlotSource source(*this);
    const EpochSpan epochs = source.span();
    std::vector<ObservationWindow> windows;
    if (epochs.count > 0 && epochs.step > 0)
        windows = findWindows(plots::epochQualities(source), epochs.step, std::max<std::int64_t>(needS, 1), condition);
    if (plot_ != nullptr) marksCurve_ = plots::markWindows(*plot_, epochs, windows, condition.maxPdop);
    return windows;
}

void CFrmDilution::removeWindowMarks()
{
    if (plot_ != nullptr && marksCurve_ >= 0) {
        plot_->DeleteCurve(marksCurve_);
        plot_->Redraw();
    }
    marksCurve_ = -1;
}

void CFrmDilution::Recalc(BusyWork* work)
{
    removeWindowMarks();
    CFrmPlot::Recalc(work);
}

void CFrmDilution::SatDataChanged(BusyWork* work)
{
    removeWindowMarks();
    CFrmPlot::SatDataChanged(work);
}

} // namespace sitavo::app
