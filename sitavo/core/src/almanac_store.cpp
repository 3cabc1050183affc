#include "sitavo/almanac_store.h"

#include "sitavo/ephemeris.h"

#include <cstdio>
#include <cstdlib>

namespace sitavo {

int SystemCounts::of(SatSystem system) const
{
    switch (system) {
    case SatSystem::Gps: return gps;
    case SatSystem::Glonass: return glonass;
    case SatSystem::Galileo: return galileo;
    case SatSystem::Compass: return compass;
    case SatSystem::Sbas: return sbas;
    case SatSystem::Qzss: return qzss;
    case SatSystem::Navic: return navic;
    case SatSystem::None: break;
    }
    return total();
}

void SystemCounts::count(int index)
{
    switch (systemOf(index)) {
    case SatSystem::Gps: ++gps; break;
    case SatSystem::Glonass: ++glonass; break;
    case SatSystem::Galileo: ++galileo; break;
    case SatSystem::Compass: ++compass; break;
    case SatSystem::Sbas: ++sbas; break;
    case SatSystem::Qzss: ++qzss; break;
    case SatSystem::Navic: ++navic; break;
    case SatSystem::None: break;
    }
}

void AlmanacStore::clear()
{
    for (AlmanacRecord& r : records_) r = AlmanacRecord();
    nominal = false;
    ephemerides.reset();
}

void AlmanacStore::clearKeepingSbas()
{
    for (int i = 1; i <= kLastSatIndex; ++i)
        if (systemOf(i) != SatSystem::Sbas) records_[static_cast<size_t>(i)] = AlmanacRecord();
    nominal = false;
    ephemerides.reset();
}

bool AlmanacStore::isPresent(int index) const
{
    if (index <= 0 || index >= kSatTableSize) return false;
    return std::abs((*this)[index].index) == index;
}

bool AlmanacStore::isHealthy(int index) const
{
    if (index <= 0 || index >= kSatTableSize) return false;
    return (*this)[index].index == index;
}

bool AlmanacStore::isUsable(int index, const SystemSettings& settings) const
{
    return isSelected(*this, settings, index, true);
}

std::string AlmanacStore::label(int index, bool withLetter) const
{
    char text[32];
    SatSystem system = systemOf(index);
    if (system == SatSystem::Sbas && isPresent(index) && (*this)[index].sbasName[0] != '\0')
        return (*this)[index].sbasName;
    if (withLetter)
        std::snprintf(text, sizeof text, "%c%02d", systemLetter(system), shownNumber(index));
    else
        std::snprintf(text, sizeof text, "%d", shownNumber(index));
    return text;
}

SystemCounts AlmanacStore::presentCounts() const
{
    SystemCounts counts;
    for (int i = 1; i <= kLastSatIndex; ++i)
        if (isPresent(i)) counts.count(i);
    return counts;
}

SystemCounts AlmanacStore::healthyUsedCounts(const SystemSettings& settings) const
{
    SystemCounts counts;
    for (int i = 1; i <= kLastSatIndex; ++i)
        if (settings.enabled(systemOf(i)) && isHealthy(i) && (*this)[i].used != 0) counts.count(i);
    return counts;
}

int AlmanacStore::statusBits(int index, int missionWeek) const
{
    if (!isPresent(index)) return 0;
    const AlmanacRecord& r = (*this)[index];
    int bits = 1;
    if (r.used == 0) bits |= 2;
    if (systemOf(index) != SatSystem::Sbas) {
        if (r.health != 0) bits |= 4;
        if (std::abs(r.week - missionWeek) > 5) bits |= 8;
    }
    return bits;
}

bool isSelected(const AlmanacStore& store, const SystemSettings& settings, int index, bool checkSystem)
{
    if (index < 1 || index >= kSatTableSize) return false;
    if (!store.isPresent(index) || store[index].used == 0) return false;
    SatSystem system = systemOf(index);
    if (system == SatSystem::None) return false;
    return !checkSystem || settings.enabled(system);
}

} // namespace sitavo
