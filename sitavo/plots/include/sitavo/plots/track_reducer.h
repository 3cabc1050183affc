#pragma once
// Reduction of a satellite's track on a plane plot (the sky disc, the world
// map) to what the plot can show, while the track is computed. A stretch of
// the track that a straight line follows within one pixel of the largest
// picture the plot is drawn at is replaced by that line: the points kept are
// those where the line must bend. What the plot shows at a point is never
// dropped: a marker with a label, a place where a name goes, a point the
// caller keeps as it is, a point that is not finite, and both ends of every
// valid stretch (the line breaks where it did). A marker without a label (the star of a satellite
// standing still, the cross of a tracked epoch) is dropped where it would be
// drawn within a pixel of the last one of its kind. An invalid stretch keeps
// its first point only, which breaks the line.
//
// The points kept follow the shape of the track and not the number of
// epochs: a track at a 1 s step keeps about what the same track keeps at
// 1 min, so the memory of a sky or world plot no longer follows the step.
#include "sitavo/plots/column_reducer.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace sitavo::plots {

/// Where a satellite's name may go along its track.
enum TrackName : std::uint8_t {
    kNameNone = 0,
    kNamePassStart = 1, ///< a pass seen from the station begins here
    kNameTrackStart = 2, ///< the track begins here (named when no pass is seen)
};

/// One epoch of a track on a plane plot.
struct TrackPoint {
    static constexpr std::int64_t kNoLabel = std::numeric_limits<std::int64_t>::min();

    double x = 0;
    double y = 0;
    bool valid = false;
    bool keep = false;                ///< kept as it is (a point the caller placed)
    std::uint8_t names = kNameNone;   ///< TrackName bits
    int marker = 0;                   ///< marker kind drawn at the point (0 none)
    std::int64_t labelClock = kNoLabel; ///< the clock time whose hour labels the marker
};

class TrackReducer {
public:
    /// @brief A reduction for a plot whose axes span `xRange` and `yRange`
    /// units, drawn at most `pixels` pixels wide and high.
    TrackReducer(double xRange, double yRange, int pixels = kReductionColumns);

    /// @brief Adds the track's next point.
    void add(const TrackPoint& p);

    /// @brief Ends the track; the points kept, in the order added.
    const std::vector<TrackPoint>& finish();

    /// @brief Points added so far (before the reduction).
    std::int64_t added() const { return added_; }

    /// @brief Frees the points kept.
    void release();

private:
    struct Pixel {
        double u = 0;
        double v = 0;
    };
    Pixel pixelOf(const TrackPoint& p) const;
    bool mustKeep(const TrackPoint& p) const;
    void keep(const TrackPoint& p);
    void keepPending();
    bool follows(const TrackPoint& p);

    double perX_ = 0; ///< pixels per unit of x
    double perY_ = 0; ///< pixels per unit of y
    std::int64_t added_ = 0;
    std::vector<TrackPoint> kept_;

    bool any_ = false;           ///< a point was added
    TrackPoint last_;            ///< the last point added
    bool lastKept_ = false;      ///< ... and whether it was kept
    Pixel anchor_;               ///< the last point kept, where the current line starts
    bool cone_ = false;          ///< the directions below bound the line
    double reference_ = 0;       ///< direction the bounds are measured from [rad]
    double low_ = 0, high_ = 0;  ///< directions from the anchor that pass every point since [rad]
    double farthest_ = 0;        ///< distance of the farthest point since the anchor [px]
    int lastMarker_ = 0;         ///< kind of the last marker kept (0 none)
    Pixel lastMarkerAt_;
};

} // namespace sitavo::plots
