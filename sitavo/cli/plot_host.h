#pragma once
// What the drawing subcommands need of Qt and the plotting component: the
// widget application on the offscreen platform, a plot of graphon.dll made in
// a hidden window.
#include "interfaces/graphon.h"

#include <memory>
#include <string>

namespace sitavo::cli {

/// A plot of the plotting component in a hidden window of `width` x `height`,
/// released with this object. The widget application of the run is made on
/// first use, on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
class HostedPlot {
public:
    /// @brief Failure when the plotting component is not available.
    HostedPlot(int width, int height);
    ~HostedPlot();
    HostedPlot(const HostedPlot&) = delete;
    HostedPlot& operator=(const HostedPlot&) = delete;
    Graphon& plot() { return *plot_; }

private:
    struct Window;
    std::unique_ptr<Window> window_;
    Graphon* plot_ = nullptr;
};

} // namespace sitavo::cli
