/*
 * Turns protocol messages into length-prefixed frames and back. encodeFrame writes an eight-byte
 * placeholder header, appends the fields of the message's variant through BodyWriter, then fills
 * in magic, version, type and body length once the size is known. Decoding goes header first:
 * decodeFrame checks the header with decodeHeader, waits until the whole body is buffered, then
 * has decodeBody read the fields with BodyReader. Both directions share one field order per type,
 * so writeBody and decodeBody must be changed together.
 */
#include "heraldo/frame.h"

#include <limits>
#include <type_traits>

namespace heraldo {
namespace {

/// Appends big-endian fields to a frame body.
class BodyWriter {
public:
    /// A u8, i32 or i64 field, by the type of `v`.
    template <class T>
    void integer(T v)
    {
        // Writes sizeof(T) bytes, most significant first, so an i32 of -1 goes out as FF FF FF FF.
        unsignedField(static_cast<std::make_unsigned_t<T>>(v), sizeof(T));
    }
    void text(const std::string& t)
    {
        // An oversized text is still written, with its length cut to 16 bits, but the cleared flag
        // makes encodeFrame return an empty frame.
        if (t.size() > kMaxTextLength) ok_ = false;
        unsignedField(t.size(), 2);
        out_.insert(out_.end(), t.begin(), t.end());
    }
    void bytes(const Bytes& b)
    {
        if (b.size() > kMaxFrameBody) ok_ = false;
        unsignedField(b.size(), 4);
        out_.insert(out_.end(), b.begin(), b.end());
    }
    // Checks the whole buffer, which in encodeFrame also holds the eight header bytes.
    bool ok() const { return ok_ && out_.size() <= kMaxFrameBody; }
    Bytes& body() { return out_; }

private:
    void unsignedField(std::uint64_t v, int size)
    {
        // Most significant byte first: size 4 with v = 0x01020304 pushes 01, 02, 03, 04.
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) out_.push_back(static_cast<std::uint8_t>(v >> shift));
    }

    Bytes out_;
    bool ok_ = true;
};

/// Reads big-endian fields from a frame body; every read checks the bytes left
/// first, and a failed read makes every later one fail too.
class BodyReader {
public:
    explicit BodyReader(std::span<const std::uint8_t> body) : body_(body) {}

    /// A u8, i32 or i64 field, by the type of `v`.
    template <class T>
    bool integer(T& v)
    {
        std::uint64_t u;
        if (!unsignedField(sizeof(T), u)) return false;
        // Going through the unsigned type restores the sign, so an i32 read as 0xFFFFFFFF becomes
        // -1.
        v = static_cast<T>(static_cast<std::make_unsigned_t<T>>(u));
        return true;
    }
    bool text(std::string& t)
    {
        std::uint64_t n;
        // The length is checked against both the protocol limit and the bytes left before anything
        // is copied.
        if (!unsignedField(2, n) || n > kMaxTextLength || n > left()) return fail();
        t.assign(reinterpret_cast<const char*>(body_.data() + at_), n);
        at_ += n;
        return true;
    }
    bool bytes(Bytes& b)
    {
        std::uint64_t n;
        // There is no separate limit here; the length can be at most what remains of the body.
        if (!unsignedField(4, n) || n > left()) return fail();
        b.assign(body_.begin() + static_cast<std::ptrdiff_t>(at_), body_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return true;
    }
    /// True when every read succeeded and the body was used exactly.
    bool finished() const { return ok_ && at_ == body_.size(); }

private:
    std::size_t left() const { return body_.size() - at_; }
    bool fail()
    {
        ok_ = false;
        return false;
    }
    bool unsignedField(std::size_t size, std::uint64_t& v)
    {
        // Once a read has failed, ok_ stays false, so every later read fails without touching the
        // span.
        if (!ok_ || left() < size) return fail();
        v = 0;
        for (std::size_t i = 0; i < size; ++i) v = (v << 8) | body_[at_ + i];
        at_ += size;
        return true;
    }

    std::span<const std::uint8_t> body_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

FrameType typeOf(const Message& m)
{
    return std::visit(
        [](const auto& call) {
            using T = std::decay_t<decltype(call)>;
            if constexpr (std::is_same_v<T, SubscribeCall>) return FrameType::Subscribe;
            else if constexpr (std::is_same_v<T, UnsubscribeCall>) return FrameType::Unsubscribe;
            else if constexpr (std::is_same_v<T, NotifyCall>) return FrameType::Notify;
            else if constexpr (std::is_same_v<T, NotifyDataCall>) return FrameType::NotifyData;
            else return FrameType::Answer;
        },
        m);
}

void writeBody(BodyWriter& w, const Message& m)
{
    std::visit(
        [&w](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, SubscribeCall>) {
                w.integer(c.registryKey);
                w.text(c.address);
                w.text(c.port);
                w.integer(c.remoteKey);
                w.integer(c.eventId);
                w.integer(c.messageId);
                w.integer(c.priority);
            } else if constexpr (std::is_same_v<T, UnsubscribeCall>) {
                w.integer(c.registryKey);
                w.text(c.address);
                w.text(c.port);
            } else if constexpr (std::is_same_v<T, NotifyCall>) {
                w.integer(c.messageId);
                w.integer(c.arg1);
                w.integer(c.arg2);
                w.integer(c.remoteKey);
            } else if constexpr (std::is_same_v<T, NotifyDataCall>) {
                w.integer(c.messageId);
                w.bytes(c.data);
                w.integer(c.argument);
                w.integer(c.remoteKey);
                w.integer(static_cast<std::uint8_t>(c.compressed ? 1 : 0));
            } else {
                w.integer(c.result);
            }
        },
        m);
}

} // namespace

bool expectsAnswer(const Message& message)
{
    FrameType t = typeOf(message);
    // Notify with data and the answer itself get no reply.
    return t == FrameType::Subscribe || t == FrameType::Unsubscribe || t == FrameType::Notify;
}

Bytes encodeFrame(const Message& message)
{
    BodyWriter w;
    // Eight zero bytes reserve the header; its fields are filled in below once the body length is
    // known.
    for (std::size_t i = 0; i < kFrameHeaderSize; ++i) w.integer(std::uint8_t{0});
    writeBody(w, message);
    Bytes& frame = w.body();
    const std::size_t bodyLength = frame.size() - kFrameHeaderSize;
    // An empty frame tells the caller that a field or the frame went over its limit.
    if (!w.ok() || bodyLength > kMaxFrameBody) return {};
    frame[0] = kMagic0;
    frame[1] = kMagic1;
    frame[2] = kProtocolVersion;
    frame[3] = static_cast<std::uint8_t>(typeOf(message));
    // The body length is stored big-endian, so 260 gives 00 00 01 04.
    for (int i = 0; i < 4; ++i) frame[4 + i] = static_cast<std::uint8_t>(bodyLength >> (24 - 8 * i));
    return std::move(frame);
}

std::optional<FrameHeader> decodeHeader(std::span<const std::uint8_t, kFrameHeaderSize> bytes)
{
    if (bytes[0] != kMagic0 || bytes[1] != kMagic1 || bytes[2] != kProtocolVersion) return std::nullopt;
    // Only types 1 to 5 pass, so the cast below always names a FrameType.
    if (bytes[3] < static_cast<std::uint8_t>(FrameType::Subscribe) || bytes[3] > static_cast<std::uint8_t>(FrameType::Answer))
        return std::nullopt;
    std::uint32_t length = 0;
    for (int i = 4; i < 8; ++i) length = (length << 8) | bytes[i];
    // A length that is too long is rejected from the header alone, before any body bytes are
    // awaited.
    if (length > kMaxFrameBody) return std::nullopt;
    return FrameHeader{static_cast<FrameType>(bytes[3]), length};
}

std::optional<Message> decodeBody(FrameType type, std::span<const std::uint8_t> body)
{
    // Guards callers that pass a body not already cut to size by decodeFrame.
    if (body.size() > kMaxFrameBody) return std::nullopt;
    BodyReader r(body);
    Message m;
    switch (type) {
    case FrameType::Subscribe: {
        SubscribeCall c;
        // The && chain stops at the first failed read; its value is dropped because the failure
        // stays in the reader and finished() reports it.
        r.integer(c.registryKey) && r.text(c.address) && r.text(c.port) && r.integer(c.remoteKey) && r.integer(c.eventId) &&
            r.integer(c.messageId) && r.integer(c.priority);
        m = std::move(c);
        break;
    }
    case FrameType::Unsubscribe: {
        UnsubscribeCall c;
        r.integer(c.registryKey) && r.text(c.address) && r.text(c.port);
        m = std::move(c);
        break;
    }
    case FrameType::Notify: {
        NotifyCall c;
        r.integer(c.messageId) && r.integer(c.arg1) && r.integer(c.arg2) && r.integer(c.remoteKey);
        m = c;
        break;
    }
    case FrameType::NotifyData: {
        NotifyDataCall c;
        std::uint8_t flag = 0;
        if (r.integer(c.messageId) && r.bytes(c.data) && r.integer(c.argument) && r.integer(c.remoteKey) && r.integer(flag)) {
            // Only 0 and 1 are valid compressed flags.
            if (flag > 1) return std::nullopt;
            c.compressed = flag == 1;
        }
        m = std::move(c);
        break;
    }
    case FrameType::Answer: {
        Answer c;
        r.integer(c.result);
        m = c;
        break;
    }
    default: return std::nullopt;
    }
    // Rejects short fields and leftover bytes: an answer body of 5 bytes reads its 4 and leaves
    // one, so it is malformed.
    if (!r.finished()) return std::nullopt;
    return m;
}

DecodedFrame decodeFrame(std::span<const std::uint8_t> bytes)
{
    DecodedFrame out;
    // With fewer than eight bytes the status stays NeedMore and nothing is consumed.
    if (bytes.size() < kFrameHeaderSize) return out;
    std::optional<FrameHeader> header = decodeHeader(bytes.first<kFrameHeaderSize>());
    if (!header) {
        out.status = DecodedFrame::Status::Malformed;
        return out;
    }
    // A valid header with an incomplete body also asks for more; the caller decodes from the same
    // front again later.
    if (bytes.size() - kFrameHeaderSize < header->bodyLength) return out;
    out.message = decodeBody(header->type, bytes.subspan(kFrameHeaderSize, header->bodyLength));
    if (!out.message) {
        out.status = DecodedFrame::Status::Malformed;
        return out;
    }
    out.status = DecodedFrame::Status::Complete;
    // The caller advances by this much; an answer frame consumes 8 + 4 = 12 bytes.
    out.consumed = kFrameHeaderSize + header->bodyLength;
    return out;
}

} // namespace heraldo
