// The curve store: index reuse, limits, append and ring modes, the gap rule,
// bounds, markers and the difference of two curves.
#include "curve_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace graphon;

namespace {

// Reads point(i) for i from 0 to count() - 1. For a ring curve this gives the kept points oldest
// first.
std::vector<double> xsOf(const Curve& c)
{
    std::vector<double> xs;
    for (int i = 0; i < c.count(); ++i) xs.push_back(c.point(i).x);
    return xs;
}

TEST(CurveStore, HandsOutIndicesFromZeroAndReusesTheLastFreedFirst)
{
    CurveStore store;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(store.create(4), i);
    // Removing 3 and then 5 frees both slots. The next creates return 5 (the last one freed), then
    // 3, then 6 (the first slot never used), so 7 slots end up in use.
    EXPECT_EQ(store.remove(3), 3);
    EXPECT_EQ(store.remove(5), 5);
    EXPECT_EQ(store.create(4), 5);
    EXPECT_EQ(store.create(4), 3);
    EXPECT_EQ(store.create(4), 6);
    EXPECT_EQ(store.countUsed(), 7);
}

TEST(CurveStore, RefusesBadIndicesAndA257thCurve)
{
    CurveStore store;
    for (int i = 0; i < kMaxCurves; ++i) ASSERT_EQ(store.create(1), i);
    // Once all kMaxCurves slots are taken, create returns -1 and no free slot is left.
    EXPECT_EQ(store.create(1), -1);
    EXPECT_EQ(store.freeCount(), 0);
    // -1, 256 and 1000 lie outside the slots: get gives null and remove gives -1.
    for (int bad : {-1, 256, 1000}) {
        EXPECT_EQ(store.get(bad), nullptr) << bad;
        EXPECT_EQ(store.remove(bad), -1) << bad;
    }
    // remove returns the index it emptied. A second remove of the same slot gives -1, and the next
    // create takes that slot again.
    EXPECT_EQ(store.remove(17), 17);
    EXPECT_EQ(store.remove(17), -1); // an empty slot
    EXPECT_EQ(store.create(1), 17);
}

TEST(Curve, AppendModeGrowsAndKeepsEveryPointInOrder)
{
    Curve c(1);
    // i % 3 != 0 makes points 0, 3, 6 … 999 invalid and all the others valid.
    for (int i = 0; i < 1000; ++i) c.addPoint(i, 2.0 * i, i % 3 != 0);
    ASSERT_EQ(c.count(), 1000);
    EXPECT_GT(c.capacity(), 1000); // one spare slot at least
    EXPECT_EQ(c.point(999).x, 999);
    EXPECT_EQ(c.point(999).y, 1998);
    EXPECT_EQ(c.point(3).flags & kPointValid, 0);
    EXPECT_EQ(c.point(4).flags & kPointValid, kPointValid);
    // Bounds count valid points only: 0 and 999 are invalid.
    EXPECT_EQ(c.bounds().xMin, 1);
    EXPECT_EQ(c.bounds().xMax, 998);
    // Asking for a point past the end gives flags 0 rather than failing.
    EXPECT_EQ(c.point(1000).flags, 0); // beyond the end
}

TEST(Curve, RingModeKeepsTheNewestPointsOldestFirst)
{
    // A ring of 4 keeps the four newest points and never grows past its capacity.
    Curve c(4, true);
    for (int i = 1; i <= 6; ++i) c.addPoint(i, 0, true);
    EXPECT_EQ(c.count(), 4);
    EXPECT_EQ(c.capacity(), 4);
    EXPECT_EQ(xsOf(c), (std::vector<double>{3, 4, 5, 6}));
    c.addPoint(7, 0, true);
    EXPECT_EQ(xsOf(c), (std::vector<double>{4, 5, 6, 7}));
    c.clear();
    EXPECT_EQ(c.count(), 0);
    c.addPoint(8, 0, true);
    EXPECT_EQ(xsOf(c), std::vector<double>{8});
}

TEST(Curve, GapRuleEndsTheLineBeyondOnePointOneTimesTheThreshold)
{
    struct Case {
        double next;
        bool breaks;
    };
    // With a threshold of 10 the limit is 11. A next x of 10 or 11 keeps the line; 11.01 or 12
    // ends it. The end flag goes on the earlier point, never on the new one.
    for (Case k : {Case{11.0, false}, Case{12.0, true}, Case{10.0, false}, Case{11.01, true}}) {
        Curve c(4);
        c.setGapRule(true, 10.0);
        c.addPoint(0, 1, true);
        c.addPoint(k.next, 1, true);
        EXPECT_EQ((c.point(0).flags & kPointLineEnd) != 0, k.breaks) << "next x " << k.next;
        EXPECT_EQ(c.point(1).flags & kPointLineEnd, 0);
    }
    // A threshold given with a point replaces the stored one; off means no breaks.
    Curve c(4);
    c.setGapRule(true, 10.0);
    c.addPoint(0, 1, true);
    // The fifth argument 2.0 replaces the stored 10. The step of 5 is more than 2.2, so point 0
    // ends the line.
    c.addPoint(5, 1, true, 2.0);
    EXPECT_NE(c.point(0).flags & kPointLineEnd, 0);
    EXPECT_EQ(c.gapThreshold(), 2.0);
    Curve off(4);
    off.addPoint(0, 1, true);
    // Without setGapRule even a step of 1000 never breaks the line.
    off.addPoint(1000, 1, true);
    EXPECT_EQ(off.point(0).flags & kPointLineEnd, 0);
}

TEST(Curve, MarkersKeepNineCharactersOfTheirLabel)
{
    Curve c(2);
    // The last argument true sets the marker flag on point 0.
    c.addPoint(1, 2, true, 0.0, true);
    // The stored label is the first nine characters, even though 4 is passed as the third
    // argument. A null label is stored as an empty string.
    c.addMarker(kMarkerStar, "0123456789ABC", 4, 1, 2);
    c.addMarker(kMarkerCross, nullptr, 0, 1, 2);
    ASSERT_EQ(c.markers().size(), 2u);
    EXPECT_STREQ(c.markers()[0].label, "012345678");
    EXPECT_STREQ(c.markers()[1].label, "");
    EXPECT_NE(c.point(0).flags & kPointMarker, 0);
    // A name is cut to 31 bytes without splitting a character.
    c.setName("Élévation atteinte par le satellite G01");
    EXPECT_LE(c.name().size(), 31u);
    EXPECT_EQ(c.name().rfind("Élévation", 0), 0u);
}

TEST(CurveStore, DifferenceTakesTheXValuesOfBothCurves)
{
    CurveStore store;
    int a = store.create(4);
    int b = store.create(4);
    for (double x : {0.0, 1.0, 2.0, 3.0}) store.get(a)->addPoint(x, 10 + x, true);
    store.get(b)->addPoint(1, 1, true);
    store.get(b)->addPoint(3, 2, false);
    store.get(b)->addPoint(5, 3, true);
    // Only x values 1 and 3 belong to both curves. Each y is a's minus b's: 11 - 1 = 10 and 13 - 2
    // = 11. Point 1 is invalid because b's point at 3 was invalid.
    int d = store.difference(a, b);
    ASSERT_GE(d, 0);
    const Curve& c = *store.get(d);
    ASSERT_EQ(c.count(), 2);
    EXPECT_EQ(c.point(0).x, 1);
    EXPECT_EQ(c.point(0).y, 10);
    EXPECT_EQ(c.point(1).x, 3);
    EXPECT_EQ(c.point(1).y, 11);
    // A difference with an invalid value is not drawn.
    EXPECT_EQ(c.point(1).flags & kPointValid, 0);

    int e = store.create(1);
    store.get(e)->addPoint(0.5, 7, true);
    // 0.5 is not an x of a, so the difference is a valid index holding an empty curve with no
    // bounds.
    int none = store.difference(a, e);
    ASSERT_GE(none, 0);
    EXPECT_EQ(store.get(none)->count(), 0);
    EXPECT_FALSE(store.get(none)->bounds().any);
    // 200 is an empty slot, so the difference is refused with -1.
    EXPECT_EQ(store.difference(a, 200), -1);
}

} // namespace
