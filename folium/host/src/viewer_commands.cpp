// The commands the viewer adds to every report interpreter.
#include "folium/report_host.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace folium {
namespace {

/// The language of the viewer's user interface.
constexpr const char* kViewerLanguage = "ja";

ReportHost& host(TimCommandContext* context)
{
    return *static_cast<ReportHost*>(context->data);
}

int wrongCount(TimCommandContext* context, const char* command, int required)
{
    return context->interpreter->reportError(kTimWrongArgumentCount, "[%s] wrong number of parameters, required: %d",
                                             command, required);
}

// loadapp library [i value | s value]: the manager's LoadApplication. The
// plug-in entry takes an integer, so a text value ("s") is passed as 0.
int cmdLoadApp(TimCommandContext* context, int argc, const char* argv[])
{
    if (argc < 2) return wrongCount(context, argv[0], 1);
    int id = 0;
    if (argc > 3 && std::strcmp(argv[2], "i") == 0) id = static_cast<int>(std::strtol(argv[3], nullptr, 10));
    int result = host(context).manager().LoadApplication(argv[1], id);
    if (result < 0) {
        context->interpreter->setResultText((std::string("Cannot load application: ") + argv[1]).c_str());
        return 1;
    }
    context->interpreter->setResultInt(result);
    return 0;
}

int cmdVersion(TimCommandContext* context, int argc, const char* argv[])
{
    if (argc < 2) return wrongCount(context, argv[0], 1);
    if (std::strcmp(argv[1], "language") != 0) {
        context->interpreter->setResultText((std::string("Unknown subcommand of version: ") + argv[1]).c_str());
        return 1;
    }
    context->interpreter->setResultRaw(kViewerLanguage);
    return 0;
}

} // namespace

void installViewerCommands(INTERPRETER* interp, ReportHost& h)
{
    if (interp == nullptr) return;
    // One context per host, for the life of the host's process.
    static thread_local std::vector<std::unique_ptr<TimCommandContext>> contexts;
    TimCommandContext* context = nullptr;
    for (auto& c : contexts)
        if (c->data == &h) context = c.get();
    if (context == nullptr) {
        contexts.push_back(std::make_unique<TimCommandContext>());
        context = contexts.back().get();
        context->data = &h;
    }
    interp->createCommand("loadapp", &cmdLoadApp, context);
    interp->createCommand("version", &cmdVersion, context);
}

} // namespace folium
