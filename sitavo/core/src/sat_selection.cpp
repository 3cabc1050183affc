#include "sitavo/sat_selection.h"

#include "sitavo/system_settings.h"

#include <algorithm>

namespace sitavo {
namespace {

bool inSystem(int index, SatSystem system)
{
    return system == SatSystem::None ? systemOf(index) != SatSystem::None : systemOf(index) == system;
}

} // namespace

bool offeredForSelection(const AlmanacStore& store, int index)
{
    if (store.isHealthy(index)) return true;
    return store.isPresent(index) && store[index].used != 0;
}

int applyGroupAction(AlmanacStore& store, SatSystem system, GroupAction action, int missionWeek)
{
    int changed = 0;
    const SatRange range = systemRange(system);
    for (int i = range.first; i < range.end; ++i) {
        if (!inSystem(i, system)) continue;
        const int bits = store.statusBits(i, missionWeek);
        if ((bits & satbits::kPresent) == 0) continue;
        const bool unhealthy = (bits & satbits::kUnhealthy) != 0;
        const bool old = (bits & satbits::kOld) != 0;
        int used = store[i].used;
        switch (action) {
        case GroupAction::ActivateAll:
            if (!unhealthy) used = 1;
            break;
        case GroupAction::DeactivateAll: used = 0; break;
        case GroupAction::ActivateOld:
            if (old && !unhealthy) used = 1;
            break;
        case GroupAction::DeactivateOld:
            if (old) used = 0;
            break;
        case GroupAction::ActivateUnhealthy:
            if (unhealthy) used = 1;
            break;
        case GroupAction::DeactivateUnhealthy:
            if (unhealthy) used = 0;
            break;
        }
        if ((used != 0) != (store[i].used != 0)) {
            store[i].used = used;
            ++changed;
        }
    }
    return changed;
}

SelectionCounts selectionCounts(const AlmanacStore& store, SatSystem system, int missionWeek)
{
    SelectionCounts c;
    const SatRange range = systemRange(system);
    for (int i = range.first; i < range.end; ++i) {
        if (!inSystem(i, system)) continue;
        const int bits = store.statusBits(i, missionWeek);
        if ((bits & satbits::kPresent) == 0) continue;
        ++c.present;
        if ((bits & satbits::kUnused) == 0) ++c.used;
        if ((bits & satbits::kOld) != 0) ++c.old;
        if ((bits & satbits::kUnhealthy) != 0) ++c.unhealthy;
        if ((bits & (satbits::kOld | satbits::kUnhealthy)) == 0) ++c.reliable;
    }
    return c;
}

int boundedChannelCount(long long typed)
{
    return static_cast<int>(std::clamp<long long>(typed, kMinChannels, kMaxChannels));
}

} // namespace sitavo
