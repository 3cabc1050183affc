#include "script_commands.h"

#include "editor_texts.h"
#include "interfaces/interpreter.h"
#include "interfaces/ixmsg.h"
#include "platform/c_numbers.h"
#include "platform/message_box.h"

#include <algorithm>
#include <tcl.h>

namespace quillon {

std::string sourceStatement(const std::string& path)
{
    std::string quoted;
    for (char ch : path) {
        if (ch == '\\' || ch == '"' || ch == '$' || ch == '[' || ch == ']') quoted.push_back('\\');
        quoted.push_back(ch);
    }
    return "source \"" + quoted + "\"\n";
}

void reportScriptFailure(IXMsg* msg, const std::string& errorInfo)
{
    if (msg != nullptr) {
        msg->error(1, "%s", txt::kEvalProblem);
        msg->message(txt::kCause, errorInfo.c_str());
        return;
    }
    platform::messageBox(std::string(txt::kEvalProblem) + "\n" + platform::formatC(txt::kCause, errorInfo.c_str()),
                         txt::kOrdanicTitle, platform::Buttons::Ok, platform::Icon::Error);
}

int evaluateAndReport(INTERPRETER* interp, IXMsg* msg, const std::string& script)
{
    if (interp == nullptr) {
        platform::messageBox(txt::kNoInterpreter, txt::kOrdanicTitle, platform::Buttons::Ok, platform::Icon::Error);
        return 1;
    }
    int code = interp->eval(script.c_str());
    if (code == 1) reportScriptFailure(msg, interp->getVarText("errorInfo"));
    return code;
}

std::string inspectScript(const std::string& selection)
{
    return "expr " + selection;
}

std::optional<std::string> watchName(const std::string& entry)
{
    std::string name = entry;
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    if (!name.empty() && name[0] == '$') name.erase(0, 1);
    if (name.empty() || name.size() > 256) return std::nullopt;
    for (char ch : name)
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '[' || ch == ']' || ch == '$' || ch == '{' ||
            ch == '}' || ch == '"' || ch == ';' || ch == '\\')
            return std::nullopt;
    return name;
}

bool commandComplete(const std::string& text)
{
    return Tcl_CommandComplete(text.c_str()) != 0;
}

std::vector<std::string> splitList(const std::string& list)
{
    int count = 0;
    const char** items = nullptr;
    std::vector<std::string> out;
    if (Tcl_SplitList(nullptr, list.c_str(), &count, &items) != TCL_OK) return out;
    out.assign(items, items + count);
    Tcl_Free(reinterpret_cast<char*>(items));
    return out;
}

std::vector<std::string> commandCompletions(INTERPRETER* interp, const std::string& prefix)
{
    if (interp == nullptr) return {};
    std::string pattern;
    for (char ch : prefix) {
        if (ch == '*' || ch == '?' || ch == '[' || ch == ']' || ch == '\\') pattern.push_back('\\');
        pattern.push_back(ch);
    }
    pattern += '*';
    // The pattern travels as a list element so that no character of it is
    // substituted; the answer is wrapped in one more list so that "no command"
    // (an empty result) is told apart.
    const char* argv[] = {"info", "commands", pattern.c_str()};
    char* command = Tcl_Merge(3, argv);
    std::string script = std::string("list [") + command + "]";
    Tcl_Free(command);
    if (interp->eval(script.c_str()) != 0) return {};
    std::vector<std::string> wrapped = splitList(interp->getResultText());
    if (wrapped.size() != 1) return {};
    std::vector<std::string> names = splitList(wrapped[0]);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace quillon
