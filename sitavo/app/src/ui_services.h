#pragma once
// What the main program asks of the window system besides message boxes
// (those go through platform::messageBox and the Qt handler of platform_qt):
// file dialogs, the wait cursor and the progress of long computations.
//
// File dialogs go through a replaceable handler so that tests can answer
// them; without a handler a Qt file dialog is shown, and on a platform
// without a screen (offscreen) nobody could answer, so nothing is chosen.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QProgressDialog;
class QWidget;

namespace sitavo::app {

/// One file type of a file dialog: its label and its patterns ("*.??a; *.alm").
struct FileFilter {
    std::string label;
    std::string pattern;
};

/// What a file dialog asks.
struct FileRequest {
    enum class Mode { OpenMany, Save };
    Mode mode = Mode::OpenMany;
    std::string caption;
    std::vector<FileFilter> filters; ///< in the order shown; the first is selected
    std::string initialPath;         ///< file or folder the dialog starts with
    std::string defaultSuffix;       ///< appended to a saved name given without one
};

/// Answers a file dialog: the chosen paths, none when cancelled.
using FileDialogHandler = std::function<std::vector<std::string>(const FileRequest&)>;

/// @brief Shows a file dialog (through the installed handler, else Qt's dialog).
std::vector<std::string> askFiles(QWidget* parent, const FileRequest& request);

/// @brief Installs a handler (empty: Qt's dialogs again); the previous one.
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

/// @brief The Qt name filter of a file type: "Label (*.??a *.alm *.ALM)". Patterns
/// given in lower case also match the upper-case names that receivers and other
/// systems write, since file names are case-sensitive here.
QString qtNameFilter(const FileFilter& filter);

/// Shows the wait cursor while alive.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

/// A long computation on the user-interface thread, in parts (one per view or
/// report). While it runs the wait cursor is shown; once it has taken longer
/// than kShowAfterMs a modal progress dialog appears. Windows keep painting
/// (pending events other than user input are processed between epochs) but
/// take no input until the work has finished, because the engine the work
/// uses is shared by the whole program.
class BusyWork {
public:
    static constexpr int kShowAfterMs = 400;    ///< the dialog appears after this, by default
    static constexpr int kPumpEveryMs = 40;     ///< pending events processed this often

    /// @brief How long work runs before its dialog appears [ms] (0: at once); the previous value.
    static int setShowAfterMs(int ms);

    BusyWork(QWidget* parent, const QString& label, int parts);
    ~BusyWork();
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;

    /// @brief Starts part `index` (0-based) under a label of its own.
    void beginPart(int index, const QString& label = QString());
    /// @brief The progress of the current part: `done` of `total` units.
    void progress(std::int64_t done, std::int64_t total);
    /// @brief A progress function for the plot views (never asks to stop).
    std::function<bool(std::int64_t, std::int64_t)> viewProgress();
    /// @brief A progress function for the report writer.
    std::function<void(std::int64_t, std::int64_t)> reportProgress();
    /// @brief Whether the progress dialog has been shown.
    bool dialogShown() const { return dialog_ != nullptr; }

private:
    void pump(int permille, bool force);

    QPointer<QWidget> parent_;
    QString label_;
    int parts_;
    int part_ = 0;
    QElapsedTimer started_;
    QElapsedTimer lastPump_;
    QProgressDialog* dialog_ = nullptr;
    WaitCursor cursor_;
};

} // namespace sitavo::app
