#pragma once
// What the editor's script commands ask of the interpreter, without the
// window: the source statement of a file, error reports to the host's
// message output, inspecting an expression, the value of a watched variable,
// and the pieces of the interactive evaluation.
#include <optional>
#include <string>
#include <vector>

class INTERPRETER;
class IXMsg;

namespace quillon {

/// @brief "source \"PATH\"\n" with every character that Tcl would substitute
/// inside the quotes (backslash, quote, dollar, brackets) escaped.
std::string sourceStatement(const std::string& path);

/// @brief Tells the user that a script failed: the lines "Ordanic: Problemas al
/// evaluar la secuencia" and "Causa: <errorInfo>" to `msg`, or a message box without one.
void reportScriptFailure(IXMsg* msg, const std::string& errorInfo);

/// @brief Evaluates `script`; on an error reports it (see reportScriptFailure) and
/// answers the completion code.
int evaluateAndReport(INTERPRETER* interp, IXMsg* msg, const std::string& script);

/// @brief The script that inspects a selection: "expr SELECTION". (Written as a
/// bracketed substitution alone, the value would then be called as a command.)
std::string inspectScript(const std::string& selection);

/// @brief The variable name of a watch entry ("$a" -> "a"); nothing for a name
/// the watch cannot read (empty, blanks, brackets).
std::optional<std::string> watchName(const std::string& entry);

/// @brief True when `text` is a complete Tcl command (braces, quotes and brackets closed).
bool commandComplete(const std::string& text);

/// @brief The interpreter's command names starting with `prefix`, sorted.
std::vector<std::string> commandCompletions(INTERPRETER* interp, const std::string& prefix);

/// @brief Splits a Tcl list; empty when it is not a valid list.
std::vector<std::string> splitList(const std::string& list);

} // namespace quillon
