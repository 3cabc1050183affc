#include "editor_frame.h"

#include "editor_settings.h"
#include "editor_texts.h"
#include "editor_view.h"
#include "eval_console.h"
#include "help_contents.h"
#include "interfaces/interpreter.h"
#include "interfaces/ixmsg.h"
#include "platform/c_numbers.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "script_commands.h"
#include "script_debugger.h"
#include "watch_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <cstdlib>

namespace quillon {
namespace {

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString fileFilters()
{
    return q(txt::kFilterScripts) + ";;" + q(txt::kFilterText) + ";;" + q(txt::kFilterAll);
}

/// The frame's owner: the application's main window, unless GG_NOTONTOP is
/// set (then the editor is a window of its own that may go behind it).
QWidget* ownerWindow(QWidget* owner)
{
    if (std::getenv("GG_NOTONTOP") != nullptr) return nullptr;
    if (owner != nullptr) return owner->window();
    return QApplication::activeWindow();
}

} // namespace

bool canCreateWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

CEdFrameWnd::CEdFrameWnd(EditorKind kind, IXTIM* tim, MacroRunner macros, QWidget* owner)
    : QMainWindow(ownerWindow(owner), Qt::Window), kind_(kind), tim_(tim), macros_(std::move(macros))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(kind == EditorKind::Ordanic ? QStringLiteral("ordanic") : QStringLiteral("internalEditor"));
    view_ = new CEdView(this);
    view_->setObjectName(QStringLiteral("editorView"));
    setCentralWidget(view_);
    position_ = new QLabel(this);
    statusBar()->addPermanentWidget(position_);
    debugger_ = std::make_unique<ScriptDebugger>([this] { return interpreter(); });
    buildMenus();
    if (kind_ == EditorKind::Ordanic) buildDocks();
    connect(view_, &QsciScintilla::cursorPositionChanged, this, [this](int, int) { updateStatus(); });
    connect(view_, &QsciScintilla::modificationChanged, this, [this](bool) { updateTitle(); });
    connect(view_, &CEdView::breakpointToggleRequested, this, [this](int line) {
        debugger_->toggleBreakpoint(line + 1);
        view_->setBreakpointMark(line, debugger_->hasBreakpoint(line + 1));
    });
    connect(debugger_.get(), &ScriptDebugger::stopped, this, [this](int line) {
        view_->setCurrentLineMark(line - 1);
        statusBar()->showMessage(q(txt::kStoppedAt).arg(line));
        refreshWatch();
        raise();
        activateWindow();
    });
    connect(debugger_.get(), &ScriptDebugger::resumed, this, [this] {
        view_->setCurrentLineMark(-1);
        statusBar()->clearMessage();
    });
    view_->applySettings(loadEditorSettings("Editor\\M Files", platform::programFolder()));
    resize(900, 650);
    restorePlacement();
    updateTitle();
    updateStatus();
}

CEdFrameWnd::~CEdFrameWnd()
{
    // A paused script must not go on into a window that is gone.
    if (debugger_->paused()) debugger_->resume(ScriptDebugger::Action::Abort);
}

INTERPRETER* CEdFrameWnd::interpreter() const
{
    return tim_ != nullptr ? tim_->interpreter() : nullptr;
}

IXMsg* CEdFrameWnd::messages() const
{
    return tim_ != nullptr ? static_cast<IXMsg*>(tim_->GetInterface(IXMsg::kInterfaceId)) : nullptr;
}

std::string CEdFrameWnd::section() const
{
    return kind_ == EditorKind::Ordanic ? "Ordanic" : "InternalEditor";
}

void CEdFrameWnd::buildMenus()
{
    QMenu* file = menuBar()->addMenu(q(txt::kMenuFile));
    QAction* open = file->addAction(q(txt::kOpen), this, [this] {
        QString path = QFileDialog::getOpenFileName(this, q(txt::kOpen).remove('&'), QString(), fileFilters());
        if (!path.isEmpty()) openFile(path);
    });
    open->setShortcut(QKeySequence::Open);
    file->addAction(q(txt::kSave), this, [this] { save(); })->setShortcut(QKeySequence::Save);
    file->addAction(q(txt::kSaveAs), this, [this] {
        QString path = QFileDialog::getSaveFileName(this, q(txt::kSaveAs).remove('&'), QString(), fileFilters());
        if (!path.isEmpty()) saveAs(path);
    });
    file->addSeparator();
    file->addAction(q(txt::kClose), this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(q(txt::kMenuEdit));
    edit->addAction(q(txt::kUndo), view_, &QsciScintilla::undo)->setShortcut(QKeySequence::Undo);
    edit->addAction(q(txt::kRedo), view_, &QsciScintilla::redo)->setShortcut(QKeySequence::Redo);
    edit->addSeparator();
    edit->addAction(q(txt::kCut), view_, &QsciScintilla::cut);
    edit->addAction(q(txt::kCopy), view_, &QsciScintilla::copy);
    edit->addAction(q(txt::kPaste), view_, &QsciScintilla::paste);
    edit->addSeparator();
    edit->addAction(q(txt::kFind), this, &CEdFrameWnd::find)->setShortcut(QKeySequence::Find);
    edit->addAction(q(txt::kFindNext), this, [this] {
        if (!lastFind_.isEmpty() && !view_->findNext()) find();
    })->setShortcut(QKeySequence::FindNext);
    edit->addSeparator();
    edit->addAction(q(txt::kFont), this, &CEdFrameWnd::chooseFont);

    QMenu* script = menuBar()->addMenu(q(txt::kMenuScript));
    QToolBar* bar = addToolBar(q(txt::kMenuScript).remove('&'));
    bar->setObjectName(QStringLiteral("scriptBar"));
    QAction* runScriptAction = script->addAction(q(txt::kRunScript), this, [this] { runScript(); });
    runScriptAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction* runFileAction = script->addAction(q(txt::kRunFile), this, [this] { runFile(); });
    runFileAction->setShortcut(QKeySequence(Qt::Key_F5));
    bar->addAction(runFileAction);
    script->addAction(q(txt::kShowErrorInfo), this, &CEdFrameWnd::showErrorInfo);
    if (kind_ == EditorKind::Ordanic) {
        script->addAction(q(txt::kInspect), this, [this] { inspect(); })->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F9));
        script->addAction(q(txt::kRunMacro), this, &CEdFrameWnd::runMacro);

        QMenu* debug = menuBar()->addMenu(q(txt::kMenuDebug));
        auto step = [this](ScriptDebugger::Action a) {
            return [this, a] {
                if (debugger_->paused())
                    debugger_->resume(a);
                else if (!debugger_->running())
                    runFile(a != ScriptDebugger::Action::Continue);
            };
        };
        QAction* go = debug->addAction(q(txt::kDebugGo), this, step(ScriptDebugger::Action::Continue));
        QAction* over = debug->addAction(q(txt::kDebugStep), this, step(ScriptDebugger::Action::StepOver));
        over->setShortcut(QKeySequence(Qt::Key_F10));
        QAction* into = debug->addAction(q(txt::kDebugStepInto), this, step(ScriptDebugger::Action::StepInto));
        into->setShortcut(QKeySequence(Qt::Key_F11));
        QAction* out = debug->addAction(q(txt::kDebugStepOut), this, step(ScriptDebugger::Action::StepOut));
        out->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F11));
        QAction* toCursor = debug->addAction(q(txt::kDebugRunToCursor), this, [this] {
            int line = 0, index = 0;
            view_->getCursorPosition(&line, &index);
            if (debugger_->paused())
                debugger_->runToLine(line + 1);
            else if (!debugger_->running())
                runFile(false, line + 1);
        });
        toCursor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10));
        debug->addSeparator();
        QAction* toggle = debug->addAction(q(txt::kDebugToggleBreakpoint), this, [this] {
            int line = 0, index = 0;
            view_->getCursorPosition(&line, &index);
            debugger_->toggleBreakpoint(line + 1);
            view_->setBreakpointMark(line, debugger_->hasBreakpoint(line + 1));
        });
        toggle->setShortcut(QKeySequence(Qt::Key_F9));
        debug->addAction(q(txt::kDebugClearBreakpoints), this, [this] {
            debugger_->clearBreakpoints();
            for (int line = 0; line < view_->lines(); ++line) view_->setBreakpointMark(line, false);
        });
        debug->addSeparator();
        QAction* restart = debug->addAction(q(txt::kDebugRestart), this, [this] { debugger_->restart(); });
        restart->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
        QAction* stop = debug->addAction(q(txt::kDebugStop), this,
                                         [this] { debugger_->resume(ScriptDebugger::Action::Abort); });
        stop->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
        debug->addAction(q(txt::kDebugShowCurrent), this, [this] {
            if (debugger_->paused()) view_->setCurrentLineMark(debugger_->pausedLine() - 1);
        });
        bar->addSeparator();
        for (QAction* a : {go, over, into, out, toCursor, toggle, restart, stop}) bar->addAction(a);
    }

    if (kind_ == EditorKind::Ordanic) {
        QMenu* viewMenu = menuBar()->addMenu(q(txt::kMenuView));
        viewMenu->addAction(q(txt::kShowWatch), this, [this] {
            watchDock_->show();
            watchDock_->raise();
        });
        viewMenu->addAction(q(txt::kEvaluate), this, [this] {
            evalDock_->show();
            evalDock_->raise();
        });
    }
    QMenu* help = menuBar()->addMenu(q(txt::kMenuHelp));
    help->addAction(q(txt::kHelpContents), this, &CEdFrameWnd::helpContents)->setShortcut(QKeySequence::HelpContents);
}

void CEdFrameWnd::buildDocks()
{
    watch_ = new CWatch(this);
    watchDock_ = new QDockWidget(q(txt::kWatchTitle), this);
    watchDock_->setObjectName(QStringLiteral("watchDock"));
    watchDock_->setWidget(watch_);
    addDockWidget(Qt::RightDockWidgetArea, watchDock_);
    connect(watch_, &CWatch::namesChanged, this, &CEdFrameWnd::refreshWatch);

    console_ = new EvalConsole(
        [this] { return interpreter(); },
        [this](const std::string& command) { return debugger_->evaluate(command); }, this);
    evalDock_ = new QDockWidget(q(txt::kEvalTitle), this);
    evalDock_->setObjectName(QStringLiteral("evalDock"));
    evalDock_->setWidget(console_);
    addDockWidget(Qt::BottomDockWidgetArea, evalDock_);
    // The script keeps most of the height; the evaluation is a few lines [pixels].
    resizeDocks({evalDock_}, {150}, Qt::Vertical);
    connect(console_, &EvalConsole::evaluated, this, &CEdFrameWnd::refreshWatch);
}

void CEdFrameWnd::updateTitle()
{
    const QString name = doc_.path().empty() ? q(txt::kUntitled)
                                              : QFileInfo(QString::fromStdString(doc_.path())).fileName();
    const char* title = kind_ == EditorKind::Ordanic ? txt::kOrdanicTitle : txt::kEditorTitle;
    setWindowTitle(name + (isModified() ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") + q(title));
}

void CEdFrameWnd::updateStatus()
{
    int line = 0, index = 0;
    view_->getCursorPosition(&line, &index);
    position_->setText(QString::fromStdString(statusText(line + 1, index + 1)));
}

QString CEdFrameWnd::statusMessage()
{
    updateStatus(); // the edit control reports cursor moves only when it repaints
    return position_->text();
}

bool CEdFrameWnd::isModified() const
{
    return view_->isModified();
}

void CEdFrameWnd::showLoadProblem(CEdDoc::Load result, const QString& path, const std::string& why)
{
    const std::string p = path.toStdString();
    switch (result) {
    case CEdDoc::Load::NullBytes:
        platform::messageBox(txt::kNullBytes, section(), platform::Buttons::Ok, platform::Icon::Error);
        break;
    case CEdDoc::Load::TooLarge:
        platform::messageBox(platform::formatC(txt::kTooLarge, p.c_str(), kMaxFileMegabytes), section(),
                             platform::Buttons::Ok, platform::Icon::Error);
        break;
    case CEdDoc::Load::Unreadable:
        platform::messageBox(platform::formatC(txt::kCannotRead, p.c_str(), why.c_str()), section(),
                             platform::Buttons::Ok, platform::Icon::Error);
        break;
    case CEdDoc::Load::LinesCut:
        platform::messageBox(platform::formatC(txt::kLongLines, kMaxLineLength), section(),
                             platform::Buttons::Ok, platform::Icon::Warning);
        break;
    case CEdDoc::Load::Ok: break;
    }
}

bool CEdFrameWnd::openFile(const QString& path)
{
    if (debugger_->running() || !maybeSave()) return false;
    std::string text, why;
    CEdDoc::Load result = doc_.open(path.toStdString(), text, &why);
    showLoadProblem(result, path, why);
    if (result != CEdDoc::Load::Ok && result != CEdDoc::Load::LinesCut) return false;
    view_->applySettings(loadEditorSettings(fileTypeSection(doc_.path()), platform::programFolder()));
    view_->setTextUtf8(text);
    // A text with cut lines differs from the file: saving it is the user's choice.
    view_->setModified(result == CEdDoc::Load::LinesCut);
    debugger_->clearBreakpoints();
    updateTitle();
    updateStatus();
    return true;
}

bool CEdFrameWnd::save()
{
    if (doc_.path().empty()) {
        QString path = QFileDialog::getSaveFileName(this, q(txt::kSaveAs).remove('&'), QString(), fileFilters());
        return !path.isEmpty() && saveAs(path);
    }
    std::string why;
    if (!doc_.save(view_->textUtf8(), &why)) {
        platform::messageBox(platform::formatC(txt::kCannotSave, doc_.path().c_str(), why.c_str()), section(),
                             platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    view_->setModified(false);
    updateTitle();
    return true;
}

bool CEdFrameWnd::saveAs(const QString& path)
{
    std::string why;
    if (!doc_.saveAs(path.toStdString(), view_->textUtf8(), &why)) {
        platform::messageBox(platform::formatC(txt::kCannotSave, path.toStdString().c_str(), why.c_str()), section(),
                             platform::Buttons::Ok, platform::Icon::Error);
        return false;
    }
    view_->setModified(false);
    updateTitle();
    return true;
}

bool CEdFrameWnd::maybeSave()
{
    if (!isModified()) return true;
    const std::string name = doc_.path().empty() ? txt::kUntitled : doc_.path();
    switch (platform::messageBox(platform::formatC(txt::kSaveChanges, name.c_str()), section(),
                                 platform::Buttons::YesNoCancel, platform::Icon::Question)) {
    case platform::Answer::Yes: return save();
    case platform::Answer::No: return true;
    default: return false;
    }
}

int CEdFrameWnd::runScript()
{
    if (debugger_->running()) return 1;
    int code = evaluateAndReport(interpreter(), messages(), view_->textUtf8());
    refreshWatch();
    return code;
}

int CEdFrameWnd::runFile(bool stepFirst, int runToLine)
{
    if (debugger_->running()) return 1;
    if (isModified() || doc_.path().empty()) {
        if (!save()) return -1;
    }
    INTERPRETER* interp = interpreter();
    if (interp == nullptr) return evaluateAndReport(nullptr, nullptr, std::string());
    int code = 0;
    if (kind_ == EditorKind::Ordanic) {
        if (runToLine > 0) debugger_->runToLineOnStart(runToLine);
        code = debugger_->run(doc_.path(), stepFirst);
        if (code == 1 && std::string(interp->getResultText()) != ScriptDebugger::abortText())
            reportScriptFailure(messages(), interp->getVarText("errorInfo"));
    } else {
        code = evaluateAndReport(interp, messages(), sourceStatement(doc_.path()));
    }
    refreshWatch();
    return code;
}

void CEdFrameWnd::showErrorInfo()
{
    if (INTERPRETER* interp = interpreter()) interp->eval("puts stderr $errorInfo");
}

QString CEdFrameWnd::inspect()
{
    const QString selection = view_->selectionOrWord();
    if (selection.isEmpty()) {
        platform::messageBox(txt::kInspectNothing, txt::kInspectTitle, platform::Buttons::Ok, platform::Icon::Information);
        return {};
    }
    auto [code, result] = debugger_->evaluate(inspectScript(selection.toStdString()));
    if (code != 0) {
        INTERPRETER* interp = interpreter();
        reportScriptFailure(messages(), interp != nullptr ? interp->getVarText("errorInfo") : result);
        return {};
    }
    const QString shown = selection + QStringLiteral(" = ") + QString::fromStdString(result);
    platform::messageBox(shown.toStdString(), txt::kInspectTitle, platform::Buttons::Ok, platform::Icon::Information);
    return shown;
}

void CEdFrameWnd::refreshWatch()
{
    if (watch_ == nullptr) return;
    watch_->refresh([this](const std::string& name) { return debugger_->readVariable(name); });
}

void CEdFrameWnd::runMacro()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, q(txt::kRunMacro).remove("..."), q(txt::kMacroPrompt),
                                               QLineEdit::Normal, QString(), &ok);
    if (!ok || name.isEmpty() || !macros_) return;
    int code = macros_(name.toStdString());
    if (code == -1) {
        platform::messageBox(platform::formatC(txt::kNoSuchMacro, name.toStdString().c_str()), section(),
                             platform::Buttons::Ok, platform::Icon::Warning);
    } else if (code != 0) {
        INTERPRETER* interp = interpreter();
        reportScriptFailure(messages(), interp != nullptr ? interp->getVarText("errorInfo") : std::string());
    }
    refreshWatch();
}

void CEdFrameWnd::find()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, q(txt::kFind).remove('&').remove("..."), q(txt::kFindPrompt),
                                               QLineEdit::Normal, lastFind_, &ok);
    if (!ok || text.isEmpty()) return;
    lastFind_ = text;
    if (!view_->findFirst(text, false, false, false, true))
        platform::messageBox(platform::formatC(txt::kNotFound, text.toStdString().c_str()), section(),
                             platform::Buttons::Ok, platform::Icon::Information);
}

void CEdFrameWnd::chooseFont()
{
    EditorSettings s = view_->settings();
    bool ok = false;
    QFont font = QFontDialog::getFont(&ok, view_->font(), this);
    if (!ok) return;
    s.fontName = font.family().toStdString();
    s.fontSize = font.pointSize() > 0 ? font.pointSize() : s.fontSize;
    s.fontWeight = font.weight();
    s.fontItalic = font.italic();
    view_->applySettings(s);
    std::string why;
    if (!saveEditorSettings(fileTypeSection(doc_.path()), s, &why))
        platform::messageBox(why, section(), platform::Buttons::Ok, platform::Icon::Warning);
}

void CEdFrameWnd::helpContents()
{
    HelpContents help = findHelpContents();
    if (!help.available()) {
        platform::messageBox(help.missingText(), section(), platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    showHelpContents(help, this);
}

void CEdFrameWnd::restorePlacement()
{
    auto p = loadPlacement(section());
    if (!p) return;
    QRect r(QPoint(p->left, p->top), QPoint(p->right - 1, p->bottom - 1));
    if (r.width() < 100 || r.height() < 100) return;
    resize(r.size());
    move(r.topLeft());
    if (p->showCmd == 3) setWindowState(Qt::WindowMaximized);
}

void CEdFrameWnd::storePlacement()
{
    const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
    WindowPlacement p;
    p.showCmd = isMaximized() ? 3 : 1;
    p.left = r.left();
    p.top = r.top();
    p.right = r.right() + 1;
    p.bottom = r.bottom() + 1;
    savePlacement(section(), p);
}

void CEdFrameWnd::closeEvent(QCloseEvent* event)
{
    if (debugger_->running()) {
        // The run ends first; the window closes once the script has unwound.
        debugger_->resume(ScriptDebugger::Action::Abort);
        event->ignore();
        return;
    }
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    storePlacement();
    event->accept();
}

int CEditor::openFile(const char* path)
{
    if (frame_ == nullptr || path == nullptr) return 0;
    return frame_->openFile(QString::fromUtf8(path)) ? 1 : 0;
}

void CEditor::showWindow()
{
    if (frame_ == nullptr) return;
    frame_->show();
    frame_->raise();
    frame_->activateWindow();
}

} // namespace quillon
