#pragma once
// The toolbar's pictures and the program's icon, drawn with QPainter (no
// picture files to ship or to lose).
#include <QIcon>

namespace sitavo::app {

/// @brief The picture of a toolbar command (a null icon for a command without one).
QIcon commandIcon(int command);

/// @brief The program's icon: a sky plot with satellite tracks.
QIcon applicationIcon();

} // namespace sitavo::app
