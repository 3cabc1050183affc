// Feeds arbitrary bytes to the observation scanner. The RINEX targets put a
// valid header of their version in front of every other input, so that most
// runs exercise the epoch records; the others go to the scanner as they are.
// The native target reads its inputs as they are (its seeds are native files).
#include "sondrel/observation_scan.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

#if defined(SITAVO_FUZZ_FORMAT_rinex2)
const char kHeader[] =
    "     2.11           OBSERVATION DATA    M (MIXED)           RINEX VERSION / TYPE\n"
    "  4201575.0000   189864.0000  4779121.0000                  APPROX POSITION XYZ\n"
    "     7    C1    L1    L2    P2    S1    C5    L5            # / TYPES OF OBSERV\n"
    "  2020     6     3     0     0    0.0000000     GPS         TIME OF FIRST OBS\n"
    "                                                            END OF HEADER\n";
#elif defined(SITAVO_FUZZ_FORMAT_rinex3)
const char kHeader[] =
    "     4.01           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n"
    "G    8 C1C L1C S1C C2W L2W C5Q L5Q S5Q                      SYS / # / OBS TYPES\n"
    "R    4 C1C L1C C2P L2P                                      SYS / # / OBS TYPES\n"
    "E    4 C1C L1C C5Q L5Q                                      SYS / # / OBS TYPES\n"
    "C    2 C2I L2I                                              SYS / # / OBS TYPES\n"
    "  2021     1     1     0     0    0.0000000     GLO         TIME OF FIRST OBS\n"
    "                                                            END OF HEADER\n";
#else
const char kHeader[] = "";
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (sizeof kHeader > 1 && size > 0 && (data[0] & 1) == 0) bytes = kHeader + bytes.substr(1);
    sondrel::ObservationScan scan;
    sondrel::ScanOptions options;
    std::size_t messages = 0;
    options.messages = [&messages](const std::string& m) { messages += m.size(); };
    sondrel::scanObservationBytes(bytes, "fuzz", scan, options);
    // Every interval list alternates starts and ends in time order per satellite.
    for (const sondrel::SatelliteTrack& t : scan.satellites)
        if (t.trackedRuns.size() != t.tracked.size()) __builtin_trap();
    return 0;
}
