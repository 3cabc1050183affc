// The desktop program: the Qt application, the platform layer's Qt message
// boxes, then the start-up sequence, the event loop and the exit.
#include "quenda_app.h"

#include "platform/qt_message_box.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv); // takes away the parameters meant for Qt
    platform::installQtMessageBoxHandler();

    std::vector<std::string> parameters;
    for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);

    sitavo::app::CQuendaApp app(std::move(parameters));
    if (!app.InitInstance()) return 1;
    QApplication::exec();
    return app.ExitInstance();
}
