#pragma once
// What a reader hands on for each epoch record of an observation file: the
// time, and per satellite whether the L1, L2 and L5 bands were present and
// whether a loss of lock was reported; with values asked for, also every
// observation of the satellite.
#include "sondrel/observation_scan.h"
#include "observation_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sondrel {

/// One observation of a satellite.
struct ObservationValue {
    double value = 0;
    std::uint8_t flag = 0; ///< flag byte (see observation_types.h)
    std::uint8_t strength = 0; ///< RINEX signal-strength digit, 0 when blank
    bool present = false;      ///< false for a blank field
};

struct SatelliteState {
    SatelliteId id;
    bool l1 = false;
    bool l2 = false;
    bool l5 = false;
    bool lossOfLock = false;
    std::uint32_t firstValue = 0; ///< index of its first value in EpochRecord::values
    std::uint32_t valueCount = 0; ///< its system's column count (0 without values)
};

struct EpochRecord {
    double time = 0; ///< seconds since 1980-01-06 on the GPS scale
    int flag = 0;    ///< 0 or 1 (a power failure before this epoch)
    std::vector<SatelliteState> satellites;
    std::vector<ObservationValue> values; ///< filled only when asked for
};

/// The observation types of one system, as a reader uses them.
struct SystemTypes {
    std::vector<std::string> names; ///< as the file names them
    std::vector<TypeCode> codes;    ///< per column
    ColumnPlan plan;
    /// The columns with a role, in column order: all a scan without values reads.
    std::vector<std::uint16_t> roleColumns;
};

/// Receives what a reader finds, in file order.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    /// @brief The header was read (again, after a header inside the data or
    /// an event that changed it). `types` is indexed by systemIndex.
    virtual void header(const ObservationHeader& header, const FileInfo& info,
                        const std::vector<SystemTypes>& types)
    {
    }
    /// @brief An observation epoch (flags 0 and 1).
    virtual void epoch(const EpochRecord& record) = 0;
    /// @brief A record that is no observation epoch (flags 2..6).
    virtual void event(int flag) {}
    /// @brief A second header inside the data.
    virtual void newHeader() {}
    /// @brief Lines that could not be read as a record.
    virtual void skippedLines(std::int64_t count) {}
    /// @brief A message for the user (without a line end).
    virtual void message(const std::string& text) {}
    /// @brief Progress: bytes read so far.
    virtual void progress(std::uint64_t done, std::uint64_t total) {}
    /// @brief Whether the reader must fill EpochRecord::values.
    virtual bool wantsValues() const { return false; }
};

} // namespace sondrel
