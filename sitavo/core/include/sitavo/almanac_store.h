#pragma once
// The almanac in memory: a fixed table of records, one per SatIndex.
// The program keeps one store for the whole run; an import fills a second
// table of the same shape (ImportBuffer) and merges it into the store.
#include "sitavo/almanac_record.h"
#include "sitavo/sat_index.h"
#include "sitavo/system_settings.h"

#include <array>
#include <memory>
#include <string>

namespace sitavo {

class EphemerisSet;

/// Satellites per system, in the order GPS, GLONASS, Galileo, Compass, SBAS,
/// QZSS, NavIC.
struct SystemCounts {
    int gps = 0;
    int glonass = 0;
    int galileo = 0;
    int compass = 0;
    int sbas = 0;
    int qzss = 0;
    int navic = 0;

    int total() const { return gps + glonass + galileo + compass + sbas + qzss + navic; }
    /// @brief The counter of a system (None: the total).
    int of(SatSystem system) const;
    /// @brief Adds one to the counter of the system of `index` (none for other indexes).
    void count(int index);
    bool operator==(const SystemCounts&) const = default;
};

class AlmanacStore {
public:
    AlmanacStore() { clear(); }

    AlmanacRecord& operator[](int index) { return records_[static_cast<size_t>(index)]; }
    const AlmanacRecord& operator[](int index) const { return records_[static_cast<size_t>(index)]; }

    /// @brief Every record zeroed with index 300, no ephemerides (the store is no longer nominal).
    void clear();
    /// @brief Every record cleared except SBAS 120..138, which keep their contents;
    /// no ephemerides (the store is no longer nominal).
    void clearKeepingSbas();

    /// @brief Present: |index| equals the SatIndex (false for 0 and outside the table).
    bool isPresent(int index) const;
    /// @brief Healthy: index equals the SatIndex.
    bool isHealthy(int index) const;
    /// @brief Present, used and of an enabled system (the usable test of every computation).
    bool isUsable(int index, const SystemSettings& settings) const;

    /// @brief Label of a satellite: "G07", "R12", "E05", "C03", "J02", "I05", an SBAS name or "X%02d";
    /// without the letter the shown number (an SBAS name stays a name).
    std::string label(int index, bool withLetter) const;

    /// @brief Number of present records per system.
    SystemCounts presentCounts() const;
    /// @brief Healthy and used records per system; 0 for a system switched off.
    SystemCounts healthyUsedCounts(const SystemSettings& settings) const;

    /// @brief Status bits for the selection pages: 0 absent; else bit 0, bit 1 when
    /// not used, and (not for SBAS) bit 2 unhealthy, bit 3 old (week more than 5 from
    /// `missionWeek`, the GPS week of the current station's start).
    int statusBits(int index, int missionWeek) const;

    /// Name of the almanac file the store came from (empty when none).
    std::string currentFile;
    /// False after an import that is not the first native load into an empty store.
    bool saved = true;
    /// Satellites taken over by the last import, per system.
    SystemCounts lastImport;
    /// The records (SBAS aside) are the shipped nominal constellation: a
    /// placeholder for a first start, not the sky of any real day. It is never
    /// mixed with a real almanac: the first real import replaces it.
    bool nominal = false;
    /// Broadcast ephemerides of the imported navigation files (null when none):
    /// they sit beside the almanac records, which stay what the plots, reports
    /// and native files use, and the engine takes a satellite's position from
    /// them when they hold records of it. Never changed in place: a merge puts
    /// a new set here.
    std::shared_ptr<const EphemerisSet> ephemerides;

private:
    std::array<AlmanacRecord, kSatTableSize> records_;
};

/// An import reads into a table shaped like the store, then merges it.
using ImportBuffer = AlmanacStore;

/// @brief The selection test: n in the table, present, used, in one of the
/// system ranges and, when checkSystem is set, of an enabled system.
bool isSelected(const AlmanacStore& store, const SystemSettings& settings, int index,
                bool checkSystem);

} // namespace sitavo
