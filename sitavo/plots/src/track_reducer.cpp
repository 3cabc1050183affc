#include "sitavo/plots/track_reducer.h"

#include <algorithm>
#include <cmath>

namespace sitavo::plots {

namespace {

constexpr double kTolerancePx = 1.0; ///< how far the line may pass from a point left out
constexpr double kTwoPi = 6.283185307179586;

} // namespace

TrackReducer::TrackReducer(double xRange, double yRange, int pixels)
{
    const double px = std::max(pixels, 1);
    perX_ = xRange > 0 && std::isfinite(xRange) ? px / xRange : 0.0;
    perY_ = yRange > 0 && std::isfinite(yRange) ? px / yRange : 0.0;
}

TrackReducer::Pixel TrackReducer::pixelOf(const TrackPoint& p) const { return {p.x * perX_, p.y * perY_}; }

bool TrackReducer::mustKeep(const TrackPoint& p) const
{
    if (p.keep || p.names != kNameNone) return true;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return true; // the plot breaks the line there
    if (p.marker == 0) return false;
    if (p.labelClock != TrackPoint::kNoLabel || p.marker != lastMarker_) return true;
    const Pixel at = pixelOf(p);
    return !(std::hypot(at.u - lastMarkerAt_.u, at.v - lastMarkerAt_.v) < kTolerancePx);
}

void TrackReducer::keep(const TrackPoint& p)
{
    kept_.push_back(p);
    anchor_ = pixelOf(p);
    cone_ = false;
    farthest_ = 0;
    if (p.valid && p.marker != 0) {
        lastMarker_ = p.marker;
        lastMarkerAt_ = anchor_;
    }
}

void TrackReducer::keepPending()
{
    if (lastKept_) return;
    keep(last_);
    lastKept_ = true;
}

// True when a line from the anchor through p passes within the tolerance of
// every point added since the anchor (the bounds then include p's); false
// when the line must bend before p.
bool TrackReducer::follows(const TrackPoint& p)
{
    const Pixel at = pixelOf(p);
    const double du = at.u - anchor_.u, dv = at.v - anchor_.v;
    const double d = std::hypot(du, dv);
    if (!std::isfinite(d)) return false;
    if (d + kTolerancePx < farthest_) return false; // the track turns back
    if (d <= kTolerancePx) return true;             // any line from the anchor passes close enough
    const double theta = std::atan2(dv, du);
    const double half = std::asin(kTolerancePx / d);
    if (!cone_) {
        cone_ = true;
        reference_ = theta;
        low_ = -half;
        high_ = half;
        farthest_ = d;
        return true;
    }
    const double off = std::remainder(theta - reference_, kTwoPi);
    if (off < low_ || off > high_) return false;
    low_ = std::max(low_, off - half);
    high_ = std::min(high_, off + half);
    farthest_ = std::max(farthest_, d);
    return true;
}

void TrackReducer::add(const TrackPoint& p)
{
    ++added_;
    bool keptNow = false;
    if (!any_ || p.valid != last_.valid) {
        // The first point, and both ends of every change of validity.
        if (any_ && last_.valid) keepPending();
        keep(p);
        keptNow = true;
    } else if (!p.valid) {
        // Inside an invalid stretch: its first point breaks the line already.
    } else if (mustKeep(p)) {
        if (!follows(p)) keepPending(); // the line bends before p
        keep(p);
        keptNow = true;
    } else if (!follows(p)) {
        keepPending(); // the line bends at the point before p
        follows(p);    // and starts again from there towards p
    }
    any_ = true;
    last_ = p;
    lastKept_ = keptNow;
}

const std::vector<TrackPoint>& TrackReducer::finish()
{
    if (any_ && last_.valid) keepPending();
    return kept_;
}

void TrackReducer::release() { std::vector<TrackPoint>().swap(kept_); }

} // namespace sitavo::plots
