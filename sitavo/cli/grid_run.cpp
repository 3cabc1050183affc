#include "grid_run.h"

#include "almanac_options.h"
#include "station_options.h"

#include "sitavo/grid/grid_files.h"
#if SITAVO_CLI_GRID_MAPS
#include "grid_map_output.h"
#endif

#include "platform/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <thread>

#ifndef SITAVO_CLI_GRID_MAPS
#define SITAVO_CLI_GRID_MAPS 0
#endif

namespace sitavo::cli {

const char* const kGridUsage =
    "Grid:\n"
    "  --res DEG           spacing of the points in latitude and longitude (default 2;\n"
    "                      0.01 to 90)\n"
    "  --bbox S,W,N,E      the box [deg] (default the world: -90,-180,90,180); a western\n"
    "                      edge east of the eastern one crosses the date line\n"
    "  --height M          ellipsoidal height of the points (default 0)\n"
    "  --cutoff DEG        elevation cut-off, whole degrees 0..85 (default 10)\n"
    "Span (UTC):\n"
    "  --start YYYY-MM-DDTHH:MM[:SS]  first epoch (default today 00:00)\n"
    "  --hours H           length in hours (default 24)\n"
    "  --step SECONDS      whole seconds between epochs (default 600)\n"
    "Satellites:\n"
    "  --systems LIST      systems taking part, of GPS,GLO,GAL,COM,SBAS,QZS,IRN (default: Sitavo.ini)\n"
    "  --channels N        receiver channels, 0 switches the filter off (default: Sitavo.ini)\n"
    "  --exclude LABELS    satellites switched off for the run, for example G05,R12,E24\n"
    "Figures:\n"
    "  --pdop-limit X      PDOP at or below which an epoch is good (default 6)\n"
    "  --all-dops          also the mean and largest GDOP, HDOP and VDOP\n"
    "  --threads N         threads sharing the points (default: every core); the\n"
    "                      figures do not depend on it\n"
    "Progress is shown on standard error when it is a terminal.\n";

namespace {
constexpr double kMaxPdopLimit = 1e6;
constexpr long kMaxThreads = 1024;
// Satellite-point-epochs from which a run shows its progress.
constexpr std::int64_t kProgressWork = 200'000'000;

std::string lowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}
} // namespace

std::vector<std::string> gridOptions()
{
    return {"res",      "bbox",    "height",     "cutoff",  "start", "hours", "step", "systems",
            "channels", "almanac", "pdop-limit", "threads", "out",   "map",   "size", "exclude"};
}

std::vector<std::string> gridSwitches()
{
    return {"all-dops"};
}

std::vector<GridOutput> gridOutputs(const Arguments& args, const std::vector<GridOutput::Kind>& allowed)
{
    const struct {
        const char* ext;
        GridOutput::Kind kind;
    } kinds[] = {{"csv", GridOutput::Csv},
                 {"geojson", GridOutput::GeoJson},
                 {"json", GridOutput::GeoJson},
                 {"png", GridOutput::Png},
                 {"svg", GridOutput::Svg},
                 {"pdf", GridOutput::Pdf}};
    std::string names;
    for (const auto& k : kinds)
        if (std::find(allowed.begin(), allowed.end(), k.kind) != allowed.end()) names += std::string(" .") + k.ext;
    std::vector<GridOutput> outputs;
    for (const std::string& path : args.values("out")) {
        const std::string ext = lowerExtension(path);
        bool found = false;
        for (const auto& k : kinds)
            if (ext == k.ext && std::find(allowed.begin(), allowed.end(), k.kind) != allowed.end()) {
                outputs.push_back(GridOutput{k.kind, path});
                found = true;
            }
        if (!found) throw UsageError("--out: '" + path + "' does not end in one of" + names);
    }
    return outputs;
}

bool drawsGridMaps()
{
    return SITAVO_CLI_GRID_MAPS != 0;
}

std::string gridOutputUsage()
{
    std::string text =
        "  --out FILE          a file to write, its kind by its extension: .csv, .geojson\n"
        "                      (one Point feature per grid point with the CSV's figures)";
    if (!drawsGridMaps())
        return text + ";\n                      repeat for more files; each is written whole or not at all\n";
    return text + ",\n"
                  "                      or a map .png, .svg or .pdf; repeat for more files; each\n"
                  "                      is written whole or not at all\n"
                  "Maps: the world map with every grid point's cell coloured by a scale named in\n"
                  "the legend:\n"
                  "  --map pdop|availability|visible\n"
                  "                      mean PDOP (default), share of the epochs with PDOP at most the\n"
                  "                      limit, or the fewest visible satellites\n"
                  "  --size WxH          width and height in pixels (default 1600x900)\n";
}

GridRun::GridRun(const Arguments& args)
{
    if (drawsGridMaps()) {
        outputs_ = gridOutputs(args, {GridOutput::Csv, GridOutput::GeoJson, GridOutput::Png, GridOutput::Svg,
                                      GridOutput::Pdf});
    } else {
        outputs_ = gridOutputs(args, {GridOutput::Csv, GridOutput::GeoJson});
        if (args.has("map") || args.has("size")) throw UsageError("--map and --size draw maps, which this program does not");
    }
    if (std::optional<std::string> name = args.value("map")) {
        const std::optional<grid::MapQuantity> q = grid::mapQuantityFromName(*name);
        if (!q) throw UsageError("--map: '" + *name + "' is not pdop, availability or visible");
        map_.quantity = *q;
    }
    if (std::optional<std::string> size = args.value("size")) parseSize(*size, map_.width, map_.height);
    map_.almanacFiles = args.values("almanac");

    settings_ = runSettings(args);
    if (std::optional<std::string> box = args.value("bbox")) {
        std::string error;
        if (!grid::parseBoundingBox(*box, area_, &error)) throw UsageError("--bbox: " + error);
    }
    area_.resolutionDeg = args.number("res").value_or(2.0);
    area_.heightM = args.number("height").value_or(0.0);
    if (std::string why = grid::checkArea(area_); !why.empty())
        throw UsageError((args.has("res") ? "--res: " : "") + why);

    // The span and the cut-off by the rules of a station's.
    StationRecord header = stationAtPosition(0.0, 0.0, args);
    const EpochSpan span = applySpan(args, header);
    epochs_ = grid::GridEpochs{span.startClock, span.step, span.count};
    options_.cutoffDeg = header.cutoff();
    options_.pdopLimit = args.number("pdop-limit").value_or(6.0);
    if (!(options_.pdopLimit > 0) || options_.pdopLimit > kMaxPdopLimit)
        throw UsageError("--pdop-limit: a PDOP above 0");
    const long cores = std::max(1L, long(std::thread::hardware_concurrency()));
    const long threads = args.integer("threads").value_or(cores);
    if (threads < 1 || threads > kMaxThreads) throw UsageError("--threads: from 1 to 1024");
    options_.threads = int(threads);
    allDops_ = args.has("all-dops");

    store_ = loadAlmanacOption(args, double(span.startClock));
    if (std::optional<std::string> list = args.value("exclude")) excludeSatellites(*store_, *list);
    warnAboutAlmanacAge(*store_, settings_, double(span.startClock),
                        double(span.startClock) + double(span.step) * double(std::max<std::int64_t>(span.count - 1, 0)));
    engine_ = std::make_unique<Engine>(*store_, settings_);
}

GridRun::~GridRun() = default;

std::vector<grid::PointStats> GridRun::compute(std::int64_t first, std::int64_t count, bool showProgress)
{
    if (count < 0) count = area_.pointCount() - first;
    std::unique_ptr<Progress> progress;
    return grid::computeGrid(*engine_, area_, first, count, epochs_, options_,
                             [&](std::int64_t done, std::int64_t total) {
                                 if (!showProgress) return;
                                 if (!progress) progress = std::make_unique<Progress>(total, kProgressWork);
                                 progress->step(done);
                             });
}

void GridRun::writeOutputs(const std::vector<grid::PointStats>& stats)
{
    if (outputs_.empty()) {
        if (!grid::writeGridCsv(stdout, area_, stats, allDops_)) throw Failure("cannot write the CSV");
        finishStandardOutput();
    }
    for (const GridOutput& out : outputs_) {
        if (out.kind == GridOutput::Csv || out.kind == GridOutput::GeoJson) {
            writeFile(out, stats);
            continue;
        }
#if SITAVO_CLI_GRID_MAPS
        writeGridMap(*this, out, stats, map_);
#endif
    }
}

void GridRun::writeFile(const GridOutput& out, const std::vector<grid::PointStats>& stats)
{
    platform::AtomicFileWriter file(out.path);
    std::string error;
    if (!file.open(&error)) throw Failure("cannot write " + out.path + ": " + error);
    bool ok = false;
    switch (out.kind) {
    case GridOutput::Csv: ok = grid::writeGridCsv(file.stream(), area_, stats, allDops_); break;
    case GridOutput::GeoJson: ok = grid::writeGridGeoJson(file.stream(), area_, stats, allDops_); break;
    default: break;
    }
    if (!ok || !file.commit(&error))
        throw Failure("cannot write " + out.path + (error.empty() ? std::string() : ": " + error));
    std::printf("%s: %lld points, %lld epochs\n", out.path.c_str(), static_cast<long long>(stats.size()),
                static_cast<long long>(epochs_.count));
}

void GridRun::reportOrbitFailures()
{
    sitavo::cli::reportOrbitFailures(*engine_, *store_);
}

} // namespace sitavo::cli
