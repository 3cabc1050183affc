#pragma once
// The process's serving side of remote notification: one I/O thread (started
// by the first notifier that serves, then alive for the life of the process)
// that runs every listener and every outgoing call, and the registry of
// serving notifiers (port -> notifier) through which the remote procedures
// reach a notifier, under one lock.
#include "heraldo/io_thread.h"
#include "heraldo/listener.h"
#include "heraldo/peer_policy.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace heraldo {

class CNotify;

/// Concurrent connections of one serving notifier, and of the whole process.
inline constexpr int kMaxCallsPerEndpoint = 10;
inline constexpr int kMaxCallsPerProcess = 1234;
/// Longest time a caller may take to send a whole frame.
inline constexpr std::chrono::seconds kCallIdleTimeout{30};

class RpcRuntime {
public:
    /// @brief The process's runtime (never destroyed: its thread serves to the end).
    static RpcRuntime& instance();

    /// @brief Serves `notifier` on `port` (0: a free port) under `policy`; the
    /// port served, or -1 with the reason in *error.
    int serve(CNotify* notifier, int port, const PeerPolicy& policy, std::string* error);
    /// @brief Stops serving `port`. Once it returns no remote call reaches the
    /// notifier that served it; calls in progress have completed.
    void stop(int port);

    /// @brief The I/O context of outgoing calls (its thread runs from then on).
    asio::io_context& context();

    const ListenerCounters& counters() const { return *counters_; }
    std::uint64_t subscriptionsRefused() const { return subscriptionsRefused_.load(); }

private:
    RpcRuntime() = default;
    IoThread& io();
    Reaction handle(const Message& message, std::uint32_t peer, const PeerPolicy& policy);

    std::mutex startLock_;
    std::unique_ptr<IoThread> io_;

    std::mutex registryLock_;
    std::map<int, CNotify*> registry_;

    std::mutex endpointsLock_;
    std::map<int, std::shared_ptr<Listener>> endpoints_;

    std::shared_ptr<ListenerCounters> counters_ = std::make_shared<ListenerCounters>();
    std::atomic<std::uint64_t> subscriptionsRefused_{0};
};

} // namespace heraldo
