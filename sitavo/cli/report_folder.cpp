#include "report_folder.h"

#include "arguments.h"
#include "cli_command.h"

#include "folium/report_host.h"
#include "platform/folder_replacement.h"
#include "platform/folders.h"

#include <cctype>
#include <cstdio>

namespace sitavo::cli {
namespace {

bool allDigits(const std::string& text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool startsWith(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

bool isReportFile(const std::string& name, const std::string& scriptName)
{
    const std::string stem = scriptName.substr(0, scriptName.rfind('.'));
    if (name == scriptName || name == stem + ".htm" || name == "c_" + stem + ".htm") return true;
    if (name == "f0_" + stem + ".htm" || name == "f1_" + stem + ".htm" || name == "a_" + stem + ".htm") return true;
    if (startsWith(name, "m_" + stem + "_") && endsWith(name, ".htm")) return true;
    // numbered copies of the script ("Dops3.mp")
    return startsWith(name, stem) && endsWith(name, ".mp") &&
           allDigits(name.substr(stem.size(), name.size() - stem.size() - 3));
}

int writeWholeReport(const std::string& folder, const std::string& scriptName, const ReportSettings& settings,
                     const ReportScriptWriter& write)
{
    platform::FolderReplacement replacement(folder);
    std::string why;
    if (!replacement.begin(&why)) throw Failure("cannot create the folder " + folder + ": " + why);
    const std::string shown = platform::withSlash(folder);
    const std::string& work = replacement.workFolder();
    if (!write(work + scriptName, shown)) return kExitFailure;

    // The report libraries' messages (script errors among them) go to standard error,
    // naming the files where they will be.
    const folium::MessageOutput output = [&](int kind, int code, const std::string& text) {
        std::string shownText = text;
        for (size_t at = shownText.find(work); at != std::string::npos; at = shownText.find(work, at + shown.size()))
            shownText.replace(at, work.size(), shown);
        folium::printToStandardError(kind, code, shownText);
    };
    std::string frameset;
    if (folium::convertReportToHtml(work + scriptName, work, output, &frameset, &settings) != 0) return kExitFailure;
    const auto keepOld = [&scriptName](const std::string& name) { return !isReportFile(name, scriptName); };
    if (!replacement.commit(keepOld, &why)) throw Failure("the report could not replace the one in " + shown + ": " + why);
    std::printf("%s\n", (shown + frameset.substr(frameset.rfind('/') + 1)).c_str());
    return kExitOk;
}

} // namespace sitavo::cli
