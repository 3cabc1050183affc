// sitavo-cli plot: one plot view of the desktop program rendered into a PNG,
// SVG or PDF file, on Qt's offscreen platform: the plotting component is
// loaded through the interface manager as the program loads it, filled by the
// same plot contents as the program's views, and drawn into the file.
#include "arguments.h"
#include "cli_command.h"
#include "plot_host.h"
#include "station_options.h"
#include "track_export.h"

#include "almanac_options.h"

#include "sitavo/branding.h"
#include "sitavo/plots/plot_source.h"
#include "sitavo/plots/plot_texts.h"
#include "sitavo/plots/plot_view.h"
#if SITAVO_CLI_TRACKING
#include "observation_options.h"

#include "sitavo/observed/observation_station.h"
#include "sitavo/plots/scan_tracking.h"
#endif

#include "interfaces/graphon.h"
#include "kernova/main_components.h"
#include "kernova/ttime.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

namespace sitavo::cli {
namespace {

/// Cut-off of the station of an observation file unless --cutoff gives another [deg].
constexpr std::int32_t kDefaultObservationCutoffDeg = 10;

std::string usage()
{
    std::string names;
    for (const std::string& n : plots::viewNames()) names += (names.empty() ? "" : ", ") + n;
    return "usage: sitavo-cli plot --almanac FILE... STATION SPAN --view VIEW --out FILE.png|.svg|.pdf|.geojson|.kml\n"
           "                       [--size WxH] [--info] [--legend] [--pass-labels on|off]\n"
           "                       [--systems LIST] [--channels N] [--exclude LABELS]\n"
           "\n"
           "Draws one plot of the program into a file, the format by its extension:\n"
           "  --view VIEW     " + names + "\n"
           "  --out FILE      the file to write (.png, .svg or .pdf); written whole or not at all;\n"
           "                  for the views world and sky also .geojson or .kml: the tracks of the\n"
           "                  visible passes for GIS and Google Earth (world: the ground tracks;\n"
           "                  sky: where the lines of sight cross 350 km above the ground)\n"
           "  --size WxH      width and height in pixels (default 1200x800; 16 to 16384 each)\n"
           "  --info          the information block under the plot: station, obstacles, span,\n"
           "                  satellites and almanac\n"
           "  --legend        the names of the curves beside the plot\n"
           "  --pass-labels on|off\n"
           "                  sky and world: each track named by its satellite with a dot where\n"
           "                  a visible pass begins (default on); labels that would overlap\n"
           "                  one drawn before are left out, track names first\n"
#if SITAVO_CLI_TRACKING
           "  --obs FILE      an observation file (RINEX 2, 3, 4 or native): the sky plot and the\n"
           "                  visibility views show what the receiver tracked beside the forecast\n"
           "                  (a cross at each tracked epoch of a track, a dark bar under each\n"
           "                  row); without STATION the file's position and epochs are the\n"
           "                  station and span (--cutoff DEG sets its cut-off, default 10)\n"
#endif
           "For a multistation (--multistation NAME) the plots show what every station sees.\n\n" +
           std::string(kAlmanacOptionUsage) + kComputationUsage;
}

std::string lowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

int runPlot(const std::vector<std::string>& argv)
{
    std::vector<std::string> options = computationOptions();
    options.insert(options.end(), {"view", "out", "size", "obs", "pass-labels"});
    const Arguments args(argv, options, {"info", "legend"});
    if (!args.positional().empty()) throw UsageError("unexpected argument '" + args.positional()[0] + "'");

    const std::string viewText = args.required("view");
    const std::optional<plots::ViewSpec> spec = plots::viewFromName(viewText);
    if (!spec) throw UsageError("--view: unknown view '" + viewText + "'");
    const std::string out = args.required("out");
    const std::string ext = lowerExtension(out);
    const bool tracks = ext == "geojson" || ext == "kml";
    if (ext != "png" && ext != "svg" && ext != "pdf" && !tracks)
        throw UsageError("--out: '" + out + "' does not end in .png, .svg or .pdf (nor .geojson or .kml for world and sky)");
    if (tracks && spec->kind != plots::ViewKind::World && spec->kind != plots::ViewKind::Sky)
        throw UsageError("--out: tracks (.geojson, .kml) are of the views world and sky");
    // Refused before the work: a file that the save would not replace.
    std::string refused;
    if (!platform::replaceableFile(out, &refused)) throw Failure("--out: " + refused);
    int width = kDefaultWidthPx, height = kDefaultHeightPx;
    if (std::optional<std::string> size = args.value("size")) parseSize(*size, width, height);
    bool passLabels = true;
    if (std::optional<std::string> value = args.value("pass-labels")) {
        if (*value != "on" && *value != "off") throw UsageError("--pass-labels: '" + *value + "' is not on or off");
        passLabels = *value == "on";
    }

    // An observation file: its tracking, and its station when none is given.
    std::unique_ptr<plots::TrackingSource> tracking;
    std::optional<StationRecord> obsStation;
    if (std::optional<std::string> obs = args.value("obs")) {
#if SITAVO_CLI_TRACKING
        auto scan = std::make_shared<const sondrel::ObservationScan>(scanObservations(*obs));
        obsStation = observed::stationOfObservations(*scan, kDefaultObservationCutoffDeg);
        tracking = std::make_unique<plots::ScanTracking>(std::move(scan));
#else
        throw UsageError("--obs: this build reads no observation files");
#endif
    }
    Computation run(args, obsStation ? &*obsStation : nullptr);
    if (tracks) {
        const int passes = writeTracks(run, spec->kind == plots::ViewKind::World ? TrackKind::Ground : TrackKind::Sky,
                                       ext == "kml" ? TrackFormat::Kml : TrackFormat::GeoJson, out);
        run.reportOrbitFailures();
        std::printf("%s: %s, %d visible %s\n", out.c_str(), plots::viewName(*spec).c_str(), passes,
                    passes == 1 ? "pass" : "passes");
        finishStandardOutput();
        return kExitOk;
    }

    HostedPlot hosted(width, height);
    Graphon* const plot = &hosted.plot();

    // The plots' x values are clock times of the station: the time axis shows
    // them without an offset.
    tTime::set_default_type(tTime::NONE);

    plots::ViewOptions viewOptions;
    viewOptions.tracking = tracking.get();
    viewOptions.showInfo = args.has("info");
    viewOptions.showLegend = args.has("legend");
    viewOptions.passLabels = passLabels;
    viewOptions.secondText = brandingLegalNotice();
    viewOptions.programFolder = platform::programFolder();
    if (viewOptions.showInfo)
        viewOptions.info =
            plots::informationLines(plots::describe(run.calc(), run.store(), run.settings(), args.values("almanac")));

    plots::CalcPlotSource source(run.calc());
    plots::PlotView view(*plot, *spec);
    Progress progress(run.span().count);
    const plots::FillResult result = view.fill(source, viewOptions, [&](std::int64_t done, std::int64_t) {
        progress.step(done);
        return true;
    });
    if (result.noRoom > 0)
        std::fprintf(stderr, "sitavo-cli plot: warning: %d satellites left out: the plot holds %d curves\n",
                     result.noRoom, graphon::kMaxCurves);
    run.reportOrbitFailures();

    if (plot->RenderToFile(out.c_str(), width, height) != 1)
        throw Failure("cannot write " + out);
    std::printf("%s: %s, %d x %d pixels, %d %s", out.c_str(), plots::viewName(*spec).c_str(), width, height,
                result.curves, result.curves == 1 ? "curve" : "curves");
    if (result.dropped > 0) std::printf(" (%d satellites visible at no epoch left out)", result.dropped);
    std::printf("\n");
    finishStandardOutput();
    return kExitOk;
}

const std::string kUsage = usage();

} // namespace

SITAVO_CLI_COMMAND(plot, "plot", "one plot view (elevation, sky, visibility, DOP, world ...) into PNG, SVG or PDF",
                   kUsage.c_str(), runPlot);

} // namespace sitavo::cli
