#include "sitavo/plots/range_source.h"

#include <algorithm>
#include <cmath>

namespace sitavo::plots {

EpochSpan epochsInRange(const EpochSpan& span, double from, double to)
{
    EpochSpan r{span.startClock, span.step, 0};
    if (span.count <= 0 || span.step <= 0 || !std::isfinite(from) || !std::isfinite(to) || !(to > from)) return r;
    const double step = double(span.step);
    const double first = std::floor((from - double(span.startClock)) / step);
    const double last = std::ceil((to - double(span.startClock)) / step);
    if (last < 0 || first > double(span.count - 1)) return r;
    const std::int64_t a = std::max<std::int64_t>(0, static_cast<std::int64_t>(first));
    const std::int64_t b = std::min<std::int64_t>(span.count - 1, static_cast<std::int64_t>(last));
    r.startClock = span.clockTime(a);
    r.count = b - a + 1;
    return r;
}

std::int64_t RangePlotSource::endClock() const
{
    if (span_.count <= 0) return span_.startClock;
    return span_.clockTime(span_.count - 1);
}

} // namespace sitavo::plots
