// The macro studio driven as a script writer uses it: open, edit, save and
// run a script, errors reported to the host's message output, the debugger
// (breakpoints, steps, run to a line, restart, stop) with the watch list and
// the evaluation in the stopped frame, inspect, interactive evaluation with
// completion, and the window placement kept between sessions.
#include "editor_frame.h"
#include "editor_view.h"
#include "eval_console.h"
#include "interfaces/interpreter.h"
#include "interfaces/ixmsg.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/message_box.h"
#include "script_commands.h"
#include "script_debugger.h"
#include "tim.h"
#include "watch_window.h"

#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace quillon {
namespace {

std::string writeFile(const std::string& name, const std::string& content)
{
    return writeSandboxFile(name, content);
}

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "quillon_editor_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

std::string vformat(const char* format, va_list args)
{
    char buffer[4096];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

/// The host's message output, recording its lines.
class RecordingMsg final : public IXMsg {
public:
    IXUnknown* GetInterface(int id) override { return id == kInterfaceId ? this : nullptr; }
    int Release() override { return 0; }
    void message(const char* format, ...) override
    {
        va_list a;
        va_start(a, format);
        lines.push_back(vformat(format, a));
        va_end(a);
    }
    void note(const char* format, ...) override
    {
        va_list a;
        va_start(a, format);
        lines.push_back(vformat(format, a));
        va_end(a);
    }
    void warning(const char* format, ...) override
    {
        va_list a;
        va_start(a, format);
        lines.push_back(vformat(format, a));
        va_end(a);
    }
    void error(int, const char* format, ...) override
    {
        va_list a;
        va_start(a, format);
        lines.push_back(vformat(format, a));
        va_end(a);
    }
    std::vector<std::string> lines;
};

/// The host's interpreter access, as the report document offers it.
class HostTim final : public IXTIM {
public:
    explicit HostTim(INTERPRETER* interp) : interp_(interp) {}
    IXUnknown* GetInterface(int id) override { return id == IXMsg::kInterfaceId ? &msg : nullptr; }
    int Release() override { return 0; }
    INTERPRETER* interpreter() override { return interp_; }
    RecordingMsg msg;

private:
    INTERPRETER* interp_;
};

std::vector<std::string> gErrors;

class EditorWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        gErrors.clear();
        interp_ = TIM::create(0, nullptr, [](const char*) {}, [](int, const char* t) { gErrors.emplace_back(t); });
        ASSERT_NE(interp_, nullptr);
        host_ = std::make_unique<HostTim>(interp_);
        frame_ = new CEdFrameWnd(EditorKind::Ordanic, host_.get(), nullptr);
    }
    void TearDown() override
    {
        delete frame_;
        host_.reset();
        interp_->release();
    }
    std::string var(const char* name) { return interp_->getVarText(name); }
    /// Runs the file and calls `atStop` at every stop with the stopped line.
    int runWithStops(std::function<void(int line)> atStop, bool stepFirst = false)
    {
        auto c = QObject::connect(frame_->debugger(), &ScriptDebugger::stopped, frame_, atStop);
        int code = frame_->runFile(stepFirst);
        QObject::disconnect(c);
        return code;
    }
    /// A breakpoint as the user sets it in the margin (line from 1).
    void setBreakpoint(int line) { emit frame_->view()->breakpointToggleRequested(line - 1); }

    TIM* interp_ = nullptr;
    std::unique_ptr<HostTim> host_;
    CEdFrameWnd* frame_ = nullptr;
    platform::MessageRecorder boxes_;
};

TEST_F(EditorWindowTest, OpensEditsSavesAndRunsAScript)
{
    std::string path = writeFile("edit.mp", "set a 1\n");
    ASSERT_TRUE(frame_->openFile(QString::fromStdString(path)));
    EXPECT_EQ(frame_->view()->textUtf8(), "set a 1\n");
    EXPECT_FALSE(frame_->isModified());
    EXPECT_EQ(frame_->windowTitle().toStdString(), "edit.mp - Ordanic");

    frame_->view()->setCursorPosition(1, 0);
    frame_->view()->insert(QStringLiteral("set b [expr {$a + 41}]\n"));
    EXPECT_TRUE(frame_->isModified());
    EXPECT_EQ(frame_->windowTitle().toStdString(), "edit.mp* - Ordanic");
    EXPECT_EQ(frame_->statusMessage().toStdString(), "Line 2 Col 1");

    // Running the file saves it first.
    EXPECT_EQ(frame_->runFile(), 0);
    EXPECT_FALSE(frame_->isModified());
    std::string disk;
    ASSERT_TRUE(platform::readFile(path, disk));
    EXPECT_EQ(disk, "set a 1\nset b [expr {$a + 41}]\n");
    EXPECT_EQ(var("b"), "42");
    EXPECT_TRUE(host_->msg.lines.empty());

    // Running the text of the editor needs no file.
    frame_->view()->setTextUtf8("set c [string repeat ab 2]\n");
    EXPECT_EQ(frame_->runScript(), 0);
    EXPECT_EQ(var("c"), "abab");
}

TEST_F(EditorWindowTest, AFailingScriptReportsTheProblemAndItsCause)
{
    std::string path = writeFile("fails.mp", "set a 1\nproc f {} { error {no almanac loaded} }\nf\n");
    ASSERT_TRUE(frame_->openFile(QString::fromStdString(path)));
    EXPECT_EQ(frame_->runFile(), 1);
    ASSERT_EQ(host_->msg.lines.size(), 2u);
    EXPECT_EQ(host_->msg.lines[0], "Ordanic: Problemas al evaluar la secuencia");
    EXPECT_EQ(host_->msg.lines[1].rfind("Causa: no almanac loaded\n", 0), 0u) << host_->msg.lines[1];
    EXPECT_NE(host_->msg.lines[1].find("f"), std::string::npos);

    // The interpreter's errorInfo goes to its error output on request.
    gErrors.clear();
    frame_->showErrorInfo();
    ASSERT_FALSE(gErrors.empty());
    EXPECT_NE(gErrors[0].find("no almanac loaded"), std::string::npos);

    // Without a message output, the user sees both lines in a message box.
    CEdFrameWnd alone(EditorKind::Internal, nullptr, nullptr);
    reportScriptFailure(nullptr, "boom");
    ASSERT_FALSE(boxes_.texts().empty());
    EXPECT_EQ(boxes_.texts().back(), "Ordanic: Problemas al evaluar la secuencia\nCausa: boom");
}

TEST_F(EditorWindowTest, RefusedFilesLeaveTheEditorAsItWas)
{
    std::string good = writeFile("good.mp", "set keep 1\n");
    ASSERT_TRUE(frame_->openFile(QString::fromStdString(good)));
    std::string nulls = writeFile("nulls.mp", std::string("set a 1\n\0x", 10));
    EXPECT_FALSE(frame_->openFile(QString::fromStdString(nulls)));
    ASSERT_EQ(boxes_.texts().size(), 1u);
    EXPECT_EQ(boxes_.texts()[0],
              "Se encontraron caracteres nulos en el archivo.  Utilice otro editor para editar este archivo.");
    EXPECT_EQ(frame_->view()->textUtf8(), "set keep 1\n");
    EXPECT_EQ(frame_->document().path(), good);

    // Over-long lines: opened, cut, said, and marked as changed.
    boxes_.clear();
    std::string wide = writeFile("wide.mp", "set a " + std::string(kMaxLineLength + 10, '1') + "\n");
    EXPECT_TRUE(frame_->openFile(QString::fromStdString(wide)));
    ASSERT_EQ(boxes_.texts().size(), 1u);
    EXPECT_EQ(boxes_.texts()[0], "Este archivo contiene líneas mayores que el máximo 8192 caracteres.\n"
                                 "Las lineas serán adaptadas a la longitud.");
    EXPECT_TRUE(frame_->isModified());

    // A modified text offered for saving: Cancel keeps it open.
    boxes_.clear();
    boxes_.answer(platform::Answer::Cancel);
    EXPECT_FALSE(frame_->openFile(QString::fromStdString(good)));
    EXPECT_EQ(frame_->document().path(), wide);
}

TEST_F(EditorWindowTest, FilesWithCharactersTclWouldSubstituteRun)
{
    for (const char* name : {"back\\slash.mp", "quo\"te.mp", "dol$lar.mp", "br[ack]et.mp"}) {
        SCOPED_TRACE(name);
        std::string path = writeFile(name, "set ran 1\n");
        interp_->eval("unset -nocomplain ran");
        EXPECT_EQ(interp_->eval(sourceStatement(path).c_str()), 0) << interp_->getResultText();
        EXPECT_EQ(var("ran"), "1");
    }
}

TEST_F(EditorWindowTest, ABreakpointStopsTheScriptAtItsLineAndTheWatchFollows)
{
    const char* script = "set total 0\n"            // 1
                         "foreach v {5 7 11} {\n"   // 2
                         "    incr total $v\n"      // 3
                         "}\n"                      // 4
                         "set done $total\n";       // 5
    ASSERT_TRUE(frame_->openFile(QString::fromStdString(writeFile("loop.mp", script))));
    frame_->watch()->addName(QStringLiteral("$total"));
    setBreakpoint(3);
    EXPECT_TRUE(frame_->debugger()->hasBreakpoint(3));
    std::vector<int> lines;
    std::vector<std::string> watched;
    int code = runWithStops([&](int line) {
        lines.push_back(line);
        watched.push_back(frame_->watch()->valueOf(QStringLiteral("total")).toStdString());
        EXPECT_EQ(frame_->view()->currentLineMark(), line - 1);
        frame_->debugger()->resume(ScriptDebugger::Action::Continue);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(watched, (std::vector<std::string>{"0", "5", "12"}));
    EXPECT_EQ(var("done"), "23");
    EXPECT_EQ(frame_->view()->currentLineMark(), -1);
}

TEST_F(EditorWindowTest, StepsIntoOverAndOutOfProcedures)
{
    const char* script = "proc twice {x} {\n"        // 1
                         "    set y [expr {2*$x}]\n" // 2
                         "    return $y\n"           // 3
                         "}\n"                       // 4
                         "set a 4\n"                 // 5
                         "set b [twice $a]\n"        // 6
                         "set c [twice $b]\n"        // 7
                         "set d end\n";              // 8
    ASSERT_TRUE(frame_->openFile(QString::fromStdString(writeFile("steps.mp", script))));
    using A = ScriptDebugger::Action;
    struct Case {
        const char* name;
        std::vector<A> actions; // given at the stops, in order; Continue once they run out
        std::vector<int> lines;
    } cases[] = {
        {"over", {A::StepOver, A::StepOver, A::StepOver, A::StepOver}, {1, 5, 6, 7, 8}},
        // Once a procedure returns, the rest of the statement that called it
        // is no stop of its own.
        {"into", {A::StepOver, A::StepOver, A::StepInto, A::StepInto, A::StepInto}, {1, 5, 6, 2, 3, 7}},
        {"out", {A::StepOver, A::StepOver, A::StepInto, A::StepOut, A::StepOver}, {1, 5, 6, 2, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> lines;
        std::size_t next = 0;
        int code = runWithStops(
            [&](int line) {
                lines.push_back(line);
                if (line == 2) {
                    // In the procedure the watch and the evaluation see its locals.
                    EXPECT_EQ(frame_->debugger()->readVariable("x"), std::optional<std::string>("4"));
                }
                frame_->debugger()->resume(next < c.actions.size() ? c.actions[next++] : A::Continue);
            },
            true);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(var("d"), "end");
    }
}

TEST_F(EditorWindowTest, RunToLineRestartAndStop)
{
    const char* script = "set n 0\n"         // 1
                         "incr n\n"          // 2
                         "incr n\n"          // 3
                         "set last $n\n";    // 4
    ASSERT_TRUE(frame_->openFile(QString::fromStdString(writeFile("run.mp", script))));

    std::vector<int> lines;
    frame_->debugger()->runToLineOnStart(3);
    EXPECT_EQ(runWithStops([&](int line) {
                  lines.push_back(line);
                  frame_->debugger()->resume(ScriptDebugger::Action::Continue);
              }),
              0);
    EXPECT_EQ(lines, (std::vector<int>{3}));

    // Restart at the second stop: the script starts again from its first line.
    lines.clear();
    bool restarted = false;
    EXPECT_EQ(runWithStops(
                  [&](int line) {
                      lines.push_back(line);
                      if (line == 2 && !restarted) {
                          restarted = true;
                          frame_->debugger()->restart();
                      } else {
                          frame_->debugger()->resume(ScriptDebugger::Action::StepOver);
                      }
                  },
                  true),
              0);
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 1, 2, 3, 4}));
    EXPECT_EQ(var("last"), "2");

    // Stopping ends the run as an error that is not reported as a script problem.
    interp_->eval("unset -nocomplain last");
    EXPECT_EQ(runWithStops([&](int) { frame_->debugger()->resume(ScriptDebugger::Action::Abort); }, true), 1);
    EXPECT_EQ(std::string(interp_->getResultText()), ScriptDebugger::abortText());
    EXPECT_EQ(var("last"), "");
    EXPECT_TRUE(host_->msg.lines.empty());
}

TEST_F(EditorWindowTest, InspectEvaluatesTheSelection)
{
    ASSERT_TRUE(frame_->openFile(QString::fromStdString(writeFile("inspect.mp", "set elev 15\n"))));
    ASSERT_EQ(frame_->runFile(), 0);
    frame_->view()->setTextUtf8("puts [expr {$elev * 2}]\n");
    frame_->view()->setSelection(0, 12, 0, 21); // "$elev * 2"
    EXPECT_EQ(frame_->inspect().toStdString(), "$elev * 2 = 30");
    frame_->view()->setSelection(0, 12, 0, 17); // "$elev"
    EXPECT_EQ(frame_->inspect().toStdString(), "$elev = 15");
    frame_->view()->setTextUtf8("$nothing\n");
    frame_->view()->setSelection(0, 0, 0, 8);
    EXPECT_EQ(frame_->inspect().toStdString(), "");
    ASSERT_EQ(host_->msg.lines.size(), 2u);
    EXPECT_EQ(host_->msg.lines[0], "Ordanic: Problemas al evaluar la secuencia");
}

TEST_F(EditorWindowTest, InteractiveEvaluationWaitsForCompleteCommandsAndCompletes)
{
    EvalConsole* console = frame_->console();
    EXPECT_FALSE(console->enterLine(QStringLiteral("set stations {")));
    EXPECT_EQ(console->pending(), "set stations {\n");
    EXPECT_TRUE(console->enterLine(QStringLiteral("Graz Wien}")));
    EXPECT_EQ(var("stations"), "\nGraz Wien");
    EXPECT_TRUE(console->pending().empty());
    EXPECT_TRUE(console->enterLine(QStringLiteral("llength $stations")));
    EXPECT_TRUE(console->transcript().endsWith(QStringLiteral("\n2")));

    console->updateCompletions(QStringLiteral("lso"));
    EXPECT_EQ(console->completions(), QStringList{QStringLiteral("lsort")});
    console->updateCompletions(QStringLiteral("no_such_command_prefix"));
    EXPECT_TRUE(console->completions().isEmpty());
}

TEST_F(EditorWindowTest, WindowPlacementIsKeptBetweenSessions)
{
    frame_->resize(700, 500);
    frame_->move(40, 60);
    frame_->show();
    QApplication::processEvents();
    const QRect before = frame_->normalGeometry().isValid() ? frame_->normalGeometry() : frame_->geometry();
    ASSERT_TRUE(frame_->close()); // WA_DeleteOnClose deletes it later
    QApplication::processEvents();
    frame_ = nullptr;
    auto stored = loadPlacement("Ordanic");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->right - stored->left, before.width());
    EXPECT_EQ(stored->bottom - stored->top, before.height());
    frame_ = new CEdFrameWnd(EditorKind::Ordanic, host_.get(), nullptr);
    EXPECT_EQ(frame_->size(), before.size());
    // The internal editor keeps its own section.
    EXPECT_FALSE(loadPlacement("InternalEditor").has_value());
}

} // namespace
} // namespace quillon
