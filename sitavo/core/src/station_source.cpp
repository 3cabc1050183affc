#include "sitavo/station_source.h"

#include <interfaces/pontiq.h>

namespace sitavo {

void MemoryStationSource::add(const StationRecord& record)
{
    for (StationRecord& s : stations_)
        if (s.name() == record.name()) {
            s = record;
            return;
        }
    stations_.push_back(record);
    if (current_ < 0) current_ = 0;
}

bool MemoryStationSource::makeCurrent(const std::string& name)
{
    for (size_t i = 0; i < stations_.size(); ++i)
        if (stations_[i].name() == name) {
            current_ = static_cast<int>(i);
            return true;
        }
    return false;
}

std::optional<StationRecord> MemoryStationSource::currentStation()
{
    if (current_ < 0) return std::nullopt;
    return stations_[static_cast<size_t>(current_)];
}

std::optional<StationRecord> MemoryStationSource::findStation(const std::string& name)
{
    for (const StationRecord& s : stations_)
        if (s.name() == name) return s;
    return std::nullopt;
}

std::optional<StationRecord> PontiqStationSource::currentStation()
{
    if (service_ == nullptr) return std::nullopt;
    const StationRecord* r = service_->CurrentStation();
    if (r == nullptr) return std::nullopt;
    return *r;
}

std::optional<StationRecord> PontiqStationSource::findStation(const std::string& name)
{
    if (service_ == nullptr) return std::nullopt;
    const StationRecord* r = service_->SelectStation(name, 0);
    if (r == nullptr) return std::nullopt;
    return *r;
}

std::vector<std::string> stationNames(Pontiq& service)
{
    const StationRecord* current = service.CurrentStation();
    const std::string currentName = current != nullptr ? current->name() : std::string();
    std::vector<std::string> names;
    for (const char* n = service.FirstStationName(); n != nullptr; n = service.NextStationName()) names.emplace_back(n);
    if (!currentName.empty()) service.SelectStation(currentName, 1);
    return names;
}

} // namespace sitavo
