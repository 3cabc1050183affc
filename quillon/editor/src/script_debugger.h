#pragma once
// ScriptDebugger: runs a script file under Tcl's execution traces and stops
// it at breakpoints and after steps. While stopped, a nested event loop keeps
// the window alive, and evaluations run in the stopped command's frame.
//
// What it can do: breakpoints on lines of the debugged file, step (over),
// step into, step out, run to a line, restart, abort, reading and evaluating
// in the stopped frame. What it cannot: stop inside other files the script
// sources, stop twice on one line of a loop written on a single line,
// conditional breakpoints, or change a running script's text.
#include <QObject>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QEventLoop;
class INTERPRETER;
struct TimCommandContext;

namespace quillon {

class ScriptDebugger : public QObject {
    Q_OBJECT
public:
    enum class Action { Continue, StepOver, StepInto, StepOut, Abort };

    explicit ScriptDebugger(std::function<INTERPRETER*()> interpreter, QObject* parent = nullptr);
    ~ScriptDebugger() override;

    // Breakpoints: lines of the debugged file, from 1.
    void toggleBreakpoint(int line);
    void setBreakpoint(int line, bool on);
    bool hasBreakpoint(int line) const { return breakpoints_.count(line) != 0; }
    const std::set<int>& breakpoints() const { return breakpoints_; }
    void clearBreakpoints() { breakpoints_.clear(); }

    /// @brief Sources the file under the traces, stopping at its first command
    /// when `stepFirst`; the completion code (1 with the error as result on an
    /// error or an abort). Restarted runs included, it returns when the script ends.
    int run(const std::string& path, bool stepFirst);
    bool running() const { return running_; }
    bool paused() const { return paused_; }
    /// @brief The line the script stands on while paused (from 1), else 0.
    int pausedLine() const { return paused_ ? line_ : 0; }
    /// @brief The procedure nesting level of the paused command (0 at the top).
    int pausedLevel() const { return paused_ ? level_ : -1; }

    /// @brief Goes on from a pause.
    void resume(Action action);
    /// @brief Goes on until the script reaches `line` (from 1) or a breakpoint.
    void runToLine(int line);
    /// @brief Before a run: stop when the script reaches `line` (from 1).
    void runToLineOnStart(int line) { runToLine_ = line; }
    /// @brief Stops the run and starts it again from the beginning.
    void restart();

    /// @brief While paused: evaluates a script in the paused command's frame:
    /// (completion code, result). Without a pause: at the global level.
    std::pair<int, std::string> evaluate(const std::string& script);
    /// @brief The value of a variable as the paused command sees it; nothing when unset.
    std::optional<std::string> readVariable(const std::string& name);

    /// @brief The text of an aborted run's error.
    static const char* abortText();

signals:
    /// The script stopped before the command on `line` (from 1).
    void stopped(int line);
    /// The script goes on after a pause.
    void resumed();

private:
    static int stopCommand(TimCommandContext* context, int argc, const char* argv[]);
    /// Decides at a traced command: true to pause there.
    bool shouldStop(int level, int line, const std::string& command);
    void install(INTERPRETER* interp);

    std::function<INTERPRETER*()> interpreter_;
    INTERPRETER* installedIn_ = nullptr;
    TimCommandContext* context_;
    std::set<int> breakpoints_;
    Action mode_ = Action::Continue;
    int runToLine_ = 0;
    bool restartRequested_ = false;
    bool running_ = false;
    bool paused_ = false;
    int line_ = 0;        ///< line of the last pause
    int level_ = 0;       ///< level of the last pause
    /// Per procedure level: the line and the text of the last command traced
    /// there, to tell a new statement from a substitution of the same one.
    std::vector<std::pair<int, std::string>> lastAt_;
    QEventLoop* loop_ = nullptr;
};

} // namespace quillon
