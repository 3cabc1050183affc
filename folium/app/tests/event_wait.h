#pragma once
// Waiting in a GUI test: the event loop turns (the browser, the sockets, the
// child processes' hand-over) until a condition holds or the time is up.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <functional>

namespace folium::test {

/// @brief Runs the event loop until `done` holds or `ms` have passed; whether it holds.
inline bool waitForEvents(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace folium::test
