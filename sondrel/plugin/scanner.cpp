/*
 * Holds one ObservationScan for the plug-in: load refills it through scanObservationFile, and the
 * slot queries turn slot N into native number N + 1 and read that satellite's lists from the
 * loaded scan. Until a load succeeds, every slot query returns an empty list or zero.
 */
#include "scanner.h"

#include <charconv>

namespace sondrel {

CSEScan::LoadResult CSEScan::load(const std::string& path, const ScanMessages& messages, std::string* error)
{
    ScanOptions options;
    options.messages = messages;
    ScanFailure failure = ScanFailure::None;
    if (scanObservationFile(path, scan_, options, &failure, error)) return LoadResult::Done;
    // Any failure other than CannotOpen is reported as InvalidHeader.
    return failure == ScanFailure::CannotOpen ? LoadResult::CannotOpen : LoadResult::InvalidHeader;
}

const SatelliteTrack* CSEScan::slotTrack(int slot) const
{
    const std::optional<SatelliteId> id = fromNativeNumber(slot + 1);
    // Null for an unloaded scan, a slot outside 0..63, or a satellite the file never had; slot 63
    // maps to native 64, R27.
    if (!scan_.loaded || slot < 0 || slot >= kScanSlots || !id) return nullptr;
    return scan_.find(*id);
}

std::vector<double> CSEScan::slotList(int slot, List list) const
{
    const SatelliteTrack* track = slotTrack(slot);
    if (track == nullptr) return {};
    switch (list) {
    // Closing at lastEpoch gives even lists; loss of lock holds single epochs, so it is returned
    // unchanged.
    case kTracking: return closedIntervals(track->tracked, scan_.lastEpoch);
    case kL1: return closedIntervals(track->l1, scan_.lastEpoch);
    case kL2: return closedIntervals(track->l2, scan_.lastEpoch);
    case kLossOfLock: return track->lossOfLock;
    }
    return {};
}

int CSEScan::intervalCount(int slot) const
{
    const SatelliteTrack* track = slotTrack(slot);
    // Rounding up counts an open last interval: three entries make two intervals.
    return track != nullptr ? static_cast<int>((track->tracked.size() + 1) / 2) : 0;
}

std::string CSEScan::listText(const std::vector<double>& times)
{
    std::string text;
    char number[64];
    for (double t : times) {
        if (!text.empty()) text += ',';
        // Fixed notation with three decimals, so 12.5 prints as 12.500.
        auto [end, ec] = std::to_chars(number, number + sizeof number, t, std::chars_format::fixed, 3);
        if (ec == std::errc()) text.append(number, end);
    }
    return text;
}

} // namespace sondrel
