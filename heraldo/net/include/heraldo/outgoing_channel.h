#pragma once
// Calls to one remote subscriber over one TCP connection, made on an asio I/O
// thread. Frames are written in the order they were sent; frames that expect
// an answer are matched with the answers in that order. The connection is
// opened on the first frame and opened again after a failure.
#include "heraldo/frame.h"

#include <asio/io_context.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace heraldo {

/// Longest wait for a connection to a subscriber.
inline constexpr std::chrono::milliseconds kConnectTimeout{2000};
/// Longest wait for the answer to a call.
inline constexpr std::chrono::milliseconds kAnswerTimeout{5000};
/// Most bytes queued for one subscriber before senders wait for room.
inline constexpr std::size_t kMaxQueuedBytes = 8u << 20;

class OutgoingChannel {
public:
    enum class Outcome {
        Delivered,   ///< written (and answered, when an answer was expected)
        Unavailable, ///< no connection, a broken connection or no answer in time
        Failed,      ///< the subscriber sent something that is no answer
    };
    /// Runs on the I/O thread when a frame's call has ended; `answer` is the
    /// subscriber's result when one was expected and Delivered.
    using Done = std::function<void(Outcome outcome, std::int32_t answer)>;

    /// @brief A channel to the subscriber at address:port (IPv4, host order).
    static std::shared_ptr<OutgoingChannel> create(asio::io_context& context, std::uint32_t address, std::uint16_t port);
    virtual ~OutgoingChannel() = default;

    /// @brief Queues a whole frame; any thread. `done` always runs exactly once.
    virtual void send(Bytes frame, bool expectsAnswer, Done done) = 0;
    /// @brief Waits until the queue holds fewer than kMaxQueuedBytes, at most
    /// `timeout`; false when it is still full.
    virtual bool waitForRoom(std::chrono::milliseconds timeout) = 0;
    /// @brief Bytes queued and not written yet.
    virtual std::size_t queuedBytes() const = 0;
    /// @brief Closes the connection; what is queued ends as Unavailable. Any thread.
    virtual void close() = 0;
};

} // namespace heraldo
