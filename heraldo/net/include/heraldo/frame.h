#pragma once
// The notification protocol on TCP: the four remote procedures of a notifier
// and the answer, each carried in one length-prefixed frame.
//
// Frame layout (every integer big-endian, i.e. network order):
//
//   offset  size  field
//   0       2     magic "HN" (0x48 0x4E)
//   2       1     protocol version, kProtocolVersion
//   3       1     frame type (FrameType)
//   4       4     body length, unsigned, at most kMaxFrameBody
//   8       n     body: the procedure's arguments in their order
//
// Argument encodings:
//   i32, i64   signed two's complement
//   u8         one byte
//   text       u16 length (at most kMaxTextLength) followed by the bytes, no NUL
//   bytes      u32 length followed by the bytes (bounded by the body length)
//
// Bodies:
//   1 subscribe remote    i32 registry key, text address, text port, i32 remote key,
//                         i32 event id, i32 message id, i32 priority       -> answer
//   2 unsubscribe remote  i32 registry key, text address, text port        -> answer
//   3 notify              i32 message id, i64 first argument, i64 second argument,
//                         i32 remote key                                   -> answer
//   4 notify with data    i32 message id, bytes data, i64 argument, i32 remote key,
//                         u8 compressed (0 or 1)                           (no answer)
//   5 answer              i32 result
//
// A body must be consumed exactly. A wrong magic or version, an unknown type,
// a length over its limit, a short field, bytes left over or a compressed flag
// other than 0 and 1 make the frame malformed: the reader closes the
// connection. Every length is checked before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace heraldo {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kMagic0 = 0x48; // 'H'
inline constexpr std::uint8_t kMagic1 = 0x4E; // 'N'
inline constexpr std::uint8_t kProtocolVersion = 1;
inline constexpr std::size_t kFrameHeaderSize = 8;
/// The largest frame body a peer may send or receive.
inline constexpr std::size_t kMaxFrameBody = 1u << 20;
/// The largest payload of a notify with data, expanded. It leaves room in the
/// frame for the other fields and for what compression may add to data that
/// does not compress, so that any payload up to it can be sent.
inline constexpr std::size_t kMaxPayloadSize = kMaxFrameBody - (64u << 10);
/// The longest address or port text.
inline constexpr std::size_t kMaxTextLength = 64;

enum class FrameType : std::uint8_t {
    Subscribe = 1,
    Unsubscribe = 2,
    Notify = 3,
    NotifyData = 4,
    Answer = 5,
};

/// Subscribe remote: the caller asks the notifier registered under `registryKey`
/// to send `eventId` to the process listening at address:port.
struct SubscribeCall {
    std::int32_t registryKey = 0;
    std::string address; ///< dotted IPv4 address of the subscriber
    std::string port;    ///< decimal TCP port of the subscriber
    std::int32_t remoteKey = 0;
    std::int32_t eventId = 0;
    std::int32_t messageId = 0;
    std::int32_t priority = 0;
    bool operator==(const SubscribeCall&) const = default;
};

/// Unsubscribe remote: cancels every subscription of address:port.
struct UnsubscribeCall {
    std::int32_t registryKey = 0;
    std::string address;
    std::string port;
    bool operator==(const UnsubscribeCall&) const = default;
};

/// Synchronous notify sent to a remote subscriber.
struct NotifyCall {
    std::int32_t messageId = 0;
    std::int64_t arg1 = 0;
    std::int64_t arg2 = 0;
    std::int32_t remoteKey = 0;
    bool operator==(const NotifyCall&) const = default;
};

/// Asynchronous notify with data sent to a remote subscriber.
struct NotifyDataCall {
    std::int32_t messageId = 0;
    Bytes data;            ///< serialized payload, compressed when `compressed`
    std::int64_t argument = 0;
    std::int32_t remoteKey = 0;
    bool compressed = false;
    bool operator==(const NotifyDataCall&) const = default;
};

/// The answer to subscribe, unsubscribe and notify.
struct Answer {
    std::int32_t result = 0;
    bool operator==(const Answer&) const = default;
};

using Message = std::variant<SubscribeCall, UnsubscribeCall, NotifyCall, NotifyDataCall, Answer>;

/// @brief Whether the receiver of `message` answers it.
bool expectsAnswer(const Message& message);

/// @brief The whole frame of a message; empty when a field exceeds its limit
/// (a text over kMaxTextLength, a body over kMaxFrameBody).
Bytes encodeFrame(const Message& message);

/// A checked frame header.
struct FrameHeader {
    FrameType type = FrameType::Answer;
    std::uint32_t bodyLength = 0;
};

/// @brief The header of a frame from its first kFrameHeaderSize bytes; nothing
/// when magic, version, type or body length is wrong.
std::optional<FrameHeader> decodeHeader(std::span<const std::uint8_t, kFrameHeaderSize> bytes);

/// @brief The message of a body of the given type; nothing when malformed.
std::optional<Message> decodeBody(FrameType type, std::span<const std::uint8_t> body);

/// The outcome of decoding the front of a buffer.
struct DecodedFrame {
    enum class Status {
        NeedMore,  ///< the buffer holds no complete frame yet
        Complete,  ///< `message` was decoded from the first `consumed` bytes
        Malformed, ///< the buffer does not start with a valid frame
    };
    Status status = Status::NeedMore;
    std::optional<Message> message;
    std::size_t consumed = 0;
};

/// @brief Decodes the frame at the front of `bytes` (header, then body).
DecodedFrame decodeFrame(std::span<const std::uint8_t> bytes);

} // namespace heraldo
