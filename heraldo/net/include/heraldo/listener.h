#pragma once
// The listening side of the notification protocol: accepts TCP connections,
// reads frames with every length checked, hands each message to a handler and
// writes its answer. A malformed or unexpected frame closes that connection
// and is counted; it never ends the listener. Runs on an asio I/O thread.
#include "heraldo/frame.h"

#include <asio/io_context.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace heraldo {

/// Counters of one listening side (shared by all its listeners).
struct ListenerCounters {
    std::atomic<std::uint64_t> accepted{0};  ///< connections taken
    std::atomic<std::uint64_t> refused{0};   ///< connections closed at once: peer not admitted, or too many
    std::atomic<std::uint64_t> malformed{0}; ///< connections closed for a malformed or unexpected frame
    std::atomic<std::uint64_t> messages{0};  ///< frames handled
    std::atomic<int> open{0};                ///< connections open now
};

/// What the listener does with a message.
struct Reaction {
    enum class Kind {
        Answer,    ///< write `answer` back
        Silent,    ///< a message without answer
        Malformed, ///< a message this side does not take: close the connection
    };
    Kind kind = Kind::Malformed;
    Answer answer;

    static Reaction answerWith(std::int32_t result) { return {Kind::Answer, Answer{result}}; }
    static Reaction silent() { return {Kind::Silent, {}}; }
    static Reaction malformed() { return {Kind::Malformed, {}}; }
};

/// Handles one message from `peer` (IPv4, host order); runs on the I/O thread.
using MessageHandler = std::function<Reaction(const Message& message, std::uint32_t peer)>;

/// Open connections a listener takes unless told otherwise.
inline constexpr int kDefaultConnectionLimit = 10;

struct ListenerOptions {
    std::uint32_t address = 0x7F000001;   ///< IPv4 address to listen on, host order
    std::uint16_t port = 0;               ///< 0: any free port
    int maxConnections = kDefaultConnectionLimit; ///< open connections of this listener
    int processMaxConnections = 1234;     ///< open connections counted in `counters`
    std::chrono::milliseconds idleTimeout{0}; ///< longest wait for a whole frame; 0: none
    std::function<bool(std::uint32_t peer)> admits; ///< null: every peer
};

class Listener {
public:
    /// @brief Binds and listens; null with the reason in *error.
    static std::shared_ptr<Listener> open(asio::io_context& context, ListenerOptions options, MessageHandler handler,
                                          std::shared_ptr<ListenerCounters> counters, std::string* error);
    virtual ~Listener() = default;

    /// @brief The port listened on.
    virtual std::uint16_t port() const = 0;
    /// @brief Starts accepting; call on the I/O thread or before it runs.
    virtual void start() = 0;
    /// @brief Closes the listening socket and every connection; on the I/O thread.
    virtual void close() = 0;
};

} // namespace heraldo
