#pragma once
// The calculation behind every plot and report: the current station (work
// mode 1) or the current multistation (work mode 2) over its time span.
//
// Every operation takes the clock time of the station (or multistation) and
// subtracts the offset of the time header in use before it asks the engine.
// In mode 2 a satellite counts only when it is visible at every member
// station; the DOPs are computed per station from those common satellites
// and averaged; sky positions are averaged over the stations.
#include "sitavo/engine.h"
#include "sitavo/multistation.h"
#include "sitavo/station_source.h"
#include "sitavo/system_settings.h"

#include <interfaces/station_record.h>

#include <string>
#include <vector>

namespace sitavo {

/// The epochs of a time span: epoch k is at clock time trunc(start) + k x step.
struct EpochSpan {
    std::int64_t startClock = 0; ///< clock time of epoch 0 [s since 1980-01-06]
    std::int64_t step = 0;       ///< [s]
    std::int64_t count = 0;      ///< duration / step, whole epochs

    std::int64_t clockTime(std::int64_t k) const { return startClock + k * step; }
    /// @brief The span of a record's time header (no epochs for a step or
    /// duration that is not positive, or a start that is not a number).
    static EpochSpan of(const StationRecord& header);
};

class CMultiCalc {
public:
    struct Preparation {
        bool ready = false;                       ///< a station or multistation was set up
        int mode = kWorkModeStation;  ///< the mode in use (2 falls back to 1 without a current multistation)
        std::vector<std::string> unknownMembers;  ///< member names the station source did not know
    };

    CMultiCalc(Engine& engine, StationSource& stations, CLstMultiStation& multistations);
    virtual ~CMultiCalc() = default;

    /// @brief Fetches the station record(s) and sets the engine's blocks up:
    /// mode 1 the current station in block 0; mode 2 the centre of the current
    /// multistation in block 0 (open mask) and member k in block k. Mode 2
    /// without a current multistation falls back to mode 1. A member that the
    /// source does not know is taken as a zero record (the Earth's centre, no
    /// mask, cut-off 0) and named in the result.
    Preparation prepare(int workMode);

    /// @brief kWorkModeStation or kWorkModeMultistation.
    int mode() const { return mode_; }
    /// @brief Number of stations n (1 in mode 1).
    int stationCount() const { return static_cast<int>(records_.size()); }
    /// @brief The time header in use (the multistation's, or the station's).
    const StationRecord& timeHeader() const { return header_; }
    /// @brief Station record of slot k, 1..n.
    const StationRecord& station(int k) const { return records_[static_cast<size_t>(k - 1)]; }
    /// @brief The epochs of the time header's span.
    EpochSpan span() const { return EpochSpan::of(header_); }
    /// @brief Engine time of a clock time.
    EngineTime engineTime(std::int64_t clockTime) const { return clockTime - header_.offset(); }
    /// @brief Flags by SatIndex of the satellites counted by the last countCommon.
    const SatelliteFlags& commonFlags() const { return common_; }
    Engine& engine() { return engine_; }

    /// @brief Visible at every station (n must be usable).
    bool visibleEverywhere(std::int64_t clockTime, int index);
    /// @brief Satellites visible at every station, per system; rewrites the flags.
    SystemCounts countCommon(std::int64_t clockTime);
    /// @brief Mean azimuth and elevation over the stations, and whether the
    /// satellite is visible at all of them (and the mean direction is not
    /// obstructed at any). False when the satellite could not be observed.
    bool commonObservation(std::int64_t clockTime, int index, double& azimuthDeg,
                           double& elevationDeg, bool& visible);
    /// @brief The DOPs of each station from the common satellites (after a
    /// recount when asked), averaged; NaN when any station has none.
    Dops commonDilution(std::int64_t clockTime, bool recount);
    /// @brief One DOP: 0 GDOP, 1 PDOP, 2 VDOP, 3 HDOP, 4 TDOP.
    double dilutionOf(std::int64_t clockTime, int selector);

private:
    struct Member {
        int block;
        double cutoffDeg;
    };

    Engine& engine_;
    StationSource& stations_;
    CLstMultiStation& multistations_;
    int mode_ = kWorkModeStation;
    StationRecord header_;
    std::vector<StationRecord> records_;
    std::vector<ObstructionMask> masks_;
    std::vector<Member> members_;
    std::vector<double> azimuths_; // one per member, for the mean azimuth
    SatelliteFlags common_{};
};

} // namespace sitavo
