#pragma once
// The binding of a remote subscriber: where its calls go (address and port),
// the status of the last call and the liveness rule built on it, and the
// connection the calls travel on. Shared by the subscriptions of one address
// and port within a notifier, so that one unreachable subscriber is held back
// for all its events at once.
#include "heraldo/frame.h"
#include "heraldo/liveness.h"
#include "heraldo/outgoing_channel.h"

#include <asio/io_context.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace heraldo {

/// Counters of a notifier's remote delivery.
struct DeliveryCounters {
    std::atomic<std::uint64_t> made{0};
    std::atomic<std::uint64_t> skipped{0};
    std::atomic<std::uint64_t> failed{0};
};

class RemoteBinding {
public:
    /// @brief A binding to address:port (IPv4, host order).
    RemoteBinding(asio::io_context& context, std::uint32_t address, std::uint16_t port,
                  std::shared_ptr<DeliveryCounters> counters);
    /// @brief Closes the connection.
    ~RemoteBinding();
    RemoteBinding(const RemoteBinding&) = delete;
    RemoteBinding& operator=(const RemoteBinding&) = delete;

    std::uint32_t address() const { return address_; }
    std::uint16_t port() const { return port_; }

    /// @brief Synchronous notify: when the liveness rule lets it through, calls
    /// the subscriber and waits for its answer (bounded by the time-outs).
    void notify(std::int32_t messageId, std::int64_t arg1, std::int64_t arg2, std::int32_t remoteKey);
    /// @brief Asynchronous notify with data: queues the call and returns; its
    /// completion records the status. `data` is compressed when `compressed`.
    void notifyData(std::int32_t messageId, const Bytes& data, std::int64_t argument, std::int32_t remoteKey,
                    bool compressed);

    /// @brief Status of the last call (kCallOk, kServerUnavailable, kCallFailed).
    int status() const;

private:
    /// What the calls in flight update: shared with their completions, which may
    /// run after the binding is gone.
    struct CallState {
        std::mutex lock;
        LivenessRule rule;
        std::shared_ptr<DeliveryCounters> counters;
        void ended(OutgoingChannel::Outcome outcome);
    };

    bool mayCall();
    OutgoingChannel::Done completion() const;

    std::uint32_t address_;
    std::uint16_t port_;
    ProbeMethod probeMethod_;
    std::shared_ptr<CallState> state_;
    std::shared_ptr<OutgoingChannel> channel_;
};

} // namespace heraldo
