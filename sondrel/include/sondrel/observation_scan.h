#pragma once
// The scan of a GNSS observation file: which satellites were tracked when,
// when L1, L2 and L5 carrier data were present, where loss-of-lock
// indicators occurred, and the first and last epoch.
//
// Readers: RINEX observation files of versions 2.x, 3.x and 4.x (every system
// of a mixed file) and the native binary observation format
// (native_format.h). The format is recognised from the content: a file whose
// first line carries the label "RINEX VERSION / TYPE" is RINEX, any other file
// is read as native and its header validated.
//
// Times are seconds since 1980-01-06 00:00:00 on the GPS time scale without
// leap seconds (epochs of a file kept in UTC or BeiDou time are moved onto it).
//
// Intervals: a list of times whose even entries start and whose odd entries
// end an interval. A state switches on at the first epoch that has it and off
// at the first later epoch that lacks it; an interval still open at the end of
// the file has an odd list (closedIntervals closes it at the last epoch).
#include "sondrel/satellite_id.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sondrel {

/// Number of observation-type codes (0..10) of the type lists.
inline constexpr int kTypeCodes = 11;
/// Marks a code without a column in an inverted type list.
inline constexpr std::uint8_t kNoColumn = 255;

/// The observation header that both readers fill, field by field.
struct ObservationHeader {
    char idCode[8] = {};                   ///< "kestrava" in native files; not terminated
    std::int16_t recordLength = 0;         ///< 432 after a header was read
    double position[3] = {0, 0, 0};        ///< approximate position X, Y, Z, Earth-fixed [m]
    float eccentricity[3] = {0, 0, 0};     ///< antenna height, east, north [m]
    std::int16_t gpsWeek = 0;              ///< week of the first epoch
    double firstSeconds = 0;               ///< first epoch, GPS seconds of week
    double lastSeconds = 0;                ///< last epoch, GPS seconds of week (may pass the week)
    float interval = 0;                    ///< data interval [s]; 0 when unknown
    std::array<std::uint16_t, kScanSlots> epochsTracked{}; ///< per satellite slot
    /// Observation-type lists 1 (pseudoranges), 2 (carrier phases, each with a
    /// flag byte), 3 (signal strengths): the type code of each column, in order.
    std::array<std::vector<std::uint8_t>, 3> typeLists;
};

/// Facts about the file beyond the header record.
struct FileInfo {
    std::string format;       ///< "RINEX" or "native"
    double version = 0;       ///< RINEX version (2.11, 3.04, 4.01, ...); 0 for native files
    char fileSystem = ' ';    ///< RINEX satellite-system field of the first line ('M' mixed)
    std::string timeSystem;   ///< "GPS", "GLO", "GAL", "BDT", "QZS", "IRN" or "UTC"
    std::string markerName;
    std::string markerNumber;
    std::string receiver;     ///< receiver type and version
    std::string antenna;      ///< antenna type
    /// Observation types per system letter as the file names them ("C1C", "L1", ...).
    std::map<char, std::vector<std::string>> observationTypes;
};

/// What a scan found about one satellite.
struct SatelliteTrack {
    SatelliteId id;
    std::vector<double> tracked;    ///< tracking intervals
    std::vector<double> l1;         ///< L1-band code and carrier present (E1, B1, G1 alike)
    std::vector<double> l2;         ///< L2-band code and carrier present (GPS, GLONASS, QZSS)
    std::vector<double> l5;         ///< L5-band code and carrier present (E5a, B2a, G3 alike)
    std::vector<double> lossOfLock; ///< epochs with a loss-of-lock indicator
    /// Tracking as runs of epoch indexes (same layout as `tracked`), for counting.
    std::vector<std::uint32_t> trackedRuns;
    std::int64_t trackedEpochs = 0;
    std::int64_t l1Epochs = 0;
    std::int64_t l2Epochs = 0;
    std::int64_t l5Epochs = 0;
};

/// Counts of the records that are not observation epochs.
struct RecordCounts {
    std::int64_t events = 0;        ///< epoch flags 2..5
    std::int64_t cycleSlipRecords = 0;
    std::int64_t newHeaders = 0;    ///< a second header inside the data
    std::int64_t skippedLines = 0;  ///< lines that could not be read as a record
};

struct ObservationScan {
    std::string fileName;
    ObservationHeader header;
    FileInfo info;
    bool loaded = false;            ///< set when the scan finished
    double firstEpoch = 1e200;
    double lastEpoch = -1e200;
    std::vector<double> epochs;     ///< times of the observation epochs, in file order
    std::vector<SatelliteTrack> satellites; ///< by system (G R E C J I S), then number
    RecordCounts records;

    /// @brief The satellite, or null when the file never had it.
    const SatelliteTrack* find(SatelliteId id) const;
    /// @brief Whether the satellite was tracked at epoch index `epoch`.
    static bool trackedAt(const SatelliteTrack& track, std::size_t epoch);
};

/// @brief A copy of an interval list in which an open last interval is closed
/// with `lastEpoch`.
std::vector<double> closedIntervals(const std::vector<double>& intervals, double lastEpoch);

/// Receives the messages of a scan (problems of the header, a second header,
/// lines that could not be read), one per call, without a line end.
using ScanMessages = std::function<void(const std::string& message)>;
/// Hears how many bytes of the file were read so far out of the total.
using ScanProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct ScanOptions {
    ScanMessages messages;
    ScanProgress progress;
};

/// Why a scan failed.
enum class ScanFailure {
    None,
    CannotOpen,   ///< the file cannot be opened, is not a regular file or is too large
    InvalidHeader ///< not an observation file, or a native header that failed validation
};

/// @brief Scans the file at `path` into `scan` (cleared first). False with the
/// reason in `failure` and a message in `error`; the scan then stays not loaded.
bool scanObservationFile(const std::string& path, ObservationScan& scan, const ScanOptions& options = {},
                         ScanFailure* failure = nullptr, std::string* error = nullptr);

/// @brief The same for the bytes of a file held in memory, named `name`.
bool scanObservationBytes(std::string_view bytes, const std::string& name, ObservationScan& scan,
                          const ScanOptions& options = {}, ScanFailure* failure = nullptr,
                          std::string* error = nullptr);

/// Largest observation file the scanner reads [bytes].
inline constexpr std::uint64_t kMaxObservationFileBytes = std::uint64_t(16) << 30;

} // namespace sondrel
