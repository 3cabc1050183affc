#pragma once
// Observation windows on a time plot: the figures of every epoch of the span
// that the window search needs, and the windows found drawn as marks.
#include "sitavo/observation_windows.h"
#include "sitavo/plots/plot_source.h"

#include <vector>

class Graphon;

namespace sitavo::plots {

/// @brief Visible satellites and PDOP at every epoch of the source's span
/// (mode 2: the satellites visible at every station and the stations' mean PDOP).
std::vector<EpochQuality> epochQualities(PlotSource& source);

/// @brief Draws the windows on a time plot whose x axis is the clock time of
/// `span`: one curve holding a segment at height `level` (lowered into the
/// shown y range when above it) over each window, markers at the ends of its
/// best placement and the rank labelled at its start. Its index, or -1 when the plot has no curve left.
int markWindows(Graphon& plot, const EpochSpan& span, const std::vector<ObservationWindow>& windows, double level);

} // namespace sitavo::plots
