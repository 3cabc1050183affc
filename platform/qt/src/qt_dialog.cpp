#include "platform/qt_dialog.h"

#include "platform/qt_message_box.h"

#include <QDialog>

#include <cstdio>

namespace platform {
namespace {

DialogDriver& installedDriver()
{
    static DialogDriver driver;
    return driver;
}

} // namespace

int execDialog(QDialog& dialog)
{
    if (installedDriver()) {
        // The driver sees the dialog as a user would: laid out and shown.
        dialog.setModal(true);
        dialog.show();
        const int result = installedDriver()(dialog);
        dialog.hide();
        return result;
    }
    if (!qtHasScreen()) {
        std::fprintf(stderr, "%s: no screen to show the dialog on; it counts as cancelled\n",
                     dialog.windowTitle().toUtf8().constData());
        return QDialog::Rejected;
    }
    return dialog.exec();
}

DialogDriver setDialogDriver(DialogDriver driver)
{
    DialogDriver previous = std::move(installedDriver());
    installedDriver() = std::move(driver);
    return previous;
}

} // namespace platform
