#pragma once
// The bytes of an observation file, from an open file (read in large blocks)
// or from memory, handed out as lines or as raw bytes. Memory stays bounded
// by the block size whatever the size of the file.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace sondrel {

class ByteSource {
public:
    /// Longest line handed out whole [bytes]; a longer line is an error.
    static constexpr std::size_t kMaxLine = std::size_t(1) << 20;

    /// @brief Reads the open file `fd` (not closed here) of `size` bytes.
    ByteSource(int fd, std::uint64_t size);
    /// @brief Reads the bytes in memory (not copied; they must outlive the source).
    explicit ByteSource(std::string_view bytes);

    /// @brief The next line without its line feed and a carriage return before
    /// it; valid until the next call. False at the end of the data, or when a
    /// line is longer than kMaxLine or the file cannot be read (see failed()).
    bool nextLine(std::string_view& line)
    {
        // The common case inline: the whole line is in the buffer.
        const char* start = data_ + begin_;
        const std::size_t held = end_ - begin_;
        const void* lf = std::memchr(start, '\n', held);
        if (lf == nullptr) return nextLineRefilling(line);
        std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
        if (length > kMaxLine) return nextLineRefilling(line);
        begin_ += length + 1;
        if (length > 0 && start[length - 1] == '\r') --length;
        line = std::string_view(start, length);
        ++lineNumber_;
        return true;
    }
    /// @brief Copies the next `count` bytes; false (nothing copied) when fewer remain.
    bool read(void* destination, std::size_t count);
    /// @brief Skips `count` bytes; false when fewer remain.
    bool skip(std::uint64_t count);

    /// @brief The first bytes of the data (up to `count`) without consuming them.
    std::string_view peek(std::size_t count);

    std::uint64_t position() const { return consumed_ + static_cast<std::uint64_t>(begin_); }
    std::uint64_t size() const { return size_; }
    std::int64_t lineNumber() const { return lineNumber_; }
    /// @brief Why reading stopped early: empty when the data simply ended.
    const std::string& failed() const { return failure_; }

private:
    /// @brief nextLine when the buffer holds no line end (or too long a line).
    bool nextLineRefilling(std::string_view& line);
    /// @brief Makes at least `count` bytes available from begin_ when the data
    /// holds them; false otherwise.
    bool fill(std::size_t count);

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::vector<char> buffer_;
    const char* data_ = nullptr;  // buffer_ or the memory
    std::size_t begin_ = 0;       // first unread byte of data_
    std::size_t end_ = 0;         // one past the last byte held
    std::uint64_t consumed_ = 0;  // bytes dropped from the front of buffer_
    bool atEnd_ = false;          // nothing more to read into the buffer
    std::int64_t lineNumber_ = 0;
    std::string failure_;
};

} // namespace sondrel
