#pragma once
// A plot source narrowed to the epochs of a time range: the zoomed part of a
// time plot is computed again over its own epochs only, so that the curves'
// reduction to pixel columns keeps every epoch of a short zoomed range.
#include "sitavo/plots/plot_source.h"

namespace sitavo::plots {

/// @brief The epochs of `span` from the last one at or before `from` to the
/// first one at or after `to` [clock s], so that the lines reach both ends of
/// the range; no epochs when the range misses the span or is not ordered.
EpochSpan epochsInRange(const EpochSpan& span, double from, double to);

/// Every question but the span goes to the source it narrows.
class RangePlotSource : public PlotSource {
public:
    /// @brief `base` outlives this source; `span` is a part of its span (epochsInRange).
    RangePlotSource(PlotSource& base, const EpochSpan& span) : base_(base), span_(span) {}

    bool multistation() const override { return base_.multistation(); }
    EpochSpan span() const override { return span_; }
    /// @brief The range's last epoch: the curves' columns cover the range alone.
    std::int64_t endClock() const override;
    std::int32_t clockOffsetS() const override { return base_.clockOffsetS(); }
    std::vector<int> usableSatellites() override { return base_.usableSatellites(); }
    ObstructionMask skyMask() override { return base_.skyMask(); }
    SkyState direction(std::int64_t clock, int index) override { return base_.direction(clock, index); }
    bool visible(std::int64_t clock, int index) override { return base_.visible(clock, index); }
    int visibleCount(std::int64_t clock) override { return base_.visibleCount(clock); }
    Dops dilution(std::int64_t clock) override { return base_.dilution(clock); }
    GroundPoint groundPoint(std::int64_t clock, int index) override { return base_.groundPoint(clock, index); }

private:
    PlotSource& base_;
    EpochSpan span_;
};

} // namespace sitavo::plots
