#pragma once
// The stations of the station database service, kept in an SQLite file.
// Each station is one row holding its 3082-byte record; every change is one
// transaction, so that a crash never leaves a half-written station. One
// built-in default station always exists and is never deleted.
#include "interfaces/station_record.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace pontiq {

/// The built-in default station: Paris, its clock at UTC+1 (offset 3600 s, no
/// summer hour), a span of 24 h at 10 min steps starting at today's 00:00 of
/// that clock, cut-off 10 degrees, no obstruction.
inline constexpr const char* kDefaultStationName = "Paris (défaut)";
inline constexpr double kDefaultLatitudeDeg = 48.8566;
inline constexpr double kDefaultLongitudeDeg = 2.3522;
inline constexpr double kDefaultHeightM = 35.0;
inline constexpr std::int32_t kDefaultOffsetS = 3600;
inline constexpr std::int32_t kDefaultDurationS = 86400;
inline constexpr std::int32_t kDefaultStepS = 600;
inline constexpr std::int32_t kDefaultCutoffDeg = 10;
inline constexpr const char* kDefaultTimeZone = "Europe/Paris";

/// @brief The default station's record with its span starting at 00:00 of the
/// day that `now` falls on in the station's clock.
StationRecord defaultStation(std::time_t now);

/// @brief 00:00 of the day of `now` (C time) on a clock `offsetS` ahead of UTC,
/// in seconds since 1980-01-06 00:00 of that clock.
double clockMidnight(std::time_t now, std::int32_t offsetS);

class StationDatabase {
public:
    /// Another process may hold the file for a moment: a change waits up to
    /// `busyTimeoutMs` for it before it fails.
    static constexpr int kBusyTimeoutMs = 5000;

    explicit StationDatabase(std::string path, int busyTimeoutMs = kBusyTimeoutMs);
    ~StationDatabase();
    StationDatabase(const StationDatabase&) = delete;
    StationDatabase& operator=(const StationDatabase&) = delete;

    /// @brief Opens or creates the database, loads its stations, adds the default
    /// station when missing and moves its span to today. False with lastError()
    /// when the file cannot be opened or written; the list is then empty.
    bool open(std::time_t now = std::time(nullptr));
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    /// @brief The reason of the last failure (empty after a success).
    const std::string& lastError() const { return lastError_; }
    /// @brief Whether the last failure came from the file (not from a refused request).
    bool storageError() const { return storageError_; }

    int count() const { return static_cast<int>(entries_.size()); }
    /// @brief The current station, or null.
    StationRecord* current();
    /// @brief The station called `name` (exact text), current when `makeCurrent`; or null.
    StationRecord* select(const std::string& name, bool makeCurrent);
    /// @brief Stores the current station as edited in place (its name may have
    /// changed, but not to another station's name).
    bool saveCurrent();
    /// @brief Adds a copy of `record` under its name and makes it current.
    bool add(const StationRecord& record);
    /// @brief Deletes the station of `record` (the same object or the same name);
    /// never the default station.
    bool remove(const StationRecord& record);
    bool isDefault(const std::string& name) const;
    /// @brief The first station's name (it becomes current), or null.
    const char* first();
    /// @brief The next station's name, or null.
    const char* next();

    /// @brief The name of the default station as stored.
    std::string defaultName() const;

private:
    struct Entry {
        long long id = 0;
        std::string storedName;
        bool isDefault = false;
        std::unique_ptr<StationRecord> record;
    };

    bool fail(const std::string& what);        ///< a refused request
    bool failStorage(const std::string& what); ///< the file could not be read or written
    bool exec(const char* sql);
    bool begin();
    bool commit();
    void rollback();
    bool load(std::time_t now);
    Entry* findByName(const std::string& name);
    void close();

    std::string path_;
    int busyTimeoutMs_;
    sqlite3* db_ = nullptr;
    std::string lastError_;
    bool storageError_ = false;
    std::vector<Entry> entries_;
    int current_ = -1;
    std::size_t iterator_ = 0;
};

} // namespace pontiq
