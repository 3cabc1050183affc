#include "ui_services.h"

#include "platform/qt_message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStringList>

#include <algorithm>

namespace sitavo::app {
namespace {

int g_showAfterMs = BusyWork::kShowAfterMs;

FileDialogHandler& installedHandler()
{
    static FileDialogHandler handler;
    return handler;
}

/// A progress dialog that the user can neither close nor cancel: the work
/// it shows cannot be interrupted half-way.
class WorkDialog : public QProgressDialog {
public:
    WorkDialog(const QString& label, QWidget* parent) : QProgressDialog(label, QString(), 0, 1000, parent)
    {
        setWindowTitle(QStringLiteral("Sitavo"));
        setWindowModality(Qt::ApplicationModal);
        setMinimumDuration(0);
        setAutoClose(false);
        setAutoReset(false);
        setCancelButton(nullptr);
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    }

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
    void reject() override {}
};

} // namespace

QString qtNameFilter(const FileFilter& filter)
{
    QStringList patterns;
    for (const QString& p : QString::fromStdString(filter.pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (t.isEmpty()) continue;
        if (!patterns.contains(t)) patterns << t;
        const QString upper = t.toUpper();
        if (upper != t && !patterns.contains(upper)) patterns << upper;
    }
    return QString::fromStdString(filter.label) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

FileDialogHandler setFileDialogHandler(FileDialogHandler handler)
{
    FileDialogHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

std::vector<std::string> askFiles(QWidget* parent, const FileRequest& request)
{
    if (installedHandler()) return installedHandler()(request);
    if (!platform::qtHasScreen()) return {};

    QStringList filters;
    for (const FileFilter& f : request.filters) filters << qtNameFilter(f);
    QFileDialog dialog(parent, QString::fromStdString(request.caption));
    dialog.setNameFilters(filters);
    if (!request.initialPath.empty()) {
        const QFileInfo info(QString::fromStdString(request.initialPath));
        if (info.isDir()) {
            dialog.setDirectory(info.absoluteFilePath());
        } else {
            dialog.setDirectory(info.absolutePath());
            if (request.mode == FileRequest::Mode::Save) dialog.selectFile(info.fileName());
        }
    }
    if (request.mode == FileRequest::Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.defaultSuffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    std::vector<std::string> chosen;
    for (const QString& f : dialog.selectedFiles()) chosen.push_back(f.toStdString());
    return chosen;
}

WaitCursor::WaitCursor()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::restoreOverrideCursor();
}

int BusyWork::setShowAfterMs(int ms)
{
    const int previous = g_showAfterMs;
    g_showAfterMs = std::max(ms, 0);
    return previous;
}

BusyWork::BusyWork(QWidget* parent, const QString& label, int parts)
    : parent_(parent), label_(label), parts_(std::max(parts, 1))
{
    started_.start();
    lastPump_.start();
}

BusyWork::~BusyWork()
{
    delete dialog_;
}

void BusyWork::beginPart(int index, const QString& label)
{
    part_ = std::clamp(index, 0, parts_ - 1);
    if (dialog_ != nullptr && !label.isEmpty()) dialog_->setLabelText(label);
    if (!label.isEmpty()) label_ = label;
    pump(part_ * 1000 / parts_, false);
}

void BusyWork::progress(std::int64_t done, std::int64_t total)
{
    const double inPart = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 1.0;
    pump(static_cast<int>(1000.0 * (part_ + inPart) / parts_), false);
}

std::function<bool(std::int64_t, std::int64_t)> BusyWork::viewProgress()
{
    return [this](std::int64_t done, std::int64_t total) {
        progress(done, total);
        return true;
    };
}

std::function<void(std::int64_t, std::int64_t)> BusyWork::reportProgress()
{
    return [this](std::int64_t done, std::int64_t total) { progress(done, total); };
}

void BusyWork::pump(int permille, bool force)
{
    if (!force && lastPump_.elapsed() < kPumpEveryMs) return;
    lastPump_.restart();
    if (dialog_ == nullptr && started_.elapsed() >= g_showAfterMs &&
        qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        dialog_ = new WorkDialog(label_, parent_);
        dialog_->show();
    }
    if (dialog_ != nullptr) dialog_->setValue(std::clamp(permille, 0, 1000));
    // Windows repaint and timers run; clicks and keys wait until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace sitavo::app
