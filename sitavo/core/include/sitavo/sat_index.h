#pragma once
// Satellite numbering: the position of a record in the almanac table is its
// internal satellite number (SatIndex, 1..350), and fixed ranges of it belong
// to the satellite systems.
//
//   GPS 1..37 (G01..G37), GLONASS 38..64 (slot = index - 37, R01..R27),
//   SBAS 120..138 (PRN), Galileo 201..263 (index - 200, E01..E63),
//   BeiDou/Compass 264..326 (index - 263, C01..C63),
//   QZSS 327..336 (index - 326, J01..J10), NavIC 337..350 (index - 336, I01..I14).
//
// The first five ranges are those every almanac file written so far uses
// (Compass C01..C20 at 264..283); the ranges after them were added at the end
// of the table so that those files read back unchanged. Index 0 and the gaps
// 65..119 and 139..200 are never filled.

namespace sitavo {

/// Size of the almanac table; also the "absent" value of a record's index.
inline constexpr int kSatTableSize = 351;
/// Highest index any computation walks (NavIC ends at 350).
inline constexpr int kLastSatIndex = 350;

/// System codes as stored in files and settings.
enum class SatSystem : int { None = 0, Gps = 1, Glonass = 2, Galileo = 3, Compass = 4, Sbas = 5, Qzss = 6, Navic = 7 };

/// First SatIndex of each system's numbering (the satellite numbered 1 of the
/// system sits there; SBAS is numbered by PRN).
inline constexpr int kFirstGlonassIndex = 38;
inline constexpr int kFirstGalileoIndex = 201;
inline constexpr int kFirstCompassIndex = 264;
inline constexpr int kFirstQzssIndex = 327;
inline constexpr int kFirstNavicIndex = 337;
/// Satellites of each system's range.
inline constexpr int kGpsSatellites = 37;
inline constexpr int kGlonassSatellites = 27;
inline constexpr int kGalileoSatellites = 63;
inline constexpr int kCompassSatellites = 63;
inline constexpr int kQzssSatellites = 10;
inline constexpr int kNavicSatellites = 14;

/// First index and the index one past the last of a system (None: all, 1..284).
struct SatRange {
    int first;
    int end;
};

/// @brief The system of an index.
constexpr SatSystem systemOf(int index)
{
    if (index >= 1 && index <= 37) return SatSystem::Gps;
    if (index >= 38 && index <= 64) return SatSystem::Glonass;
    if (index >= 120 && index <= 138) return SatSystem::Sbas;
    if (index >= 201 && index <= 263) return SatSystem::Galileo;
    if (index >= 264 && index <= 326) return SatSystem::Compass;
    if (index >= 327 && index <= 336) return SatSystem::Qzss;
    if (index >= 337 && index <= 350) return SatSystem::Navic;
    return SatSystem::None;
}

/// @brief The index range of a system code (None gives every index 1..350).
constexpr SatRange systemRange(SatSystem system)
{
    switch (system) {
    case SatSystem::Gps: return {1, 38};
    case SatSystem::Glonass: return {38, 65};
    case SatSystem::Galileo: return {201, 264};
    case SatSystem::Compass: return {264, 327};
    case SatSystem::Sbas: return {120, 139};
    case SatSystem::Qzss: return {327, 337};
    case SatSystem::Navic: return {337, 351};
    case SatSystem::None: break;
    }
    return {1, kLastSatIndex + 1};
}

/// @brief The number shown to the user: the slot for GLONASS, the number within
/// the system for Galileo, Compass, QZSS and NavIC, the index (PRN) for GPS and SBAS.
constexpr int shownNumber(int index)
{
    switch (systemOf(index)) {
    case SatSystem::Glonass: return index - kFirstGlonassIndex + 1;
    case SatSystem::Galileo: return index - kFirstGalileoIndex + 1;
    case SatSystem::Compass: return index - kFirstCompassIndex + 1;
    case SatSystem::Qzss: return index - kFirstQzssIndex + 1;
    case SatSystem::Navic: return index - kFirstNavicIndex + 1;
    default: return index;
    }
}

/// @brief The SatIndex of a satellite given by its system and number within it
/// (the number of its RINEX label: G05, R12, E30, C45, J03, I07; SBAS by PRN),
/// or 0 when the system has no such satellite.
constexpr int indexOf(SatSystem system, int number)
{
    auto in = [&](int first, int count) { return number >= 1 && number <= count ? first + number - 1 : 0; };
    switch (system) {
    case SatSystem::Gps: return in(1, kGpsSatellites);
    case SatSystem::Glonass: return in(kFirstGlonassIndex, kGlonassSatellites);
    case SatSystem::Galileo: return in(kFirstGalileoIndex, kGalileoSatellites);
    case SatSystem::Compass: return in(kFirstCompassIndex, kCompassSatellites);
    case SatSystem::Qzss: return in(kFirstQzssIndex, kQzssSatellites);
    case SatSystem::Navic: return in(kFirstNavicIndex, kNavicSatellites);
    case SatSystem::Sbas: return number >= 120 && number <= 138 ? number : 0;
    case SatSystem::None: break;
    }
    return 0;
}

/// @brief The letter of a system in satellite labels, as in RINEX 3 (G, R, E, C,
/// J, I; X for SBAS and none).
constexpr char systemLetter(SatSystem system)
{
    switch (system) {
    case SatSystem::Gps: return 'G';
    case SatSystem::Glonass: return 'R';
    case SatSystem::Galileo: return 'E';
    case SatSystem::Compass: return 'C';
    case SatSystem::Qzss: return 'J';
    case SatSystem::Navic: return 'I';
    default: return 'X';
    }
}

/// @brief The system of a label's letter (G, R, E, C, J, I, S as in RINEX 3;
/// upper case only), None for any other character.
constexpr SatSystem systemOfLetter(char letter)
{
    switch (letter) {
    case 'G': return SatSystem::Gps;
    case 'R': return SatSystem::Glonass;
    case 'E': return SatSystem::Galileo;
    case 'C': return SatSystem::Compass;
    case 'J': return SatSystem::Qzss;
    case 'I': return SatSystem::Navic;
    case 'S': return SatSystem::Sbas;
    default: return SatSystem::None;
    }
}

/// Every system, in the order of the counts, the settings and the plots: the
/// first five are those of the older almanacs, QZSS and NavIC follow.
inline constexpr SatSystem kAllSystems[] = {SatSystem::Gps,  SatSystem::Glonass, SatSystem::Galileo,
                                            SatSystem::Compass, SatSystem::Sbas, SatSystem::Qzss,
                                            SatSystem::Navic};

} // namespace sitavo
