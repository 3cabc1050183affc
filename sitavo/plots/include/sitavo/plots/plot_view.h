#pragma once
// The contents of the plot views: what each view puts into its plot of the
// plotting component (the Graphon interface), computed epoch by epoch from
// the visibility and DOP engine. Written once, without a window system, for
// the desktop views and for "sitavo-cli plot".
//
// A view's life with its plot, as the desktop views run it:
//   PlotView view(plot, spec);
//   view.create();                       // title and axis captions
//   view.recompute(source, options);     // curves (and the settings texts), then Redraw
//   view.configureAxes(source);          // the view's fixed axes
// and on every later change recompute() again (after configureAxes() when
// the span or the station changed). The curves' x values of the time-based
// views are clock times of the station: their time axis shows them as they
// are as long as tTime's DEFAULT offset is 0 (the default type NONE).
#include "sitavo/plots/column_reducer.h"
#include "sitavo/plots/plot_source.h"
#include "sitavo/plots/track_reducer.h"
#include "sitavo/plots/tracking.h"

#include "interfaces/graphon.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sitavo::plots {

enum class ViewKind {
    Elevation,  ///< elevation over time, one curve per satellite
    Count,      ///< number of visible satellites over time
    Sky,        ///< sky plot: tracks in azimuth and elevation
    Visibility, ///< visibility bars, one row per satellite (variant: the system)
    Dilution,   ///< DOP curves (variant: the DOP)
    World,      ///< ground tracks on the world map
};

/// Visibility variants: the systems of the rows.
inline constexpr int kVisibilityGps = 0;
inline constexpr int kVisibilityGlonass = 1;
inline constexpr int kVisibilityGalileo = 2;
inline constexpr int kVisibilityCompass = 3;
inline constexpr int kVisibilitySbas = 4;
inline constexpr int kVisibilityAll = 5;
inline constexpr int kVisibilityQzss = 6;
inline constexpr int kVisibilityNavic = 7;
/// DOP variants 0..4 are the selectors (0 GDOP, 1 PDOP, 2 VDOP, 3 HDOP, 4 TDOP);
/// 5 draws all five with lines and points, 6 all five with lines only.
inline constexpr int kDopAll = 5;
inline constexpr int kDopAllLines = 6;

/// A DOP above this is drawn at this value, and so is a DOP that cannot be formed.
inline constexpr double kDopCap = 20.0;

struct ViewSpec {
    ViewKind kind = ViewKind::Elevation;
    int variant = 0; ///< Visibility 0..7, Dilution 0..6, else 0
};

/// @brief The view of a name of "sitavo-cli plot --view" ("elevation", "count",
/// "sky", "world", "visibility-gps|glo|gal|com|sbas|all",
/// "dop-gdop|pdop|vdop|hdop|tdop|all|all-lines"); nothing for another name.
std::optional<ViewSpec> viewFromName(std::string_view name);
/// @brief Every view name, in the order above.
std::vector<std::string> viewNames();
/// @brief The name of a view.
std::string viewName(const ViewSpec& spec);

/// Mask modes of the sky frame: the mask painted, or painted and edited with the mouse.
inline constexpr int kMaskPainted = 1;
inline constexpr int kMaskEdited = 2;

/// @brief Makes `s` the polar sky frame (plot kind 6, both axes -90..90 with the
/// zenith at the centre) over the obstruction mask `mask` (360 limits [deg],
/// written by the plot while it is edited) in `maskMode` (0: not shown). The
/// sky view and the obstacle editor share it.
void setSkyFrame(PlotSettings& s, double* mask, int maskMode);

/// @brief The index range of a visibility variant: first inclusive, last exclusive.
SatRange visibilityRange(int variant);

/// Display options of a recompute.
struct ViewOptions {
    bool showInfo = false;          ///< ShowPlotInfo: hand `info` to the plot
    bool showLegend = false;        ///< ShowLegend: the plot lists the curve names
    bool passLabels = true;         ///< sky plot and world view: each track named where a visible pass begins
    std::vector<std::string> info;  ///< the information lines (see informationLines)
    std::string secondText;         ///< the plot's second text: the branding legal notice
    std::string programFolder;      ///< where "Bitmaps/World1.bmp" (or "World1.bmp") is looked for
    /// What a receiver tracked (null: none): the sky plot and the visibility
    /// views of a single station draw it as their second track style, and the
    /// information block names it. The caller keeps it alive during recompute.
    const TrackingSource* tracking = nullptr;
};

/// @brief Progress of the epochs computed so far (done of total); answering
/// false stops the recompute (the plot is then left without curves).
using ProgressFn = std::function<bool(std::int64_t done, std::int64_t total)>;

/// What a recompute did.
struct FillResult {
    int curves = 0;          ///< curves in the plot
    std::int64_t points = 0; ///< points handed to the plot
    std::int64_t markers = 0;///< points with a marker
    std::int64_t passLabels = 0; ///< tracks named where they begin (sky plot, world view)
    std::int64_t epochs = 0; ///< epochs computed
    int dropped = 0;         ///< satellites left out because they are visible at no epoch
    int noRoom = 0;          ///< satellites (or their rows of tracked epochs) left out because the plot holds no more curves
    std::int64_t tracked = 0;///< satellite-epochs drawn as tracked
    bool cancelled = false;  ///< the progress callback stopped the work
};

/// The contents of one view's plot. The view keeps the curves it created (to
/// remove them on the next recompute) and the sky plot's mask, whose address
/// the plot holds: a PlotView lives as long as its plot shows it.
///
/// Curve limit: the plot holds 256 curves. A view makes at most one curve per
/// satellite, and the system ranges hold 233 satellites (37 GPS, 27 GLONASS,
/// 19 SBAS, 63 Galileo, 63 Compass, 10 QZSS, 14 NavIC), so even the view of
/// all systems with a full almanac fits. Should the plot have no room left (curves of someone
/// else in the same plot), the satellites that find none are left out in
/// SatIndex order, the curves made so far stay as they are, and
/// FillResult::noRoom counts them for the caller to say so.
class PlotView {
public:
    /// The most curves a view keeps track of.
    static constexpr int kCurveTableSize = kSatTableSize;

    PlotView(Graphon& plot, ViewSpec spec);
    PlotView(const PlotView&) = delete;
    PlotView& operator=(const PlotView&) = delete;

    const ViewSpec& spec() const { return spec_; }
    Graphon& plot() { return plot_; }

    /// @brief The view's title and axis captions.
    void create();
    /// @brief The fixed axes of the view (time axis from the span's start to its
    /// end, the sky disc, the world map and its picture, the drawing style).
    void configureAxes(PlotSource& source);
    /// @brief Recomputes the curves: the second text and legend switch into the
    /// settings, the information lines, the old curves removed (last first), the
    /// new ones added, then the plot is redrawn.
    FillResult recompute(PlotSource& source, const ViewOptions& options, const ProgressFn& progress = {});
    /// @brief Removes the view's curves from the plot, last first.
    void removeCurves();
    /// @brief The curves the view holds in the plot, in creation order.
    const std::vector<int>& curves() const { return curves_; }

    /// @brief create(), recompute() and configureAxes() in the order of a new view.
    FillResult fill(PlotSource& source, const ViewOptions& options, const ProgressFn& progress = {});

    /// @brief The view's title ("Élévation", "Visibilité GPS", "DOP GDOP", ...).
    std::string title() const;

private:
    struct Work;
    int newCurve(int capacity, FillResult& result);
    /// @brief The capacity of a curve for a number of reduced points (at least 1).
    static int capacityFor(size_t points);
    /// @brief Hands reduced points to a curve without markers; counts them.
    void addPoints(int curve, const std::vector<ReducedPoint>& points, FillResult& result);
    /// @brief Hands a reduced track to a curve with its markers, and the
    /// satellite's name at the points that carry one of the `named` bits; counts them.
    void addTrack(int curve, int index, const std::vector<TrackPoint>& points, std::uint8_t named, FillResult& result);
    void nameTrack(int curve, int index, double x, double y, FillResult& result);
    void fillElevation(Work& w);
    void fillCount(Work& w);
    void fillSky(Work& w);
    void fillVisibility(Work& w);
    void fillDilution(Work& w);
    void fillWorld(Work& w);

    void applyUpperEnd(PlotSettings& s) const;

    Graphon& plot_;
    ViewSpec spec_;
    /// Upper end of the y axis that the last recompute found for the count and
    /// DOP views (NaN: the plot's automatic end).
    double yUpper_ = std::numeric_limits<double>::quiet_NaN();
    std::vector<int> curves_;
    bool passLabels_ = true; ///< the option of the recompute running
    std::array<double, kMaskSectors> mask_{}; ///< the sky plot's mask; the plot holds its address
};

/// @brief The world map's picture in a program folder: Bitmaps/World1.bmp, else
/// World1.bmp; empty when neither is there.
std::string worldPicture(const std::string& programFolder);
/// @brief Sets the background picture of the settings (none when the path does not fit).
void setWorldPicture(PlotSettings& settings, const std::string& picture);
/// @brief The axes of a world map: longitude -180..180 and latitude -90..90 [deg],
/// six tick intervals each.
void setWorldAxes(PlotSettings& settings);

} // namespace sitavo::plots
