#pragma once
// Satellite numbering: the position of a record in the almanac table is its
// internal satellite number (SatIndex, 1..299), and fixed ranges of it belong
// to the satellite systems.
//
//   GPS 1..37, GLONASS 38..64 (slot = index - 37), SBAS 120..138 (PRN),
//   Galileo 201..263 (index - 200), Compass 264..283 (index - 263).
// Index 0 and 284..299 are never filled.

namespace sitavo {

/// Size of the almanac table; also the "absent" value of a record's index.
inline constexpr int kSatTableSize = 300;
/// Highest index any computation walks (Compass ends at 283).
inline constexpr int kLastSatIndex = 283;

/// System codes as stored in files and settings.
enum class SatSystem : int { None = 0, Gps = 1, Glonass = 2, Galileo = 3, Compass = 4, Sbas = 5 };

/// First index and the index one past the last of a system (None: all, 1..284).
struct SatRange {
    int first;
    int end;
};

/// @brief The system of an index, decided in the order GPS, GLONASS, SBAS, Galileo, Compass.
constexpr SatSystem systemOf(int index)
{
    if (index >= 1 && index <= 37) return SatSystem::Gps;
    if (index >= 38 && index <= 64) return SatSystem::Glonass;
    if (index >= 120 && index <= 138) return SatSystem::Sbas;
    if (index >= 201 && index <= 263) return SatSystem::Galileo;
    if (index >= 264 && index <= 283) return SatSystem::Compass;
    return SatSystem::None;
}

/// @brief The index range of a system code (None gives every index 1..283).
constexpr SatRange systemRange(SatSystem system)
{
    switch (system) {
    case SatSystem::Gps: return {1, 38};
    case SatSystem::Glonass: return {38, 65};
    case SatSystem::Galileo: return {201, 264};
    case SatSystem::Compass: return {264, 284};
    case SatSystem::Sbas: return {120, 139};
    case SatSystem::None: break;
    }
    return {1, 284};
}

/// @brief The number shown to the user: the slot for GLONASS, the number within
/// the system for Galileo and Compass, the index (PRN) for GPS and SBAS.
constexpr int shownNumber(int index)
{
    switch (systemOf(index)) {
    case SatSystem::Glonass: return index - 37;
    case SatSystem::Galileo: return index - 200;
    case SatSystem::Compass: return index - 263;
    default: return index;
    }
}

/// @brief The letter of a system in satellite labels (G, R, E, C, X for SBAS and none).
constexpr char systemLetter(SatSystem system)
{
    switch (system) {
    case SatSystem::Gps: return 'G';
    case SatSystem::Glonass: return 'R';
    case SatSystem::Galileo: return 'E';
    case SatSystem::Compass: return 'C';
    default: return 'X';
    }
}

/// The four systems with their own receiver clock and channel list, in the
/// fixed order the channel filter and the counts use, and SBAS last.
inline constexpr SatSystem kAllSystems[] = {SatSystem::Gps, SatSystem::Glonass, SatSystem::Galileo,
                                            SatSystem::Compass, SatSystem::Sbas};

} // namespace sitavo
