#pragma once
// Tracks of the visible passes as GeoJSON and KML files, for GIS and Google
// Earth: the ground track (the sub-satellite points) of each pass, or for the
// sky view the track of the pass's line of sight where it crosses a shell
// 350 km above the ellipsoid (the ionospheric pierce points, the place on
// the map that a sky track stands for). Lines that cross the date line are
// cut there, so that no segment runs the wrong way round the Earth.
#include "station_options.h"

#include <string>

namespace sitavo::cli {

enum class TrackKind { Ground, Sky };
enum class TrackFormat { GeoJson, Kml };

/// Height of the shell of the sky tracks [m].
inline constexpr double kPiercingHeightM = 350000.0;

/// @brief Writes the tracks of every usable satellite's visible passes of a
/// single station's span to `path`, atomically; the number of passes.
/// Failure when it cannot be written, UsageError for a multistation.
int writeTracks(Computation& run, TrackKind kind, TrackFormat format, const std::string& path);

} // namespace sitavo::cli
