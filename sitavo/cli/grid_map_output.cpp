#include "grid_map_output.h"

#include "plot_host.h"
#include "station_options.h"

#include "sitavo/branding.h"
#include "sitavo/plots/grid_map_view.h"

#include "platform/c_numbers.h"
#include "platform/folders.h"

#include <algorithm>
#include <cstdio>

namespace sitavo::cli {

namespace {

std::string systemsText(const SystemSettings& s)
{
    const struct {
        int on;
        const char* name;
    } systems[] = {{s.gps, "GPS"},         {s.glonass, "GLONASS"}, {s.galileo, "Galileo"}, {s.compass, "Compass"},
                   {s.sbas, "SBAS"},       {s.qzss, "QZSS"},       {s.navic, "NavIC"}};
    std::string text;
    for (const auto& system : systems)
        if (system.on) text += (text.empty() ? "" : ", ") + std::string(system.name);
    if (s.channelFilter) text += platform::formatC(" (%d channels)", s.channelCount);
    return text.empty() ? "no system" : text;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void writeGridMap(const GridRun& run, const GridOutput& out, const std::vector<grid::PointStats>& stats,
                  const GridMapOptions& options)
{
    const grid::GridArea& area = run.area();
    const grid::GridEpochs& epochs = run.epochs();
    const grid::MapScale scale = grid::mapScale(options.quantity, run.options().pdopLimit);
    const grid::MapRaster raster = grid::mapRaster(area, stats, scale);
    const bool anyWithout =
        std::any_of(stats.begin(), stats.end(), [&](const grid::PointStats& p) { return scale.classOf(p) < 0; });

    plots::GridMapTexts texts;
    texts.title = scale.title;
    texts.info.push_back(platform::formatC(
        "%s, %s UTC for %s h every %lld s, cut-off %s\xC2\xB0", systemsText(run.settings()).c_str(),
        isoClockTime(epochs.start).c_str(), grid::formatDegrees(double(epochs.count * epochs.step) / 3600.0).c_str(),
        static_cast<long long>(epochs.step), grid::formatDegrees(run.options().cutoffDeg).c_str()));
    texts.info.push_back(platform::formatC(
        "%lld points every %s\xC2\xB0 from %s\xC2\xB0 to %s\xC2\xB0 latitude, %s\xC2\xB0 to %s\xC2\xB0 longitude, height %s m",
        static_cast<long long>(area.pointCount()), grid::formatDegrees(area.resolutionDeg).c_str(),
        grid::formatDegrees(area.southDeg).c_str(), grid::formatDegrees(area.northDeg).c_str(),
        grid::formatDegrees(area.westDeg).c_str(), grid::formatDegrees(area.eastDeg).c_str(),
        grid::formatDegrees(area.heightM).c_str()));
    std::string almanac;
    for (const std::string& f : options.almanacFiles) almanac += (almanac.empty() ? "" : ", ") + baseName(f);
    texts.info.push_back("Almanac: " + (almanac.empty() ? std::string("the program's") : almanac));
    texts.secondText = brandingLegalNotice();
    texts.programFolder = platform::programFolder();

    HostedPlot hosted(options.width, options.height);
    if (plots::fillGridMap(hosted.plot(), raster, scale, anyWithout, texts) != 1)
        throw Failure("cannot draw " + out.path + ": the map would hold " +
                      std::to_string(long(raster.columns) * raster.rows) + " cells, choose a coarser spacing");
    if (hosted.plot().RenderToFile(out.path.c_str(), options.width, options.height) != 1)
        throw Failure("cannot write " + out.path);
    std::printf("%s: %s map, %d x %d pixels, %lld points\n", out.path.c_str(), scale.title.c_str(), options.width,
                options.height, static_cast<long long>(stats.size()));
}

} // namespace sitavo::cli
