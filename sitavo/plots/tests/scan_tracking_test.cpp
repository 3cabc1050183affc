// The tracking of a scanned observation file as the views ask for it: the
// nearest recorded epoch within one interval answers, a gap in the records or
// a time outside the file has no data, and satellites of every system are
// found by their place in the almanac table.
#include "sitavo/plots/scan_tracking.h"

#include "sitavo/sat_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sitavo;
using plots::Tracking;

std::string label(const std::string& text, const char* name)
{
    char line[96];
    std::snprintf(line, sizeof line, "%-60s%s\n", text.c_str(), name);
    return line;
}

/// A RINEX 3 file of 2021-01-01: epochs at 00:00:00, 00:00:30, 00:01:00 and,
/// after a gap, 00:05:00; each epoch lists the satellites tracked then.
std::string receiverFile(bool withInterval)
{
    std::string text = label("     3.04           OBSERVATION DATA    M: MIXED", "RINEX VERSION / TYPE");
    for (const char* system : {"G", "R", "C"}) text += label(std::string(system) + "    2 C1C L1C", "SYS / # / OBS TYPES");
    if (withInterval) text += label("    30.000", "INTERVAL");
    text += label("", "END OF HEADER");
    const struct {
        const char* time;
        std::vector<const char*> sats;
    } epochs[] = {
        {"00 00  0.0000000", {"G05"}},
        {"00 00 30.0000000", {"G05", "R10"}},
        {"00 01  0.0000000", {"C45"}},
        {"00 05  0.0000000", {"G05"}},
    };
    for (const auto& e : epochs) {
        char head[64];
        std::snprintf(head, sizeof head, "> 2021 01 01 %s  0 %2zu\n", e.time, e.sats.size());
        text += head;
        for (const char* sat : e.sats) text += std::string(sat) + "  20000000.000   105000000.000\n";
    }
    return text;
}

TEST(ScanTracking, NearestEpochWithinOneIntervalAnswers)
{
    for (bool withInterval : {true, false}) {
        SCOPED_TRACE(withInterval ? "interval in the header" : "interval from the epochs");
        auto scan = std::make_shared<sondrel::ObservationScan>();
        ASSERT_TRUE(sondrel::scanObservationBytes(receiverFile(withInterval), "/field/rcv.rnx", *scan));
        const plots::ScanTracking tracking(scan);
        EXPECT_EQ(tracking.reachS(), 30.0);
        const std::int64_t t0 = static_cast<std::int64_t>(scan->firstEpoch);
        const int g05 = indexOf(SatSystem::Gps, 5);
        const int r10 = indexOf(SatSystem::Glonass, 10);
        const int c45 = indexOf(SatSystem::Compass, 45);
        const int g07 = indexOf(SatSystem::Gps, 7);
        struct Case {
            std::int64_t dt;
            int index;
            Tracking expected;
        } cases[] = {
            {0, g05, Tracking::Tracked},     {-30, g05, Tracking::Tracked},   {-31, g05, Tracking::NoData},
            {40, g05, Tracking::Tracked},    {50, g05, Tracking::NotTracked}, {30, r10, Tracking::Tracked},
            {0, r10, Tracking::NotTracked},  {60, c45, Tracking::Tracked},    {0, g07, Tracking::NotTracked},
            {120, g05, Tracking::NoData},    {270, g05, Tracking::Tracked},   {330, g05, Tracking::Tracked},
            {331, g05, Tracking::NoData},
        };
        for (const Case& c : cases)
            EXPECT_EQ(tracking.trackingAt(t0 + c.dt, c.index), c.expected) << c.dt << " " << c.index;
        EXPECT_EQ(tracking.description().rfind("Observations: rcv.rnx, ", 0), 0u) << tracking.description();
    }
}

} // namespace
