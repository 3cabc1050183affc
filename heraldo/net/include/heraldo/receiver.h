#pragma once
// The subscribing side of remote notification: a process that subscribed to
// a serving notifier listens on its own port for the notifier's calls
// (notify, notify with data), expands compressed payloads within
// kMaxPayloadSize and hands every event to a handler on its own thread.
#include "heraldo/frame.h"
#include "heraldo/listener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace heraldo {

/// One call received from a notifier.
struct ReceivedEvent {
    bool withData = false;        ///< notify with data (else notify)
    std::int32_t messageId = 0;
    std::int64_t arg1 = 0;        ///< notify: first argument; with data: the argument
    std::int64_t arg2 = 0;        ///< notify: second argument
    std::int32_t remoteKey = 0;
    bool compressed = false;      ///< the payload travelled compressed
    Bytes data;                   ///< the payload, expanded
    std::size_t wireSize = 0;     ///< payload bytes on the wire
};

class NotifyReceiver {
public:
    /// Receives every event; runs on the receiver's thread, one at a time.
    using Handler = std::function<void(const ReceivedEvent&)>;

    /// @brief Listens on address:port (IPv4, host order; port 0 picks a free
    /// one); null with the reason in *error.
    static std::unique_ptr<NotifyReceiver> start(Handler handler, std::uint32_t address, std::uint16_t port,
                                                 std::string* error);
    /// @brief Stops listening and closes every connection.
    virtual ~NotifyReceiver() = default;

    virtual std::uint16_t port() const = 0;
    virtual const ListenerCounters& counters() const = 0;
};

/// @brief Makes one call (subscribe, unsubscribe or notify) to address:port
/// and waits at most `timeout` for its answer; the answer's result, or
/// nothing with the reason in *error.
std::optional<std::int32_t> callRemote(std::uint32_t address, std::uint16_t port, const Message& call,
                                       std::chrono::milliseconds timeout, std::string* error);

} // namespace heraldo
