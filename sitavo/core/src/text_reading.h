#pragma once
// Helpers of the almanac readers: text read as a C program reads a file opened
// in text mode (CR LF becomes LF), line by line with an optional length limit,
// numbers with the C library's prefix reading, and bounds-checked binary fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace sitavo::detail {

/// @brief `bytes` with every CR LF turned into LF (the text-mode view of a file).
std::string textModeView(std::string_view bytes);

/// Lines of a text, read like fgets: a line ends after its LF or after `limit`
/// characters (0: no limit), whichever comes first.
class LineReader {
public:
    explicit LineReader(std::string_view text, std::size_t limit = 0) : text_(text), limit_(limit) {}

    /// @brief The next line with its LF when it has one; false at the end of the text.
    bool next(std::string_view& line);
    /// @brief The next line without its line break (a CR before the LF is dropped too).
    bool nextTrimmed(std::string_view& line);
    bool atEnd() const { return pos_ >= text_.size(); }

private:
    std::string_view text_;
    std::size_t limit_;
    std::size_t pos_ = 0;
};

/// @brief Leading decimal number of `text` as strtod reads it (blanks skipped); 0 and
/// false when there is none.
bool readDouble(std::string_view text, double& value, std::size_t* consumed = nullptr);
/// @brief Leading integer as strtoll reads it in `base` (blanks skipped); false when
/// there is none.
bool readInt(std::string_view text, int base, long long& value, std::size_t* consumed = nullptr);
/// @brief `v` limited to the range of a 32-bit signed integer.
std::int32_t clampToInt32(long long v);
/// @brief Whether `text` holds one number and nothing but blanks around it.
bool isSingleNumber(std::string_view text);

/// @brief Lower-case copy of ASCII text.
std::string lowerCase(std::string_view text);

/// @brief Integer part of `v` (truncated) when it fits a 32-bit signed integer.
bool truncateToInt(double v, std::int32_t& out);

/// A window on binary data whose reads never pass its end.
class ByteView {
public:
    ByteView(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteView(std::string_view bytes)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

    std::size_t size() const { return size_; }
    bool has(std::size_t at, std::size_t count) const { return at <= size_ && count <= size_ - at; }
    ByteView sub(std::size_t at, std::size_t count) const { return ByteView(data_ + at, count); }

    std::uint8_t u8(std::size_t at) const { return data_[at]; }
    std::uint16_t u16le(std::size_t at) const { return static_cast<std::uint16_t>(bytesLe(at, 2)); }
    std::uint16_t u16be(std::size_t at) const { return static_cast<std::uint16_t>(bytesBe(at, 2)); }
    std::uint32_t u32le(std::size_t at) const { return static_cast<std::uint32_t>(bytesLe(at, 4)); }
    std::uint32_t u32be(std::size_t at) const { return static_cast<std::uint32_t>(bytesBe(at, 4)); }
    float f32le(std::size_t at) const { return bitsTo<float>(u32le(at)); }
    float f32be(std::size_t at) const { return bitsTo<float>(u32be(at)); }
    double f64le(std::size_t at) const { return bitsTo<double>(bytesLe(at, 8)); }
    double f64be(std::size_t at) const { return bitsTo<double>(bytesBe(at, 8)); }

private:
    std::uint64_t bytesLe(std::size_t at, int n) const
    {
        std::uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | data_[at + static_cast<std::size_t>(i)];
        return v;
    }
    std::uint64_t bytesBe(std::size_t at, int n) const
    {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | data_[at + static_cast<std::size_t>(i)];
        return v;
    }
    template <class T, class U>
    static T bitsTo(U bits)
    {
        static_assert(sizeof(T) == sizeof(U));
        T v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    const unsigned char* data_;
    std::size_t size_;
};

} // namespace sitavo::detail
