#include "file_dialogs.h"

#include "platform/qt_message_box.h"

#include <QFileDialog>

namespace folium {
namespace {

FileDialogDriver& installed()
{
    static FileDialogDriver driver;
    return driver;
}

} // namespace

QString chooseFile(QWidget* parent, const FileRequest& request)
{
    if (installed()) return installed()(request);
    if (!platform::qtHasScreen()) return {};
    QFileDialog dialog(parent, request.caption, request.suggested, request.filter);
    dialog.setAcceptMode(request.kind == FileRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.kind == FileRequest::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.suffix.isEmpty()) dialog.setDefaultSuffix(request.suffix);
    if (request.kind == FileRequest::Save && !request.suggested.isEmpty()) dialog.selectFile(request.suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

FileDialogDriver setFileDialogDriver(FileDialogDriver driver)
{
    FileDialogDriver previous = std::move(installed());
    installed() = std::move(driver);
    return previous;
}

} // namespace folium
