// sitavo-cli: the headless front end of the planning suite. It runs the same
// core, report writer, report libraries and plotting component as the desktop
// programs, for scripted planning, tests and benchmarks.
#include "arguments.h"
#include "cli_command.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>

namespace sitavo::cli {
namespace {

std::vector<Command>& registry()
{
    static std::vector<Command> list;
    return list;
}

void printOverview(std::FILE* out)
{
    std::fprintf(out, "usage: sitavo-cli COMMAND [OPTIONS]\n\nGNSS satellite-visibility planning without a display.\n\ncommands:\n");
    for (const Command& c : commands()) std::fprintf(out, "  %-12s  %s\n", c.name, c.summary);
    std::fprintf(out, "\n'sitavo-cli COMMAND --help' describes a command.\n");
}

} // namespace

bool registerCommand(const Command& command)
{
    registry().push_back(command);
    return true;
}

std::vector<Command> commands()
{
    std::vector<Command> list = registry();
    std::sort(list.begin(), list.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    return list;
}

} // namespace sitavo::cli

int main(int argc, char** argv)
{
    using namespace sitavo::cli;
    // The user's locale, as the desktop program has it from Qt: the character set
    // and the dates shown in reports follow it; numbers in CSV, files and
    // options never do (they go through the C-notation helpers).
    std::setlocale(LC_ALL, "");
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printOverview(argc < 2 ? stderr : stdout);
        return argc < 2 ? kExitUsage : kExitOk;
    }
    std::vector<Command> list = commands();
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Command& c) { return std::strcmp(c.name, argv[1]) == 0; });
    if (it == list.end()) {
        std::fprintf(stderr, "sitavo-cli: unknown command '%s'\n\n", argv[1]);
        printOverview(stderr);
        return kExitUsage;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (std::find(args.begin(), args.end(), "--help") != args.end() ||
            std::find(args.begin(), args.end(), "-h") != args.end()) {
            std::fputs(it->usage, stdout);
            return kExitOk;
        }
        return it->run(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "sitavo-cli %s: %s\n\n%s", it->name, e.what(), it->usage);
        return kExitUsage;
    } catch (const Failure& e) {
        std::fprintf(stderr, "sitavo-cli %s: %s\n", it->name, e.what());
        return kExitFailure;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sitavo-cli %s: %s\n", it->name, e.what());
        return kExitFailure;
    }
}
