#pragma once
// The rules of the satellite selection windows on the almanac store: which
// satellites the user may tick, the group commands of the information
// dialog, and the counts per system it shows. The windows change only the
// used flag of the records (and the channel filter of SystemSettings).
#include "sitavo/almanac_store.h"
#include "sitavo/sat_index.h"

namespace sitavo {

/// @brief Whether the selection sheet offers satellite `index` for ticking:
/// present and healthy, or present, unhealthy and already used (an unhealthy
/// satellite is switched on only through the information dialog).
bool offeredForSelection(const AlmanacStore& store, int index);

/// Group commands of the information dialog's context menu.
enum class GroupAction {
    ActivateAll,         ///< every present satellite but the unhealthy ones
    DeactivateAll,       ///< every present satellite
    ActivateOld,         ///< the old ones, unhealthy ones excepted
    DeactivateOld,       ///< the old ones
    ActivateUnhealthy,   ///< the unhealthy ones
    DeactivateUnhealthy, ///< the unhealthy ones
};

/// @brief Applies a group command to the satellites of `system` (None: every
/// system); `missionWeek` is the GPS week of the span's start (old: more than 5
/// weeks away). The number of used flags changed.
int applyGroupAction(AlmanacStore& store, SatSystem system, GroupAction action, int missionWeek);

/// Satellites of a system as the information dialog counts them.
struct SelectionCounts {
    int present = 0;
    int used = 0;
    int old = 0;       ///< more than 5 GPS weeks from the span's start
    int unhealthy = 0;
    int reliable = 0;  ///< neither old nor unhealthy
};

/// @brief The counts of `system` (None: every system).
SelectionCounts selectionCounts(const AlmanacStore& store, SatSystem system, int missionWeek);

/// Status bits of AlmanacStore::statusBits.
namespace satbits {
inline constexpr int kPresent = 1;
inline constexpr int kUnused = 2;
inline constexpr int kUnhealthy = 4;
inline constexpr int kOld = 8;
} // namespace satbits

/// @brief A channel count typed by the user brought into 12..64.
int boundedChannelCount(long long typed);

} // namespace sitavo
