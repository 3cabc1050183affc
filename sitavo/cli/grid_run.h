#pragma once
// A grid computation of the command line, shared by "sitavo-cli grid" and the
// cluster program sitavo-grid-mpi: the options (area, span, satellites,
// limits, threads), the almanac and engine they set up, the computation with
// progress, and the files written from its figures.
//
// Times are UTC: the grid has no clock of its own.
#include "arguments.h"

#include "sitavo/almanac_store.h"
#include "sitavo/engine.h"
#include "sitavo/grid/grid_area.h"
#include "sitavo/grid/grid_compute.h"
#include "sitavo/system_settings.h"

#include <memory>
#include <string>
#include <vector>

namespace sitavo::cli {

/// Value options and switches of a grid computation.
std::vector<std::string> gridOptions();
std::vector<std::string> gridSwitches();
/// Usage text of those options.
extern const char* const kGridUsage;

/// A file to write from the figures, its kind by its extension.
struct GridOutput {
    enum Kind { Csv, GeoJson, Png, Svg, Pdf };
    Kind kind = Csv;
    std::string path;
};

/// @brief The --out files; UsageError for an extension that is not among `allowed`.
std::vector<GridOutput> gridOutputs(const Arguments& args, const std::vector<GridOutput::Kind>& allowed);

class GridRun {
public:
    /// @brief Reads the options and loads the almanac; UsageError or Failure
    /// with a clear message.
    explicit GridRun(const Arguments& args);
    ~GridRun();

    const grid::GridArea& area() const { return area_; }
    const grid::GridEpochs& epochs() const { return epochs_; }
    const grid::GridOptions& options() const { return options_; }
    bool allDops() const { return allDops_; }
    Engine& engine() { return *engine_; }

    /// @brief The figures of points [first, first + count) (all when count < 0),
    /// with progress on standard error when it is a terminal and `showProgress`.
    std::vector<grid::PointStats> compute(std::int64_t first = 0, std::int64_t count = -1,
                                          bool showProgress = true);

    /// @brief Writes one file atomically and names it on standard output;
    /// Failure when it cannot be written.
    void write(const GridOutput& out, const std::vector<grid::PointStats>& stats);

    /// @brief Warnings for satellites whose orbit could not be computed.
    void reportOrbitFailures();

private:
    grid::GridArea area_;
    grid::GridEpochs epochs_;
    grid::GridOptions options_;
    bool allDops_ = false;
    SystemSettings settings_;
    std::unique_ptr<AlmanacStore> store_;
    std::unique_ptr<Engine> engine_;
};

} // namespace sitavo::cli
