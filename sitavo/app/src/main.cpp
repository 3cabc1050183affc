// The desktop program: the usage when asked for, the Qt application with Qt's
// own texts in the user's language, the platform layer's Qt message boxes,
// then the start-up sequence, the event loop and the exit.
#include "quenda_app.h"

#include "platform/qt_message_box.h"
#include "platform/qt_translations.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // The usage needs no window (and no display).
    std::vector<std::string> parameters;
    for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
    if (sitavo::app::isHelpRequest(parameters)) {
        std::fputs(sitavo::app::usageText(), stdout);
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
    }

    QApplication qtApp(argc, argv); // takes away the parameters meant for Qt
    platform::installQtTranslations(QLocale::system());
    platform::installQtMessageBoxHandler();

    parameters.clear();
    for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);

    sitavo::app::CQuendaApp app(std::move(parameters));
    if (!app.InitInstance()) return 1;
    QApplication::exec();
    return app.ExitInstance();
}
