// A report script to a set of HTML files in a folder, through the HTML
// generator of the viewer's host side.
#include "folium/report_host.h"

#include "interfaces/webloom.h"
#include "platform/folders.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace folium {
namespace {

std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return path;
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
    return platform::withSlash(buffer) + path;
}

std::string stem(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

int convertReportToHtml(ReportHost& host, const std::string& script, const std::string& folder, std::string* frameset,
                        const ReportSettings* settings)
{
    IXMsg& msg = host.messages();
    std::FILE* probe = std::fopen(script.c_str(), "r");
    if (probe == nullptr) {
        msg.error(errno, "Cannot open the report script <%s>: %s", script.c_str(), platform::errorText(errno).c_str());
        return -1;
    }
    std::fclose(probe);
    std::string out = platform::withSlash(absolute(folder));
    std::string why;
    if (!platform::makeDirectories(out, &why)) {
        msg.error(0, "Cannot create the folder <%s>: %s", out.c_str(), why.c_str());
        return -1;
    }
    std::string name = stem(script);
    if (name.empty()) {
        msg.error(0, "The report script <%s> has no file name", script.c_str());
        return -1;
    }

    if (host.manager().QueryInterfaceState(WebloomFactory::kInterfaceId) == 0) {
        msg.error(0, "The HTML generator (webloom) cannot be loaded");
        return -1;
    }
    auto* factory = static_cast<WebloomFactory*>(host.manager().GetInterface(WebloomFactory::kInterfaceId));
    Webloom* generator = factory != nullptr ? factory->create() : nullptr;
    if (generator == nullptr) {
        msg.error(0, "The HTML generator cannot run report scripts (report library or interpreter missing)");
        return -1;
    }
    installViewerCommands(generator->interpreter(), host);
    if (settings != nullptr) generator->reportData()->setSettings(settings);
    host.setActiveInterpreter(generator->interpreter());
    std::string target = out + name + ".htm";
    std::size_t before = host.messageCount();
    int result = generator->convert(absolute(script).c_str(), target.c_str());
    host.setActiveInterpreter(nullptr);
    if (result == 0 && settings != nullptr) {
        // Every name given must be one the script declared.
        ReportSettings declared;
        generator->reportData()->getSettings(&declared);
        for (const ReportSection& given : settings->sections) {
            bool known = false;
            for (const ReportSection& d : declared.sections) known = known || d.name == given.name;
            if (!known) {
                msg.error(0, "The report <%s> declares no section or variable %s", script.c_str(), given.name.c_str());
                result = -1;
            }
        }
    }
    factory->destroy(generator);
    if (result != 0) {
        // A script error (or a name not declared) has said why already; anything else is said here.
        if (host.messageCount() == before) msg.error(0, "Cannot make HTML files from <%s>", script.c_str());
        return -1;
    }
    if (frameset != nullptr) *frameset = target;
    return 0;
}

int convertReportToHtml(const std::string& script, const std::string& folder, const MessageOutput& output,
                        std::string* frameset, const ReportSettings* settings)
{
    // One host per process, never destroyed: the plug-ins keep the root they
    // were loaded with, and their objects go away at exit before it would.
    static ReportHost& host = *new ReportHost;
    host.setMessageOutput(output);
    int result = convertReportToHtml(host, script, folder, frameset, settings);
    host.setMessageOutput(&printToStandardError);
    return result;
}

int convertReportToHtml(const std::string& script, const std::string& folder, std::vector<std::string>* lines,
                        std::string* frameset, const ReportSettings* settings)
{
    if (lines == nullptr)
        return convertReportToHtml(script, folder, MessageOutput(&printToStandardError), frameset, settings);
    return convertReportToHtml(
        script, folder, MessageOutput([lines](int, int, const std::string& text) { lines->push_back(text); }),
        frameset, settings);
}

} // namespace folium
