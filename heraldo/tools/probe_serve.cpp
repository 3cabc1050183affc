// heraldo-probe serve: a notifier of this process serves on a port and fires
// the events typed on standard input, so that subscribers in other processes
// can be watched receiving them.
#include "heraldo/text_payload.h"
#include "interfaces/compello.h"
#include "interfaces/heraldo.h"
#include "kernova/inter_man.h"
#include "kernova/module_cache.h"
#include "probe_commands.h"
#include "probe_options.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace heraldo::probe {
namespace {

constexpr const char* kCommands = "commands: fire EVENT [ARG1 [ARG2]] | data EVENT ARGUMENT TEXT | stats | quit";

void printStatistics(Heraldo& notifier)
{
    NotifyRemoteStatistics s;
    notifier.remoteStatistics(&s);
    std::printf("stats accepted=%llu refused=%llu malformed=%llu calls=%llu subscriptions-refused=%llu "
                "made=%llu skipped=%llu failed=%llu\n",
                static_cast<unsigned long long>(s.connectionsAccepted),
                static_cast<unsigned long long>(s.connectionsRefused),
                static_cast<unsigned long long>(s.malformedFrames), static_cast<unsigned long long>(s.callsHandled),
                static_cast<unsigned long long>(s.subscriptionsRefused),
                static_cast<unsigned long long>(s.remoteCallsMade),
                static_cast<unsigned long long>(s.remoteCallsSkipped),
                static_cast<unsigned long long>(s.remoteCallsFailed));
}

/// Runs one command line; false for "quit".
bool runCommand(Heraldo& notifier, const std::string& line)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    try {
        if (verb.empty()) return true;
        if (verb == "quit") return false;
        if (verb == "stats") {
            printStatistics(notifier);
            return true;
        }
        std::string text;
        std::int64_t numbers[3] = {0, 0, 0};
        const int wanted = verb == "fire" ? 3 : 2;
        for (int i = 0; i < wanted && words >> text; ++i)
            numbers[i] = parseInteger(text, i == 0 ? INT32_MIN : INT64_MIN, i == 0 ? INT32_MAX : INT64_MAX, verb);
        const auto event = static_cast<int>(numbers[0]);
        if (verb == "fire") {
            notifier.fire(event, static_cast<std::intptr_t>(numbers[1]), static_cast<std::intptr_t>(numbers[2]), nullptr);
            std::printf("fired %d\n", event);
        } else if (verb == "data") {
            std::string payloadText;
            std::getline(words >> std::ws, payloadText);
            fireText(notifier, event, payloadText, static_cast<std::intptr_t>(payloadText.size()),
                     static_cast<std::intptr_t>(numbers[1]));
            std::printf("fired %d with %zu bytes\n", event, payloadText.size());
        } else {
            std::printf("unknown command '%s'; %s\n", verb.c_str(), kCommands);
        }
    } catch (const UsageError& e) {
        std::printf("%s\n", e.what());
    }
    return true;
}

} // namespace

int serve(const std::vector<std::string>& args)
{
    Options o(args, {"port"}, {"no-compression"});
    const int port = static_cast<int>(o.integer("port", 5000, 0, 65535));

    kernova::ModuleCache cache;
    CLocalUnk root;
    CInterMan::ModuleTable modules = {{HeraldoFactory::kInterfaceId, "heraldo.dll"}};
    if (!o.has("no-compression")) modules[Compello::kInterfaceId] = "compello.dll";
    CInterMan manager(&root, cache, modules);
    root.SetManager(&manager);
    auto* factory = static_cast<HeraldoFactory*>(manager.GetInterface(HeraldoFactory::kInterfaceId));
    if (factory == nullptr) {
        std::fprintf(stderr, "heraldo-probe: the notification service (heraldo) could not be loaded\n");
        return kExitFailure;
    }
    Heraldo* notifier = factory->create();
    if (notifier->serve(port) != 0) {
        std::fprintf(stderr, "heraldo-probe: cannot serve on port %d\n", port);
        return kExitFailure;
    }
    std::printf("serving on port %d\n%s\n", notifier->servingPort(), kCommands);
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        if (!runCommand(*notifier, line)) break;
        std::fflush(stdout);
    }
    notifier->stopServing();
    factory->destroy(notifier);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
}

} // namespace heraldo::probe
