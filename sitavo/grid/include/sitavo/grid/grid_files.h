#pragma once
// The grid's figures as files: CSV (one row per point, RFC 4180, C notation)
// and GeoJSON (one Point feature per point with the same figures). A DOP that
// was never formed at a point is an empty CSV field and a JSON null.
#include "sitavo/grid/grid_area.h"
#include "sitavo/grid/grid_compute.h"

#include <cstdio>
#include <vector>

namespace sitavo::grid {

/// @brief Writes the CSV: lat,lon,min_visible,mean_visible,max_visible,
/// mean_pdop,max_pdop,pdop_ok_percent, then with `allDops` mean and maximum of
/// GDOP, HDOP and VDOP. False when the stream reports a write error.
bool writeGridCsv(std::FILE* out, const GridArea& area, const std::vector<PointStats>& stats, bool allDops);

/// @brief Writes the GeoJSON feature collection with the same properties.
bool writeGridGeoJson(std::FILE* out, const GridArea& area, const std::vector<PointStats>& stats, bool allDops);

} // namespace sitavo::grid
