// The reduction of a track on a plane plot draws the same picture: every
// point left out lies within a pixel of the line drawn, the markers with a
// label, the names and the breaks of the line all stay, and the number of
// points kept follows the shape of the track and not the step.
#include "sitavo/plots/track_reducer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using sitavo::plots::kNameNone;
using sitavo::plots::kNamePassStart;
using sitavo::plots::TrackPoint;
using sitavo::plots::TrackReducer;

namespace {

constexpr int kPixels = 1000;   // pixels of the test plot, 100 units across: 0.1 unit per pixel
constexpr double kRange = 100.0;
constexpr double kPixel = kRange / kPixels;
constexpr double kPi = 3.141592653589793;

std::vector<TrackPoint> reduce(const std::vector<TrackPoint>& track)
{
    TrackReducer r(kRange, kRange, kPixels);
    for (const TrackPoint& p : track) r.add(p);
    return r.finish();
}

bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool same(const TrackPoint& a, const TrackPoint& b)
{
    return sameNumber(a.x, b.x) && sameNumber(a.y, b.y) && a.valid == b.valid && a.marker == b.marker && a.names == b.names &&
           a.labelClock == b.labelClock && a.keep == b.keep;
}

double distanceToSegment(const TrackPoint& p, const TrackPoint& a, const TrackPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::fmin(std::fmax(t, 0.0), 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Checks that the kept points draw the picture of the whole track: each kept
// point is one of the track's, in order; what must show is kept; and every
// valid point left out lies within a pixel of the line between the kept
// points around it, which belong to its own valid stretch.
void expectSamePicture(const std::vector<TrackPoint>& track, const std::vector<TrackPoint>& kept)
{
    std::vector<size_t> at; // index in the track of each kept point
    size_t j = 0;
    for (const TrackPoint& k : kept) {
        while (j < track.size() && !same(track[j], k)) ++j;
        ASSERT_LT(j, track.size()) << "a kept point that is not on the track";
        at.push_back(j++);
    }
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(at.front(), 0u);
    size_t next = 0; // the first kept point at or after i
    for (size_t i = 0; i < track.size(); ++i) {
        while (next < at.size() && at[next] < i) ++next;
        const TrackPoint& p = track[i];
        const bool isKept = next < at.size() && at[next] == i;
        const bool changes = i > 0 && track[i - 1].valid != p.valid;
        const bool ends = p.valid && (i + 1 == track.size() || !track[i + 1].valid);
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y);
        if (changes || ends || !finite || p.keep || p.names != kNameNone ||
            (p.valid && p.labelClock != TrackPoint::kNoLabel)) {
            EXPECT_TRUE(isKept) << "point " << i << " must show";
            continue;
        }
        if (isKept || !p.valid) continue;
        ASSERT_GT(next, 0u);
        ASSERT_LT(next, at.size());
        const TrackPoint& a = track[at[next - 1]];
        const TrackPoint& b = track[at[next]];
        EXPECT_TRUE(a.valid && b.valid) << "point " << i << " between kept points of another stretch";
        EXPECT_LE(distanceToSegment(p, a, b), kPixel * (1 + 1e-9)) << "point " << i;
    }
}

// A satellite-like track: a wide arc with a wobble, seen in stretches, an
// hour marker every `hourEvery` points and a name where each stretch begins.
std::vector<TrackPoint> arcTrack(int count, double stepRad, int hourEvery)
{
    std::vector<TrackPoint> track;
    bool wasValid = false;
    for (int k = 0; k < count; ++k) {
        const double t = k * stepRad;
        TrackPoint p;
        const double r = 30 + 10 * std::sin(3 * t) + 0.05 * std::sin(40 * t);
        p.x = r * std::cos(t);
        p.y = r * std::sin(t);
        p.valid = std::fmod(t, 2 * kPi) < 4.0;
        if (hourEvery > 0 && k % hourEvery == 0) {
            p.marker = 3;
            p.labelClock = k;
        }
        if (p.valid && !wasValid) p.names = kNamePassStart;
        wasValid = p.valid;
        track.push_back(p);
    }
    return track;
}

} // namespace

TEST(TrackReducer, KeepsThePictureOfTracksOfEveryShape)
{
    struct Case {
        const char* what;
        std::vector<TrackPoint> track;
    };
    std::vector<Case> cases;
    cases.push_back({"an arc seen in stretches, with hours and names", arcTrack(20000, 0.001, 997)});
    cases.push_back({"a coarse step: every point a corner", arcTrack(60, 0.3, 0)});
    {
        // Out along a line and back over it: the far end stays.
        std::vector<TrackPoint> line;
        for (int k = 0; k <= 400; ++k) line.push_back({k <= 200 ? k * 0.2 : (400 - k) * 0.2, 1.0, true});
        cases.push_back({"a line travelled out and back", line});
    }
    {
        // A zigzag finer than the step, and a point the caller keeps.
        std::vector<TrackPoint> zig;
        for (int k = 0; k < 500; ++k) zig.push_back({k * 0.05, (k % 7) * 0.04, true, k == 250});
        cases.push_back({"a zigzag with a kept point", zig});
    }
    {
        // A point that is not finite inside a stretch.
        std::vector<TrackPoint> odd;
        for (int k = 0; k < 100; ++k) odd.push_back({k * 0.5, k == 50 ? NAN : 2.0, true});
        cases.push_back({"a point that is not a number", odd});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectSamePicture(c.track, reduce(c.track));
    }
}

TEST(TrackReducer, PointsKeptFollowTheShapeNotTheStep)
{
    // The same arc over the same span at steps 60 times apart.
    const std::vector<TrackPoint> fine = arcTrack(60 * 6000, 0.0001 / 60, 0);
    const std::vector<TrackPoint> coarse = arcTrack(6000, 0.0001, 0);
    const size_t fineKept = reduce(fine).size();
    const size_t coarseKept = reduce(coarse).size();
    EXPECT_LT(fineKept, fine.size() / 1000);
    EXPECT_LT(fineKept, coarseKept * 3 / 2);
    EXPECT_GT(fineKept, 2u);
}

TEST(TrackReducer, MarkersWithoutLabelsKeptOncePerPixel)
{
    // A satellite standing still, a star at every epoch: one star stays (and
    // the stretch's last point, at the same place).
    std::vector<TrackPoint> still(5000, TrackPoint{10.0, -20.0, true, false, kNameNone, 5});
    const std::vector<TrackPoint> keptStill = reduce(still);
    EXPECT_LE(keptStill.size(), 2u);
    for (const TrackPoint& p : keptStill) EXPECT_EQ(p.marker, 5);

    // Crosses along a line at a tenth of a pixel: about one per pixel.
    std::vector<TrackPoint> line;
    for (int k = 0; k < 1000; ++k) line.push_back({k * kPixel / 10, 0.0, true, false, kNameNone, 2});
    const std::vector<TrackPoint> keptLine = reduce(line);
    EXPECT_GE(keptLine.size(), 95u);
    EXPECT_LE(keptLine.size(), 110u);
    // (the stretch's last point ends the line wherever it lies)
    for (size_t i = 1; i + 1 < keptLine.size(); ++i) EXPECT_GE(keptLine[i].x - keptLine[i - 1].x, kPixel * 0.999);
}
