// Speed of the observation scanner on a day of a mixed receiver: a RINEX 3.04
// file of 24 hours at 30 s with GPS, GLONASS, Galileo and BeiDou satellites
// rising and setting (about 40 a epoch, 12 observation types each, some
// empty, a few losses of lock), written once into the temporary folder.
// Beside the scan, the same file read twice by "wc -l" (two processes) and
// twice by a line count in this process: a scanner that is I/O bound is
// faster than either. Each benchmark reports bytes per second and the work
// done (epochs, satellite-epochs).
#include "sondrel/observation_scan.h"

#include "platform/c_numbers.h"
#include "platform/folders.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kEpochs = 24 * 3600 / 30;
constexpr int kStepS = 30;

struct SystemPlan {
    char letter;
    int satellites;       ///< in the constellation
    const char* types;    ///< SYS / # / OBS TYPES of the system
    int typeCount;
    int visibleEpochs;    ///< a pass lasts this many epochs ...
    int periodEpochs;     ///< ... once in this many
};

// Pass lengths and periods that leave about 10-12 satellites of each system
// in view at a time, as a receiver under open sky sees them.
const SystemPlan kSystems[] = {
    {'G', 31, "C1C L1C D1C S1C C2W L2W D2W S2W C5Q L5Q D5Q S5Q", 12, 600, 1436},
    {'R', 24, "C1C L1C D1C S1C C2P L2P D2P S2P", 8, 520, 1354},
    {'E', 24, "C1C L1C D1C S1C C5Q L5Q D5Q S5Q C7Q L7Q D7Q S7Q", 12, 700, 1690},
    {'C', 44, "C2I L2I D2I S2I C6I L6I D6I S6I C7I L7I D7I S7I", 12, 520, 1700},
};

std::string headerLabel(const std::string& text, const char* label)
{
    char line[96];
    std::snprintf(line, sizeof line, "%-60s%s\n", text.c_str(), label);
    return line;
}

/// The file's text: header, then every epoch with its satellites' records.
std::string dayOfMixedObservations()
{
    std::string text;
    text.reserve(std::size_t(30) << 20);
    text += headerLabel("     3.04           OBSERVATION DATA    M", "RINEX VERSION / TYPE");
    text += headerLabel("sitavo bench        sitavo              20240315 000000 UTC", "PGM / RUN BY / DATE");
    text += headerLabel("BNCH", "MARKER NAME");
    text += headerLabel("4231162.4850  -332746.6120  4745130.9290", "APPROX POSITION XYZ");
    for (const SystemPlan& s : kSystems) {
        char line[80];
        std::snprintf(line, sizeof line, "%c  %3d %s", s.letter, s.typeCount, s.types);
        text += headerLabel(line, "SYS / # / OBS TYPES");
    }
    text += headerLabel("    30.000", "INTERVAL");
    text += headerLabel("  2024     3    15     0     0    0.0000000     GPS", "TIME OF FIRST OBS");
    text += headerLabel("", "END OF HEADER");

    std::vector<std::string> records;
    char field[32];
    for (int k = 0; k < kEpochs; ++k) {
        records.clear();
        for (const SystemPlan& s : kSystems)
            for (int prn = 1; prn <= s.satellites; ++prn) {
                const int phase = (prn * 397 + s.letter * 31) % s.periodEpochs;
                if ((k + phase) % s.periodEpochs >= s.visibleEpochs) continue;
                char id[16];
                std::snprintf(id, sizeof id, "%c%02d", s.letter, prn);
                std::string line = id;
                for (int t = 0; t < s.typeCount; ++t) {
                    // The third frequency is missing on some satellites; now and
                    // then a carrier phase carries a loss-of-lock indicator.
                    if (t >= 8 && prn % 3 == 0) {
                        line.append(16, ' ');
                        continue;
                    }
                    const double value = 20000000.0 + prn * 1000.0 + k * 0.731 * (t + 1);
                    const char lli = (t % 4 == 1 && (k * 7 + prn) % 997 == 0) ? '1' : ' ';
                    platform::snprintfC(field, sizeof field, "%14.3f%c%c", value, lli, '7');
                    line += field;
                }
                while (!line.empty() && line.back() == ' ') line.pop_back();
                records.push_back(line);
            }
        const int seconds = k * kStepS;
        char epoch[64];
        std::snprintf(epoch, sizeof epoch, "> 2024 03 15 %02d %02d %2d.0000000  0 %2zu\n", seconds / 3600,
                      (seconds / 60) % 60, seconds % 60, records.size());
        text += epoch;
        for (const std::string& r : records) text += r + "\n";
    }
    return text;
}

/// The file of the day, written once and removed at the end.
struct DayFile {
    std::string path;
    std::uint64_t bytes = 0;

    DayFile()
    {
        path = platform::tempFolder() + "sitavo-bench-day-" + std::to_string(::getpid()) + ".rnx";
        const std::string text = dayOfMixedObservations();
        bytes = text.size();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "bench_observations: cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    ~DayFile() { std::remove(path.c_str()); }
};

const DayFile& day()
{
    static const DayFile file;
    return file;
}

/// CPU time (user and system) used so far by this process, or by its ended children [s].
double cpuSeconds(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

/// Megabytes of the file per second of CPU time: a figure that the other
/// programs sharing the machine do not change, unlike the time on the clock.
void cpuRate(benchmark::State& state, std::uint64_t bytes, double seconds)
{
    if (seconds > 0) state.counters["MB_per_cpu_s"] = double(bytes) * double(state.iterations()) / seconds / 1e6;
}

void BM_ScanRinex3MixedDay(benchmark::State& state)
{
    const DayFile& file = day();
    std::int64_t epochs = 0, satelliteEpochs = 0;
    const double cpu0 = cpuSeconds(RUSAGE_SELF);
    for (auto _ : state) {
        sondrel::ObservationScan scan;
        std::string error;
        if (!sondrel::scanObservationFile(file.path, scan, {}, nullptr, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        epochs = static_cast<std::int64_t>(scan.epochs.size());
        satelliteEpochs = 0;
        for (const sondrel::SatelliteTrack& t : scan.satellites) satelliteEpochs += t.trackedEpochs;
        benchmark::DoNotOptimize(scan);
    }
    cpuRate(state, file.bytes, cpuSeconds(RUSAGE_SELF) - cpu0);
    state.SetBytesProcessed(static_cast<std::int64_t>(file.bytes) * state.iterations());
    state.counters["file_MB"] = double(file.bytes) / 1e6;
    state.counters["epochs"] = double(epochs);
    state.counters["satellite_epochs"] = double(satelliteEpochs);
}
BENCHMARK(BM_ScanRinex3MixedDay)->Unit(benchmark::kMillisecond)->UseRealTime();

// "wc -l FILE" twice, as two processes; bytes per second of the file (read twice).
void BM_WcLinesTwice(benchmark::State& state)
{
    const DayFile& file = day();
    const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const int devNull = ::open("/dev/null", O_WRONLY);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, devNull, STDOUT_FILENO);
            char wc[] = "wc", option[] = "-l";
            std::vector<char> path(file.path.begin(), file.path.end());
            path.push_back('\0');
            char* argv[] = {wc, option, path.data(), nullptr};
            pid_t pid = 0;
            const int failed = posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ);
            posix_spawn_file_actions_destroy(&actions);
            ::close(devNull);
            int status = 0;
            if (failed != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                state.SkipWithError("wc -l could not be run");
                return;
            }
        }
    }
    cpuRate(state, file.bytes, cpuSeconds(RUSAGE_CHILDREN) - cpu0);
    state.SetBytesProcessed(static_cast<std::int64_t>(file.bytes) * state.iterations());
}
BENCHMARK(BM_WcLinesTwice)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same in this process: read(2) in blocks of 128 KiB, lines counted, twice.
void BM_CountLinesTwice(benchmark::State& state)
{
    const DayFile& file = day();
    std::vector<char> block(std::size_t(128) << 10);
    std::int64_t lines = 0;
    const double cpu0 = cpuSeconds(RUSAGE_SELF);
    for (auto _ : state) {
        lines = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const int fd = ::open(file.path.c_str(), O_RDONLY);
            for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;)
                lines += std::count(block.data(), block.data() + n, '\n');
            ::close(fd);
        }
        benchmark::DoNotOptimize(lines);
    }
    cpuRate(state, file.bytes, cpuSeconds(RUSAGE_SELF) - cpu0);
    state.SetBytesProcessed(static_cast<std::int64_t>(file.bytes) * state.iterations());
    state.counters["lines"] = double(lines / 2);
}
BENCHMARK(BM_CountLinesTwice)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
