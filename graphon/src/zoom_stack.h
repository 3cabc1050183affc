#pragma once
// The zoom state of a plot: up to ten saved ranges of the four axes.
#include <array>

namespace graphon {

/// The four ranges of a plot, each {low, high}: x, y and the two secondary ranges.
struct AxisRanges {
    double x[2] = {0, 1};
    double y[2] = {0, 1};
    double x2[2] = {0, 1};
    double y2[2] = {0, 1};
};

class ZoomStack {
public:
    static constexpr int kLevels = 10;

    /// @brief Saves `before` and makes `zoomed` the shown ranges. With ten
    /// levels saved the oldest level is given up.
    void push(const AxisRanges& before, const AxisRanges& zoomed);
    /// @brief Back one level: false when not zoomed. At the bottom the zoom is
    /// cleared (the full ranges show again).
    bool back();
    void reset();

    bool active() const { return active_; }
    int top() const { return top_; }
    /// @brief The shown ranges while zoomed.
    const AxisRanges& current() const { return current_; }

private:
    std::array<AxisRanges, kLevels> saved_{};
    int top_ = -1;
    bool active_ = false;
    AxisRanges current_;
};

} // namespace graphon
