#pragma once
// The polar sky plot: positions in the sky from plot coordinates, the
// obstruction mask as polygons, and the editing of the mask with the mouse.
#include <vector>

namespace graphon {

/// A point in the plot's coordinates (the sky disc has radius 90, zenith at 0, 0).
struct PlotPoint {
    double x;
    double y;
};

/// A direction in the sky.
struct SkyPosition {
    double azimuthDeg;   ///< 0 = up (north), growing clockwise, 0 <= az < 360
    double elevationDeg; ///< 90 at the centre, 0 on the rim, negative outside the disc
};

/// @brief The direction at plot coordinates (x, y).
SkyPosition skyPosition(double x, double y);

/// @brief The plot coordinates of a direction.
PlotPoint skyPoint(double azimuthDeg, double elevationDeg);

/// The filled shape of a mask: closed loops filled with the odd-even rule.
using MaskShape = std::vector<std::vector<PlotPoint>>;

/// @brief The shape of the obstruction mask (360 limits [deg]): one polygon for
/// each run of whole-degree azimuths whose limit is not 0, through the limits
/// of the run and back along the horizon (a run across north is one polygon);
/// a mask without a clear azimuth is the ring between the horizon and the limits.
MaskShape maskShape(const double* mask);

/// Editing a mask by dragging: the main button raises the limits under the
/// path of the mouse, the other button lowers them.
class MaskEditor {
public:
    /// @brief A press at a sky position: starts editing when inside the disc
    /// (elevation >= 0); changes nothing. True when editing started.
    bool press(bool raise, SkyPosition p);
    /// @brief A move while editing: the limits of the whole degrees from the
    /// last azimuth towards the new one (the new one excluded, the short way
    /// across north) follow the line between the two elevations where that
    /// raises (lowers) them. True when the mask may have changed.
    bool move(SkyPosition p, double* mask);
    /// @brief Ends editing; true when it was editing.
    bool release();

    bool editing() const { return editing_; }
    bool raising() const { return raise_; }

private:
    bool editing_ = false;
    bool raise_ = true;
    int a_ = 0;       ///< last azimuth [whole deg, 0..359]
    double e_ = 0.0;  ///< last elevation [deg]
};

} // namespace graphon
