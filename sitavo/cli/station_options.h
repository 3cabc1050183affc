#pragma once
// The options shared by the computing subcommands: where (STATION or
// --multistation), when (SPAN), which satellites (--systems, --channels,
// --exclude), and
// the computation they set up: the almanac, the engine and the calculation
// over the epochs of the span, with the clock time of each epoch.
//
//   STATION = --station NAME | --lat DEG --lon DEG [--height M] [--cutoff DEG]
//             [--mask FILE] [--utc-offset HOURS]
//   SPAN    = --start YYYY-MM-DDTHH:MM[:SS] [--hours H] [--step SECONDS]
#include "arguments.h"

#include "sitavo/almanac_store.h"
#include "sitavo/engine.h"
#include "sitavo/multi_calc.h"
#include "sitavo/multistation.h"
#include "sitavo/station_source.h"
#include "sitavo/system_settings.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Horaza;
class Pontiq;

namespace sitavo::cli {

/// Value options of STATION, SPAN, --multistation, --systems, --channels and --almanac.
std::vector<std::string> computationOptions();

/// Usage text of those options, for the subcommands' help.
extern const char* const kComputationUsage;

/// Defaults of a span given without its length or step.
inline constexpr double kDefaultSpanHours = 24.0;
inline constexpr std::int64_t kDefaultStepS = 600;

/// @brief A station record from --lat/--lon [--height] [--cutoff] [--mask] [--utc-offset]:
/// named by its coordinates, starting today 00:00 on its clock with the default span
/// and step; UsageError for values out of range, Failure for an unreadable mask file.
StationRecord stationFromCoordinates(const Arguments& args);

/// @brief The same for a position given apart [deg] (from the city list).
StationRecord stationAtPosition(double latitudeDeg, double longitudeDeg, const Arguments& args);

/// @brief The span of SPAN's options over the stored one of `header` (which
/// takes the options' start, length and step); UsageError for values out of range.
EpochSpan applySpan(const Arguments& args, StationRecord& header);

/// @brief Seconds since 1980-01-06 00:00 of "YYYY-MM-DDTHH:MM[:SS]" (a clock time);
/// UsageError naming `option` when the text is not such a time.
std::int64_t parseClockTime(const std::string& text, const std::string& option);

/// @brief "YYYY-MM-DDTHH:MM:SS" of a clock time [s since 1980-01-06 00:00].
std::string isoClockTime(std::int64_t clockTime);

/// @brief 00:00 today on a clock `offsetS` ahead of UTC [s since 1980-01-06 00:00 of that clock].
std::int64_t todayMidnight(std::int32_t offsetS);

/// @brief The station database service, ready to use; Failure when it is not available.
Pontiq& stationService();

/// @brief The time-zone service; Failure when it is not available.
Horaza& timeZoneService();

/// @brief The system settings of a run: the user's Sitavo.ini (read, never
/// written), then --systems and --channels.
SystemSettings runSettings(const Arguments& args);

/// @brief Switches off the satellites of a list of labels ("G05,R12,E24") for
/// the run, as the selection sheet does; UsageError for a label that names no
/// satellite, a warning for a satellite the almanac does not hold.
void excludeSatellites(AlmanacStore& store, const std::string& list);

/// A computation over the epochs of a span.
class Computation {
public:
    /// @brief Resolves the station or multistation, the span, the settings and
    /// the almanac (merged with the span's start as reference); Failure or
    /// UsageError with a clear message when something cannot be used. Without
    /// a station option `fallback` (when given) is the station, else the
    /// station database's current one.
    explicit Computation(const Arguments& args, const StationRecord* fallback = nullptr);

    AlmanacStore& store() { return *store_; }
    Engine& engine() { return *engine_; }
    CMultiCalc& calc() { return *calc_; }
    const SystemSettings& settings() const { return settings_; }
    bool multistation() const { return calc_->mode() == kWorkModeMultistation; }
    /// @brief Name of the station or multistation.
    const std::string& name() const { return name_; }
    /// @brief The epochs (clock times of the station or multistation).
    const EpochSpan& span() const { return span_; }
    /// @brief The cut-off of the single station [deg].
    double cutoffDeg() const { return cutoffDeg_; }

    /// The visible satellites per system and the DOPs of one epoch.
    struct EpochFigures {
        SystemCounts counts;
        Dops dops;
    };
    /// @brief The figures at a clock time: of the station, or for a multistation
    /// the satellites visible at every station and the mean of their DOPs.
    EpochFigures at(std::int64_t clockTime);

    /// @brief The satellites the computation walks: usable ones, in SatIndex order.
    std::vector<int> usableSatellites() const;

    /// @brief Warnings for satellites whose orbit could not be computed (to standard error).
    void reportOrbitFailures();

private:
    std::unique_ptr<AlmanacStore> store_;
    SystemSettings settings_;
    std::unique_ptr<Engine> engine_;
    MemoryStationSource memory_;
    std::unique_ptr<StationSource> service_;
    CLstMultiStation multistations_;
    std::unique_ptr<CMultiCalc> calc_;
    std::string name_;
    EpochSpan span_;
    double cutoffDeg_ = 10.0;
};

/// @brief Warnings on standard error for satellites whose orbit could not be computed.
void reportOrbitFailures(const Engine& engine, const AlmanacStore& store);

/// Runs with at least this many epochs show progress.
inline constexpr std::int64_t kProgressEpochs = 20000;

/// Progress of a long run on standard error, shown only when it is a terminal:
/// a bar, the percentage and, once it can be judged, the time left.
class Progress {
public:
    /// @brief Progress over `total` units, shown when `total` is at least `showFrom`.
    explicit Progress(std::int64_t total, std::int64_t showFrom = kProgressEpochs);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void step(std::int64_t done);

    /// @brief The line shown after `done` of `total` units in `elapsedS` seconds
    /// (without the carriage return).
    static std::string line(std::int64_t done, std::int64_t total, double elapsedS);

private:
    std::int64_t total_;
    bool shown_;
    int lastPercent_ = -1;
    std::int64_t lastSecond_ = -1;
    std::chrono::steady_clock::time_point start_;
    size_t width_ = 0;
};

} // namespace sitavo::cli
