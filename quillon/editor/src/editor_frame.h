#pragma once
// CEdFrameWnd: an editor window, the internal editor or the macro studio
// "Ordanic" (which adds the script, watch, evaluation and debugger commands),
// and CEditor, the window as its users reach it (IXEdWnd).
#include "editor_document.h"
#include "interfaces/editor_window.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QDockWidget;
class QLabel;
class IXMsg;
class IXTIM;
class INTERPRETER;

namespace quillon {

class CEdView;
class CWatch;
class EvalConsole;
class ScriptDebugger;

enum class EditorKind { Internal, Ordanic };

/// Runs the named macros of the library: the completion code, -1 when no macro has the name.
using MacroRunner = std::function<int(const std::string& name)>;

class CEdFrameWnd : public QMainWindow {
    Q_OBJECT
public:
    /// `tim` gives the interpreter and, through its GetInterface, the host's message output (100).
    CEdFrameWnd(EditorKind kind, IXTIM* tim, MacroRunner macros, QWidget* owner = nullptr);
    ~CEdFrameWnd() override;

    /// @brief Opens a file (a modified text is offered for saving first); false when refused.
    bool openFile(const QString& path);
    /// @brief Saves to the document's file (asks for one when there is none); false when not saved.
    bool save();
    bool saveAs(const QString& path);

    /// @brief Runs the text of the editor as a script; the completion code.
    int runScript();
    /// @brief Saves when modified, then runs the file (under the debugger in the
    /// macro studio); the completion code, -1 when saving was refused.
    int runFile(bool stepFirst = false, int runToLine = 0);
    /// @brief Sends the interpreter's errorInfo to its error output.
    void showErrorInfo();
    /// @brief Evaluates the selection as an expression; the text shown to the user.
    QString inspect();
    void refreshWatch();

    /// @brief The frame's registry section: "InternalEditor" or "Ordanic".
    std::string section() const;
    EditorKind kind() const { return kind_; }
    CEdView* view() const { return view_; }
    CWatch* watch() const { return watch_; }
    EvalConsole* console() const { return console_; }
    ScriptDebugger* debugger() const { return debugger_.get(); }
    const CEdDoc& document() const { return doc_; }
    /// @brief The status text of the cursor's position.
    QString statusMessage();
    bool isModified() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildDocks();
    void updateTitle();
    void updateStatus();
    void restorePlacement();
    void storePlacement();
    /// Offers to save a modified text; false when the user cancels.
    bool maybeSave();
    void showLoadProblem(CEdDoc::Load result, const QString& path, const std::string& why);
    void chooseFont();
    void runMacro();
    void find();
    void helpContents();
    INTERPRETER* interpreter() const;
    IXMsg* messages() const;

    EditorKind kind_;
    IXTIM* tim_;
    MacroRunner macros_;
    CEdDoc doc_;
    CEdView* view_ = nullptr;
    CWatch* watch_ = nullptr;
    EvalConsole* console_ = nullptr;
    QDockWidget* watchDock_ = nullptr;
    QDockWidget* evalDock_ = nullptr;
    QLabel* position_ = nullptr;
    QString lastFind_;
    std::unique_ptr<ScriptDebugger> debugger_;
};

/// The editor window as the factory's callers see it.
class CEditor final : public IXEdWnd {
public:
    CEditor(int number, CEdFrameWnd* frame) : number_(number), frame_(frame) {}
    ~CEditor() = default;
    IXUnknown* GetInterface(int id) override { return nullptr; }
    int Release() override { return 0; }
    int openFile(const char* path) override;
    void showWindow() override;
    int number() override { return number_; }
    QWidget* widget() override { return frame_.data(); }
    CEdFrameWnd* frame() const { return frame_.data(); }

private:
    int number_;
    QPointer<CEdFrameWnd> frame_;
};

/// @brief True when windows can be made (a QApplication runs).
bool canCreateWindows();

} // namespace quillon
