#pragma once
// A grid map in a plot: the world map with the grid's cells coloured by a
// scale over it, the scale's classes named in the legend, and information
// lines saying what was computed.
#include "sitavo/grid/grid_map.h"

#include "interfaces/graphon.h"

#include <string>
#include <vector>

namespace sitavo::plots {

struct GridMapTexts {
    std::string title;              ///< the plot's title
    std::vector<std::string> info;  ///< information lines under the plot
    std::string secondText;         ///< the branding line
    std::string programFolder;      ///< where the world map's picture is looked for
};

/// @brief Fills a new plot with the map. The legend holds one named, empty
/// curve per class (light colours darkened to stay readable), the last one
/// for points without the figure when there are any. 1, or 0 when the plot
/// refused the cells.
int fillGridMap(Graphon& plot, const grid::MapRaster& raster, const grid::MapScale& scale, bool anyWithoutValue,
                const GridMapTexts& texts);

} // namespace sitavo::plots
