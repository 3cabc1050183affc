// sitavo-cli scanobs: what an observation file holds, per satellite or, with
// --summary, per system.
#include "arguments.h"
#include "cli_command.h"
#include "csv_text.h"
#include "observation_options.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace sitavo::cli {
namespace {

const char* const kUsage =
    "usage: sitavo-cli scanobs FILE [--summary]\n"
    "\n"
    "Scans an observation file (RINEX 2, 3 or 4 of any system, or the native binary\n"
    "format) and prints two CSV tables separated by a blank line. The first holds the\n"
    "facts of the file:\n"
    "  file,format,version,marker,receiver,time_system,first_epoch,last_epoch,epochs,\n"
    "  interval,x,y,z,latitude,longitude,height,events,cycle_slip_records,new_headers,\n"
    "  skipped_lines\n"
    "with the epochs in GPS time, the approximate position of the header (Earth-fixed\n"
    "X, Y, Z and WGS 84 latitude, longitude and height), and the records that are no\n"
    "observations. The second has one row per satellite:\n"
    "  sat,tracked_epochs,tracking,l1,l2,l5,loss_of_lock\n"
    "sat is the RINEX-3 label (G05, R12, E11, C20, J02, I03, S27); tracking, l1, l2\n"
    "and l5 are the intervals in which the satellite was tracked and in which code and\n"
    "carrier of that band were present (L1: also E1, B1, G1; L2: GPS, GLONASS and QZSS\n"
    "L2; L5: also E5a, B2a, G3), each START/END from the first to the last epoch that\n"
    "had it, separated by blanks. loss_of_lock counts the epochs with a loss-of-lock\n"
    "indicator.\n"
    "\n"
    "  --summary   the second table per system instead (gps, glo, gal, com, qzss,\n"
    "              navic, sbas and all):\n"
    "              system,satellites,tracked_epochs,l1_epochs,l2_epochs,l5_epochs,loss_of_lock\n"
    "\n"
    "Problems of the file (lines passed over, a file cut short, a second header) are\n"
    "reported on standard error; an unreadable file or header fails with status 1.\n";

/// The intervals as START/END pairs separated by blanks, END being the last
/// epoch that had the state (the scan's lists end at the first epoch without it).
std::string intervalsText(const std::vector<double>& intervals, const sondrel::ObservationScan& scan)
{
    const std::vector<double>& epochs = scan.epochs;
    const bool ordered = std::is_sorted(epochs.begin(), epochs.end());
    std::string text;
    for (std::size_t i = 0; i < intervals.size(); i += 2) {
        double end = scan.lastEpoch;
        if (i + 1 < intervals.size()) {
            end = intervals[i + 1];
            auto first = std::lower_bound(epochs.begin(), epochs.end(), end);
            if (ordered && first != epochs.begin()) end = *(first - 1);
        }
        if (!text.empty()) text += ' ';
        text += isoGpsTime(intervals[i]) + "/" + isoGpsTime(end);
    }
    return text;
}

struct SystemTotals {
    int satellites = 0;
    long long tracked = 0, l1 = 0, l2 = 0, l5 = 0, lossOfLock = 0;

    void add(const sondrel::SatelliteTrack& t)
    {
        ++satellites;
        tracked += t.trackedEpochs;
        l1 += t.l1Epochs;
        l2 += t.l2Epochs;
        l5 += t.l5Epochs;
        lossOfLock += static_cast<long long>(t.lossOfLock.size());
    }
    void print(const char* name) const
    {
        std::printf("%s,%d,%lld,%lld,%lld,%lld,%lld\n", name, satellites, tracked, l1, l2, l5, lossOfLock);
    }
};

int runScanObs(const std::vector<std::string>& argv)
{
    const Arguments args(argv, {}, {"summary"});
    if (args.positional().size() != 1) throw UsageError("give one observation file");
    const sondrel::ObservationScan scan = scanObservations(args.positional()[0]);

    printObservationFacts(scan);
    std::printf("\n");
    if (args.has("summary")) {
        std::printf("system,satellites,tracked_epochs,l1_epochs,l2_epochs,l5_epochs,loss_of_lock\n");
        std::map<int, SystemTotals> bySystem;
        SystemTotals all;
        for (const sondrel::SatelliteTrack& t : scan.satellites) {
            bySystem[sondrel::systemIndex(t.id.system)].add(t);
            all.add(t);
        }
        for (const auto& [index, totals] : bySystem) totals.print(sondrel::systemName(sondrel::kSystemLetters[index]));
        all.print("all");
    } else {
        std::printf("sat,tracked_epochs,tracking,l1,l2,l5,loss_of_lock\n");
        for (const sondrel::SatelliteTrack& t : scan.satellites) {
            std::printf("%s,%lld,%s,%s,%s,%s,%zu\n", t.id.label().c_str(), static_cast<long long>(t.trackedEpochs),
                        intervalsText(t.tracked, scan).c_str(), intervalsText(t.l1, scan).c_str(),
                        intervalsText(t.l2, scan).c_str(), intervalsText(t.l5, scan).c_str(),
                        t.lossOfLock.size());
        }
    }
    finishStandardOutput();
    return kExitOk;
}

} // namespace

SITAVO_CLI_COMMAND(scanobs, "scanobs", "what an observation file holds: tracking, L1/L2/L5 and loss of lock per satellite",
                   kUsage, runScanObs);

} // namespace sitavo::cli
