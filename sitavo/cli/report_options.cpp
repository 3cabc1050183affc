#include "report_options.h"

#include "platform/c_numbers.h"

namespace sitavo::cli {

const char* const kReportOptionUsage =
    "\n"
    "Report options (as the report viewer's options sheet sets them):\n"
    "  --one-file           the pages one after another in one HTML file\n"
    "  --no-heading-numbers headings without their numbers\n"
    "  --contents-level N   deepest heading level in the contents, 0 to 3 (default 3)\n"
    "  --no-footer          pages without the page foot\n"
    "  --set NAME=VALUE     the value of a section (1 shown, 0 hidden) or a variable that\n"
    "                       the report declares, e.g. --set DOPLIMIT=4.5 (repeatable)\n";

std::vector<std::string> reportOptionValues()
{
    return {"contents-level", "set"};
}

std::vector<std::string> reportOptionSwitches()
{
    return {"one-file", "no-heading-numbers", "no-footer"};
}

ReportSettings reportSettings(const Arguments& args)
{
    ReportSettings settings;
    if (args.has("one-file")) settings.options[FO_OneFile] = 1;
    if (args.has("no-heading-numbers")) settings.options[FO_ShowNum] = 0;
    if (args.has("no-footer")) settings.options[FO_ShowFooter] = 0;
    if (std::optional<long> level = args.integer("contents-level")) {
        if (*level < 0 || *level > kDeepestHeadingLevel)
            throw UsageError("--contents-level: a heading level from 0 to " + std::to_string(kDeepestHeadingLevel));
        settings.options[FO_ContLevel] = static_cast<int>(*level);
    }
    for (const std::string& given : args.values("set")) {
        const std::string::size_type eq = given.find('=');
        if (eq == std::string::npos || eq == 0) throw UsageError("--set: NAME=VALUE expected, not '" + given + "'");
        ReportSection s;
        s.name = given.substr(0, eq);
        if (!platform::parseDouble(given.substr(eq + 1), s.value))
            throw UsageError("--set " + s.name + ": '" + given.substr(eq + 1) + "' is not a number");
        settings.sections.push_back(s);
    }
    return settings;
}

} // namespace sitavo::cli
