#pragma once
// The compressed format of the compression component: a 4-byte big-endian
// expanded length followed by one zlib stream. Knowing the expanded length
// before inflating lets a receiver refuse an oversized buffer before it
// allocates anything, and inflating into exactly that many bytes stops a
// stream that would expand further (a "zip bomb") at the bound.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace compello {

/// Bytes before the zlib stream: the expanded length, big-endian.
inline constexpr std::size_t kHeaderSize = 4;

/// @brief The most bytes `compress` writes for `size` input bytes.
std::size_t compressBound(std::size_t size);

/// @brief Compresses `size` bytes into `out` (capacity *outSize); true with the
/// compressed length in *outSize. False when the output does not fit, the input
/// is longer than the format's 32-bit length, or zlib fails.
bool compress(const void* data, std::size_t size, unsigned char* out, std::size_t* outSize);

/// @brief compress into a vector sized to fit; empty on failure.
std::vector<unsigned char> compress(const void* data, std::size_t size);

enum class Expand {
    Ok,        ///< the whole buffer expanded to exactly its recorded length
    Malformed, ///< short header, broken stream, trailing bytes or a length mismatch
    TooLarge,  ///< the recorded length exceeds the caller's bound
};

/// @brief Expands a compressed buffer into `out` (capacity *outSize), never
/// writing more than the capacity; with Ok the expanded length is in *outSize.
Expand decompress(const void* data, std::size_t size, unsigned char* out, std::size_t* outSize);

/// @brief decompress into `out`, allocating the recorded length only when it is
/// at most `maxSize`.
Expand decompress(const void* data, std::size_t size, std::size_t maxSize, std::vector<unsigned char>& out);

} // namespace compello
