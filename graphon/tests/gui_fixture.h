#pragma once
// A widget application on Qt's offscreen platform and the plotting plug-in
// loaded through the main program's interface manager, as the views do.
#include "interfaces/graphon.h"
#include "interfaces/wimsa.h"
#include "kernova/main_components.h"
#include "platform/folders.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace graphon_test {

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "graphon_gui_tests";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's own objects (input devices, fonts) outlive the
    // tests until the process ends, and must not find their application gone.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

/// @brief The plug-in's factory, loaded through the manager from the program folder.
inline GraphonFactory* graphonFactory()
{
    platform::setProgramFolder(SITAVO_BIN_DIR);
    auto& manager = kernova::mainInterMan();
    manager.SetModuleName(GraphonFactory::kInterfaceId, "graphon.dll");
    return static_cast<GraphonFactory*>(manager.GetInterface(GraphonFactory::kInterfaceId));
}

/// A plot filling a hidden 800 x 500 parent window.
class PlotTest : public testing::Test {
protected:
    void SetUp() override
    {
        application();
        parent = std::make_unique<QWidget>();
        parent->resize(800, 500);
        factory = graphonFactory();
        ASSERT_NE(factory, nullptr);
        plot = factory->CreateFill(1, parent.get());
        ASSERT_NE(plot, nullptr);
    }

    void TearDown() override
    {
        if (plot != nullptr) plot->Release();
        parent.reset();
    }

    /// @brief The plot's message sink.
    WimsaSink* sink() { return static_cast<WimsaSink*>(plot->GetInterface(WimsaSink::kInterfaceId)); }

    /// @brief The window pixel of plot coordinates, from the plot's extents and ranges.
    std::intptr_t pixelOf(double x, double y)
    {
        double h[2], v[2], xr[2], yr[2];
        plot->GetExtents(h, v);
        plot->GetZoomRanges(xr, yr, nullptr, nullptr);
        double px = h[0] + (x - xr[0]) / (xr[1] - xr[0]) * (h[1] - h[0]);
        double py = v[1] - (y - yr[0]) / (yr[1] - yr[0]) * (v[1] - v[0]);
        return wimsa::makePoint(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)));
    }

    std::unique_ptr<QWidget> parent;
    GraphonFactory* factory = nullptr;
    Graphon* plot = nullptr;
};

} // namespace graphon_test
