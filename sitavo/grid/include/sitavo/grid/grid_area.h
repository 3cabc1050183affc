#pragma once
// The area of a grid computation: a latitude/longitude box, the spacing of
// its points and their ellipsoidal height. Points run from the southern edge
// to the northern one, each row from the western edge eastwards; a box whose
// western edge lies east of its eastern one crosses the date line. A box all
// the way round the Earth does not repeat its western column at the east.
#include <cstdint>
#include <string>
#include <string_view>

namespace sitavo::grid {

/// Most points a grid may hold (a world grid at 0.1 degree is 6.5 million).
inline constexpr std::int64_t kMaxGridPoints = 8'000'000;
/// Finest and coarsest spacing [deg].
inline constexpr double kMinResolutionDeg = 0.01;
inline constexpr double kMaxResolutionDeg = 90.0;

struct GridArea {
    double southDeg = -90.0;     ///< southern edge, -90..90
    double westDeg = -180.0;     ///< western edge, -180..180
    double northDeg = 90.0;      ///< northern edge, southDeg..90
    double eastDeg = 180.0;      ///< eastern edge, -180..180 (below westDeg: across the date line)
    double resolutionDeg = 2.0;  ///< spacing of the points in latitude and longitude [deg]
    double heightM = 0.0;        ///< ellipsoidal height of every point [m]

    /// @brief Points per meridian (rows) and per parallel (columns).
    int rows() const;
    int columns() const;
    std::int64_t pointCount() const { return std::int64_t(rows()) * columns(); }
    /// @brief Latitude of a row and longitude of a column [deg]; longitudes within -180..180.
    double latitudeDeg(int row) const;
    double longitudeDeg(int column) const;
    /// @brief Whether the box goes all the way round the Earth.
    bool wholeCircle() const;
};

/// @brief Empty when the area can be computed, else what is wrong with it.
std::string checkArea(const GridArea& area);

/// @brief Reads "S,W,N,E" [deg] into the edges of `area`; false with the reason
/// when the text is not four numbers or they are out of range.
bool parseBoundingBox(std::string_view text, GridArea& area, std::string* error);

/// @brief A coordinate [deg] as written in the grid's files: C notation, at
/// most six decimals, no trailing zeros ("-90", "2.5", "0.125").
std::string formatDegrees(double deg);

} // namespace sitavo::grid
