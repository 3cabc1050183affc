#pragma once
// Observation windows: the stretches of a span in which enough satellites are
// visible and the PDOP stays low at every epoch, long enough for a session,
// and where in each the session of the needed length meets the best geometry.
#include <cstdint>
#include <span>
#include <vector>

namespace sitavo {

/// What a session needs at every epoch.
struct WindowCondition {
    int minSatellites = 4; ///< visible satellites, at least
    double maxPdop = 6.0;  ///< PDOP formed and at most this
};

/// The figures of one epoch.
struct EpochQuality {
    int visible = 0; ///< visible satellites
    double pdop = 0; ///< NaN when it could not be formed
};

/// One window: the whole run of epochs where the condition holds, and the
/// placement of the needed length in it whose largest PDOP is the lowest
/// (the earliest of equal ones).
struct ObservationWindow {
    std::int64_t first = 0;      ///< index of the first epoch of the run
    std::int64_t last = 0;       ///< index of its last epoch
    int fewestSatellites = 0;    ///< over the run
    double worstPdop = 0;        ///< largest PDOP over the run
    double meanPdop = 0;         ///< mean PDOP over the run
    std::int64_t bestFirst = 0;  ///< first epoch of the best placement
    std::int64_t bestLast = 0;   ///< its last epoch
    double bestWorstPdop = 0;    ///< largest PDOP of the best placement
};

/// @brief The windows of `epochs` (one every `stepS` seconds) that last at
/// least `needS` seconds from their first epoch to their last, best first: by
/// the largest PDOP of their best placement, then by their start. `stepS` and
/// `needS` are at least 1.
std::vector<ObservationWindow> findWindows(std::span<const EpochQuality> epochs, std::int64_t stepS,
                                           std::int64_t needS, const WindowCondition& condition);

} // namespace sitavo
