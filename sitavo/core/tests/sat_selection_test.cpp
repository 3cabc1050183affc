// The selection rules on the store: what the sheet offers, the group commands
// of the information dialog (an unhealthy satellite comes back only through
// its own command) and the counts it shows.
#include "almanac_test_util.h"

#include "sitavo/sat_selection.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sitavo;
using namespace sitavo::testing;

namespace {

constexpr int kWeek = 2300;

/// G01 healthy, G02 unhealthy, G03 healthy and old, G04 unhealthy and old,
/// R01 healthy; SBAS 120 present.
std::unique_ptr<AlmanacStore> mixedStore()
{
    auto store = std::make_unique<AlmanacStore>();
    for (int i : {1, 2, 3, 4, 38}) fillSatellite(*store, i, i == 2 || i == 4 ? 1 : 0);
    for (int i : {1, 2, 3, 4, 38}) (*store)[i].week = i == 3 || i == 4 ? kWeek - 10 : kWeek;
    (*store)[120].index = 120;
    (*store)[120].used = 1;
    return store;
}

std::vector<int> usedOf(const AlmanacStore& store)
{
    std::vector<int> used;
    for (int i : {1, 2, 3, 4, 38}) used.push_back(store[i].used);
    return used;
}

} // namespace

TEST(SatelliteSelection, GroupCommandsKeepUnhealthySatellitesOffUnlessAsked)
{
    const struct {
        const char* name;
        GroupAction action;
        SatSystem system;
        std::vector<int> start; // used flags of G01 G02 G03 G04 R01 before
        std::vector<int> after;
        int changed;
    } cases[] = {
        {"all on", GroupAction::ActivateAll, SatSystem::Gps, {0, 0, 0, 0, 0}, {1, 0, 1, 0, 0}, 2},
        {"all off", GroupAction::DeactivateAll, SatSystem::None, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, 6}, // SBAS too
        {"old on", GroupAction::ActivateOld, SatSystem::Gps, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, 1},
        {"old off", GroupAction::DeactivateOld, SatSystem::Gps, {1, 1, 1, 1, 1}, {1, 1, 0, 0, 1}, 2},
        {"unhealthy on", GroupAction::ActivateUnhealthy, SatSystem::Gps, {0, 0, 0, 0, 0}, {0, 1, 0, 1, 0}, 2},
        {"unhealthy off", GroupAction::DeactivateUnhealthy, SatSystem::None, {1, 1, 1, 1, 1}, {1, 0, 1, 0, 1}, 2},
        {"other system", GroupAction::ActivateAll, SatSystem::Glonass, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = mixedStore();
        for (size_t k = 0; k < c.start.size(); ++k) (*store)[std::vector<int>{1, 2, 3, 4, 38}[k]].used = c.start[k];
        EXPECT_EQ(applyGroupAction(*store, c.system, c.action, kWeek), c.changed);
        EXPECT_EQ(usedOf(*store), c.after);
    }
}

TEST(SatelliteSelection, OfferedSatellitesAndCounts)
{
    auto store = mixedStore();
    EXPECT_TRUE(offeredForSelection(*store, 1));
    EXPECT_FALSE(offeredForSelection(*store, 2)); // unhealthy and off
    (*store)[2].used = 1;
    EXPECT_TRUE(offeredForSelection(*store, 2));  // switched on by the user: can be switched off
    EXPECT_FALSE(offeredForSelection(*store, 5)); // absent

    const SelectionCounts gps = selectionCounts(*store, SatSystem::Gps, kWeek);
    EXPECT_EQ(gps.present, 4);
    EXPECT_EQ(gps.used, 3);
    EXPECT_EQ(gps.old, 2);
    EXPECT_EQ(gps.unhealthy, 2);
    EXPECT_EQ(gps.reliable, 1);
    const SelectionCounts all = selectionCounts(*store, SatSystem::None, kWeek);
    EXPECT_EQ(all.present, 6); // with R01 and the SBAS satellite, which is never old
    EXPECT_EQ(all.reliable, 3);

    for (auto [typed, bounded] : {std::pair{5LL, 12}, {99LL, 64}, {12LL, 12}, {64LL, 64}, {-3LL, 12}})
        EXPECT_EQ(boundedChannelCount(typed), bounded) << typed;
}
