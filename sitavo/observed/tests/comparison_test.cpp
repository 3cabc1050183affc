// Predicted against tracked on a receiver file made from the forecast itself:
// a station whose east is hidden below 40 degrees by a building, the nominal
// almanac, and a receiver that tracks everything else above the horizon.
#include "sitavo/observed/comparison.h"

#include "kernova/mtime.h"
#include "sitavo/almanac_file.h"
#include "sitavo/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace sitavo;
using sitavo::observed::Comparison;

constexpr double kLatitude = 46.0;
constexpr double kLongitude = 7.0;
constexpr double kBuildingFrom = 80.0; ///< azimuth [deg]
constexpr double kBuildingTo = 130.0;
constexpr double kBuildingTop = 40.0; ///< elevation [deg]
constexpr int kEpochs = 720;
constexpr int kStep = 60;

bool behindBuilding(double azimuth, double elevation)
{
    return azimuth >= kBuildingFrom && azimuth < kBuildingTo && elevation < kBuildingTop;
}

std::string label(const char* text, const char* name)
{
    char line[96];
    std::snprintf(line, sizeof line, "%-60s%s\n", text, name);
    return line;
}

class ComparisonTest : public testing::Test {
protected:
    void SetUp() override
    {
        store_ = std::make_unique<AlmanacStore>();
        ASSERT_EQ(readNative(std::string(SITAVO_SOURCE_DIR) + "/data/Almanac.alm", *store_), readcode::kOk);
        settings_.gps = settings_.glonass = settings_.compass = 1;
        settings_.galileo = settings_.sbas = 0; // Galileo in the file but left out of the comparison
        t0_ = 2448 * 604800 + 319488;
        station_ = geodeticToEcef(kLatitude, kLongitude, 400.0);
    }

    std::unique_ptr<Engine> engine()
    {
        auto e = std::make_unique<Engine>(*store_, settings_);
        const BlockSetup block{station_, nullptr};
        e->setUp(std::span<const BlockSetup>(&block, 1));
        return e;
    }

    /// A RINEX 3 file of what the receiver behind the building tracks, with
    /// `extra` (a label) tracked at every epoch as well.
    std::string receiverFile(const std::string& extra)
    {
        auto forecast = engine();
        std::string text = label("     3.04           OBSERVATION DATA    M: MIXED", "RINEX VERSION / TYPE");
        for (const char* system : {"G", "R", "E"})
            text += label((std::string(system) + "    2 C1C L1C").c_str(), "SYS / # / OBS TYPES");
        text += label("", "END OF HEADER");
        for (int k = 0; k < kEpochs; ++k) {
            const EngineTime t = t0_ + k * kStep;
            std::vector<std::string> lines;
            for (int index = 1; index <= kLastSatIndex; ++index) {
                if (!store_->isPresent(index)) continue;
                double az = 0, el = 0;
                if (!forecast->observeSatellite(0, t, index, &az, &el, nullptr, nullptr, false)) continue;
                if (el <= 0 || behindBuilding(az, el)) continue;
                lines.push_back(observed::satelliteOf(index).label());
            }
            if (!extra.empty()) lines.push_back(extra);
            int y, mo, d, h, mi;
            double s;
            mTime(double(t)).get_caldat(y, mo, d, h, mi, s, 1e-3);
            char head[64];
            std::snprintf(head, sizeof head, "> %04d %02d %02d %02d %02d%11.7f  0%3zu\n", y, mo, d, h, mi, s, lines.size());
            text += head;
            for (const std::string& sat : lines) text += sat + "  21000000.000   110000000.000\n";
        }
        return text;
    }

    sondrel::ObservationScan scan(const std::string& text)
    {
        sondrel::ObservationScan s;
        std::string error;
        EXPECT_TRUE(sondrel::scanObservationBytes(text, "receiver.rnx", s, {}, nullptr, &error)) << error;
        return s;
    }

    std::unique_ptr<AlmanacStore> store_;
    SystemSettings settings_;
    EngineTime t0_ = 0;
    Ecef station_;
};

TEST_F(ComparisonTest, ABuildingHidesTheEast)
{
    const sondrel::ObservationScan observations = scan(receiverFile("G30"));
    ASSERT_EQ(observations.epochs.size(), std::size_t(kEpochs));
    auto forecast = engine();
    const Comparison c = observed::compareWithForecast(observations, *forecast, 15.0);

    // The nominal almanac has no G30: it is counted apart, not in the rows.
    ASSERT_EQ(c.unknown.size(), 1u);
    EXPECT_EQ(c.unknown[0].id.label(), "G30");
    EXPECT_EQ(c.unknown[0].epochs, kEpochs);
    // Galileo is switched off: neither a row nor unknown.
    ASSERT_EQ(c.systems.size(), 2u);
    EXPECT_EQ(c.systems[0].system, 'G');
    EXPECT_EQ(c.systems[1].system, 'R');
    EXPECT_EQ(c.all.predicted, c.systems[0].predicted + c.systems[1].predicted);

    // Everything tracked stands above the horizon; what is missed hides behind the building.
    EXPECT_EQ(c.all.predictedOfTracked, c.all.tracked);
    EXPECT_EQ(c.all.sharePredicted(), 1.0);
    EXPECT_LT(c.all.shareTracked(), 0.97);
    EXPECT_GT(c.all.shareTracked(), 0.8);
    ASSERT_FALSE(c.missedPasses.empty());
    for (const observed::MissedPass& p : c.missedPasses) {
        EXPECT_GE(p.elevationMin, 15.0) << p.id.label();
        EXPECT_LT(p.elevationMax, kBuildingTop) << p.id.label();
        for (double az : {p.azimuthStart, p.azimuthEnd}) {
            EXPECT_GE(az, kBuildingFrom) << p.id.label();
            EXPECT_LT(az, kBuildingTo) << p.id.label();
        }
    }

    // The learned mask covers part of the building's front and nothing else;
    // it never reaches above the building.
    int sectors = 0;
    const ObstructionMask mask = observed::learnMask(c.evidence, 15.0, {}, &sectors);
    EXPECT_GT(sectors, 3);
    for (int k = 0; k < 360; ++k) {
        if (k >= kBuildingFrom && k < kBuildingTo) {
            EXPECT_LE(mask[static_cast<std::size_t>(k)], kBuildingTop) << k;
        } else {
            EXPECT_EQ(mask[static_cast<std::size_t>(k)], 0.0) << k;
        }
    }
}

TEST_F(ComparisonTest, UnhealthySatellitesAreTrackedButNotPredicted)
{
    const sondrel::ObservationScan observations = scan(receiverFile(""));
    auto counts = [&] {
        auto forecast = engine();
        return observed::compareWithForecast(observations, *forecast, 15.0).all;
    };
    const observed::Counts healthy = counts();
    // G05 marked unhealthy: still tracked and above the horizon, never predicted.
    const sondrel::SatelliteTrack* g05 = observations.find({'G', 5});
    ASSERT_NE(g05, nullptr);
    (*store_)[5].index = -5;
    (*store_)[5].used = 0;
    const observed::Counts sick = counts();
    EXPECT_EQ(sick.tracked, healthy.tracked);
    EXPECT_EQ(sick.predictedOfTracked, healthy.predictedOfTracked);
    EXPECT_LT(sick.predicted, healthy.predicted);
}

TEST(LearnMask, CellsNeedSeveralMissedPassesAndClearSkyStopsTheWalk)
{
    using Cell = observed::MaskEvidence::Cell;
    auto cell = [](std::int64_t predicted, std::int64_t missed, int passes, double highest) {
        Cell c;
        c.predicted = predicted;
        c.missed = missed;
        for (int p = 0; p < passes; ++p) c.passes.push_back(p);
        c.highestMissed = highest;
        return c;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<int, Cell>> column; ///< elevation cell, content (azimuth sector 0)
        double expected;
    };
    const Case cases[] = {
        {"three missed passes, most samples missed", {{4, cell(20, 19, 3, 23.2)}}, 24.0},
        {"two missed passes are not enough", {{4, cell(20, 20, 2, 23.2)}}, 0.0},
        {"a cell mostly tracked", {{4, cell(20, 10, 5, 23.2)}}, 0.0},
        {"too few samples to judge", {{4, cell(3, 3, 3, 23.2)}}, 0.0},
        {"blocked cells up to the highest", {{4, cell(20, 20, 4, 24.9)}, {5, cell(30, 28, 3, 27.5)}}, 28.0},
        {"clear sky ends the walk", {{4, cell(20, 20, 4, 24.0)}, {5, cell(40, 1, 1, 26.0)}, {7, cell(20, 20, 3, 38.0)}},
         24.0},
        {"an unclear cell is passed over", {{4, cell(20, 20, 4, 24.0)}, {5, cell(10, 5, 1, 26.0)}, {6, cell(20, 20, 3, 31.0)}},
         31.0},
        {"misses below cut-off plus margin do not count", {{3, cell(20, 20, 4, 19.0)}}, 0.0},
    };
    for (const Case& c : cases) {
        observed::MaskEvidence evidence;
        for (const auto& [e, content] : c.column) evidence.at(0, e) = content;
        int sectors = -1;
        const ObstructionMask mask = observed::learnMask(evidence, 15.0, {}, &sectors);
        EXPECT_EQ(mask[0], c.expected) << c.what;
        EXPECT_EQ(mask[4], c.expected) << c.what;
        EXPECT_EQ(mask[5], 0.0) << c.what;
        EXPECT_EQ(sectors, c.expected > 0 ? 1 : 0) << c.what;
    }
}

} // namespace
