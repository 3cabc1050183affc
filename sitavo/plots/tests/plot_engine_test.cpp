// The plot contents computed by the engine for real stations: the shipped
// nominal almanac (GPS, GLONASS, Galileo), a single station and a
// multistation of three stations around Paris, one of them with a mask.
#include "recording_plot.h"

#include "sitavo/almanac_file.h"
#include "sitavo/multi_calc.h"
#include "sitavo/plots/plot_texts.h"
#include "sitavo/plots/plot_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace sitavo;
using namespace sitavo::plots;
using plots_test::RecordingPlot;

namespace {

// GPS week 2448 of the shipped almanac, a day later, on a clock one hour ahead.
constexpr std::int64_t kOffsetS = 3600;
constexpr std::int64_t kStartClock = std::int64_t(2448) * 604800 + 86400 + kOffsetS;

StationRecord station(const std::string& name, double lat, double lon, int cutoff)
{
    StationRecord r;
    r.setName(name);
    const Ecef p = geodeticToEcef(lat, lon, 60.0);
    r.setPosition(p.x, p.y, p.z);
    r.setCutoff(cutoff);
    r.setStart(double(kStartClock));
    r.setDuration(86400);
    r.setStep(600);
    r.setOffset(std::int32_t(kOffsetS));
    return r;
}

class PlotsOnTheEngine : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(readNative(std::string(SITAVO_SOURCE_DIR) + "/data/Almanac.alm", store), readcode::kOk);
        settings.galileo = 1;
        stations.add(station("Paris", 48.8566, 2.3522, 10));
        StationRecord versailles = station("Versailles", 48.8049, 2.1204, 15);
        for (int az = 180; az < 300; ++az) versailles.setMask(az, 35.0); // buildings to the south-west
        stations.add(versailles);
        stations.add(station("Meaux", 48.9601, 2.8788, 5));
        CMultiStation ms;
        ms.setName("Chantier");
        ms.header.setStart(double(kStartClock));
        ms.header.setDuration(86400);
        ms.header.setStep(600);
        ms.header.setOffset(std::int32_t(kOffsetS));
        ms.members = {"Paris", "Versailles", "Meaux"};
        multistations.store(ms);
        ASSERT_NE(multistations.find("Chantier", true), nullptr);
    }

    /// The curves of a view for the station `name` (mode 1) or the multistation (empty name).
    RecordingPlot fill(ViewSpec spec, const std::string& name)
    {
        CMultiCalc calc(engine, stations, multistations);
        if (!name.empty()) stations.makeCurrent(name);
        const CMultiCalc::Preparation prep = calc.prepare(name.empty() ? kWorkModeMultistation : kWorkModeStation);
        EXPECT_TRUE(prep.ready);
        CalcPlotSource source(calc);
        RecordingPlot plot;
        PlotView view(plot, spec);
        view.fill(source, {});
        return plot;
    }

    AlmanacStore store;
    SystemSettings settings;
    Engine engine{store, settings};
    MemoryStationSource stations;
    CLstMultiStation multistations;
};

} // namespace

TEST_F(PlotsOnTheEngine, MultistationCountNeverExceedsAnyStation)
{
    const RecordingPlot multi = fill({ViewKind::Count, 0}, "");
    ASSERT_EQ(multi.curves.size(), 1u);
    const auto& common = multi.curves.begin()->second.points;
    ASSERT_EQ(common.size(), 144u);
    bool someCommon = false, someFewer = false;
    for (const std::string name : {"Paris", "Versailles", "Meaux"}) {
        const RecordingPlot single = fill({ViewKind::Count, 0}, name);
        const auto& own = single.curves.begin()->second.points;
        ASSERT_EQ(own.size(), common.size());
        for (size_t k = 0; k < own.size(); ++k) {
            EXPECT_EQ(own[k].x, common[k].x);
            EXPECT_LE(common[k].y, own[k].y) << name << " epoch " << k;
            someCommon = someCommon || common[k].y > 0;
            someFewer = someFewer || common[k].y < own[k].y;
        }
    }
    EXPECT_TRUE(someCommon);
    EXPECT_TRUE(someFewer); // the mask and the cut-offs do hide satellites somewhere
}

TEST_F(PlotsOnTheEngine, MultistationBarsAndTracksShowOnlyWhatEveryStationSees)
{
    const RecordingPlot multi = fill({ViewKind::Visibility, kVisibilityAll}, "");
    std::map<std::string, std::vector<bool>> single;
    for (const std::string name : {"Paris", "Versailles", "Meaux"}) {
        const RecordingPlot one = fill({ViewKind::Visibility, kVisibilityAll}, name);
        for (const auto& [i, c] : one.curves) {
            auto& row = single[c.name];
            row.resize(c.points.size(), true);
            for (size_t k = 0; k < c.points.size(); ++k) row[k] = row[k] && c.points[k].valid;
        }
    }
    ASSERT_FALSE(multi.curves.empty());
    for (const auto& [i, c] : multi.curves) {
        ASSERT_TRUE(single.count(c.name)) << c.name; // a row of the multistation is a row at every station
        for (size_t k = 0; k < c.points.size(); ++k) EXPECT_EQ(c.points[k].valid, bool(single[c.name][k])) << c.name;
    }
    // Satellites seen by no station at all are dropped from the rows.
    EXPECT_LE(multi.curves.size(), single.size());
}

TEST_F(PlotsOnTheEngine, EveryViewOfAStationHasCurvesInTheirRanges)
{
    for (const std::string& name : viewNames()) {
        SCOPED_TRACE(name);
        const ViewSpec spec = *viewFromName(name);
        const RecordingPlot plot = fill(spec, "Paris");
        const bool emptySystem = spec.kind == ViewKind::Visibility &&
                                 (spec.variant == kVisibilityCompass || spec.variant == kVisibilitySbas ||
                                  spec.variant == kVisibilityQzss || spec.variant == kVisibilityNavic);
        if (emptySystem) {
            EXPECT_TRUE(plot.curves.empty()); // no Compass, SBAS, QZSS or NavIC satellite takes part
            continue;
        }
        ASSERT_FALSE(plot.curves.empty());
        for (const auto& [i, c] : plot.curves)
            for (const auto& p : c.points) {
                if (!p.valid) continue;
                switch (spec.kind) {
                case ViewKind::Elevation:
                    EXPECT_GE(p.y, 10.0);
                    EXPECT_LE(p.y, 90.0);
                    break;
                case ViewKind::Sky: EXPECT_LE(std::hypot(p.x, p.y), 80.0 + 1e-9); break; // above the cut-off
                case ViewKind::World:
                    EXPECT_LE(std::fabs(p.x), 180.0);
                    // The inclination and a little more: the latitude is geodetic.
                    EXPECT_LE(std::fabs(p.y), c.name[0] == 'R' ? 65.8 : 56.5) << c.name;
                    break;
                case ViewKind::Dilution:
                    EXPECT_GT(p.y, 0.0);
                    EXPECT_LE(p.y, kDopCap);
                    break;
                default: break;
                }
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            }
    }
}

TEST_F(PlotsOnTheEngine, InformationOfTheStationAndOfTheMultistation)
{
    CMultiCalc calc(engine, stations, multistations);
    stations.makeCurrent("Versailles");
    ASSERT_TRUE(calc.prepare(kWorkModeStation).ready);
    PlotInfo info = describe(calc, store, settings, {"/data/nominal.alm"});
    EXPECT_EQ(info.name, "Versailles");
    EXPECT_EQ(info.stationCount, 1);
    EXPECT_NEAR(info.latitudeDeg, 48.8049, 1e-6);
    EXPECT_NEAR(info.longitudeDeg, 2.1204, 1e-6);
    EXPECT_NEAR(info.heightM, 60.0, 1e-3);
    EXPECT_EQ(info.cutoffMinDeg, 15);
    EXPECT_EQ(info.obstaclePercents, (std::vector<int>{13})); // 100 x 120 x 35 / (360 x 90), rounded
    EXPECT_EQ(info.startClock, kStartClock);
    EXPECT_EQ(info.endClock, kStartClock + 86400);
    EXPECT_EQ(info.offsetS, kOffsetS);
    SystemCounts usable;
    for (int n = 1; n <= kLastSatIndex; ++n)
        if (engine.isUsable(n)) usable.count(n);
    EXPECT_EQ(info.satellites, usable);
    EXPECT_GT(info.satellites.gps, 0);
    EXPECT_GT(info.satellites.glonass, 0);
    EXPECT_GT(info.satellites.galileo, 0);
    EXPECT_EQ(info.satellites.sbas, 0); // the SBAS switch is off
    EXPECT_EQ(info.channels, 0);

    ASSERT_TRUE(calc.prepare(kWorkModeMultistation).ready);
    info = describe(calc, store, settings);
    EXPECT_EQ(info.name, "Chantier");
    EXPECT_EQ(info.stationCount, 3);
    EXPECT_EQ(info.cutoffMinDeg, 5);
    EXPECT_EQ(info.cutoffMaxDeg, 15);
    EXPECT_EQ(info.obstaclePercents, (std::vector<int>{0, 13, 0}));
    EXPECT_NEAR(info.latitudeDeg, (48.8566 + 48.8049 + 48.9601) / 3, 0.01);
    const std::vector<std::string> lines = informationLines(info);
    EXPECT_EQ(lines[0].rfind("Chantier (3 Stations)  N 48° ", 0), 0u);
    EXPECT_EQ(lines[1], "Obstacles: 0 % / 13 % / 0 %");
}
