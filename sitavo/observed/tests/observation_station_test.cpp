// The station made for an observation file: its name, position and a span of
// whole minutes that covers the file's epochs within the record's limits.
#include "sitavo/observed/observation_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace sitavo;

/// A scan of a file at Brest with epochs from `first` to `last` [s since 1980-01-06].
sondrel::ObservationScan scanOf(double first, double last, float interval, const std::string& marker)
{
    sondrel::ObservationScan scan;
    scan.fileName = "/data/field/brst155h.20o";
    scan.info.markerName = marker;
    scan.header.position[0] = 4231162.0;
    scan.header.position[1] = -332746.0;
    scan.header.position[2] = 4745130.0;
    scan.header.interval = interval;
    scan.epochs = {first, last};
    scan.firstEpoch = first;
    scan.lastEpoch = last;
    return scan;
}

TEST(ObservationStation, SpanOfWholeMinutesOverTheEpochs)
{
    const double day = 2110.0 * 604800 + 86400; // a Monday 00:00 of GPS time
    struct Case {
        const char* what;
        double first, last;
        float interval;
        double start;
        std::int32_t duration, step;
    } cases[] = {
        {"a day at 30 s: 1440 minutes", day, day + 86370, 30, day, 86400, 60},
        {"a day at 15 min: steps of 15 min", day, day + 85500, 900, day, 86400, 900},
        {"an hour from 07:00:10 at 1 s", day + 25210, day + 28809, 1, day + 25200, 3660, 60},
        {"three epochs: the shortest span, an hour", day + 30, day + 90, 30, day, 3600, 60},
        {"no interval in the header: minutes", day, day + 7200, 0, day, 7260, 60},
        {"five days: cut after 96 hours, 2880 epochs of 2 min", day, day + 5 * 86400, 30, day, 96 * 3600, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<StationRecord> station = observed::stationOfObservations(scanOf(c.first, c.last, c.interval, "BRST"), 12);
        ASSERT_TRUE(station.has_value());
        EXPECT_EQ(station->start(), c.start);
        EXPECT_EQ(station->duration(), c.duration);
        EXPECT_EQ(station->step(), c.step);
        EXPECT_LE(station->duration() / station->step(), observed::kMaxStationEpochs);
        // The last epoch of the span is no later than the file's last epoch
        // (unless the file is shorter than the shortest span) and within one step of it.
        const double lastOfSpan = station->start() + double(station->duration() / station->step() - 1) * station->step();
        if (c.last - c.first >= 3600 && c.last - c.first < 96 * 3600) {
            EXPECT_LE(lastOfSpan, c.last);
            EXPECT_GT(lastOfSpan + station->step(), c.last);
        }
        EXPECT_EQ(station->offset(), 0);
        EXPECT_EQ(station->cutoff(), 12);
        EXPECT_EQ(station->name(), "Obs BRST");
        EXPECT_EQ(station->x(), 4231162.0);
        EXPECT_EQ(station->mask(0), 0.0);
    }
}

TEST(ObservationStation, NameFromTheFileAndNothingWithoutAPlaceOrEpochs)
{
    EXPECT_EQ(observed::stationOfObservations(scanOf(1e9, 1e9 + 60, 30, "   "), 10)->name(), "Obs brst155h");

    sondrel::ObservationScan noPosition = scanOf(1e9, 1e9 + 60, 30, "BRST");
    noPosition.header.position[0] = noPosition.header.position[1] = noPosition.header.position[2] = 0;
    EXPECT_FALSE(observed::stationOfObservations(noPosition, 10).has_value());
    EXPECT_FALSE(observed::approximatePosition(noPosition).has_value());
    sondrel::ObservationScan notANumber = scanOf(1e9, 1e9 + 60, 30, "BRST");
    notANumber.header.position[2] = std::nan("");
    EXPECT_FALSE(observed::approximatePosition(notANumber).has_value());
    sondrel::ObservationScan noEpochs = scanOf(1e9, 1e9 + 60, 30, "BRST");
    noEpochs.epochs.clear();
    EXPECT_FALSE(observed::stationOfObservations(noEpochs, 10).has_value());
}

} // namespace
