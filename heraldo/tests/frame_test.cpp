// The frame format: every message survives a round trip, and every broken
// frame is refused without reading past its end or allocating beyond bounds.
#include "heraldo/frame.h"

#include <gtest/gtest.h>

namespace {

using namespace heraldo;

// Takes `a` by value, appends `b` and returns the result. Used to build a stream of frames laid
// end to end, and a frame with one extra trailing byte.
Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Frame, EveryMessageRoundTrips)
{
    // One value of each message kind, with extremes: INT64_MAX and INT64_MIN, negative arguments,
    // a payload holding 0 and 255, an empty payload, and both values of the compressed flag. The
    // encoder must therefore keep signs, full 64-bit ranges and empty data.
    const Message messages[] = {
        SubscribeCall{5000, "127.0.0.1", "6001", 7, 40, -1, -3},
        UnsubscribeCall{5000, "10.0.0.7", "6001"},
        NotifyCall{40, -1, INT64_MAX, 9},
        NotifyDataCall{41, Bytes{1, 2, 3, 0, 255}, INT64_MIN, 9, true},
        NotifyDataCall{41, Bytes{}, 0, 0, false},
        Answer{1},
    };
    Bytes stream;
    for (const Message& m : messages) {
        Bytes frame = encodeFrame(m);
        ASSERT_FALSE(frame.empty());
        DecodedFrame d = decodeFrame(frame);
        ASSERT_EQ(d.status, DecodedFrame::Status::Complete);
        // `consumed` must equal the frame's own size, so a reader of a stream knows exactly how
        // many bytes to drop before the next frame.
        EXPECT_EQ(d.consumed, frame.size());
        EXPECT_EQ(*d.message, m);
        stream = concat(stream, frame);
    }
    // Frames one after the other in a stream, and a stream cut short.
    std::size_t at = 0;
    for (const Message& m : messages) {
        // Decodes from offset `at` and then advances by `consumed`. This checks that each frame
        // ends exactly where the next one begins.
        DecodedFrame d = decodeFrame(std::span(stream).subspan(at));
        ASSERT_EQ(d.status, DecodedFrame::Status::Complete);
        EXPECT_EQ(*d.message, m);
        at += d.consumed;
    }
    // A prefix that stops inside the first frame must give NeedMore, not Malformed, so a reader
    // waits for more bytes. Five bytes stop inside the body-length field (bytes 4 to 7); twelve
    // stop inside the body.
    EXPECT_EQ(decodeFrame(std::span(stream).first(5)).status, DecodedFrame::Status::NeedMore);
    EXPECT_EQ(decodeFrame(std::span(stream).first(12)).status, DecodedFrame::Status::NeedMore);
}

TEST(Frame, OversizedFieldsAreNotEncoded)
{
    // A text one character over kMaxTextLength, or a payload of kMaxFrameBody bytes that leaves no
    // room for the other fields, makes encodeFrame return an empty frame.
    EXPECT_TRUE(encodeFrame(SubscribeCall{1, std::string(kMaxTextLength + 1, '1'), "1"}).empty());
    EXPECT_TRUE(encodeFrame(NotifyDataCall{1, Bytes(kMaxFrameBody, 0), 0, 0, false}).empty());
    // With 64 bytes fewer, the payload and the call's other fields fit, so the encoder still
    // accepts a payload close to the limit.
    EXPECT_FALSE(encodeFrame(NotifyDataCall{1, Bytes(kMaxFrameBody - 64, 0), 0, 0, false}).empty());
}

TEST(Frame, BrokenFramesAreMalformed)
{
    const Bytes good = encodeFrame(SubscribeCall{5000, "127.0.0.1", "6001", 7, 40, 1, 0});
    const Bytes data = encodeFrame(NotifyDataCall{41, Bytes{1, 2, 3}, 5, 9, true});
    // Copies a frame and overwrites one byte, so each case breaks a single field of an otherwise
    // valid frame.
    auto edited = [](Bytes b, std::size_t at, std::uint8_t value) {
        b[at] = value;
        return b;
    };
    // Overwrites the body length in bytes 4 to 7, most significant byte first. For example, 300 is
    // written as 00 00 01 2C.
    auto withBodyLength = [](Bytes b, std::uint32_t length) {
        for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
        return b;
    };
    // shortBody declares one byte less than the real body and then drops the last byte. It is
    // complete by its own length, but its body ends inside the last field. longBody appends a zero
    // byte and counts it, leaving one byte that no field reads.
    Bytes shortBody = withBodyLength(good, static_cast<std::uint32_t>(good.size() - kFrameHeaderSize - 1));
    shortBody.pop_back();
    Bytes longBody = withBodyLength(concat(good, {0}), static_cast<std::uint32_t>(good.size() - kFrameHeaderSize + 1));
    // Every case must give Malformed. This includes the over-limit length, whose bytes end long
    // before the declared body, so the decoder must refuse from the header alone instead of asking
    // for more.
    const struct {
        const char* name;
        Bytes frame;
    } cases[] = {
        {"wrong magic", edited(good, 0, 'X')},
        {"wrong version", edited(good, 2, 2)},
        {"type 0", edited(good, 3, 0)},
        {"unknown type", edited(good, 3, 6)},
        {"body over the limit", withBodyLength(good, kMaxFrameBody + 1)},
        {"body ends inside a field", shortBody},
        {"bytes left over", longBody},
        {"text longer than its limit", edited(good, 12 + 1, kMaxTextLength + 1)},
        {"text running past the body", edited(good, 12, 0xFF)},
        {"data length past the body", edited(data, 12, 0x7F)},
        {"compressed flag 2", edited(data, data.size() - 1, 2)},
        {"a subscribe body read as an answer", edited(good, 3, static_cast<std::uint8_t>(FrameType::Answer))},
    };
    for (const auto& c : cases) {
        // All cases share one expectation, so SCOPED_TRACE tags any failure with the name of the
        // case that broke.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeFrame(c.frame).status, DecodedFrame::Status::Malformed);
    }
}

} // namespace
