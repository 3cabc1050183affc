// The report viewer: the Qt application with its embedded browser and Qt's
// own texts in the user's language, the platform layer's Qt message boxes,
// then the application object.
#include "multi_page_app.h"

#include "platform/qt_message_box.h"
#include "platform/qt_translations.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    folium::ViewerCommandLine line = folium::parseCommandLine(arguments);
    if (line.help) {
        std::fputs(folium::usageText().c_str(), stdout);
        return 0;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "folium: %s\n\n%s", line.error.c_str(), folium::usageText().c_str());
        return 2;
    }
    // Printing to a file needs no screen.
    if (!line.printPdf.empty()) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The browser's sandbox cannot run as root.
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folium"));
    QApplication::setOrganizationName(QStringLiteral("Korvex"));
    platform::installQtTranslations(QLocale::system());
    platform::installQtMessageBoxHandler();

    folium::CMultiPage app(std::move(line));
    if (!app.commandLine().printPdf.empty()) return app.PrintToPdf();
    if (!app.InitInstance()) return app.exitCode();
    QApplication::exec();
    return app.ExitInstance();
}
