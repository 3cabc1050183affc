#include "sitavo/plots/column_reducer.h"

#include <algorithm>
#include <cmath>

namespace sitavo::plots {

ColumnReducer::ColumnReducer(double xStart, double xEnd, int columns)
    : start_(xStart), columns_(std::max(columns, 1))
{
    const double width = xEnd - xStart;
    perColumn_ = width > 0 && std::isfinite(width) ? columns_ / width : 0.0;
}

int ColumnReducer::columnOf(double x) const
{
    const double c = std::floor((x - start_) * perColumn_);
    if (!(c > 0)) return 0; // also NaN
    return c >= columns_ ? columns_ - 1 : static_cast<int>(c);
}

void ColumnReducer::add(double x, double y, bool valid)
{
    const int column = columnOf(x);
    if (column != column_) {
        flush();
        column_ = column;
    }
    const Kept k{{x, y, valid}, added_++};
    if (!valid) {
        if (first_.order < 0 && firstInvalid_.order < 0) firstInvalid_ = k;
        lastInvalid_ = k;
        return;
    }
    lastInvalid_ = Kept{};
    if (first_.order < 0) {
        first_ = low_ = high_ = k;
    } else {
        if (y < low_.point.y) low_ = k;
        if (y > high_.point.y) high_ = k;
    }
    last_ = k;
}

void ColumnReducer::keep(const Kept& k)
{
    if (k.order < 0 || k.order <= lastEmitted_) return; // none, or already kept
    kept_.push_back(k.point);
    lastEmitted_ = k.order;
}

void ColumnReducer::flush()
{
    if (column_ < 0) return;
    if (first_.order < 0) {
        keep(firstInvalid_); // a column without a valid point
    } else {
        keep(firstInvalid_);
        keep(first_);
        const bool lowFirst = low_.order <= high_.order;
        keep(lowFirst ? low_ : high_);
        keep(lowFirst ? high_ : low_);
        keep(last_);
        keep(lastInvalid_);
    }
    first_ = low_ = high_ = last_ = firstInvalid_ = lastInvalid_ = Kept{};
    column_ = -1;
}

const std::vector<ReducedPoint>& ColumnReducer::finish()
{
    flush();
    return kept_;
}

void ColumnReducer::release()
{
    std::vector<ReducedPoint>().swap(kept_);
}

} // namespace sitavo::plots
