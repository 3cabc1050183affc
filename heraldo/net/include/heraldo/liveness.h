#pragma once
// The liveness rule of remote delivery: a subscriber whose last call found it
// unavailable is not called again for kRetryWindow; after that it is probed
// once (kProbeTimeout) and called only when it answers.
#include <chrono>
#include <cstdint>
#include <functional>

namespace heraldo {

/// Status of the last call to a remote subscriber.
inline constexpr int kCallOk = 0;
inline constexpr int kServerUnavailable = 1722; ///< no connection, or no answer in time
inline constexpr int kCallFailed = 1726;        ///< the subscriber answered with a broken frame

inline constexpr std::chrono::seconds kRetryWindow{10};
inline constexpr std::chrono::milliseconds kProbeTimeout{500};

class LivenessRule {
public:
    using Clock = std::chrono::steady_clock;
    /// Answers whether the subscriber's host answers a probe now.
    using Probe = std::function<bool()>;

    /// @brief Decides before a call whether it is made; runs `probe` when the
    /// retry window of an unavailable subscriber has passed.
    bool mayCall(Clock::time_point now, const Probe& probe);
    /// @brief Records how a call ended (kCallOk, kServerUnavailable, kCallFailed).
    void callEnded(int status, Clock::time_point now);

    int status() const { return status_; }

private:
    int status_ = kCallOk;
    Clock::time_point lastFailure_{};
};

/// How the prober reaches a host.
enum class ProbeMethod {
    IcmpEcho,   ///< an echo request on an unprivileged ping socket
    TcpConnect, ///< a TCP connection to the subscriber's port
};

/// @brief ICMP echo when this process may open a ping socket
/// (net.ipv4.ping_group_range), else a TCP connection.
ProbeMethod availableProbeMethod();

/// @brief True when the host (IPv4, host order) answers within `timeout`: an
/// echo reply, or an accepted connection on `port`.
bool probeHost(ProbeMethod method, std::uint32_t address, std::uint16_t port,
               std::chrono::milliseconds timeout = kProbeTimeout);

} // namespace heraldo
