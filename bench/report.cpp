// Speed of a long report from the writer to HTML: the elevation/azimuth table
// of 96 hours at a 60 s step (5760 epochs) for Paris, on the shipped nominal
// almanac (GPS and GLONASS, the default systems; and with Galileo as well).
// Writing (the epochs computed and the script written) and converting (the
// script run by the report libraries and the HTML pages written) are timed
// apart; each reports the epochs, the script's size and the pages made.
#include "sitavo/almanac_file.h"
#include "sitavo/branding.h"
#include "sitavo/geodesy.h"
#include "sitavo/report/report_writer.h"

#include "folium/report_host.h"
#include "kernova/mtime.h"
#include "platform/folders.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace sitavo;

namespace {

constexpr std::int32_t kHours = 96;
constexpr std::int32_t kStepS = 60;
// 96 × 3600 / 60 = 345600 / 60 = 5760; the constructor demands exactly this span count, so
// changing the hours or the step changes what it expects.
constexpr std::int64_t kEpochs = kHours * 3600 / kStepS; // 5760

// Any stat failure counts as absent, not only a missing file.
bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

/// The calculation of a report over 96 h for Paris on the shipped almanac.
struct LongReport {
    AlmanacStore store;
    SystemSettings settings;
    // Members are built in declaration order, so store and settings exist before engine binds to
    // them, and engine, stations and multistations before calc; reordering these fields would hand
    // references to unbuilt objects.
    Engine engine{store, settings};
    MemoryStationSource stations;
    CLstMultiStation multistations;
    CMultiCalc calc{engine, stations, multistations};
    ReportInputs inputs;
    std::string folder;
    // Stays false unless every step of the constructor succeeded, and the benchmarks skip rather
    // than time a partial setup.
    bool ready = false;

    explicit LongReport(bool galileo)
    {
        std::setlocale(LC_ALL, "C.UTF-8");
        const std::string almanac = platform::programFolder() + "Almanac.alm";
        // An unreadable almanac returns here with folder still empty, so the destructor removes
        // nothing.
        if (readNative(almanac, store) != 0) return;
        settings.galileo = galileo ? 1 : 0;
        // The almanac's own week, from Monday 00:00 on.
        int week = 0;
        // The week comes from the lowest present satellite index with a nonzero week; with none
        // present it stays 0.
        for (int n = 1; n <= kLastSatIndex && week == 0; ++n)
            if (store.isPresent(n)) week = store[n].week;
        StationRecord r;
        r.setName("Paris");
        r.setTimeZone("Europe/Paris");
        const Ecef p = geodeticToEcef(48.8566, 2.3522, 35.0);
        r.setPosition(p.x, p.y, p.z);
        r.setCutoff(10);
        r.setOffset(3600);
        // Start = week × 604800 s + 86400 s, one day into that week; week 100 gives 60480000 +
        // 86400 = 60566400 s.
        r.setStart(double(week) * 604800.0 + 86400.0);
        r.setDuration(kHours * 3600);
        r.setStep(kStepS);
        stations.add(r);
        // The inputs point at calc only after prepare has succeeded; on failure ready stays false.
        if (!calc.prepare(kWorkModeStation).ready) return;
        inputs.calc = &calc;
        inputs.productName = brandingProductName();
        inputs.legalNotice = brandingLegalNotice();
        // The process id keeps concurrent runs out of each other's folder.
        folder = platform::tempFolder() + "sitavo-bench-report-" + std::to_string(::getpid()) + "/";
        // Both the folder and a span of exactly kEpochs epochs are needed, so the reported epoch
        // counters match the work done.
        ready = platform::makeDirectories(folder) && calc.span().count == kEpochs;
    }

    ~LongReport()
    {
        std::error_code ignored;
        // Errors go into ignored so the destructor never throws.
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    std::string script() const { return folder + reportFileName(ReportKind::ElevationAzimuth); }
};

long fileBytes(const std::string& path)
{
    struct stat st;
    // A file that cannot be read by stat counts as 0 bytes, so a missing script shows 0 kB.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

int pagesIn(const std::string& folder)
{
    int n = 0;
    // Counts m_EleAzi_00.htm, _01, … up to the first gap; with _00 absent the result is 0.
    for (;; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "m_EleAzi_%02d.htm", n);
        if (!exists(folder + name)) return n;
    }
}

void writeScript(benchmark::State& state, bool galileo)
{
    LongReport report(galileo);
    if (!report.ready) {
        state.SkipWithError("the shipped almanac or the temporary folder cannot be used");
        return;
    }
    // Every iteration rewrites the same script file; a result other than 1 marks the run with an
    // error.
    for (auto _ : state)
        if (writeReportScript(report.inputs, report.script().c_str(), ReportKind::ElevationAzimuth) != 1)
            state.SkipWithError("the script was not written");
    state.counters["epochs"] = benchmark::Counter(double(kEpochs));
    // The size is read after the loop, from the last script written.
    state.counters["script_kB"] = benchmark::Counter(double(fileBytes(report.script())) / 1024.0);
    // kIsRate divides by elapsed time: 10 iterations in 2 s give 5760 × 10 / 2 = 28800 epochs per
    // second.
    state.counters["epochs_per_s"] =
        benchmark::Counter(double(kEpochs) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void convertScript(benchmark::State& state, bool galileo)
{
    LongReport report(galileo);
    // The script is written once before the loop, so only the conversion is timed.
    if (!report.ready ||
        writeReportScript(report.inputs, report.script().c_str(), ReportKind::ElevationAzimuth) != 1) {
        state.SkipWithError("the script could not be written");
        return;
    }
    std::vector<std::string> messages;
    const std::string html = report.folder + "html/";
    for (auto _ : state) {
        // Cleared each pass so that a failure reports a message from this conversion only.
        messages.clear();
        if (folium::convertReportToHtml(report.script(), html, &messages) != 0) {
            state.SkipWithError(messages.empty() ? "the conversion failed" : messages.back().c_str());
            break;
        }
    }
    state.counters["epochs"] = benchmark::Counter(double(kEpochs));
    // Pages are counted in the html folder left by the last conversion.
    state.counters["pages"] = benchmark::Counter(double(pagesIn(html)));
    state.counters["script_kB"] = benchmark::Counter(double(fileBytes(report.script())) / 1024.0);
}

void BM_EleAzi96h_Write_GpsGlonass(benchmark::State& state) { writeScript(state, false); }
void BM_EleAzi96h_Convert_GpsGlonass(benchmark::State& state) { convertScript(state, false); }
void BM_EleAzi96h_Write_GpsGlonassGalileo(benchmark::State& state) { writeScript(state, true); }
void BM_EleAzi96h_Convert_GpsGlonassGalileo(benchmark::State& state) { convertScript(state, true); }

// Each runs for at least 2 s of measured time and reports in milliseconds.
BENCHMARK(BM_EleAzi96h_Write_GpsGlonass)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EleAzi96h_Convert_GpsGlonass)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EleAzi96h_Write_GpsGlonassGalileo)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EleAzi96h_Convert_GpsGlonassGalileo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
