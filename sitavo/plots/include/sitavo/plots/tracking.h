#pragma once
// What a receiver really tracked, shown beside the forecast as a second track
// style: in the sky plot the tracked stretches of a track carry a cross at
// every epoch, in the visibility views a dark bar under each satellite's row
// shows when it was tracked. Only a single station has a receiver: the views
// of a multistation ignore it.
#include <cstdint>
#include <string>

namespace sitavo::plots {

enum class Tracking : std::uint8_t {
    NoData,     ///< the receiver recorded nothing at that time (outside its file, or a gap)
    NotTracked, ///< the receiver recorded the epoch without the satellite
    Tracked,    ///< the receiver tracked the satellite at that epoch
};

class TrackingSource {
public:
    virtual ~TrackingSource() = default;
    /// @brief Whether satellite `index` (SatIndex) was tracked at engine time
    /// `engineTime` [s since 1980-01-06].
    virtual Tracking trackingAt(std::int64_t engineTime, int index) const = 0;
    /// @brief What the information block says about the observations (the file
    /// and its epochs), one line.
    virtual std::string description() const = 0;
};

/// Texts of the second track style.
namespace text {
/// Appended to a satellite's row name for its row of tracked epochs ("G05 suivi").
inline constexpr const char* kTrackedSuffix = " suivi";
} // namespace text

} // namespace sitavo::plots
