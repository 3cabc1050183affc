// The reduction of a long curve to a few points per pixel column draws the
// same picture: per column the same first and last valid point, the same
// lowest and highest value, and the line broken where the curve was.
#include "sitavo/plots/column_reducer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

using sitavo::plots::ColumnReducer;
using sitavo::plots::ReducedPoint;

namespace {

// What one pixel column shows of a curve.
struct ColumnPicture {
    std::optional<double> firstY, lastY, lowY, highY; ///< of the valid points
};

std::vector<ColumnPicture> picture(const std::vector<ReducedPoint>& points, double start, double end, int columns)
{
    std::vector<ColumnPicture> cols(static_cast<size_t>(columns));
    for (const ReducedPoint& p : points) {
        int c = static_cast<int>((p.x - start) * columns / (end - start));
        c = std::clamp(c, 0, columns - 1);
        ColumnPicture& col = cols[static_cast<size_t>(c)];
        if (!p.valid) continue;
        if (!col.firstY) col.firstY = p.y;
        col.lastY = p.y;
        col.lowY = std::min(col.lowY.value_or(p.y), p.y);
        col.highY = std::max(col.highY.value_or(p.y), p.y);
    }
    return cols;
}

std::vector<ReducedPoint> reduce(const std::vector<ReducedPoint>& points, double start, double end, int columns)
{
    ColumnReducer r(start, end, columns);
    for (const ReducedPoint& p : points) r.add(p.x, p.y, p.valid);
    return r.finish();
}

} // namespace

TEST(ColumnReducer, FewPointsStayAsTheyAre)
{
    const std::vector<ReducedPoint> points = {{0, 1, true}, {1, 5, false}, {2, 3, true}, {3, 3, true}};
    const std::vector<ReducedPoint> kept = reduce(points, 0, 4, 100);
    ASSERT_EQ(kept.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(kept[i].x, points[i].x);
        EXPECT_EQ(kept[i].y, points[i].y);
        EXPECT_EQ(kept[i].valid, points[i].valid);
    }
}

TEST(ColumnReducer, ExamplesOfOneColumn)
{
    struct Case {
        const char* what;
        std::vector<ReducedPoint> points; ///< all in one column
        std::vector<double> keptY;         ///< y of the kept points, NaN for an invalid one
    } cases[] = {
        {"a rising line: its ends", {{0, 1, true}, {0.1, 2, true}, {0.2, 3, true}, {0.3, 4, true}}, {1, 4}},
        {"a spike and a dip in order", {{0, 5, true}, {0.1, 9, true}, {0.2, 1, true}, {0.3, 5, true}}, {5, 9, 1, 5}},
        {"a dip before a spike", {{0, 5, true}, {0.1, 1, true}, {0.2, 9, true}, {0.3, 5, true}}, {5, 1, 9, 5}},
        {"broken at the start and the end", {{0, 0, false}, {0.1, 0, false}, {0.2, 2, true}, {0.3, 0, false}},
         {NAN, 2, NAN}},
        {"a gap inside the column is narrower than a pixel",
         {{0, 2, true}, {0.1, 0, false}, {0.2, 3, true}}, {2, 3}},
        {"nothing valid: one break", {{0, 0, false}, {0.1, 0, false}}, {NAN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ReducedPoint> kept = reduce(c.points, 0, 10, 10);
        ASSERT_EQ(kept.size(), c.keptY.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].valid, !std::isnan(c.keptY[i])) << i;
            if (kept[i].valid) {
                EXPECT_EQ(kept[i].y, c.keptY[i]) << i;
            }
        }
    }
}

TEST(ColumnReducer, ALongRandomCurveDrawsTheSamePictureInBoundedPoints)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(0, 90);
    std::bernoulli_distribution flip(0.002);
    constexpr int kColumns = 500;
    constexpr int kCount = 400000;
    std::vector<ReducedPoint> points;
    bool valid = true;
    for (int k = 0; k < kCount; ++k) {
        if (flip(random)) valid = !valid;
        points.push_back({double(k), value(random), valid});
    }
    const std::vector<ReducedPoint> kept = reduce(points, 0, kCount, kColumns);
    EXPECT_LE(kept.size(), 6u * kColumns);
    // The same picture, column by column: the same first, last, lowest and highest value...
    const auto before = picture(points, 0, kCount, kColumns);
    const auto after = picture(kept, 0, kCount, kColumns);
    for (int c = 0; c < kColumns; ++c) {
        const ColumnPicture& b = before[size_t(c)];
        const ColumnPicture& a = after[size_t(c)];
        EXPECT_EQ(a.firstY, b.firstY) << c;
        EXPECT_EQ(a.lastY, b.lastY) << c;
        EXPECT_EQ(a.lowY, b.lowY) << c;
        EXPECT_EQ(a.highY, b.highY) << c;
    }
    // ...the line between two columns broken exactly where the curve was...
    std::vector<int> invalidBefore(kCount + 1, 0); // invalid points before index k
    for (int k = 0; k < kCount; ++k) invalidBefore[size_t(k) + 1] = invalidBefore[size_t(k)] + (points[size_t(k)].valid ? 0 : 1);
    const double columnWidth = double(kCount) / kColumns;
    int connections = 0, breaks = 0;
    for (size_t i = 0, previous = SIZE_MAX; i < kept.size(); ++i) {
        if (!kept[i].valid) continue;
        if (previous != SIZE_MAX && int(kept[previous].x / columnWidth) != int(kept[i].x / columnWidth)) {
            bool brokenKept = false;
            for (size_t j = previous + 1; j < i; ++j) brokenKept = brokenKept || !kept[j].valid;
            const bool brokenCurve =
                invalidBefore[size_t(kept[i].x)] - invalidBefore[size_t(kept[previous].x) + 1] > 0;
            EXPECT_EQ(brokenKept, brokenCurve) << kept[previous].x << " to " << kept[i].x;
            ++(brokenCurve ? breaks : connections);
        }
        previous = i;
    }
    EXPECT_GT(breaks, 10);
    EXPECT_GT(connections, 10);
    // ...and in x order, as the plot draws them.
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(),
                               [](const ReducedPoint& a, const ReducedPoint& b) { return a.x < b.x; }));
}
