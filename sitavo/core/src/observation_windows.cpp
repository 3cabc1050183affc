#include "sitavo/observation_windows.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace sitavo {

namespace {

bool holds(const EpochQuality& q, const WindowCondition& c)
{
    return q.visible >= c.minSatellites && q.pdop <= c.maxPdop; // false for a NaN PDOP
}

// The placement of `span` epochs within [first, last] with the lowest largest
// PDOP, by a sliding maximum (indexes of falling PDOPs in a deque).
void bestPlacement(std::span<const EpochQuality> epochs, ObservationWindow& w, std::int64_t span)
{
    std::deque<std::int64_t> falling;
    w.bestWorstPdop = INFINITY;
    for (std::int64_t k = w.first; k <= w.last; ++k) {
        while (!falling.empty() && epochs[size_t(falling.back())].pdop <= epochs[size_t(k)].pdop) falling.pop_back();
        falling.push_back(k);
        const std::int64_t start = k - span + 1;
        if (start < w.first) continue;
        while (falling.front() < start) falling.pop_front();
        const double worst = epochs[size_t(falling.front())].pdop;
        if (worst < w.bestWorstPdop) {
            w.bestWorstPdop = worst;
            w.bestFirst = start;
            w.bestLast = k;
        }
    }
}

} // namespace

std::vector<ObservationWindow> findWindows(std::span<const EpochQuality> epochs, std::int64_t stepS,
                                           std::int64_t needS, const WindowCondition& condition)
{
    std::vector<ObservationWindow> windows;
    if (stepS < 1 || needS < 1) return windows;
    // Epochs a session of needS seconds spans, both ends included.
    const std::int64_t span = (needS + stepS - 1) / stepS + 1;
    const std::int64_t n = std::int64_t(epochs.size());
    for (std::int64_t k = 0; k < n;) {
        if (!holds(epochs[size_t(k)], condition)) {
            ++k;
            continue;
        }
        ObservationWindow w;
        w.first = k;
        w.fewestSatellites = epochs[size_t(k)].visible;
        w.worstPdop = epochs[size_t(k)].pdop;
        double sum = 0;
        for (; k < n && holds(epochs[size_t(k)], condition); ++k) {
            w.fewestSatellites = std::min(w.fewestSatellites, epochs[size_t(k)].visible);
            w.worstPdop = std::max(w.worstPdop, epochs[size_t(k)].pdop);
            sum += epochs[size_t(k)].pdop;
        }
        w.last = k - 1;
        if (w.last - w.first + 1 < span) continue;
        w.meanPdop = sum / double(w.last - w.first + 1);
        bestPlacement(epochs, w, span);
        windows.push_back(w);
    }
    std::stable_sort(windows.begin(), windows.end(), [](const ObservationWindow& a, const ObservationWindow& b) {
        return a.bestWorstPdop < b.bestWorstPdop;
    });
    return windows;
}

} // namespace sitavo
