#include "compello/codec.h"

#include <zlib.h>

#include <limits>

namespace compello {
namespace {

std::uint32_t readLength(const unsigned char* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void writeLength(unsigned char* p, std::uint32_t n)
{
    p[0] = static_cast<unsigned char>(n >> 24);
    p[1] = static_cast<unsigned char>(n >> 16);
    p[2] = static_cast<unsigned char>(n >> 8);
    p[3] = static_cast<unsigned char>(n);
}

/// The expanded length recorded in a buffer, when the header is complete.
bool recordedLength(const void* data, std::size_t size, std::uint32_t* length)
{
    if (data == nullptr || size < kHeaderSize) return false;
    *length = readLength(static_cast<const unsigned char*>(data));
    return true;
}

} // namespace

std::size_t compressBound(std::size_t size)
{
    return kHeaderSize + ::compressBound(static_cast<uLong>(size));
}

bool compress(const void* data, std::size_t size, unsigned char* out, std::size_t* outSize)
{
    if (out == nullptr || outSize == nullptr || (data == nullptr && size > 0)) return false;
    if (size > std::numeric_limits<std::uint32_t>::max() || *outSize < kHeaderSize) return false;
    uLongf streamSize = static_cast<uLongf>(*outSize - kHeaderSize);
    static const unsigned char kEmpty = 0;
    const auto* source = size > 0 ? static_cast<const Bytef*>(data) : &kEmpty;
    if (::compress2(out + kHeaderSize, &streamSize, source, static_cast<uLong>(size), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    writeLength(out, static_cast<std::uint32_t>(size));
    *outSize = kHeaderSize + streamSize;
    return true;
}

std::vector<unsigned char> compress(const void* data, std::size_t size)
{
    std::vector<unsigned char> out(compressBound(size));
    std::size_t outSize = out.size();
    if (!compress(data, size, out.data(), &outSize)) return {};
    out.resize(outSize);
    return out;
}

Expand decompress(const void* data, std::size_t size, unsigned char* out, std::size_t* outSize)
{
    std::uint32_t expanded = 0;
    if (outSize == nullptr || !recordedLength(data, size, &expanded)) return Expand::Malformed;
    if (expanded > *outSize) return Expand::TooLarge;
    if (size - kHeaderSize > std::numeric_limits<uInt>::max()) return Expand::Malformed;
    if (expanded > 0 && out == nullptr) return Expand::Malformed;

    z_stream stream{};
    if (::inflateInit(&stream) != Z_OK) return Expand::Malformed;
    unsigned char spare = 0;
    stream.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(data) + kHeaderSize);
    stream.avail_in = static_cast<uInt>(size - kHeaderSize);
    // Inflate into exactly the recorded length: a stream that would go on
    // stops at the bound and is reported as malformed.
    stream.next_out = expanded > 0 ? out : &spare;
    stream.avail_out = expanded;
    int status = ::inflate(&stream, Z_FINISH);
    bool complete = status == Z_STREAM_END && stream.avail_out == 0 && stream.avail_in == 0;
    ::inflateEnd(&stream);
    if (!complete) return Expand::Malformed;
    *outSize = expanded;
    return Expand::Ok;
}

Expand decompress(const void* data, std::size_t size, std::size_t maxSize, std::vector<unsigned char>& out)
{
    std::uint32_t expanded = 0;
    if (!recordedLength(data, size, &expanded)) return Expand::Malformed;
    if (expanded > maxSize) return Expand::TooLarge;
    out.resize(expanded);
    std::size_t outSize = out.size();
    Expand result = decompress(data, size, out.data(), &outSize);
    if (result != Expand::Ok) out.clear();
    return result;
}

} // namespace compello
