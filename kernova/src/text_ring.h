#pragma once
// A ring of strings that text-returning functions hand out pointers into: a
// returned pointer stays valid until the ring has been used N more times.
// Process-wide and unsynchronised; callers use it from one thread.
#include <array>
#include <cstddef>
#include <string>

namespace kernova::detail {

template <std::size_t N>
class TextRing {
public:
    /// @brief Keeps text in the next slot and returns a pointer to it.
    const char* store(std::string text)
    {
        std::string& slot = slots_[next_];
        next_ = (next_ + 1) % N;
        slot = std::move(text);
        return slot.c_str();
    }

private:
    std::array<std::string, N> slots_;
    std::size_t next_ = 0;
};

} // namespace kernova::detail
