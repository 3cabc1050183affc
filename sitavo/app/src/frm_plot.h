#pragma once
// The plot windows: MDI children of the main frame, each owning one plot of
// the plotting component (graphon, id 320) that the shared curve filling
// (sitavo/plots) fills for the current station or multistation. Every window
// is also the computation context of its curves (CMultiCalc).
#include "sitavo/multi_calc.h"
#include "sitavo/observation_windows.h"
#include "sitavo/plots/plot_view.h"

#include <QMdiSubWindow>

#include <memory>
#include <string>
#include <vector>

class Graphon;
class WimsaSink;

namespace sitavo::app {

class BusyWork;
class CFrmMain;

/// A kind of plot window: the command that opens it, what it shows, its
/// window class name and its title.
struct ViewKindInfo {
    int command;
    plots::ViewSpec spec;
    const char* className;
    const char* title;
};

/// @brief The kind a command opens, or null for another command.
const ViewKindInfo* viewKindOfCommand(int command);
/// @brief The kind of a window class name, or null.
const ViewKindInfo* viewKindOfClassName(const std::string& className);

class CFrmPlot : public QMdiSubWindow, public CMultiCalc {
    Q_OBJECT
public:
    /// Smallest size of a plot window [px].
    static constexpr int kMinWidth = 300;
    static constexpr int kMinHeight = 200;

    ~CFrmPlot() override;

    /// @brief Creates the window's plot, its texts and its first curves. False
    /// (the window is then not to be shown) when the plot cannot be created.
    virtual bool Create(const QString& title, BusyWork* work);
    /// @brief Runs the engine over the span again and redraws the curves.
    virtual void Recalc(BusyWork* work);
    /// @brief After the almanac or the satellite selection changed: the curves
    /// removed, the span and axes set up again, then recomputed.
    virtual void SatDataChanged(BusyWork* work);
    /// @brief The fixed window class name of the kind.
    virtual const char* ClassName() const = 0;
    /// @brief Prints the plot on the default printer (a PDF file without one).
    virtual void PrintView();
    /// @brief Asks for a printer, then prints.
    virtual void PrintSetup();
    /// @brief The kind's fixed axes (time axis over the span, sky disc, world map).
    virtual void ConfigureAxes();

    const ViewKindInfo& kind() const { return kind_; }
    /// @brief The window's plot (null before Create succeeded).
    Graphon* plot() const { return plot_; }
    /// @brief The curve filling of the window (null before Create succeeded).
    plots::PlotView* plotView() const { return view_.get(); }
    /// @brief What the last computation did.
    const plots::FillResult& lastFill() const { return lastFill_; }
    bool closing() const { return closing_; }
    /// @brief After the plot's zoom changed: a time plot whose zoomed range
    /// holds fewer epochs than its curves keep is computed again over that
    /// range, every epoch; zoomed out (or wide), the reduced whole comes back.
    void ZoomChanged();
    /// @brief The epochs the curves were last computed over (the span, or a zoomed part of it).
    const EpochSpan& shownEpochs() const { return shownEpochs_; }

protected:
    CFrmPlot(CFrmMain& frame, const ViewKindInfo& kind);

    /// @brief Prepares the computation for the current station or multistation.
    void prepareCalc();
    void closeEvent(QCloseEvent* event) override;

    CFrmMain& frame_;
    const ViewKindInfo& kind_;
    Graphon* plot_ = nullptr;
    std::unique_ptr<plots::PlotView> view_;
    plots::FillResult lastFill_;
    bool closing_ = false;

private:
    /// @brief Computes the curves over the zoomed range at full detail, or over the whole span.
    void refill(const plots::ProgressFn& progress);
    /// @brief The epochs of the zoomed range of a time plot that are to be
    /// shown at full detail; no epochs for the whole span.
    EpochSpan detailEpochs(plots::PlotSource& source);

    WimsaSink* sink_ = nullptr;
    int zoomSubscription_ = 0;
    EpochSpan shownEpochs_;
};

/// Elevation of every satellite over the span.
class CFrmElevation : public CFrmPlot {
    Q_OBJECT
public:
    CFrmElevation(CFrmMain& frame, const ViewKindInfo& kind) : CFrmPlot(frame, kind) {}
    const char* ClassName() const override { return "CFrmElevation0"; }
};

/// Number of visible satellites over the span.
class CFrmNoOfSats : public CFrmPlot {
    Q_OBJECT
public:
    CFrmNoOfSats(CFrmMain& frame, const ViewKindInfo& kind) : CFrmPlot(frame, kind) {}
    const char* ClassName() const override { return "CFrmNoOfSats0"; }
};

/// Sky plot: the tracks in azimuth and elevation.
class CFrmSky : public CFrmPlot {
    Q_OBJECT
public:
    CFrmSky(CFrmMain& frame, const ViewKindInfo& kind) : CFrmPlot(frame, kind) {}
    const char* ClassName() const override { return "CFrmSky0"; }
};

/// Visibility bars of one system (kind 0..7: GPS, GLONASS, Galileo, Compass, SBAS, all, QZSS, NavIC).
class CFrmVisibility : public CFrmPlot {
    Q_OBJECT
public:
    CFrmVisibility(CFrmMain& frame, const ViewKindInfo& kind) : CFrmPlot(frame, kind) {}
    const char* ClassName() const override;
    int visibilityKind() const { return kind_.spec.variant; }
};

/// DOP curves (kind 0..6: GDOP, PDOP, VDOP, HDOP, TDOP, all, all with lines only).
class CFrmDilution : public CFrmPlot {
    Q_OBJECT
public:
    CFrmDilution(CFrmMain& frame, const ViewKindInfo& kind) : CFrmPlot(frame, kind) {}
    const char* ClassName() const override;
    int dilutionKind() const { return kind_.spec.variant; }

    /// @brief The windows of the span in which a session of `needS` seconds
    /// meets `condition` throughout, best first, computed as the curves are
    /// (the current station or multistation) and marked on the plot in place
    /// of the marks of an earlier search.
    std::vector<ObservationWindow> markObservationWindows(std::int64_t needS, const WindowCondition& condition);
    /// @brief The span the windows are searched in.
    EpochSpan windowSpan();
    /// @brief The curve of the window marks, -1 without marks.
    int windowMarksCurve() const { return marksCurve_; }

    void Recalc(BusyWork* work) override;
    void SatDataChanged(BusyWork* work) override;

private:
    /// @brief Removes the marks of the last search (they belong to its forecast).
    void removeWindowMarks();

    int marksCurve_ = -1;
};

/// Ground tracks on the world map.
class CFrmWorld : public CFrmPlot {
    Q_OBJECT
public:
    CFrmWorld(CFrmMain& frame, const ViewKindInfo& kind) : CFrmPlot(frame, kind) {}
    const char* ClassName() const override { return "CFrmWorld0"; }
};

/// @brief A new window object of a kind (not yet created).
CFrmPlot* makeView(CFrmMain& frame, const ViewKindInfo& kind);

} // namespace sitavo::app
