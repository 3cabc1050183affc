#include "sitavo/plots/scan_tracking.h"

#include "sitavo/observed/comparison.h"
#include "sitavo/plots/plot_texts.h"

#include "kernova/path_manager.h"

#include <algorithm>
#include <cmath>

namespace sitavo::plots {
namespace {

/// Caption of the observations in the information block.
constexpr const char* kObservations = "Observations";
/// Least reach of an epoch [s]: epochs a fraction of a second off a whole second still match.
constexpr double kLeastReachS = 1.0;

} // namespace

ScanTracking::ScanTracking(std::shared_ptr<const sondrel::ObservationScan> scan)
    : scan_(std::move(scan)), bySatIndex_(kSatTableSize, nullptr)
{
    const std::vector<double>& epochs = scan_->epochs;
    byTime_.reserve(epochs.size());
    for (std::size_t e = 0; e < epochs.size(); ++e) byTime_.emplace_back(epochs[e], static_cast<std::uint32_t>(e));
    // Files are written in time order; a stray record out of order is still found.
    std::stable_sort(byTime_.begin(), byTime_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // An epoch answers for the times up to one data interval away: the
    // header's interval, else the most common spacing of the epochs.
    double interval = scan_->header.interval;
    if (!(interval > 0) && byTime_.size() > 1) {
        std::vector<double> gaps;
        for (std::size_t k = 1; k < byTime_.size(); ++k)
            if (const double d = byTime_[k].first - byTime_[k - 1].first; d > 0) gaps.push_back(d);
        if (!gaps.empty()) {
            std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
            interval = gaps[gaps.size() / 2];
        }
    }
    reachS_ = std::max(kLeastReachS, std::isfinite(interval) ? interval : 0.0);

    for (const sondrel::SatelliteTrack& track : scan_->satellites) {
        const int index = observed::satIndexOf(track.id);
        if (index > 0 && index < kSatTableSize) bySatIndex_[static_cast<std::size_t>(index)] = &track;
    }
}

Tracking ScanTracking::trackingAt(std::int64_t engineTime, int index) const
{
    if (byTime_.empty()) return Tracking::NoData;
    const double t = double(engineTime);
    auto after = std::lower_bound(byTime_.begin(), byTime_.end(), t,
                                  [](const auto& entry, double value) { return entry.first < value; });
    auto nearest = after;
    if (after == byTime_.end() || (after != byTime_.begin() && t - std::prev(after)->first <= after->first - t))
        nearest = std::prev(after);
    if (std::fabs(nearest->first - t) > reachS_) return Tracking::NoData;
    if (index <= 0 || index >= kSatTableSize) return Tracking::NotTracked;
    const sondrel::SatelliteTrack* track = bySatIndex_[static_cast<std::size_t>(index)];
    return track != nullptr && sondrel::ObservationScan::trackedAt(*track, nearest->second) ? Tracking::Tracked
                                                                                          : Tracking::NotTracked;
}

std::string ScanTracking::description() const
{
    std::string line = std::string(kObservations) + text::kItemSeparator + PathManager::GetName(scan_->fileName);
    if (!byTime_.empty()) {
        line += ", " + clockDateTimeText(static_cast<std::int64_t>(std::floor(byTime_.front().first))) + " - " +
                clockDateTimeText(static_cast<std::int64_t>(std::floor(byTime_.back().first))) + " (GPS)";
    }
    return line;
}

} // namespace sitavo::plots
