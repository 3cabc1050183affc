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
#include "sitavo/grid/grid_map.h"
#include "sitavo/system_settings.h"

#include <memory>
#include <string>
#include <vector>

namespace sitavo::cli {

/// Value options (--out, --map and --size among them) and switches of a grid computation.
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

/// What a map shows and how large it is drawn.
struct GridMapOptions {
    grid::MapQuantity quantity = grid::MapQuantity::MeanPdop;
    int width = 1600;  ///< [px]
    int height = 900;  ///< [px]
    std::vector<std::string> almanacFiles; ///< named in the information lines
};

/// @brief Whether this program draws maps (it was built with the plotting component).
bool drawsGridMaps();
/// Usage text of --out and the map options, as this program has them.
std::string gridOutputUsage();

class GridRun {
public:
    /// @brief Reads the options (also --out, --map and --size) and loads the
    /// almanac; UsageError or Failure with a clear message.
    explicit GridRun(const Arguments& args);
    ~GridRun();

    const grid::GridArea& area() const { return area_; }
    const grid::GridEpochs& epochs() const { return epochs_; }
    const grid::GridOptions& options() const { return options_; }
    bool allDops() const { return allDops_; }
    Engine& engine() { return *engine_; }
    const SystemSettings& settings() const { return settings_; }

    /// @brief The figures of points [first, first + count) (all when count < 0),
    /// with progress on standard error when it is a terminal and `showProgress`.
    std::vector<grid::PointStats> compute(std::int64_t first = 0, std::int64_t count = -1,
                                          bool showProgress = true);

    /// @brief Writes the --out files (atomically, each named on standard output),
    /// or the CSV to standard output when there are none; Failure when one
    /// cannot be written.
    void writeOutputs(const std::vector<grid::PointStats>& stats);

    /// @brief Warnings for satellites whose orbit could not be computed.
    void reportOrbitFailures();

private:
    void writeFile(const GridOutput& out, const std::vector<grid::PointStats>& stats);

    grid::GridArea area_;
    grid::GridEpochs epochs_;
    grid::GridOptions options_;
    bool allDops_ = false;
    std::vector<GridOutput> outputs_;
    GridMapOptions map_;
    SystemSettings settings_;
    std::unique_ptr<AlmanacStore> store_;
    std::unique_ptr<Engine> engine_;
};

} // namespace sitavo::cli
