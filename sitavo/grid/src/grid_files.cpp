#include "sitavo/grid/grid_files.h"

#include "platform/c_numbers.h"

#include <cmath>
#include <string>

namespace sitavo::grid {

namespace {

// The figures of a point in the order of the columns; the DOPs as text, empty
// when never formed.
struct Column {
    const char* name;
    std::string (*value)(const PointStats&);
};

std::string dopText(double v)
{
    return std::isfinite(v) ? platform::formatC("%.3f", v) : std::string();
}

std::string meanOf(const PointStats& p, GridDop d)
{
    return dopText(p.dops[d].mean());
}

std::string maxOf(const PointStats& p, GridDop d)
{
    return p.dops[d].count > 0 ? dopText(p.dops[d].max) : std::string();
}

const Column kColumns[] = {
    {"min_visible", [](const PointStats& p) { return std::to_string(p.epochs > 0 ? p.minVisible : 0); }},
    {"mean_visible", [](const PointStats& p) { return platform::formatC("%.2f", p.meanVisible()); }},
    {"max_visible", [](const PointStats& p) { return std::to_string(p.maxVisible); }},
    {"mean_pdop", [](const PointStats& p) { return meanOf(p, kGridPdop); }},
    {"max_pdop", [](const PointStats& p) { return maxOf(p, kGridPdop); }},
    {"pdop_ok_percent", [](const PointStats& p) { return platform::formatC("%.1f", p.pdopWithinPercent()); }},
};
const Column kMoreDops[] = {
    {"mean_gdop", [](const PointStats& p) { return meanOf(p, kGridGdop); }},
    {"max_gdop", [](const PointStats& p) { return maxOf(p, kGridGdop); }},
    {"mean_hdop", [](const PointStats& p) { return meanOf(p, kGridHdop); }},
    {"max_hdop", [](const PointStats& p) { return maxOf(p, kGridHdop); }},
    {"mean_vdop", [](const PointStats& p) { return meanOf(p, kGridVdop); }},
    {"max_vdop", [](const PointStats& p) { return maxOf(p, kGridVdop); }},
};

template <typename F>
void forEachColumn(bool allDops, F f)
{
    for (const Column& c : kColumns) f(c);
    if (allDops)
        for (const Column& c : kMoreDops) f(c);
}

} // namespace

bool writeGridCsv(std::FILE* out, const GridArea& area, const std::vector<PointStats>& stats, bool allDops)
{
    std::string line = "lat,lon";
    forEachColumn(allDops, [&](const Column& c) { line += std::string(",") + c.name; });
    line += "\n";
    std::fputs(line.c_str(), out);
    const int columns = area.columns();
    for (size_t i = 0; i < stats.size(); ++i) {
        line = formatDegrees(area.latitudeDeg(int(i / size_t(columns)))) + "," +
               formatDegrees(area.longitudeDeg(int(i % size_t(columns))));
        forEachColumn(allDops, [&](const Column& c) { line += "," + c.value(stats[i]); });
        line += "\n";
        std::fputs(line.c_str(), out);
    }
    return std::ferror(out) == 0;
}

bool writeGridGeoJson(std::FILE* out, const GridArea& area, const std::vector<PointStats>& stats, bool allDops)
{
    std::fputs("{\"type\":\"FeatureCollection\",\"features\":[", out);
    const int columns = area.columns();
    std::string line;
    for (size_t i = 0; i < stats.size(); ++i) {
        line = i == 0 ? "\n" : ",\n";
        line += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[" +
                formatDegrees(area.longitudeDeg(int(i % size_t(columns)))) + "," +
                formatDegrees(area.latitudeDeg(int(i / size_t(columns)))) + "]},\"properties\":{";
        bool first = true;
        forEachColumn(allDops, [&](const Column& c) {
            const std::string v = c.value(stats[i]);
            line += std::string(first ? "" : ",") + "\"" + c.name + "\":" + (v.empty() ? "null" : v);
            first = false;
        });
        line += "}}";
        std::fputs(line.c_str(), out);
    }
    std::fputs("\n]}\n", out);
    return std::ferror(out) == 0;
}

} // namespace sitavo::grid
