// The compression component: round trips, and expansion that never goes past
// its bound whatever the buffer claims.
#include "compello/codec.h"
#include "interfaces/compello.h"
#include "kernova/inter_man.h"
#include "kernova/module_cache.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies each character's byte value, so the test text round-trips byte for byte with no
// terminator added.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Deterministic bytes: i*7919 mod 251 gives 0, 138, 25, ... Values stay below 251, and the
// sequence repeats every 251 bytes.
Bytes pattern(std::size_t size)
{
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>((i * 7919) % 251);
    return b;
}

TEST(CompelloCodec, RoundTrips)
{
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x42}},
        {"text", bytesOf("satellite 17 rises at 10:42, elevation 5.0 degrees")},
        {"1 MiB", pattern(1 << 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes packed = compello::compress(c.data.data(), c.data.size());
        // Even the empty input packs to at least a header.
        ASSERT_GE(packed.size(), compello::kHeaderSize);
        // The packed size must stay within compressBound for every case, including the 1 MiB
        // pattern.
        EXPECT_LE(packed.size(), compello::compressBound(c.data.size()));
        Bytes back;
        // The expected size is passed as the bound, so an exact bound must be accepted.
        ASSERT_EQ(compello::decompress(packed.data(), packed.size(), c.data.size(), back), compello::Expand::Ok);
        EXPECT_EQ(back, c.data);
    }
    Bytes zeros(1 << 20, 0);
    // One MiB of zeros packing under 4096 bytes shows the codec really compresses rather than only
    // storing.
    EXPECT_LT(compello::compress(zeros.data(), zeros.size()).size(), 4096u);
}

TEST(CompelloCodec, ExpansionStaysWithinItsBound)
{
    const Bytes big(1 << 20, 0);
    const Bytes packed = compello::compress(big.data(), big.size());

    // Over the caller's bound: refused before anything is allocated.
    Bytes out;
    // A bound of 1000 against a header recording 1 MiB must be refused, and out must stay empty.
    EXPECT_EQ(compello::decompress(packed.data(), packed.size(), 1000, out), compello::Expand::TooLarge);
    EXPECT_TRUE(out.empty());

    // A header that lies about a stream that expands further: inflating stops at
    // the recorded length and writes nothing past it.
    Bytes forged = packed;
    // The test treats bytes 0 to 3 as the big-endian expanded length: 0x03E8 is 1000, while the
    // stream still inflates to 1 MiB.
    forged[0] = forged[1] = 0;
    forged[2] = 0x03;
    forged[3] = 0xE8; // 1000
    // Sixteen guard bytes of 0xAA follow the 1000 usable ones, and the capacity passed stays 1000.
    Bytes guarded(1000 + 16, 0xAA);
    std::size_t capacity = 1000;
    EXPECT_EQ(compello::decompress(forged.data(), forged.size(), guarded.data(), &capacity), compello::Expand::Malformed);
    // Every guard byte must still read 0xAA, so nothing was written past the recorded length.
    for (std::size_t i = 1000; i < guarded.size(); ++i) ASSERT_EQ(guarded[i], 0xAA) << i;

    // Other broken buffers.
    const Bytes small = compello::compress("abcdefgh", 8);
    Bytes longer = small;
    // Byte 3 is the low byte of the length: 8 becomes 9.
    longer[3] = 9; // claims one byte more than the stream holds
    Bytes trailing = small;
    trailing.push_back(0);
    Bytes garbage = small;
    // Flips every bit of byte 6 to corrupt the packed data.
    garbage[6] ^= 0xFF;
    const struct {
        const char* name;
        Bytes data;
    } broken[] = {
        {"no header", Bytes{0, 0}},
        {"truncated stream", Bytes(small.begin(), small.end() - 3)},
        {"length larger than stream", longer},
        {"trailing bytes", trailing},
        {"corrupt stream", garbage},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        Bytes result;
        // The 1 MiB bound is far above every case, so each refusal must come from the buffer's
        // shape, not from the bound.
        EXPECT_EQ(compello::decompress(c.data.data(), c.data.size(), 1 << 20, result), compello::Expand::Malformed);
    }
}

TEST(CompelloPlugin, RegistersTheCompressionInterface)
{
    // The program folder is set so the manager can locate compello.dll.
    platform::setProgramFolder(SITAVO_BIN_DIR);
    kernova::ModuleCache cache;
    CLocalUnk root;
    // The manager resolves Compello::kInterfaceId by loading the named module.
    CInterMan manager(&root, cache, {{Compello::kInterfaceId, "compello.dll"}});
    root.SetManager(&manager);
    auto* codec = static_cast<Compello*>(manager.GetInterface(Compello::kInterfaceId));
    ASSERT_NE(codec, nullptr);

    const std::string text(5000, 'x');
    Bytes packed(codec->compressBound(text.size()));
    std::size_t packedSize = packed.size();
    // Returns 0 on success and updates packedSize to the bytes written.
    ASSERT_EQ(codec->compress(text.data(), text.size(), packed.data(), &packedSize), 0);
    std::size_t tooSmall = 3;
    // An output capacity of 3 is too small, so -1 is expected.
    EXPECT_EQ(codec->compress(text.data(), text.size(), packed.data(), &tooSmall), -1);

    Bytes back(text.size());
    std::size_t backSize = back.size();
    ASSERT_EQ(codec->decompress(packed.data(), packedSize, back.data(), &backSize), 0);
    EXPECT_EQ(std::string(back.begin(), back.begin() + static_cast<long>(backSize)), text);
    backSize = 100;
    // Capacity 100 against 5000 expanded bytes yields -2, a code distinct from the -1 for broken
    // input.
    EXPECT_EQ(codec->decompress(packed.data(), packedSize, back.data(), &backSize), -2);
    backSize = back.size();
    // Two bytes hold no complete header, so -1 is expected.
    EXPECT_EQ(codec->decompress(packed.data(), 2, back.data(), &backSize), -1);
}

} // namespace
