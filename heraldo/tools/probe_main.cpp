// heraldo-probe: watch and drive the notification service across processes.
#include "probe_commands.h"
#include "probe_options.h"

#include <cstdio>
#include <cstring>

namespace {

// Printed to stdout for --help, and to stderr when no mode is given or a mode ends with a usage
// error.
constexpr const char* kUsage =
    "usage: heraldo-probe MODE [OPTIONS]\n"
    "\n"
    "Watches and drives the notification service of the suite across processes.\n"
    "\n"
    "  listen --server [HOST:]PORT --event N [--address A] [--port P] [--message M]\n"
    "         [--key K] [--priority P] [--count N] [--seconds S] [--no-subscribe]\n"
    "      Listens on A:P (127.0.0.1 and a free port unless given), subscribes to event N\n"
    "      of the notifier serving at HOST:PORT and prints every event it sends, until\n"
    "      N events arrived, S seconds passed, or SIGINT/SIGTERM; then unsubscribes.\n"
    "      --no-subscribe only listens (a subscriber coming back on its port).\n"
    "  subscribe --server [HOST:]PORT --port P --event N [--address A] [--message M]\n"
    "         [--key K] [--priority P]\n"
    "  unsubscribe --server [HOST:]PORT --port P [--address A]\n"
    "      One call; prints the notifier's answer (1 done, 0 refused).\n"
    "  serve [--port P] [--no-compression]\n"
    "      Serves a notifier on port P (default 5000; 0 picks a free one) and runs the\n"
    "      commands of standard input: fire EVENT [ARG1 [ARG2]], data EVENT ARGUMENT TEXT,\n"
    "      stats, quit.\n"
    "\n"
    "A notifier serves on 127.0.0.1 and accepts subscriptions for the caller's own address\n"
    "only, unless the registry value Software\\Korvex\\Heraldo\\AllowedPeers names peer\n"
    "networks (for example \"192.168.10.0/24, 10.0.0.7\").\n"
    "Exit status: 0 done, 1 failed or refused, 2 bad arguments.\n";

} // namespace

int main(int argc, char** argv)
{
    using namespace heraldo::probe;
    // With no mode, the usage text goes to stderr with the usage exit status; --help or -h is a
    // successful run.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? kExitUsage : kExitOk;
    }
    const std::string mode = argv[1];
    // Only the options after the mode are passed on, and each mode parses them itself.
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (mode == "listen") return listen(args);
        if (mode == "subscribe") return call(args, false);
        if (mode == "unsubscribe") return call(args, true);
        if (mode == "serve") return serve(args);
        // An unknown mode ends the same way as a bad option inside a mode: as a UsageError caught
        // below.
        throw UsageError("unknown mode '" + mode + "'");
    } catch (const UsageError& e) {
        // Only UsageError is caught here; any other exception leaves main.
        std::fprintf(stderr, "heraldo-probe: %s\n\n%s", e.what(), kUsage);
        return kExitUsage;
    }
}
