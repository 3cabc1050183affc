#pragma once
// The colours of a grid map: each point's figure put into one of a few
// classes of a colour scale, and the picture of cells a map draws over the
// world (north at the top, one cell per point centred on it). A grid all the
// way round the Earth gets its western column again at the east, so that the
// map has no gap or seam at the date line.
#include "sitavo/grid/grid_area.h"
#include "sitavo/grid/grid_compute.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sitavo::grid {

/// What a map shows.
enum class MapQuantity {
    MeanPdop,     ///< mean PDOP over the epochs where it was formed
    Availability, ///< share of the epochs with PDOP within the limit [%]
    MinVisible,   ///< fewest visible satellites
};

/// @brief The quantity of a name: "pdop", "availability" or "visible".
std::optional<MapQuantity> mapQuantityFromName(std::string_view name);

/// One class of a colour scale.
struct ColourClass {
    std::string name;    ///< shown in the legend ("2 - 3", "at least 99 %")
    std::uint32_t argb;  ///< 0xAARRGGBB
};

struct MapScale {
    std::string title;                 ///< what the colours show
    std::vector<ColourClass> classes;  ///< from good to poor geometry
    ColourClass noValue;               ///< a point without the figure (PDOP never formed)
    /// @brief The class of a point's figure; -1 for noValue.
    int classOf(const PointStats& p) const;
    MapQuantity quantity = MapQuantity::MeanPdop;
    double pdopLimit = 6.0;
};

/// @brief The scale of a quantity (`pdopLimit` names the availability's limit).
MapScale mapScale(MapQuantity quantity, double pdopLimit);

/// The cells of a map.
struct MapRaster {
    std::vector<std::uint32_t> argb; ///< by row from the north, each row from the west
    int columns = 0;
    int rows = 0;
    double west = 0, east = 0, south = 0, north = 0; ///< outer edges of the cells [deg]
};

/// @brief The cells of `stats` (all points of `area`) in the colours of `scale`.
MapRaster mapRaster(const GridArea& area, const std::vector<PointStats>& stats, const MapScale& scale);

} // namespace sitavo::grid
