#include "zoom_stack.h"

namespace graphon {

void ZoomStack::push(const AxisRanges& before, const AxisRanges& zoomed)
{
    if (top_ == kLevels - 1) {
        for (int i = 0; i < kLevels - 1; ++i) saved_[i] = saved_[i + 1];
        --top_;
    }
    saved_[++top_] = before;
    current_ = zoomed;
    active_ = true;
}

bool ZoomStack::back()
{
    if (!active_) return false;
    if (top_ > 0) {
        current_ = saved_[top_--];
        return true;
    }
    reset();
    return true;
}

void ZoomStack::reset()
{
    top_ = -1;
    active_ = false;
}

} // namespace graphon
