#include "plot_host.h"

#include "arguments.h"

#include "kernova/main_components.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace sitavo::cli {

namespace {

// Qt's notice that it chose a runtime folder itself says nothing to the user.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

// The widget application of the run, on the offscreen platform unless told otherwise.
QApplication& application()
{
    qInstallMessageHandler(quietMessages);
    static int argc = 1;
    static char name[] = "sitavo-cli";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

} // namespace

struct HostedPlot::Window {
    QWidget widget; // never shown: the plot renders into files
};

HostedPlot::HostedPlot(int width, int height)
{
    application();
    window_ = std::make_unique<Window>();
    window_->widget.resize(width, height);
    kernova::mainInterMan().SetModuleName(GraphonFactory::kInterfaceId, "graphon.dll");
    auto* factory = static_cast<GraphonFactory*>(kernova::mainRoot().GetInterface(GraphonFactory::kInterfaceId));
    if (factory == nullptr) throw Failure("the plotting component (graphon.dll) is not available");
    plot_ = factory->CreateFill(1, &window_->widget);
    if (plot_ == nullptr) throw Failure("the plotting component could not make a plot");
}

HostedPlot::~HostedPlot()
{
    if (plot_ != nullptr) plot_->Release();
}

} // namespace sitavo::cli
