#pragma once
// The program-wide satellite-system settings: the five system switches and
// the receiver channel filter.
#include "sitavo/sat_index.h"

namespace sitavo {

struct SystemSettings {
    int gps = 1;            ///< GPS switch (1..37)
    int glonass = 1;        ///< GLONASS switch (38..64)
    int sbas = 0;           ///< SBAS switch (120..138)
    int galileo = 0;        ///< Galileo switch (201..263)
    int compass = 0;        ///< Compass switch (264..283)
    int channelFilter = 0;  ///< 1: limit the satellites per epoch to channelCount
    int channelCount = 12;  ///< receiver channels; the settings file admits 12..64

    /// @brief Whether a system takes part (None: never).
    bool enabled(SatSystem system) const
    {
        switch (system) {
        case SatSystem::Gps: return gps != 0;
        case SatSystem::Glonass: return glonass != 0;
        case SatSystem::Galileo: return galileo != 0;
        case SatSystem::Compass: return compass != 0;
        case SatSystem::Sbas: return sbas != 0;
        case SatSystem::None: break;
        }
        return false;
    }
};

} // namespace sitavo
