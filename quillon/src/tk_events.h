#pragma once
// The Qt side of Tk windows inside the desktop programs' windows: whether the
// running program can hold them, the native window a Tk toplevel is put into,
// and the one-second timer that lets Tcl and Tk handle their pending events
// on the user-interface thread.
class QWidget;

namespace quillon {

/// @brief True when a QApplication runs on X11 (Tk embeds only into X11 windows).
bool tkCanEmbed();
/// @brief The X11 window of `widget` (made native when needed).
unsigned long nativeWindow(QWidget* widget);
/// @brief Starts the process's one-second event timer (once).
void startTkEventTimer();

} // namespace quillon
