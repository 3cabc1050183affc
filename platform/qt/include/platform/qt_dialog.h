#pragma once
// Modal dialogs of the Qt programs and plug-ins. Every modal dialog that a
// user answers is run through execDialog, so that:
//  - on a platform without a screen (offscreen, minimal), where nobody could
//    answer, the dialog is not shown and counts as cancelled;
//  - a test can install a driver that fills the real dialog's controls, clicks
//    its buttons and ends it, nested dialogs included (the driver is called
//    again for a dialog that the first one opens).
#include <functional>

class QDialog;

namespace platform {

/// Drives a dialog that is about to run: fills and ends it (done(), accept(),
/// reject() or a click on its buttons) and returns the dialog's result.
using DialogDriver = std::function<int(QDialog&)>;

/// @brief Runs `dialog` modally: through the installed driver when there is
/// one, else exec() where a user can answer, else 0 (rejected).
int execDialog(QDialog& dialog);

/// @brief Installs a driver (empty: none); the previous one.
DialogDriver setDialogDriver(DialogDriver driver);

} // namespace platform
