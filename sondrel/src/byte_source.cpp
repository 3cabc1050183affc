/*
 * Implements ByteSource's buffered reading. A file source reads into one buffer, and fill moves
 * the unread tail to the front before each read, so position() is consumed_ plus begin_. A memory
 * source holds every byte from the start, so fill succeeds only on what it already has. Lines, raw
 * reads, skips and peeks all go through fill, and a read error is kept in failure_ and ends the
 * data.
 */
#include "byte_source.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace sondrel {
namespace {

/// Bytes read from the file at a time.
constexpr std::size_t kBlock = std::size_t(1) << 20;

} // namespace

ByteSource::ByteSource(int fd, std::uint64_t size) : fd_(fd), size_(size)
{
    // One block plus kMaxLine bytes, so an unfinished line moved to the front still leaves room to
    // read more after it.
    buffer_.resize(kBlock + kMaxLine);
    data_ = buffer_.data();
}

// fd_ stays -1 and atEnd_ is true, so fill never reads and simply reports whether enough bytes are
// already held.
ByteSource::ByteSource(std::string_view bytes)
    : size_(bytes.size()), data_(bytes.data()), end_(bytes.size()), atEnd_(true)
{
}

bool ByteSource::fill(std::size_t count)
{
    while (end_ - begin_ < count) {
        if (atEnd_ || fd_ < 0) return false;
        if (begin_ > 0) {
            // Keep the unread tail at the front of the buffer.
            std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
            consumed_ += begin_;
            end_ -= begin_;
            begin_ = 0;
        }
        // A full buffer cannot take more bytes, so the request fails without marking the end or
        // setting a failure.
        if (end_ == buffer_.size()) return false;
        ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (got < 0) {
            // A read interrupted by a signal is tried again.
            if (errno == EINTR) continue;
            failure_ = std::strerror(errno);
            atEnd_ = true;
            return false;
        }
        if (got == 0) {
            atEnd_ = true;
            return false;
        }
        end_ += static_cast<std::size_t>(got);
    }
    return true;
}

bool ByteSource::nextLineRefilling(std::string_view& line)
{
    // Bytes already searched for a line feed, so each pass scans only the bytes just read.
    std::size_t searched = 0;
    for (;;) {
        const char* start = data_ + begin_;
        const std::size_t held = end_ - begin_;
        const void* lf = std::memchr(start + searched, '\n', held - searched);
        if (lf != nullptr) {
            std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
            begin_ += length + 1;
            // begin_ already points past the line, so the too-long line is consumed when the
            // failure is reported.
            if (length > kMaxLine) {
                failure_ = "line longer than " + std::to_string(kMaxLine) + " bytes";
                return false;
            }
            if (length > 0 && start[length - 1] == '\r') --length;
            line = std::string_view(start, length);
            ++lineNumber_;
            return true;
        }
        searched = held;
        // More than kMaxLine held bytes without a line feed is an error here; otherwise fill would
        // stop at a full buffer and leave no failure text.
        if (held > kMaxLine) {
            failure_ = "line longer than " + std::to_string(kMaxLine) + " bytes";
            return false;
        }
        if (!fill(held + 1)) {
            if (!failure_.empty()) return false;
            if (end_ == begin_) return false;
            // The last line of a file without a final line feed.
            start = data_ + begin_;
            std::size_t length = end_ - begin_;
            begin_ = end_;
            if (length > 0 && start[length - 1] == '\r') --length;
            line = std::string_view(start, length);
            ++lineNumber_;
            return true;
        }
        // fill may have moved the data; `searched` counts from the new begin_.
    }
}

bool ByteSource::read(void* destination, std::size_t count)
{
    if (count > kMaxLine) return false;
    if (!fill(count)) return false;
    std::memcpy(destination, data_ + begin_, count);
    begin_ += count;
    return true;
}

bool ByteSource::skip(std::uint64_t count)
{
    while (count > 0) {
        // Moves on by at most one block per fill; for example, 2.5 blocks go as a block, another
        // block, then half a block.
        std::size_t step = count > kBlock ? kBlock : static_cast<std::size_t>(count);
        if (!fill(step)) return false;
        begin_ += step;
        count -= step;
    }
    return true;
}

std::string_view ByteSource::peek(std::size_t count)
{
    // fill's result is ignored, so near the end the view is just shorter than count.
    fill(count);
    std::size_t held = end_ - begin_;
    return std::string_view(data_ + begin_, held < count ? held : count);
}

} // namespace sondrel
