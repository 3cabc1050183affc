// sitavo-grid-mpi: "sitavo-cli grid" spread over the processes of an MPI job
// (and the threads within each). Every rank reads the same options and
// almanac, computes one contiguous share of the grid's points, and rank 0
// gathers the figures and writes the same files, byte for byte, as the
// single-process run.
#include "almanac_options.h"
#include "arguments.h"
#include "cli_command.h"
#include "grid_run.h"

#include <mpi.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

namespace sitavo::cli {
namespace {

const char* const kUsageHead =
    "usage: mpirun [-np N] [--hostfile FILE] sitavo-grid-mpi --almanac FILE... [--res DEG] [--bbox S,W,N,E]\n"
    "              [--height M] [--cutoff DEG] [--start ...] [--hours H] [--step S] [--systems LIST]\n"
    "              [--channels N] [--pdop-limit X] [--all-dops] [--threads N] [--out FILE]...\n"
    "              [--map pdop|availability|visible] [--size WxH]\n"
    "\n"
    "The figures of \"sitavo-cli grid\" computed by the processes of an MPI job: each\n"
    "takes a share of the grid's points, rank 0 gathers them and writes the files\n"
    "(without --out the CSV to standard output), the same bytes as one process writes.\n"
    "Every node needs the same program and the same almanac files at the same paths.\n"
    "--threads is per process (default: the cores of its node shared among the\n"
    "processes running there).\n"
    "\n";

// Set once the figures are gathered: a failure after it concerns rank 0 alone.
bool gathered = false;

// Processes of this job on this node.
int ranksOnThisNode()
{
    MPI_Comm local;
    MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, 0, MPI_INFO_NULL, &local);
    int size = 1;
    MPI_Comm_size(local, &size);
    MPI_Comm_free(&local);
    return size;
}

int run(int rank, int ranks, const std::vector<std::string>& argv)
{
    const std::vector<std::string> options = gridOptions();
    const Arguments args(argv, options, gridSwitches());
    if (!args.positional().empty()) throw UsageError("unexpected argument '" + args.positional()[0] + "'");

    std::vector<std::string> own = argv;
    if (!args.has("threads")) {
        const int cores = std::max(1, int(std::thread::hardware_concurrency()));
        own.push_back("--threads");
        own.push_back(std::to_string(std::max(1, cores / ranksOnThisNode())));
    }
    // The almanac may be missing or unreadable on some nodes only: every rank
    // learns whether all could set up before any starts to compute.
    const Arguments ownArgs(own, options, gridSwitches());
    std::unique_ptr<GridRun> run;
    std::string failure;
    try {
        run = std::make_unique<GridRun>(ownArgs);
    } catch (const UsageError&) {
        throw; // the same on every rank
    } catch (const std::exception& e) {
        failure = e.what();
    }
    int ready = failure.empty() ? 1 : 0, allReady = 0;
    MPI_Allreduce(&ready, &allReady, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
    if (allReady == 0) {
        if (!ready) std::fprintf(stderr, "sitavo-grid-mpi (rank %d): %s\n", rank, failure.c_str());
        return kExitFailure;
    }
    GridRun& grid = *run;

    // Contiguous shares in rank order, so that rank 0 joins them by placing them one after the other.
    const std::int64_t total = grid.area().pointCount();
    std::vector<int> counts(static_cast<size_t>(ranks)), displacements(static_cast<size_t>(ranks));
    for (int r = 0; r < ranks; ++r) {
        const std::int64_t first = total * r / ranks;
        counts[size_t(r)] = int(total * (r + 1) / ranks - first);
        displacements[size_t(r)] = int(first);
    }
    const std::vector<grid::PointStats> mine =
        grid.compute(displacements[size_t(rank)], counts[size_t(rank)], rank == 0);

    MPI_Datatype point;
    MPI_Type_contiguous(int(sizeof(grid::PointStats)), MPI_BYTE, &point);
    MPI_Type_commit(&point);
    std::vector<grid::PointStats> all(rank == 0 ? size_t(total) : 0);
    MPI_Gatherv(mine.data(), counts[size_t(rank)], point, all.data(), counts.data(), displacements.data(), point, 0,
                MPI_COMM_WORLD);
    MPI_Type_free(&point);
    gathered = true;

    if (rank != 0) return kExitOk;
    grid.writeOutputs(all);
    grid.reportOrbitFailures();
    return kExitOk;
}

} // namespace
} // namespace sitavo::cli

int main(int argc, char** argv)
{
    using namespace sitavo::cli;
    std::setlocale(LC_ALL, "");
    MPI_Init(&argc, &argv);
    int rank = 0, ranks = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);
    const std::vector<std::string> args(argv + 1, argv + argc);
    int status = kExitOk;
    // Every rank reads the same options and files, so a usage error or a
    // failure before the computation happens on all of them: rank 0 tells it.
    try {
        if (std::find(args.begin(), args.end(), "--help") != args.end()) {
            if (rank == 0)
                std::printf("%s%s%s\n%s", kUsageHead, kGridUsage, gridOutputUsage().c_str(), kAlmanacOptionUsage);
        } else {
            status = run(rank, ranks, args);
        }
    } catch (const UsageError& e) {
        if (rank == 0) std::fprintf(stderr, "sitavo-grid-mpi: %s\n\n%s%s", e.what(), kUsageHead, kGridUsage);
        status = kExitUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sitavo-grid-mpi (rank %d): %s\n", rank, e.what());
        // A failure on one rank alone would leave the others waiting at the gather.
        if (ranks > 1 && !gathered) MPI_Abort(MPI_COMM_WORLD, kExitFailure);
        status = kExitFailure;
    }
    MPI_Finalize();
    return status;
}
