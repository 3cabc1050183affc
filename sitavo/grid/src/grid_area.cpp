#include "sitavo/grid/grid_area.h"

#include "platform/c_numbers.h"

#include <cmath>

namespace sitavo::grid {

namespace {
// Edges that lie this close to a whole number of spacings still count as on it [deg].
constexpr double kEdgeSlack = 1e-9;
// Coordinates are rounded to this step so that 0.1 x 3 reads 0.3 [deg].
constexpr double kCoordinateStep = 1e-9;

double rounded(double deg)
{
    return std::round(deg / kCoordinateStep) * kCoordinateStep;
}

double longitudeSpan(const GridArea& a)
{
    const double span = a.eastDeg - a.westDeg;
    return span < 0 ? span + 360.0 : span;
}

int pointsAlong(double spanDeg, double resolutionDeg)
{
    return int(std::floor(spanDeg / resolutionDeg + kEdgeSlack)) + 1;
}
} // namespace

bool GridArea::wholeCircle() const
{
    return longitudeSpan(*this) >= 360.0 - kEdgeSlack;
}

int GridArea::rows() const
{
    return pointsAlong(northDeg - southDeg, resolutionDeg);
}

int GridArea::columns() const
{
    if (wholeCircle()) return int(std::ceil(360.0 / resolutionDeg - kEdgeSlack));
    return pointsAlong(longitudeSpan(*this), resolutionDeg);
}

double GridArea::latitudeDeg(int row) const
{
    return rounded(southDeg + row * resolutionDeg);
}

double GridArea::longitudeDeg(int column) const
{
    double lon = rounded(westDeg + column * resolutionDeg);
    if (lon > 180.0) lon = rounded(lon - 360.0);
    return lon;
}

std::string checkArea(const GridArea& a)
{
    auto within = [](double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; };
    if (!within(a.resolutionDeg, kMinResolutionDeg, kMaxResolutionDeg))
        return platform::formatC("the spacing lies within %g..%g degrees", kMinResolutionDeg, kMaxResolutionDeg);
    if (!within(a.southDeg, -90, 90) || !within(a.northDeg, -90, 90))
        return "latitudes of the box lie within -90..90 degrees";
    if (a.southDeg > a.northDeg) return "the southern edge of the box lies north of its northern edge";
    if (!within(a.westDeg, -180, 180) || !within(a.eastDeg, -180, 180))
        return "longitudes of the box lie within -180..180 degrees";
    if (!std::isfinite(a.heightM) || std::fabs(a.heightM) > 1.0e7) return "not a height near the Earth's surface";
    if (a.pointCount() > kMaxGridPoints)
        return platform::formatC("%lld points are more than the %lld a grid may hold: choose a coarser spacing "
                                 "or a smaller box",
                                 static_cast<long long>(a.pointCount()), static_cast<long long>(kMaxGridPoints));
    return {};
}

bool parseBoundingBox(std::string_view text, GridArea& area, std::string* error)
{
    double v[4];
    size_t pos = 0;
    for (int k = 0; k < 4; ++k) {
        const size_t comma = k < 3 ? text.find(',', pos) : text.size();
        if (comma == std::string_view::npos || !platform::parseDouble(text.substr(pos, comma - pos), v[k])) {
            if (error) *error = "'" + std::string(text) + "' is not four numbers S,W,N,E [deg]";
            return false;
        }
        pos = comma + 1;
    }
    GridArea a = area;
    a.southDeg = v[0];
    a.westDeg = v[1];
    a.northDeg = v[2];
    a.eastDeg = v[3];
    // The check of the points' number waits for the spacing.
    GridArea shape = a;
    shape.resolutionDeg = kMaxResolutionDeg;
    if (std::string why = checkArea(shape); !why.empty()) {
        if (error) *error = why;
        return false;
    }
    area = a;
    return true;
}

std::string formatDegrees(double deg)
{
    std::string text = platform::formatC("%.6f", deg);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

} // namespace sitavo::grid
