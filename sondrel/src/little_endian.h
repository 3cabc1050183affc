/*
 * Decodes and encodes little-endian integers and floats byte by byte. Readers build the value from
 * the last byte down, writers append the lowest byte first, and floats pass through the unsigned
 * integer of the same width.
 */
#pragma once
// Little-endian numbers of the native observation format, read and written
// byte by byte so that the layout does not depend on the machine.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace sondrel::le {

inline std::uint64_t u64(const char* p)
{
    std::uint64_t v = 0;
    // p[7] is shifted in first and ends in the top byte; bytes 01 00 00 00 00 00 00 00 give 1.
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}
inline std::uint32_t u32(const char* p)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}
inline std::uint16_t u16(const char* p)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}
inline std::int16_t i16(const char* p)
{
    // The same 16 bits read as signed: bytes FF FF give 65535 from u16 and -1 here.
    return static_cast<std::int16_t>(u16(p));
}
inline double f64(const char* p)
{
    return std::bit_cast<double>(u64(p));
}
inline float f32(const char* p)
{
    return std::bit_cast<float>(u32(p));
}

inline void putU64(std::string& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
inline void putU32(std::string& out, std::uint32_t v)
{
    // putU32(out, 0x01020304) appends 04 03 02 01, which u32 reads back as 0x01020304.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
inline void putU16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
inline void putF64(std::string& out, double v)
{
    putU64(out, std::bit_cast<std::uint64_t>(v));
}
inline void putF32(std::string& out, float v)
{
    putU32(out, std::bit_cast<std::uint32_t>(v));
}

} // namespace sondrel::le
