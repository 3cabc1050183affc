#pragma once
// The grid's maps drawn by the plotting component into PNG, SVG or PDF files.
#include "grid_run.h"

#include "sitavo/grid/grid_map.h"

#include <string>
#include <vector>

namespace sitavo::cli {

/// @brief Draws the map of `stats` into `out` (PNG, SVG or PDF), written whole
/// or not at all, and names it on standard output; Failure when it cannot be written.
void writeGridMap(const GridRun& run, const GridOutput& out, const std::vector<grid::PointStats>& stats,
                  const GridMapOptions& options);

} // namespace sitavo::cli
