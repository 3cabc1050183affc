// The background picture: bitmap files are checked before they are decoded,
// and a good file becomes the picture.
#include "bitmap_file.h"
#include "plot_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace graphon;

namespace {

// Builds a path in the folder named by TMPDIR, or in /tmp when TMPDIR is unset. Every file the
// tests write lands there, and the "missing.bmp" checks count on no file of that name being
// present.
std::string sandboxFile(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
}

// Stores v lowest byte first at offset `at`, one byte per shift of 8 bits. For example, 40 becomes
// the bytes 28 00 00 00 in hexadecimal. The caller must make sure `b` already holds at + 4 bytes.
void put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Stores the low byte of v, then the high byte, so 24 becomes 18 00 in hexadecimal. It needs at +
// 2 bytes in `b`.
void put16(std::vector<unsigned char>& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// A 2 x 2 picture, 24 bits per pixel, with an information header of
// `headerSize` bytes (12: the old core header, 40: the usual one).
std::vector<unsigned char> bitmap(std::uint32_t headerSize)
{
    const std::size_t rowBytes = 8; // 2 pixels x 3 bytes, padded to 4
    // Gives the offset of the pixel data: the 14-byte file header plus the information header. The
    // header is counted as at least 4 bytes so the size field at offset 14 still fits when
    // headerSize is 0 or 3. This gives 54 for headerSize 40, 26 for 12 and 18 for 0.
    std::size_t pixels = 14 + std::max<std::uint32_t>(headerSize, 4);
    // The file is the pixel offset plus two padded rows, all zero to begin with. With headerSize
    // 40 that makes 54 + 16 = 70 bytes.
    std::vector<unsigned char> b(pixels + 2 * rowBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Offset 2 holds the whole file size, offset 10 the pixel offset and offset 14 the header
    // size.
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, 10, static_cast<std::uint32_t>(pixels));
    put32(b, 14, headerSize);
    // The 12-byte header carries 16-bit width, height, planes and bit count. Sizes 13 to 15 get no
    // dimensions at all. Sizes from 16 to 39 get 32-bit width and height but leave planes and bit
    // count zero.
    if (headerSize == 12) {
        put16(b, 18, 2);
        put16(b, 20, 2);
        put16(b, 22, 1);
        put16(b, 24, 24);
    } else if (headerSize >= 16) {
        put32(b, 18, 2);
        put32(b, 22, 2);
        if (headerSize >= 40) {
            put16(b, 26, 1);
            put16(b, 28, 24);
        }
    }
    // Bottom row blue, top row red (rows stored bottom up, pixels as B, G, R).
    for (int x = 0; x < 2; ++x) {
        // Pixel x begins 3 * x bytes into its row, and its first byte is blue. The second stored
        // row starts rowBytes later and gets its third byte, red, set. The two padding bytes of
        // each row stay zero.
        b[pixels + 3 * x] = 255;
        b[pixels + rowBytes + 3 * x + 2] = 255;
    }
    return b;
}

// Returns the path even when the file could not be opened. The failed expectation is non-fatal, so
// the test goes on and the read that follows fails on its own.
std::string writeFile(const std::string& name, const std::vector<unsigned char>& bytes)
{
    std::string path = sandboxFile(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

TEST(BitmapFile, ChecksTheSignatureAndTheHeaderSize)
{
    struct Case {
        std::uint32_t headerSize;
        bool accepted;
    };
    // An empty string from checkBitmapBytes means the bytes were accepted. Only header sizes 12,
    // 16, 40 and 124 are expected to pass.
    for (Case c : {Case{0, false}, Case{11, false}, Case{12, true}, Case{13, false}, Case{14, false},
                   Case{15, false}, Case{16, true}, Case{40, true}, Case{124, true}})
        EXPECT_EQ(checkBitmapBytes(bitmap(c.headerSize)).empty(), c.accepted) << c.headerSize;

    std::vector<unsigned char> bad = bitmap(40);
    bad[0] = 'X';
    EXPECT_NE(checkBitmapBytes(bad), "");
    std::string reason;
    // On failure readBitmapFile returns an empty vector and writes its reason through the pointer.
    // Here the reason has to name the signature.
    EXPECT_TRUE(readBitmapFile(writeFile("bad-signature.bmp", bad), &reason).empty());
    EXPECT_NE(reason.find("signature"), std::string::npos);

    // Keeps the first 10 bytes and puts 'B' back, so "BM" is valid again. The reason then has to
    // say the header is incomplete.
    std::vector<unsigned char> shortHeader(bad.begin(), bad.begin() + 10);
    shortHeader[0] = 'B';
    EXPECT_TRUE(readBitmapFile(writeFile("short.bmp", shortHeader), &reason).empty());
    EXPECT_NE(reason.find("incomplete"), std::string::npos);
    EXPECT_TRUE(readBitmapFile(sandboxFile("missing.bmp"), &reason).empty());
}

TEST(BitmapFile, ReadsLargeFilesInPieces)
{
    std::vector<unsigned char> big = bitmap(40);
    big.resize(100000, 0x5A); // beyond three pieces
    put32(big, 2, static_cast<std::uint32_t>(big.size()));
    // Every one of the 100000 bytes, including the 0x5A padding, must come back unchanged. The
    // size field is updated first so the header agrees with the file's length.
    std::vector<unsigned char> read = readBitmapFile(writeFile("big.bmp", big));
    EXPECT_EQ(read, big);
}

TEST(BitmapFile, GoodFilesBecomeThePictureAndBadOnesAreSkipped)
{
    for (std::uint32_t headerSize : {40u, 12u}) {
        std::string path = writeFile("good" + std::to_string(headerSize) + ".bmp", bitmap(headerSize));
        const QImage* picture = backgroundPicture(path.c_str());
        ASSERT_NE(picture, nullptr) << headerSize;
        EXPECT_EQ(picture->width(), 2);
        // The picture's row 0 is the last stored row, because rows are stored bottom up. That row
        // is red, and row 1 is blue.
        EXPECT_EQ(picture->pixelColor(0, 0), QColor(255, 0, 0)); // top row
        EXPECT_EQ(picture->pixelColor(1, 1), QColor(0, 0, 255));
        // A second call with the same path must return the same pointer, not decode the file
        // again.
        EXPECT_EQ(backgroundPicture(path.c_str()), picture); // cached
    }
    std::vector<unsigned char> refused = bitmap(40);
    // A header size of 13 in an otherwise good file must give no picture. So must an empty path or
    // a missing file.
    put32(refused, 14, 13);
    EXPECT_EQ(backgroundPicture(writeFile("refused.bmp", refused).c_str()), nullptr);
    EXPECT_EQ(backgroundPicture(""), nullptr);
    EXPECT_EQ(backgroundPicture(sandboxFile("missing.bmp").c_str()), nullptr);
}

} // namespace
