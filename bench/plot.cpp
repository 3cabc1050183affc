// Speed of the plot views over a long span: 96 hours at a 60 s step (5760
// epochs) for Paris on the shipped nominal almanac (GPS, GLONASS, Galileo),
// for the sky view and the elevation view. The curve filling (the engine over
// every epoch and satellite, then the points handed to the plot) and the
// painting of the filled plot into a 1200 x 800 PNG are measured apart; each
// reports the curves and points beside the time.
#include "sitavo/almanac_file.h"
#include "sitavo/multi_calc.h"
#include "sitavo/plots/plot_source.h"
#include "sitavo/plots/plot_view.h"

#include "interfaces/graphon.h"
#include "kernova/main_components.h"
#include "kernova/ttime.h"
#include "platform/folders.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace sitavo;

namespace {

constexpr std::int64_t kSpanHours = 96;
constexpr std::int32_t kStepS = 60;
constexpr int kWidthPx = 1200;
constexpr int kHeightPx = 800;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_plot";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// The almanac, the station and a plot of the plotting component, made once.
struct Setup {
    AlmanacStore store;
    SystemSettings settings;
    Engine engine{store, settings};
    MemoryStationSource stations;
    CLstMultiStation multistations;
    CMultiCalc calc{engine, stations, multistations};
    std::unique_ptr<plots::CalcPlotSource> source;
    QWidget parent;
    Graphon* plot = nullptr;

    Setup()
    {
        const std::string almanac = platform::programFolder() + "Almanac.alm";
        if (readNative(almanac, store) != readcode::kOk) throw std::runtime_error("cannot read " + almanac);
        settings.galileo = 1;
        // The span starts on the almanac's week.
        const std::int64_t week = store[1].week;
        StationRecord paris;
        paris.setName("Paris");
        const Ecef p = geodeticToEcef(48.8566, 2.3522, 35.0);
        paris.setPosition(p.x, p.y, p.z);
        paris.setCutoff(10);
        paris.setOffset(3600);
        paris.setStart(double(week * 604800 + 3600));
        paris.setDuration(std::int32_t(kSpanHours * 3600));
        paris.setStep(kStepS);
        stations.add(paris);
        if (!calc.prepare(kWorkModeStation).ready) throw std::runtime_error("the station could not be set up");
        source = std::make_unique<plots::CalcPlotSource>(calc);

        parent.resize(kWidthPx, kHeightPx);
        kernova::mainInterMan().SetModuleName(GraphonFactory::kInterfaceId, "graphon.dll");
        auto* factory = static_cast<GraphonFactory*>(kernova::mainRoot().GetInterface(GraphonFactory::kInterfaceId));
        if (factory == nullptr) throw std::runtime_error("graphon.dll is not available");
        plot = factory->CreateFill(1, &parent);
        if (plot == nullptr) throw std::runtime_error("no plot");
        tTime::set_default_type(tTime::NONE);
    }
};

Setup& setup()
{
    application();
    static Setup s;
    return s;
}

plots::ViewSpec viewOf(int kind)
{
    return kind == 0 ? plots::ViewSpec{plots::ViewKind::Sky, 0} : plots::ViewSpec{plots::ViewKind::Elevation, 0};
}

void report(benchmark::State& state, const plots::FillResult& r)
{
    state.counters["epochs"] = benchmark::Counter(double(r.epochs));
    state.counters["curves"] = benchmark::Counter(double(r.curves));
    state.counters["points"] = benchmark::Counter(double(r.points));
    state.counters["markers"] = benchmark::Counter(double(r.markers));
    state.counters["points_per_s"] =
        benchmark::Counter(double(r.points) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The engine over the span and the points handed to the plot.
void BM_Fill(benchmark::State& state)
{
    Setup& s = setup();
    const plots::ViewSpec spec = viewOf(int(state.range(0)));
    state.SetLabel(plots::viewName(spec));
    plots::PlotView view(*s.plot, spec);
    view.create();
    view.configureAxes(*s.source);
    plots::FillResult r;
    for (auto _ : state) r = view.recompute(*s.source, {});
    report(state, r);
    view.removeCurves();
}
BENCHMARK(BM_Fill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The filled plot painted into a PNG file.
void BM_PaintPng(benchmark::State& state)
{
    Setup& s = setup();
    const plots::ViewSpec spec = viewOf(int(state.range(0)));
    state.SetLabel(plots::viewName(spec));
    plots::PlotView view(*s.plot, spec);
    plots::ViewOptions options;
    options.showLegend = true;
    const plots::FillResult r = view.fill(*s.source, options);
    const std::string file = platform::tempFolder() + "bench_plot_" + plots::viewName(spec) + ".png";
    for (auto _ : state)
        if (s.plot->RenderToFile(file.c_str(), kWidthPx, kHeightPx) != 1) state.SkipWithError("the PNG could not be written");
    report(state, r);
    view.removeCurves();
}
BENCHMARK(BM_PaintPng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
