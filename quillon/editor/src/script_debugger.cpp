#include "script_debugger.h"

#include "interfaces/interpreter.h"
#include "platform/c_numbers.h"
#include "script_commands.h"

#include <QEventLoop>

#include <tcl.h>

namespace quillon {
namespace {

/// The trace procedure: finds the line of the debugged file that the traced
/// command belongs to (the innermost frame that comes from a file must be
/// that file) and asks the debugger whether to stop there.
constexpr const char* kTraceProcedure = R"TCL(
namespace eval ::ordanic {}
proc ::ordanic::step {command op} {
    variable file
    for {set i [info frame]} {$i > 0} {incr i -1} {
        set frame [info frame $i]
        if {[dict exists $frame file]} {
            if {[dict get $frame file] ne $file} return
            set line [dict get $frame line]
            set text [dict get $frame cmd]
            break
        }
    }
    if {![info exists line]} return
    if {[::ordanic::stop [expr {[info level] - 1}] $line $text] eq "abort"} {
        return -code error [::ordanic::stop abort]
    }
}
)TCL";

constexpr const char* kAbortText = "Ordanic: ejecución interrumpida";

/// One list element, quoted so that Tcl substitutes nothing in it.
std::string quoted(const std::string& text)
{
    const char* argv[] = {text.c_str()};
    char* merged = Tcl_Merge(1, argv);
    std::string out = merged;
    Tcl_Free(merged);
    return out;
}

} // namespace

ScriptDebugger::ScriptDebugger(std::function<INTERPRETER*()> interpreter, QObject* parent)
    : QObject(parent), interpreter_(std::move(interpreter)), context_(new TimCommandContext)
{
    context_->data = this;
}

ScriptDebugger::~ScriptDebugger()
{
    if (loop_ != nullptr) loop_->quit();
    if (installedIn_ != nullptr) installedIn_->deleteCommand("::ordanic::stop");
    delete context_;
}

const char* ScriptDebugger::abortText()
{
    return kAbortText;
}

void ScriptDebugger::toggleBreakpoint(int line)
{
    setBreakpoint(line, !hasBreakpoint(line));
}

void ScriptDebugger::setBreakpoint(int line, bool on)
{
    if (line < 1) return;
    if (on)
        breakpoints_.insert(line);
    else
        breakpoints_.erase(line);
}

void ScriptDebugger::install(INTERPRETER* interp)
{
    if (installedIn_ == interp) return;
    interp->createCommand("::ordanic::stop", &ScriptDebugger::stopCommand, context_);
    interp->eval(kTraceProcedure);
    installedIn_ = interp;
}

int ScriptDebugger::run(const std::string& path, bool stepFirst)
{
    INTERPRETER* interp = interpreter_();
    if (interp == nullptr || running_) return 1;
    install(interp);
    running_ = true;
    int code = 0;
    do {
        restartRequested_ = false;
        mode_ = stepFirst ? Action::StepInto : Action::Continue;
        lastAt_.clear();
        level_ = 0;
        interp->eval(("set ::ordanic::file [file normalize " + quoted(path) + "]").c_str());
        interp->eval("trace add execution ::source enterstep ::ordanic::step");
        code = interp->eval(sourceStatement(path).c_str());
        // The error text stays the result; removing the trace must not replace it.
        std::string result = code != 0 ? std::string(interp->getResultText()) : std::string();
        interp->eval("trace remove execution ::source enterstep ::ordanic::step");
        if (code != 0) interp->setResultText(result.c_str());
        stepFirst = true; // a restarted run stops at its first line
    } while (restartRequested_);
    running_ = false;
    return code;
}

bool ScriptDebugger::shouldStop(int level, int line, const std::string& command)
{
    // A command whose text holds the previous command of its level as a
    // bracketed substitution is the rest of the same statement (the
    // substitution ran first): one stop for both.
    if (level < 0) return false;
    if (lastAt_.size() <= static_cast<std::size_t>(level)) lastAt_.resize(level + 1, {0, std::string()});
    lastAt_.resize(level + 1); // procedures below this level have returned
    auto& [lastLine, lastCommand] = lastAt_[level];
    bool sameStatement = line == lastLine && !lastCommand.empty() &&
                         command.find("[" + lastCommand) != std::string::npos;
    lastLine = line;
    lastCommand = command;
    if (sameStatement) return false;
    if (breakpoints_.count(line) != 0) return true;
    if (runToLine_ == line) {
        runToLine_ = 0;
        return true;
    }
    switch (mode_) {
    case Action::StepInto: return true;
    case Action::StepOver: return level <= level_;
    case Action::StepOut: return level < level_;
    default: return false;
    }
}

int ScriptDebugger::stopCommand(TimCommandContext* context, int argc, const char* argv[])
{
    auto* self = static_cast<ScriptDebugger*>(context->data);
    INTERPRETER* interp = context->interpreter;
    if (argc == 2 && std::string(argv[1]) == "abort") {
        interp->setResultText(kAbortText);
        return 0;
    }
    long long level = 0, line = 0;
    if (argc != 4 || !platform::parseInteger(argv[1], level) || !platform::parseInteger(argv[2], line)) {
        interp->setResultText("usage: ::ordanic::stop level line command");
        return 1;
    }
    if (self->mode_ == Action::Abort || self->restartRequested_) {
        interp->setResultText("abort");
        return 0;
    }
    if (!self->shouldStop(static_cast<int>(level), static_cast<int>(line), argv[3])) {
        interp->setResultText("go");
        return 0;
    }
    self->line_ = static_cast<int>(line);
    self->level_ = static_cast<int>(level);
    self->paused_ = true;
    QEventLoop loop;
    self->loop_ = &loop;
    emit self->stopped(self->line_);
    if (self->paused_) loop.exec(); // resume() may have come from a slot of stopped()
    self->loop_ = nullptr;
    self->paused_ = false;
    emit self->resumed();
    interp->setResultText(self->mode_ == Action::Abort || self->restartRequested_ ? "abort" : "go");
    return 0;
}

void ScriptDebugger::resume(Action action)
{
    if (!paused_) return;
    mode_ = action;
    paused_ = false;
    if (loop_ != nullptr) loop_->quit();
}

void ScriptDebugger::runToLine(int line)
{
    runToLine_ = line;
    resume(Action::Continue);
}

void ScriptDebugger::restart()
{
    if (!running_) return;
    restartRequested_ = true;
    if (paused_) resume(Action::Continue);
}

std::pair<int, std::string> ScriptDebugger::evaluate(const std::string& script)
{
    INTERPRETER* interp = interpreter_();
    if (interp == nullptr) return {1, ""};
    // While paused, the running command is ::ordanic::stop, called by the
    // trace procedure one level above the paused command. The answer is
    // wrapped in a list so that an empty result stays empty.
    std::string wrapped = paused_ ? "list [uplevel 1 " + quoted(script) + "]" : "list [" + script + "]";
    int code = paused_ ? interp->evalLocal(wrapped.c_str()) : interp->eval(wrapped.c_str());
    std::string result = interp->getResultText();
    if (code != 0) return {code, result};
    std::vector<std::string> items = splitList(result);
    return {0, items.size() == 1 ? items[0] : std::string()};
}

std::optional<std::string> ScriptDebugger::readVariable(const std::string& name)
{
    auto [code, value] = evaluate("set " + quoted(name));
    if (code != 0) return std::nullopt;
    return value;
}

} // namespace quillon
