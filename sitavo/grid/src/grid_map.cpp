#include "sitavo/grid/grid_map.h"

#include "platform/c_numbers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sitavo::grid {

namespace {

// Cells are drawn half transparent over the world map, so coasts show through.
constexpr std::uint32_t kAlpha = 0xB4000000u;

// From good (green) to poor (red) geometry; a scale of fewer classes takes
// colours spread over the whole ramp.
constexpr std::uint32_t kRamp[] = {0x1A9850, 0x66BD63, 0xA6D96A, 0xD9EF8B, 0xFFFFBF,
                                   0xFEE08B, 0xFDAE61, 0xF46D43, 0xD73027};
constexpr int kRampSize = int(std::size(kRamp));
constexpr std::uint32_t kNoValue = 0x7F7F7F;

// Upper bounds of the mean PDOP classes; above the last: the last class.
constexpr double kPdopBounds[] = {1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 6.0};
// Lower bounds of the availability classes [%]; below the last: the last class.
constexpr double kShareBounds[] = {100.0, 99.0, 95.0, 90.0, 75.0, 50.0};
// Lower bounds of the fewest visible satellites; below the last: the last class.
constexpr int kCountBounds[] = {12, 10, 8, 6, 5, 4};

std::string number(double v)
{
    return formatDegrees(v); // C notation without trailing zeros
}

} // namespace

std::optional<MapQuantity> mapQuantityFromName(std::string_view name)
{
    if (name == "pdop") return MapQuantity::MeanPdop;
    if (name == "availability") return MapQuantity::Availability;
    if (name == "visible") return MapQuantity::MinVisible;
    return std::nullopt;
}

MapScale mapScale(MapQuantity quantity, double pdopLimit)
{
    MapScale s;
    s.quantity = quantity;
    s.pdopLimit = pdopLimit;
    s.noValue = ColourClass{"no PDOP", kAlpha | kNoValue};
    auto add = [&](std::string name) { s.classes.push_back({std::move(name), 0}); };
    switch (quantity) {
    case MapQuantity::MeanPdop:
        s.title = "Mean PDOP";
        add("up to " + number(kPdopBounds[0]));
        for (size_t k = 1; k < std::size(kPdopBounds); ++k)
            add(number(kPdopBounds[k - 1]) + " - " + number(kPdopBounds[k]));
        add("over " + number(kPdopBounds[std::size(kPdopBounds) - 1]));
        break;
    case MapQuantity::Availability:
        s.title = "Epochs with PDOP up to " + number(pdopLimit);
        add("100 %");
        for (size_t k = 1; k < std::size(kShareBounds); ++k) add(number(kShareBounds[k]) + " % and more");
        add("under " + number(kShareBounds[std::size(kShareBounds) - 1]) + " %");
        break;
    case MapQuantity::MinVisible:
        s.title = "Fewest visible satellites";
        s.noValue.name = "none";
        add(std::to_string(kCountBounds[0]) + " or more");
        for (size_t k = 1; k < std::size(kCountBounds); ++k) {
            const int low = kCountBounds[k], high = kCountBounds[k - 1] - 1;
            add(low == high ? std::to_string(low) : std::to_string(low) + " - " + std::to_string(high));
        }
        add("under " + std::to_string(kCountBounds[std::size(kCountBounds) - 1]));
        break;
    }
    const int n = int(s.classes.size());
    for (int k = 0; k < n; ++k)
        s.classes[size_t(k)].argb = kAlpha | kRamp[(k * (kRampSize - 1) + (n - 1) / 2) / (n - 1)];
    return s;
}

int MapScale::classOf(const PointStats& p) const
{
    const int last = int(classes.size()) - 1;
    switch (quantity) {
    case MapQuantity::MeanPdop: {
        const double v = p.dops[kGridPdop].mean();
        if (!std::isfinite(v)) return -1;
        for (int k = 0; k < last; ++k)
            if (v <= kPdopBounds[k]) return k;
        return last;
    }
    case MapQuantity::Availability: {
        if (p.epochs <= 0) return -1;
        if (p.pdopWithinLimit == p.epochs) return 0;
        const double share = p.pdopWithinPercent();
        for (int k = 1; k < last; ++k)
            if (share >= kShareBounds[k]) return k;
        return last;
    }
    case MapQuantity::MinVisible:
        if (p.epochs <= 0) return -1;
        for (int k = 0; k < last; ++k)
            if (p.minVisible >= kCountBounds[k]) return k;
        return last;
    }
    return -1;
}

MapRaster mapRaster(const GridArea& area, const std::vector<PointStats>& stats, const MapScale& scale)
{
    MapRaster r;
    const int columns = area.columns();
    const double res = area.resolutionDeg;
    const double half = res / 2;
    const bool wrap = area.wholeCircle();
    // A box across the date line is laid onto a raster as wide as the world,
    // its columns east of 180 placed at their longitudes west of it; the other
    // cells stay clear.
    const bool across = !wrap && area.westDeg + (columns - 1) * res > 180.0;
    r.rows = area.rows();
    r.south = area.southDeg - half;
    r.north = area.southDeg + (r.rows - 1) * res + half;
    if (across) {
        r.columns = int(std::ceil(360.0 / res)) + 1;
        r.west = -180.0 - half;
    } else {
        r.columns = columns + (wrap ? 1 : 0);
        // Longitudes run on eastwards from the western edge.
        r.west = area.westDeg - half;
    }
    r.east = r.west + r.columns * res;
    r.argb.assign(size_t(r.columns) * size_t(r.rows), 0u);
    for (int row = 0; row < r.rows; ++row) {
        const int gridRow = r.rows - 1 - row; // north first
        const int cells = across ? columns : r.columns;
        for (int c = 0; c < cells; ++c) {
            const PointStats& p = stats[size_t(gridRow) * size_t(columns) + size_t(c % columns)];
            const int k = scale.classOf(p);
            const std::uint32_t colour = k < 0 ? scale.noValue.argb : scale.classes[size_t(k)].argb;
            int at = c;
            if (across) at = std::clamp(int(std::lround((area.longitudeDeg(c) + 180.0) / res)), 0, r.columns - 1);
            r.argb[size_t(row) * size_t(r.columns) + size_t(at)] = colour;
        }
    }
    return r;
}

} // namespace sitavo::grid
