#pragma once
// Where the computation gets its station records from: the station database
// service (interface 520) in the programs, a plain list in tests and for
// stations given on the command line.
#include <interfaces/station_record.h>

#include <optional>
#include <string>
#include <vector>

class Pontiq;

namespace sitavo {

class StationSource {
public:
    virtual ~StationSource() = default;
    /// @brief The current station, or nothing when there is none.
    virtual std::optional<StationRecord> currentStation() = 0;
    /// @brief The record of the station called `name` (exact text), or nothing.
    virtual std::optional<StationRecord> findStation(const std::string& name) = 0;
};

/// Stations held in memory; the first one added becomes current.
class MemoryStationSource : public StationSource {
public:
    /// @brief Adds a station, replacing one of the same name.
    void add(const StationRecord& record);
    /// @brief Makes the station called `name` current; false when there is none.
    bool makeCurrent(const std::string& name);

    std::optional<StationRecord> currentStation() override;
    std::optional<StationRecord> findStation(const std::string& name) override;

private:
    std::vector<StationRecord> stations_;
    int current_ = -1;
};

/// The station database service. Looking a station up by name does not
/// change the service's current station.
class PontiqStationSource : public StationSource {
public:
    explicit PontiqStationSource(Pontiq* service) : service_(service) {}

    std::optional<StationRecord> currentStation() override;
    std::optional<StationRecord> findStation(const std::string& name) override;

private:
    Pontiq* service_;
};

/// @brief The names of the service's stations in its order. Walking the list
/// makes the first station current; the station current before is made current
/// again, so that listing the stations changes nothing.
std::vector<std::string> stationNames(Pontiq& service);

} // namespace sitavo
