#include "sitavo/plots/plot_view.h"

#include "sitavo/plots/plot_texts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace sitavo::plots {

namespace {

constexpr double kHorizonDeg = 90.0;     ///< radius of the sky disc [deg of zenith distance]
constexpr double kDateLineDeg = 180.0;   ///< [deg of longitude]
constexpr std::int64_t kHourS = 3600;
constexpr std::int64_t kDayS = 86400;
constexpr int kWorldIntervals = 6;       ///< tick intervals of both world axes (60 and 30 degrees)
constexpr double kSkyZeroY = 1e-6;       ///< a sky y this close to 0 is 0 (single station)
constexpr int kRowOffset = 2;            ///< the j-th row of a visibility view is drawn at j + 2
constexpr double kTrackedRowBelow = 0.4; ///< a satellite's bar of tracked epochs lies this far under its row
/// Colour of the bars of tracked epochs: one dark grey for every satellite, so
/// that they stand apart from the coloured bars of the forecast.
constexpr int kTrackedBarColour = graphon::rgb(64, 64, 64);

// Colour values of the DOP curves by selector (GDOP, PDOP, VDOP, HDOP, TDOP).
constexpr int kDopColours[5] = {12, 2, 1, 6, 14};
constexpr int kTdopColourLinesOnly = 5;

struct NamedView {
    const char* name;
    ViewKind kind;
    int variant;
};
constexpr NamedView kViewNames[] = {
    {"elevation", ViewKind::Elevation, 0},
    {"count", ViewKind::Count, 0},
    {"sky", ViewKind::Sky, 0},
    {"world", ViewKind::World, 0},
    {"visibility-gps", ViewKind::Visibility, kVisibilityGps},
    {"visibility-glo", ViewKind::Visibility, kVisibilityGlonass},
    {"visibility-gal", ViewKind::Visibility, kVisibilityGalileo},
    {"visibility-com", ViewKind::Visibility, kVisibilityCompass},
    {"visibility-sbas", ViewKind::Visibility, kVisibilitySbas},
    {"visibility-qzs", ViewKind::Visibility, kVisibilityQzss},
    {"visibility-irn", ViewKind::Visibility, kVisibilityNavic},
    {"visibility-all", ViewKind::Visibility, kVisibilityAll},
    {"dop-gdop", ViewKind::Dilution, 0},
    {"dop-pdop", ViewKind::Dilution, 1},
    {"dop-vdop", ViewKind::Dilution, 2},
    {"dop-hdop", ViewKind::Dilution, 3},
    {"dop-tdop", ViewKind::Dilution, 4},
    {"dop-all", ViewKind::Dilution, kDopAll},
    {"dop-all-lines", ViewKind::Dilution, kDopAllLines},
};

// Short names of the DOPs in the view titles, by selector.
constexpr const char* kDopShort[5] = {"GDOP", "PDOP", "VDOP", "HDOP", "TDOP"};

// Copies UTF-8 text into a fixed field of `size` bytes, NUL-terminated, cut
// before a character that would not fit whole.
void copyText(char* out, size_t size, const std::string& text)
{
    size_t n = std::min(text.size(), size - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), n);
}

void fixedRange(PlotAxis& a, double lo, double hi)
{
    a.autoMin = a.autoMax = 0;
    a.minimum = lo;
    a.maximum = hi;
    a.intervals = 0;
    a.step = -1.0;
    a.callerTickLabels = 0;
}

void automatic(PlotAxis& a)
{
    a.autoMin = a.autoMax = 1;
    a.intervals = 0;
    a.step = -1.0;
    a.callerTickLabels = 0;
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

double cappedDop(double v) { return std::isnan(v) || v > kDopCap ? kDopCap : v; }

} // namespace

void setSkyFrame(PlotSettings& s, double* mask, int maskMode)
{
    s.plotKind = graphon::kPlotKindSky;
    s.xAxis.timeAxis = 0;
    s.yAxis.timeAxis = 0;
    fixedRange(s.xAxis, -kHorizonDeg, kHorizonDeg);
    fixedRange(s.yAxis, -kHorizonDeg, kHorizonDeg);
    s.maskMode = maskMode;
    s.mask = mask;
}

std::optional<ViewSpec> viewFromName(std::string_view name)
{
    for (const NamedView& v : kViewNames)
        if (name == v.name) return ViewSpec{v.kind, v.variant};
    return std::nullopt;
}

std::vector<std::string> viewNames()
{
    std::vector<std::string> names;
    for (const NamedView& v : kViewNames) names.emplace_back(v.name);
    return names;
}

std::string viewName(const ViewSpec& spec)
{
    for (const NamedView& v : kViewNames)
        if (v.kind == spec.kind && v.variant == spec.variant) return v.name;
    return std::string();
}

SatRange visibilityRange(int variant)
{
    switch (variant) {
    case kVisibilityGps: return systemRange(SatSystem::Gps);
    case kVisibilityGlonass: return systemRange(SatSystem::Glonass);
    case kVisibilityGalileo: return systemRange(SatSystem::Galileo);
    case kVisibilityCompass: return systemRange(SatSystem::Compass);
    case kVisibilitySbas: return systemRange(SatSystem::Sbas);
    case kVisibilityQzss: return systemRange(SatSystem::Qzss);
    case kVisibilityNavic: return systemRange(SatSystem::Navic);
    default: return systemRange(SatSystem::None);
    }
}

// The state of one recompute.
struct PlotView::Work {
    PlotSource& source;
    const ProgressFn& progress;
    EpochSpan span;
    FillResult result;
    const TrackingSource* tracking = nullptr; ///< the receiver's tracking (single station only)

    /// @brief Reports epoch k as done; false when the caller asks to stop.
    bool done(std::int64_t k)
    {
        ++result.epochs;
        if (progress && !progress(k + 1, span.count)) {
            result.cancelled = true;
            return false;
        }
        return true;
    }
    size_t epochs() const { return static_cast<size_t>(std::max<std::int64_t>(span.count, 0)); }

    /// @brief A reducer of a curve over the span's time axis (the range configureAxes gives it).
    ColumnReducer timeReducer() const
    {
        double end = double(source.endClock());
        if (!(end > double(span.startClock))) end = double(span.startClock + std::max<std::int64_t>(span.step, 1));
        return ColumnReducer(double(span.startClock), end);
    }

    /// @brief Tracking of satellite `index` at epoch k (NoData without a receiver).
    Tracking trackingAt(std::int64_t k, int index) const
    {
        if (tracking == nullptr) return Tracking::NoData;
        return tracking->trackingAt(span.clockTime(k) - source.clockOffsetS(), index);
    }
};

PlotView::PlotView(Graphon& plot, ViewSpec spec) : plot_(plot), spec_(spec) {}

std::string PlotView::title() const
{
    switch (spec_.kind) {
    case ViewKind::Elevation: return text::kElevationTitle;
    case ViewKind::Count: return text::kCountTitle;
    case ViewKind::Sky: return text::kSkyTitle;
    case ViewKind::World: return text::kWorldTitle;
    case ViewKind::Visibility:
        switch (spec_.variant) {
        case kVisibilityGps: return std::string(text::kVisibilityTitle) + " " + text::kGps;
        case kVisibilityGlonass: return std::string(text::kVisibilityTitle) + " " + text::kGlonass;
        case kVisibilityGalileo: return std::string(text::kVisibilityTitle) + " " + text::kGalileo;
        case kVisibilityCompass: return std::string(text::kVisibilityTitle) + " " + text::kCompass;
        case kVisibilitySbas: return std::string(text::kVisibilityTitle) + " " + text::kSbas;
        case kVisibilityQzss: return std::string(text::kVisibilityTitle) + " " + text::kQzss;
        case kVisibilityNavic: return std::string(text::kVisibilityTitle) + " " + text::kNavic;
        default: return std::string(text::kVisibilityTitle) + " " + text::kAllSystems;
        }
    case ViewKind::Dilution:
        if (spec_.variant >= 0 && spec_.variant < 5) return std::string(text::kDopTitle) + " " + kDopShort[spec_.variant];
        return std::string(text::kDopTitle) + " " + kDopShort[0] + ", " + kDopShort[1] + ", " + kDopShort[2] + ", " +
               kDopShort[3] + ", " + kDopShort[4];
    }
    return std::string();
}

void PlotView::create()
{
    plot_.SetTitle(title().c_str());
    switch (spec_.kind) {
    case ViewKind::Elevation: plot_.SetYLabel(text::kElevationAxis); break;
    case ViewKind::Count: plot_.SetYLabel(text::kCountAxis); break;
    case ViewKind::Visibility: plot_.SetYLabel(text::kVisibilityAxis); break;
    case ViewKind::Dilution: plot_.SetYLabel(text::kDopAxis); break;
    case ViewKind::Sky: break;
    case ViewKind::World:
        plot_.SetXLabel(text::kLongitude);
        plot_.SetYLabel(text::kLatitude);
        break;
    }
}

void PlotView::configureAxes(PlotSource& source)
{
    PlotSettings s;
    plot_.GetSettings(&s);
    const EpochSpan span = source.span();
    const auto timeAxis = [&] {
        s.plotKind = graphon::kPlotKindSimple;
        s.xAxis.timeAxis = 1;
        s.xAxis.gpsSeconds = 0;
        double end = double(source.endClock());
        if (!(end > double(span.startClock))) end = double(span.startClock + std::max<std::int64_t>(span.step, 1));
        fixedRange(s.xAxis, double(span.startClock), end);
    };
    switch (spec_.kind) {
    case ViewKind::Elevation:
        timeAxis();
        fixedRange(s.yAxis, 0.0, kHorizonDeg);
        break;
    case ViewKind::Count:
        timeAxis();
        automatic(s.yAxis);
        s.yAxis.autoMin = 0; // from 0; the upper end follows the curve
        s.yAxis.minimum = 0.0;
        s.yAxis.wholeSteps = 1; // satellites come whole
        applyUpperEnd(s);
        break;
    case ViewKind::Visibility:
        timeAxis();
        automatic(s.yAxis);
        s.yAxis.callerTickLabels = 1; // the rows are named on the y axis
        graphon::featureFlag(s, graphon::kFeatureDrawStyle) = graphon::kDrawBars;
        break;
    case ViewKind::Dilution:
        timeAxis();
        automatic(s.yAxis);
        graphon::featureFlag(s, graphon::kFeatureDrawStyle) =
            spec_.variant == kDopAllLines ? graphon::kDrawLines : graphon::kDrawLinesAndPoints;
        applyUpperEnd(s);
        break;
    case ViewKind::Sky: {
        const ObstructionMask mask = source.skyMask();
        std::copy(mask.begin(), mask.end(), mask_.begin());
        const bool any = std::any_of(mask_.begin(), mask_.end(), [](double v) { return v > 0; });
        setSkyFrame(s, mask_.data(), any ? kMaskPainted : 0); // painted, not edited
        break;
    }
    case ViewKind::World: setWorldAxes(s); break;
    }
    plot_.SetSettings(s, 0);
}

// The highest count, and a DOP held at the cap, would lie on the plot's top
// edge where the frame hides them: the axis then ends one unit higher.
void PlotView::applyUpperEnd(PlotSettings& s) const
{
    if (std::isnan(yUpper_)) {
        s.yAxis.autoMax = 1;
        s.yAxis.keepMax = 0;
        return;
    }
    s.yAxis.autoMax = 0;
    s.yAxis.maximum = yUpper_;
    s.yAxis.keepMax = 1;
}

int PlotView::newCurve(int capacity, FillResult& result)
{
    if (static_cast<int>(curves_.size()) >= kCurveTableSize) {
        ++result.noRoom;
        return -1;
    }
    const int c = plot_.CreateCurve(capacity);
    if (c < 0) {
        ++result.noRoom;
        return -1;
    }
    curves_.push_back(c);
    ++result.curves;
    return c;
}

int PlotView::capacityFor(size_t points)
{
    return static_cast<int>(std::min<size_t>(std::max<size_t>(points, 1), std::numeric_limits<int>::max()));
}

void PlotView::addPoints(int curve, const std::vector<ReducedPoint>& points, FillResult& result)
{
    for (const ReducedPoint& p : points)
        plot_.AddPoint(curve, p.x, p.y, p.valid ? 1 : 0, graphon::kMarkerNone, nullptr, 0);
    result.points += static_cast<std::int64_t>(points.size());
}

void PlotView::addTrack(int curve, int index, const std::vector<TrackPoint>& points, std::uint8_t named,
                        FillResult& result)
{
    for (const TrackPoint& p : points) {
        const std::string label = p.labelClock != TrackPoint::kNoLabel ? hourText(p.labelClock) : std::string();
        plot_.AddPoint(curve, p.x, p.y, p.valid ? 1 : 0, p.marker, p.marker != 0 ? label.c_str() : nullptr, 0);
        if (p.valid && p.marker != 0) ++result.markers;
        if ((p.names & named) != 0) nameTrack(curve, index, p.x, p.y, result);
    }
    result.points += static_cast<std::int64_t>(points.size());
}

void PlotView::removeCurves()
{
    for (auto it = curves_.rbegin(); it != curves_.rend(); ++it) plot_.DeleteCurve(*it);
    curves_.clear();
}

FillResult PlotView::recompute(PlotSource& source, const ViewOptions& options, const ProgressFn& progress)
{
    // The settings texts: the branding line and the legend switch; the world
    // map's picture follows the program folder of the options.
    PlotSettings s;
    plot_.GetSettings(&s);
    copyText(s.secondText, sizeof s.secondText, options.secondText);
    graphon::featureFlag(s, graphon::kFeatureLegend) = options.showLegend ? 1 : 0;
    if (spec_.kind == ViewKind::World) setWorldPicture(s, worldPicture(options.programFolder));
    plot_.SetSettings(s, 0);

    // A receiver's tracking belongs to one place: a multistation has none.
    const bool tracks = options.tracking != nullptr && !source.multistation() &&
                        (spec_.kind == ViewKind::Sky || spec_.kind == ViewKind::Visibility);

    // The information lines (none when the option is off), the observations last.
    std::vector<const char*> lines;
    std::string observations;
    if (options.showInfo) {
        for (const std::string& l : options.info) lines.push_back(l.c_str());
        if (tracks) {
            observations = options.tracking->description();
            lines.push_back(observations.c_str());
        }
    }
    plot_.SetLegend(lines.empty() ? nullptr : lines.data(), static_cast<int>(lines.size()), 0);

    removeCurves();
    yUpper_ = std::numeric_limits<double>::quiet_NaN();
    passLabels_ = options.passLabels;
    Work w{source, progress, source.span(), FillResult{}, tracks ? options.tracking : nullptr};
    switch (spec_.kind) {
    case ViewKind::Elevation: fillElevation(w); break;
    case ViewKind::Count: fillCount(w); break;
    case ViewKind::Sky: fillSky(w); break;
    case ViewKind::Visibility: fillVisibility(w); break;
    case ViewKind::Dilution: fillDilution(w); break;
    case ViewKind::World: fillWorld(w); break;
    }
    if (w.result.cancelled) {
        removeCurves();
        w.result.curves = 0;
        yUpper_ = std::numeric_limits<double>::quiet_NaN();
    }
    if (spec_.kind == ViewKind::Count || spec_.kind == ViewKind::Dilution) {
        plot_.GetSettings(&s);
        applyUpperEnd(s);
        plot_.SetSettings(s, 0);
    }
    plot_.Redraw();
    return w.result;
}

FillResult PlotView::fill(PlotSource& source, const ViewOptions& options, const ProgressFn& progress)
{
    create();
    FillResult r = recompute(source, options, progress);
    configureAxes(source);
    plot_.Redraw();
    return r;
}

// The satellite's name at the point where its track begins to be seen: a
// small dot and the label, which the plot places before the hour labels.
void PlotView::nameTrack(int curve, int index, double x, double y, FillResult& result)
{
    if (!passLabels_) return;
    plot_.AddMarker(curve, x, y, graphon::kMarkerPassStart, satelliteLabel(index, false).c_str(), 0);
    ++result.passLabels;
}

void PlotView::fillElevation(Work& w)
{
    // Each curve is reduced while it fills, so that its memory follows what the
    // plot can show and not the number of epochs.
    const std::vector<int> sats = w.source.usableSatellites();
    const size_t n = sats.size(), epochs = w.epochs();
    std::vector<ColumnReducer> tracks(n, w.timeReducer());
    std::vector<std::uint8_t> seen(n, 0);
    for (size_t k = 0; k < epochs; ++k) {
        const std::int64_t clock = w.span.clockTime(std::int64_t(k));
        for (size_t i = 0; i < n; ++i) {
            const SkyState st = w.source.direction(clock, sats[i]);
            tracks[i].add(double(clock), st.elevationDeg, st.visible);
            seen[i] = seen[i] | (st.visible ? 1 : 0);
        }
        if (!w.done(std::int64_t(k))) return;
    }
    ColourCycle colours;
    for (size_t i = 0; i < n; ++i) {
        if (seen[i] == 0) {
            ++w.result.dropped; // visible at no epoch of the span
            continue;
        }
        const std::vector<ReducedPoint>& points = tracks[i].finish();
        const int c = newCurve(capacityFor(points.size()), w.result);
        if (c >= 0) {
            plot_.SetCurveName(c, satelliteLabel(sats[i], false).c_str());
            plot_.SetCurveStyle(c, colours.colourFor(systemOf(sats[i])));
            addPoints(c, points, w.result);
            colours.advance();
        }
        tracks[i].release();
    }
}

void PlotView::fillCount(Work& w)
{
    const size_t epochs = w.epochs();
    ColumnReducer counts = w.timeReducer();
    int most = -1;
    for (size_t k = 0; k < epochs; ++k) {
        const std::int64_t clock = w.span.clockTime(std::int64_t(k));
        const int count = w.source.visibleCount(clock);
        counts.add(double(clock), double(count), true);
        most = std::max(most, count);
        if (!w.done(std::int64_t(k))) return;
    }
    // One curve in the plot's own curve colour.
    const std::vector<ReducedPoint>& points = counts.finish();
    const int c = newCurve(capacityFor(points.size()), w.result);
    if (c < 0) return;
    plot_.SetCurveName(c, text::kCountAxis);
    addPoints(c, points, w.result);
    if (most >= 0) yUpper_ = double(most + 1);
}

void PlotView::fillSky(Work& w)
{
    // Each track is reduced while it is computed, so that the memory follows
    // the shape of the tracks and not the number of epochs.
    const std::vector<int> sats = w.source.usableSatellites();
    const size_t n = sats.size(), epochs = w.epochs();
    const bool single = !w.source.multistation();
    const double disc = 2 * kHorizonDeg;
    std::vector<TrackReducer> forecast(n, TrackReducer(disc, disc));
    std::vector<TrackReducer> tracked(w.tracking != nullptr ? n : 0, TrackReducer(disc, disc));
    std::vector<std::uint8_t> predicted(n, 0), anyTracked(n, 0), wasVisible(n, 0);
    std::vector<std::int64_t> trackedEpochs(n, 0);
    for (size_t k = 0; k < epochs; ++k) {
        const std::int64_t clock = w.span.clockTime(std::int64_t(k));
        const bool hour = clock % kHourS == 0;
        for (size_t i = 0; i < n; ++i) {
            const SkyState st = w.source.direction(clock, sats[i]);
            // The disc coordinates: zenith distance along the azimuth.
            const double zenithDistance = kHorizonDeg - st.elevationDeg;
            const double az = st.azimuthDeg * kDegToRad;
            double y = zenithDistance * std::cos(az);
            if (single && std::fabs(y) < kSkyZeroY) y = 0.0;
            TrackPoint p;
            p.x = zenithDistance * std::sin(az);
            p.y = y;
            p.valid = st.visible;
            // SBAS satellites stand still: a marker at each point shows where.
            // The others carry the hour at each whole hour of the station's clock.
            if (systemOf(sats[i]) == SatSystem::Sbas) {
                p.marker = graphon::kMarkerStar;
            } else if (hour) {
                p.marker = graphon::kMarkerStar;
                p.labelClock = clock;
            }
            if (st.visible && wasVisible[i] == 0) p.names = kNamePassStart;
            forecast[i].add(p);
            predicted[i] |= st.visible ? 1 : 0;
            wasVisible[i] = st.visible ? 1 : 0;
            if (!tracked.empty()) {
                const bool on = st.observed && w.trackingAt(std::int64_t(k), sats[i]) == Tracking::Tracked;
                p.valid = on;
                p.marker = on ? graphon::kMarkerCross : graphon::kMarkerNone;
                p.labelClock = TrackPoint::kNoLabel;
                p.names = kNameNone;
                tracked[i].add(p);
                anyTracked[i] |= on ? 1 : 0;
                trackedEpochs[i] += on ? 1 : 0;
            }
        }
        if (!w.done(std::int64_t(k))) return;
    }
    ColourCycle colours;
    for (size_t i = 0; i < n; ++i) {
        if (predicted[i] == 0 && anyTracked[i] == 0) {
            ++w.result.dropped;
            continue;
        }
        const int colour = colours.colourFor(systemOf(sats[i]));
        bool kept = false;
        if (predicted[i] != 0) {
            const std::vector<TrackPoint>& points = forecast[i].finish();
            if (const int c = newCurve(capacityFor(points.size()), w.result); c >= 0) {
                kept = true;
                plot_.SetCurveName(c, satelliteLabel(sats[i], false).c_str());
                plot_.SetCurveStyle(c, colour);
                addTrack(c, sats[i], points, kNamePassStart, w.result);
            }
        }
        forecast[i].release();
        // The tracked stretches: a curve of the same colour over the track, a
        // cross at every tracked epoch (also below the cut-off); nameless
        // beside the satellite's forecast, named when it stands alone.
        if (anyTracked[i] != 0) {
            const std::vector<TrackPoint>& points = tracked[i].finish();
            if (const int c = newCurve(capacityFor(points.size()), w.result); c >= 0) {
                if (!kept) plot_.SetCurveName(c, satelliteLabel(sats[i], false).c_str());
                kept = true;
                plot_.SetCurveStyle(c, colour);
                addTrack(c, sats[i], points, kNameNone, w.result);
                w.result.tracked += trackedEpochs[i];
            }
        }
        if (!tracked.empty()) tracked[i].release();
        if (kept) colours.advance();
    }
}

void PlotView::fillVisibility(Work& w)
{
    const SatRange range = visibilityRange(spec_.variant);
    std::vector<int> sats;
    for (int index : w.source.usableSatellites())
        if (index >= range.first && index < range.end) sats.push_back(index);
    const size_t n = sats.size(), epochs = w.epochs();
    // The bars are reduced while they fill (at height 0: the row is known once
    // the satellites kept are).
    std::vector<ColumnReducer> bars(n, w.timeReducer());
    std::vector<ColumnReducer> trackedBars(w.tracking != nullptr ? n : 0, w.timeReducer());
    std::vector<std::uint8_t> predicted(n, 0);
    std::vector<std::int64_t> trackedEpochs(n, 0);
    for (size_t k = 0; k < epochs; ++k) {
        const std::int64_t clock = w.span.clockTime(std::int64_t(k));
        for (size_t i = 0; i < n; ++i) {
            const bool visible = w.source.visible(clock, sats[i]);
            bars[i].add(double(clock), 0.0, visible);
            predicted[i] = predicted[i] | (visible ? 1 : 0);
            if (!trackedBars.empty()) {
                const bool tracked = w.trackingAt(std::int64_t(k), sats[i]) == Tracking::Tracked;
                trackedBars[i].add(double(clock), 0.0, tracked);
                trackedEpochs[i] += tracked ? 1 : 0;
            }
        }
        if (!w.done(std::int64_t(k))) return;
    }
    const auto addBar = [&](int c, const std::vector<ReducedPoint>& points, double height) {
        for (const ReducedPoint& p : points)
            plot_.AddPoint(c, p.x, height, p.valid ? 1 : 0, graphon::kMarkerNone, nullptr, 0);
        w.result.points += static_cast<std::int64_t>(points.size());
    };
    const bool all = spec_.variant == kVisibilityAll;
    ColourCycle colours;
    int row = 0; // rows of the satellites kept, from the bottom
    for (size_t i = 0; i < n; ++i) {
        const bool anyTracked = trackedEpochs[i] > 0;
        if (predicted[i] == 0 && !anyTracked) {
            ++w.result.dropped;
            continue;
        }
        const std::string label = satelliteLabel(sats[i], all);
        const int colour = colours.colourFor(systemOf(sats[i]));
        const double height = row + kRowOffset;
        bool kept = false;
        if (predicted[i] != 0) {
            const std::vector<ReducedPoint>& points = bars[i].finish();
            if (const int c = newCurve(capacityFor(points.size()), w.result); c >= 0) {
                kept = true;
                plot_.SetCurveName(c, label.c_str());
                plot_.SetCurveStyle(c, colour);
                addBar(c, points, height);
            }
        }
        bars[i].release();
        // The tracked epochs: a dark bar just under the satellite's row, named
        // on the axis as the satellite's tracking.
        if (anyTracked) {
            const std::vector<ReducedPoint>& points = trackedBars[i].finish();
            if (const int c = newCurve(capacityFor(points.size()), w.result); c >= 0) {
                kept = true;
                plot_.SetCurveName(c, (label + text::kTrackedSuffix).c_str());
                plot_.SetCurveStyle(c, kTrackedBarColour);
                addBar(c, points, height - kTrackedRowBelow);
                w.result.tracked += trackedEpochs[i];
            }
        }
        if (!trackedBars.empty()) trackedBars[i].release();
        if (!kept) continue;
        colours.advance();
        ++row;
    }
}

void PlotView::fillDilution(Work& w)
{
    std::vector<int> selectors;
    if (spec_.variant >= 0 && spec_.variant < 5)
        selectors.push_back(spec_.variant);
    else
        selectors = {0, 1, 2, 3, 4};
    const size_t epochs = w.epochs();
    std::vector<ColumnReducer> curves(selectors.size(), w.timeReducer());
    std::vector<std::uint8_t> capped(selectors.size(), 0);
    for (size_t k = 0; k < epochs; ++k) {
        const std::int64_t clock = w.span.clockTime(std::int64_t(k));
        const Dops dops = w.source.dilution(clock);
        for (size_t s = 0; s < selectors.size(); ++s) {
            const double value = cappedDop(dops.bySelector(selectors[s]));
            curves[s].add(double(clock), value, true);
            if (value >= kDopCap) capped[s] = 1;
        }
        if (!w.done(std::int64_t(k))) return;
    }
    for (size_t s = 0; s < selectors.size(); ++s) {
        const int sel = selectors[s];
        const std::vector<ReducedPoint>& points = curves[s].finish();
        const int c = newCurve(capacityFor(points.size()), w.result);
        if (c >= 0) {
            plot_.SetCurveName(c, text::kDopNames[sel]);
            plot_.SetCurveStyle(c, sel == 4 && spec_.variant == kDopAllLines ? kTdopColourLinesOnly : kDopColours[sel]);
            addPoints(c, points, w.result);
            if (capped[s] != 0) yUpper_ = kDopCap + 1.0;
        }
        curves[s].release();
    }
}

void PlotView::fillWorld(Work& w)
{
    // Each track is reduced while it is computed, as in the sky plot.
    const std::vector<int> sats = w.source.usableSatellites();
    const size_t n = sats.size(), epochs = w.epochs();
    const std::int64_t offset = w.source.clockOffsetS();
    std::vector<TrackReducer> tracks(n, TrackReducer(2 * kDateLineDeg, 2 * 90.0));
    std::vector<GroundPoint> previous(n);       // the point of the epoch before
    std::vector<std::uint8_t> seen(n, 0), started(n, 0);
    for (size_t k = 0; k < epochs; ++k) {
        const std::int64_t clock = w.span.clockTime(std::int64_t(k));
        // Hour markers at the whole hours of engine time, not at midnight,
        // labelled with the hour of the station's clock.
        const std::int64_t engine = clock - offset;
        const bool hour = engine % kHourS == 0 && engine % kDayS != 0;
        for (size_t i = 0; i < n; ++i) {
            const GroundPoint g = w.source.groundPoint(clock, sats[i]);
            const GroundPoint& before = previous[i];
            if (g.observed && before.observed && std::fabs(g.longitudeDeg - before.longitudeDeg) > kDateLineDeg) {
                // The track leaves the map at one edge and comes back at the
                // other: it is drawn up to both edges and not across the map.
                const double edge = before.longitudeDeg > 0 ? kDateLineDeg : -kDateLineDeg;
                const double unwrapped = g.longitudeDeg + 2 * edge;
                const double f = (edge - before.longitudeDeg) / (unwrapped - before.longitudeDeg);
                const double lat = before.latitudeDeg + f * (g.latitudeDeg - before.latitudeDeg);
                TrackPoint out{edge, lat, true, true};
                tracks[i].add(out);
                out.valid = false;
                tracks[i].add(out);
                tracks[i].add(TrackPoint{-edge, lat, true, true});
            }
            TrackPoint p{g.longitudeDeg, g.latitudeDeg, g.observed};
            if (g.observed && hour) {
                p.marker = graphon::kMarkerCross;
                p.labelClock = clock;
            }
            // Each track is named where a pass visible from the station
            // begins; a satellite the station never sees, where its track begins.
            if (g.observed && g.visible && (k == 0 || !before.visible)) p.names |= kNamePassStart;
            if (g.observed && started[i] == 0) p.names |= kNameTrackStart;
            tracks[i].add(p);
            seen[i] |= g.observed && g.visible ? 1 : 0;
            started[i] |= g.observed ? 1 : 0;
            previous[i] = g;
        }
        if (!w.done(std::int64_t(k))) return;
    }
    ColourCycle colours;
    for (size_t i = 0; i < n; ++i) {
        const std::vector<TrackPoint>& points = tracks[i].finish();
        if (const int c = newCurve(capacityFor(points.size()), w.result); c >= 0) {
            plot_.SetCurveName(c, satelliteLabel(sats[i], false).c_str());
            plot_.SetCurveStyle(c, colours.colourFor(systemOf(sats[i])));
            addTrack(c, sats[i], points, seen[i] != 0 ? kNamePassStart : kNameTrackStart, w.result);
            colours.advance();
        }
        tracks[i].release();
    }
}

std::string worldPicture(const std::string& programFolder)
{
    const std::string folder = withSlash(programFolder);
    if (folder.empty()) return {};
    if (fileExists(folder + "Bitmaps/World1.bmp")) return folder + "Bitmaps/World1.bmp";
    if (fileExists(folder + "World1.bmp")) return folder + "World1.bmp";
    return {};
}

void setWorldPicture(PlotSettings& s, const std::string& picture)
{
    copyText(s.backgroundPicture, sizeof s.backgroundPicture,
             picture.size() < sizeof s.backgroundPicture ? picture : std::string());
}

void setWorldAxes(PlotSettings& s)
{
    s.plotKind = graphon::kPlotKindSimple;
    s.xAxis.timeAxis = 0;
    fixedRange(s.xAxis, -kDateLineDeg, kDateLineDeg);
    fixedRange(s.yAxis, -90.0, 90.0);
    s.xAxis.intervals = s.yAxis.intervals = kWorldIntervals;
}

} // namespace sitavo::plots
