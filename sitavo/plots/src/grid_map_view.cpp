#include "sitavo/plots/grid_map_view.h"

#include "sitavo/plots/plot_texts.h"
#include "sitavo/plots/plot_view.h"

#include <cstring>

namespace sitavo::plots {

namespace {

// The colour of a class in the legend (0x00BBGGRR): the cells' colour, light
// ones darkened so that the class's name stays readable on white.
constexpr double kMaxLegendLuminance = 165.0;

int legendColour(std::uint32_t argb)
{
    const double r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const double luminance = 0.299 * r + 0.587 * g + 0.114 * b;
    const double f = luminance > kMaxLegendLuminance ? kMaxLegendLuminance / luminance : 1.0;
    return graphon::rgb(int(r * f + 0.5), int(g * f + 0.5), int(b * f + 0.5));
}

} // namespace

int fillGridMap(Graphon& plot, const grid::MapRaster& raster, const grid::MapScale& scale, bool anyWithoutValue,
                const GridMapTexts& texts)
{
    plot.SetTitle(texts.title.c_str());
    plot.SetXLabel(text::kLongitude);
    plot.SetYLabel(text::kLatitude);
    PlotSettings s;
    plot.GetSettings(&s);
    setWorldAxes(s);
    setWorldPicture(s, worldPicture(texts.programFolder));
    const size_t second = std::min(texts.secondText.size(), sizeof s.secondText - 1);
    std::memcpy(s.secondText, texts.secondText.data(), second);
    s.secondText[second] = '\0';
    graphon::featureFlag(s, graphon::kFeatureLegend) = 1;
    plot.SetSettings(s, 0);

    std::vector<const char*> lines;
    for (const std::string& l : texts.info) lines.push_back(l.c_str());
    plot.SetLegend(lines.empty() ? nullptr : lines.data(), int(lines.size()), 0);

    std::vector<grid::ColourClass> legend = scale.classes;
    if (anyWithoutValue) legend.push_back(scale.noValue);
    for (const grid::ColourClass& c : legend) {
        const int curve = plot.CreateCurve(0);
        if (curve < 0) break;
        plot.SetCurveName(curve, c.name.c_str());
        plot.SetCurveStyle(curve, legendColour(c.argb));
    }
    return plot.SetRaster(raster.argb.data(), raster.columns, raster.rows, raster.west, raster.east, raster.south,
                          raster.north);
}

} // namespace sitavo::plots
