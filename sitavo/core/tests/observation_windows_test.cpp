// Observation windows on hand-made series with known answers: runs broken by
// too few satellites, an unformed PDOP or a PDOP over the limit; runs too
// short for the session; values exactly at the limits; a run at the end of the
// span; the best placement inside a run and the order of the windows.
#include "sitavo/observation_windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace sitavo;

namespace {

constexpr double kNaN = NAN;

struct Expected {
    std::int64_t first, last, bestFirst, bestLast;
    double bestWorstPdop, worstPdop;
    int fewest;
};

struct WindowCase {
    const char* name;
    std::vector<EpochQuality> epochs; // one every 600 s
    std::int64_t needS;
    std::vector<Expected> windows;    // best first
};

const WindowCase kCases[] = {
    {"two runs, the later one better; breaks by satellites, an unformed PDOP and a high PDOP",
     {{3, 2.0},                                                            // 0: too few satellites
      {6, 2.5}, {6, 2.0}, {6, 1.8}, {6, 1.9}, {6, 2.2}, {6, 3.0},          // 1..6
      {6, kNaN},                                                           // 7: no PDOP
      {5, 1.5}, {5, 1.6}, {5, 1.7}, {5, 1.6}, {5, 1.5},                    // 8..12
      {3, 1.0},                                                            // 13: too few satellites
      {7, 1.0}, {7, 1.0},                                                  // 14..15: too short
      {7, 6.5}},                                                           // 16: PDOP over the limit
     1800,
     {{8, 12, 8, 11, 1.7, 1.7, 5}, {1, 6, 2, 5, 2.2, 3.0, 6}}},
    {"a run exactly as long as the session; one epoch shorter is not",
     {{4, 2}, {4, 2}, {4, 2}, {4, 2}, {0, kNaN}, {4, 1}, {4, 1}, {4, 1}},
     1800,
     {{0, 3, 0, 3, 2.0, 2.0, 4}}},
    {"a session that is no whole number of steps takes the next epoch",
     {{5, 3}, {5, 3}, {2, 3}, {5, 1}, {5, 1}, {5, 1}},
     1000,
     {{3, 5, 3, 5, 1.0, 1.0, 5}}},
    {"values exactly at the limits count; a run to the end of the span",
     {{3, 1.0}, {4, 6.0}, {4, 5.0}, {9, 6.0}},
     1200,
     {{1, 3, 1, 3, 6.0, 6.0, 4}}},
    {"nothing holds", {{2, 1.0}, {9, kNaN}, {9, 7.0}}, 600, {}},
};

TEST(ObservationWindows, KnownAnswers)
{
    for (const WindowCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<ObservationWindow> got = findWindows(c.epochs, 600, c.needS, WindowCondition{4, 6.0});
        ASSERT_EQ(got.size(), c.windows.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const Expected& e = c.windows[i];
            EXPECT_EQ(got[i].first, e.first) << i;
            EXPECT_EQ(got[i].last, e.last) << i;
            EXPECT_EQ(got[i].bestFirst, e.bestFirst) << i;
            EXPECT_EQ(got[i].bestLast, e.bestLast) << i;
            EXPECT_DOUBLE_EQ(got[i].bestWorstPdop, e.bestWorstPdop) << i;
            EXPECT_DOUBLE_EQ(got[i].worstPdop, e.worstPdop) << i;
            EXPECT_EQ(got[i].fewestSatellites, e.fewest) << i;
        }
    }
    // The mean over the first case's first run (epochs 1..6).
    const std::vector<ObservationWindow> first = findWindows(kCases[0].epochs, 600, 1800, WindowCondition{});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_DOUBLE_EQ(first[1].meanPdop, (2.5 + 2.0 + 1.8 + 1.9 + 2.2 + 3.0) / 6);
}

} // namespace
