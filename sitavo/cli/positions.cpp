// sitavo-cli positions: the Earth-fixed position of every satellite of the
// almanac at given GPS times.
#include "arguments.h"
#include "cli_command.h"
#include "csv_text.h"
#include "station_options.h"
#include "almanac_options.h"

#include "platform/c_numbers.h"

#include "sitavo/engine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sitavo::cli {
namespace {

std::string usage()
{
    return std::string("usage: sitavo-cli positions --almanac FILE... --epoch WEEK:SECONDS [--epoch ...]\n"
                       "\n"
                       "Prints the Earth-fixed position (WGS 84, metres) of every satellite present in\n"
                       "the almanac, healthy or not, at each epoch given as a full GPS week and whole\n"
                       "seconds into it:\n"
                       "  sat,label,week,sow,x,y,z\n"
                       "A satellite whose position cannot be computed has empty x, y and z and a\n"
                       "warning on standard error.\n\n") +
           kAlmanacOptionUsage;
}

struct Epoch {
    long week;
    long long seconds;
};

Epoch parseEpoch(const std::string& text)
{
    const size_t colon = text.find(':');
    auto whole = [&](const std::string& part, long long low, long long high, long long& out) {
        char* end = nullptr;
        errno = 0;
        out = std::strtoll(part.c_str(), &end, 10);
        return !part.empty() && *end == '\0' && errno == 0 && out >= low && out <= high;
    };
    long long week = 0, seconds = 0;
    if (colon == std::string::npos || !whole(text.substr(0, colon), 0, 100000, week) ||
        !whole(text.substr(colon + 1), 0, 604799, seconds))
        throw UsageError("--epoch: '" + text + "' is not WEEK:SECONDS (full GPS week, whole seconds 0..604799)");
    return Epoch{long(week), seconds};
}

int runPositions(const std::vector<std::string>& argv)
{
    const Arguments args(argv, {"almanac", "epoch"});
    if (!args.positional().empty()) throw UsageError("unexpected argument '" + args.positional()[0] + "'");
    std::vector<Epoch> epochs;
    for (const std::string& e : args.values("epoch")) epochs.push_back(parseEpoch(e));
    if (epochs.empty()) throw UsageError("give at least one --epoch WEEK:SECONDS");

    const EngineTime first = EngineTime(epochs[0].week) * 604800 + epochs[0].seconds;
    std::unique_ptr<AlmanacStore> store = loadAlmanacOption(args, double(first));
    SystemSettings settings;
    Engine engine(*store, settings);

    platform::printfC("sat,label,week,sow,x,y,z\n");
    for (const Epoch& e : epochs) {
        const EngineTime t = EngineTime(e.week) * 604800 + e.seconds;
        for (int n = 1; n <= kLastSatIndex; ++n) {
            if (!store->isPresent(n)) continue;
            const std::string label = csvField(store->label(n, true));
            Ecef p;
            if (engine.satellitePosition(t, n, p))
                platform::printfC("%d,%s,%ld,%lld,%.3f,%.3f,%.3f\n", n, label.c_str(), e.week, e.seconds, p.x, p.y, p.z);
            else
                platform::printfC("%d,%s,%ld,%lld,,,\n", n, label.c_str(), e.week, e.seconds);
        }
    }
    finishStandardOutput();
    for (int n = 1; n <= kLastSatIndex; ++n) {
        if (!store->isPresent(n)) continue;
        if (engine.orbitFailure(n) != OrbitStatus::Ok)
            std::fprintf(stderr, "sitavo-cli: warning: no position for %s: %s\n", store->label(n, true).c_str(),
                         orbitStatusText(engine.orbitFailure(n)));
    }
    return kExitOk;
}

const std::string kUsage = usage();

} // namespace

SITAVO_CLI_COMMAND(positions, "positions", "Earth-fixed positions of the almanac's satellites at given times",
                   kUsage.c_str(), runPositions);

} // namespace sitavo::cli
