/*
 * Loads a bitmap file into memory and checks its headers before decoding. readBitmapFile reads the
 * 14-byte file header, rejects a missing BM signature early, reads the rest in pieces up to a size
 * limit, then runs checkBitmapBytes on the whole buffer; callers may run that check alone on bytes
 * already in memory.
 */
#include "bitmap_file.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace graphon {

std::string checkBitmapBytes(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < kBitmapFileHeaderSize) return "the file header is incomplete";
    if (bytes[0] != 'B' || bytes[1] != 'M') return "the file does not start with the bitmap signature";
    if (bytes.size() < kBitmapFileHeaderSize + 4) return "the information header is missing";
    // The information header size is a little-endian 32-bit value at bytes 14..17: 12 passes,
    // below 12 and 13 to 15 fail, 16 and above pass.
    std::uint32_t headerSize = static_cast<std::uint32_t>(bytes[14]) | static_cast<std::uint32_t>(bytes[15]) << 8 |
                               static_cast<std::uint32_t>(bytes[16]) << 16 |
                               static_cast<std::uint32_t>(bytes[17]) << 24;
    if (headerSize < 12 || (headerSize > 12 && headerSize < 16))
        return "the information header size " + std::to_string(headerSize) + " is not a bitmap header";
    return {};
}

std::vector<unsigned char> readBitmapFile(const std::string& path, std::string* reason)
{
    auto fail = [&](const std::string& why) {
        if (reason != nullptr) *reason = why;
        return std::vector<unsigned char>();
    };
    // fclose runs on every return path once the file is open.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return fail("the file cannot be opened");
    std::vector<unsigned char> bytes(kBitmapFileHeaderSize);
    if (std::fread(bytes.data(), 1, kBitmapFileHeaderSize, file.get()) != kBitmapFileHeaderSize)
        return fail("the file header is incomplete");
    if (bytes[0] != 'B' || bytes[1] != 'M') return fail("the file does not start with the bitmap signature");
    // The rest in pieces.
    std::vector<unsigned char> piece(kBitmapReadPiece);
    for (;;) {
        std::size_t n = std::fread(piece.data(), 1, piece.size(), file.get());
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
        // The limit is checked after each piece, so at most one piece beyond it is held before
        // giving up.
        if (bytes.size() > kBitmapMaxFileSize) return fail("the file is too large for a picture");
        // A short read ends the loop; ferror then tells a read error from the end of the file.
        if (n < piece.size()) break;
    }
    if (std::ferror(file.get())) return fail("the file cannot be read");
    std::string why = checkBitmapBytes(bytes);
    if (!why.empty()) return fail(why);
    return bytes;
}

} // namespace graphon
