#include "tk_events.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <tcl.h>

namespace quillon {

bool tkCanEmbed()
{
    return QGuiApplication::instance() != nullptr && QGuiApplication::platformName() == QStringLiteral("xcb");
}

unsigned long nativeWindow(QWidget* widget)
{
    return static_cast<unsigned long>(widget->winId());
}

void startTkEventTimer()
{
    static QTimer* timer = nullptr;
    if (timer != nullptr) return;
    timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(1000); // [ms]
    QObject::connect(timer, &QTimer::timeout, [] {
        while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT) != 0) {
        }
    });
    timer->start();
}

} // namespace quillon
