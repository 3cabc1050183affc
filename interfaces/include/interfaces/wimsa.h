#pragma once
// The window-message service (library "wimsa.dll").
//
// A message sink (interface id 523) carries numbered window messages from a
// window to the parties that subscribed to them: the plotting component turns
// the mouse input of a plot into notifications of the plot's own sink and
// tells its owner about positions with kMsgSkyPosition; the owner subscribes
// to the sink that the plot hands out (Graphon::GetInterface(523)).
// The factory (interface id 524) makes one sink per window. Id 523 is also
// registered as the process-wide sink of the service.
//
// Delivery is synchronous, on the calling thread, in the order of
// subscription. A handler may subscribe or unsubscribe (itself or others)
// while a message is delivered: a handler removed during a delivery is not
// called any more, one added during it is called from the next message on.
#include "interfaces/ixunknown.h"

#include <cstdint>

namespace wimsa {

/// Window messages with the numbers of the platform they come from.
inline constexpr int kWmCommand = 0x0111; ///< command message; wparam = command id
inline constexpr int kWmUser = 0x0400;    ///< first message number of an application

/// A subscription to every message of a sink.
inline constexpr int kAllMessages = -1;

/// @brief Packs a pixel position into a message parameter (x low, y high, 16 bits each, signed).
inline std::intptr_t makePoint(int x, int y)
{
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                                      static_cast<std::uint16_t>(x));
}
/// @brief The x of a packed position.
inline int pointX(std::intptr_t p) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(p & 0xFFFF)); }
/// @brief The y of a packed position.
inline int pointY(std::intptr_t p)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((p >> 16) & 0xFFFF));
}

/// Mouse-button states in the wparam of a mouse notification (platform values).
inline constexpr std::intptr_t kButtonLeft = 0x0001;
inline constexpr std::intptr_t kButtonRight = 0x0002;
inline constexpr std::intptr_t kButtonShift = 0x0004;
inline constexpr std::intptr_t kButtonControl = 0x0008;
inline constexpr std::intptr_t kButtonMiddle = 0x0010;

} // namespace wimsa

/// A subscriber: answers a value that Send hands back as the last answer
/// (0 when nobody answered). `context` is the pointer given at subscription.
using WimsaHandler = long (*)(void* context, int message, std::intptr_t wparam, std::intptr_t lparam);

/// A message sink (interface id 523).
class WimsaSink : public IXUnknown {
public:
    static constexpr int kInterfaceId = 523;

    /// @brief (slot 3) Calls `handler` for every later message numbered
    /// `message` (or every message with wimsa::kAllMessages); a cookie > 0
    /// for Unsubscribe, or 0 when the handler is null.
    virtual int Subscribe(int message, WimsaHandler handler, void* context) = 0;
    /// @brief (slot 4) Ends a subscription; 1 when the cookie was subscribed, else 0.
    virtual int Unsubscribe(int cookie) = 0;
    /// @brief (slot 5) Delivers a message to its subscribers at once; the
    /// number of handlers called. `answer`, when not null, receives the last
    /// handler's answer (0 when none was called).
    virtual int Send(int message, std::intptr_t wparam, std::intptr_t lparam, long* answer) = 0;
    /// @brief (slot 6) Number of subscriptions that a message numbered
    /// `message` would reach now.
    virtual int CountSubscribers(int message) = 0;
    /// @brief (slot 7) The window the sink belongs to (null for the process-wide sink).
    virtual void* Window() = 0;

protected:
    ~WimsaSink() = default;
};

/// The factory of message sinks (interface id 524).
class WimsaFactory : public IXUnknown {
public:
    static constexpr int kInterfaceId = 524;

    /// @brief (slot 3) A new sink for `window` (any pointer that names the
    /// window; may be null); owned by the service until DestroySink.
    virtual WimsaSink* CreateSink(void* window) = 0;
    /// @brief (slot 4) Destroys a sink made by CreateSink; 1 when it was one, else 0.
    virtual int DestroySink(WimsaSink* sink) = 0;

protected:
    ~WimsaFactory() = default;
};
