#pragma once
// The program-wide satellite-system settings: the system switches and the
// receiver channel filter.
#include "sitavo/sat_index.h"

#include <string>

namespace sitavo {

struct SystemSettings {
    int gps = 1;            ///< GPS switch (1..37)
    int glonass = 1;        ///< GLONASS switch (38..64)
    int sbas = 0;           ///< SBAS switch (120..138)
    int galileo = 0;        ///< Galileo switch (201..263)
    int compass = 0;        ///< Compass switch (264..326)
    int channelFilter = 0;  ///< 1: limit the satellites per epoch to channelCount
    int channelCount = 12;  ///< receiver channels; the settings file admits 12..64
    int qzss = 0;           ///< QZSS switch (327..336)
    int navic = 0;          ///< NavIC switch (337..350)

    /// @brief Whether a system takes part (None: never).
    bool enabled(SatSystem system) const
    {
        switch (system) {
        case SatSystem::Gps: return gps != 0;
        case SatSystem::Glonass: return glonass != 0;
        case SatSystem::Galileo: return galileo != 0;
        case SatSystem::Compass: return compass != 0;
        case SatSystem::Sbas: return sbas != 0;
        case SatSystem::Qzss: return qzss != 0;
        case SatSystem::Navic: return navic != 0;
        case SatSystem::None: break;
        }
        return false;
    }
};

/// Channel counts accepted from the settings file.
inline constexpr int kMinChannels = 12;
inline constexpr int kMaxChannels = 64;

/// @brief Reads "Sitavo.ini" into `settings`: "ChannelFilter"/"Used" and
/// "NumberOfChannels" (taken only within 12..64) and the "SatSystems" switches
/// (GPS, GLO, GEO, GAL, COM, QZS, IRN); a missing key reads as 0. False, with `settings` unchanged, when the
/// file cannot be read.
bool loadSettings(const std::string& path, SystemSettings& settings);

/// @brief Writes the "Sitavo", "ChannelFilter" and "SatSystems" sections (CR LF
/// lines, atomically; other sections of an existing file are kept). False with
/// the reason on failure.
bool saveSettings(const std::string& path, const SystemSettings& settings, std::string* error = nullptr);

/// Registry key of the main program (current user).
inline constexpr const char* kRegistryKey = "Software\\Korvex\\Sitavo";

/// Work modes of the main program.
inline constexpr int kWorkModeStation = 1;
inline constexpr int kWorkModeMultistation = 2;

/// @brief The work mode from the registry value "CurrentSys": 2 for "Multistation",
/// else 1 (a missing value included).
int readWorkMode();
/// @brief Writes "Station" (1) or "Multistation" (2) as "CurrentSys"; false on failure.
bool writeWorkMode(int mode);
/// @brief The name of the current station (mode 1, value "Station") or multistation
/// (mode 2, value "Multistation"); empty when missing.
std::string readCurrentName(int mode);
bool writeCurrentName(int mode, const std::string& name);

} // namespace sitavo
