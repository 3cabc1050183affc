#pragma once
// The Qt message-box handler of the platform layer. A Qt program calls
// installQtMessageBoxHandler() once its QApplication exists; from then on
// platform::messageBox shows a modal QMessageBox. On a platform without a
// screen (offscreen, minimal) nobody could answer a modal box, so the
// message goes to standard error with the safe default answer, as headless.

namespace platform {

/// @brief Installs the Qt handler for platform::messageBox.
void installQtMessageBoxHandler();

/// @brief True when the running Qt application can show windows to a user
/// (a QApplication exists and its platform is not offscreen or minimal).
bool qtHasScreen();

} // namespace platform
