#pragma once
// Satellites of observation files: the RINEX-3 label (system letter and
// number within the system) and the numbering of the native observation
// format.
//
// Native numbers:
//   1..37    GPS          "GPS"  G01..G37
//   38..64   GLONASS      "GLN"  R01..R27 (number minus 37)
//   101..110 QZSS         "G2G"  J01..J10 (number minus 100), the second GPS-like range
//   131..165 SBAS         "G2I"  S01..S35 (number minus 130)
// and, for systems the classic ranges do not cover (shown as "???" wherever
// the classic system names are printed):
//   201..299 Galileo E01..E99, 301..399 BeiDou C01..C99, 401..499 NavIC I01..I99,
//   536..599 SBAS S36..S99.
// The satellite slots of "scanobs" are native numbers 1..64 (GPS and GLONASS).
#include <cstdint>
#include <optional>
#include <string>

namespace sondrel {

/// Systems in the order of every per-system output.
inline constexpr char kSystemLetters[] = {'G', 'R', 'E', 'C', 'J', 'I', 'S'};
inline constexpr int kSystemCount = 7;
/// Highest number within a system (two digits in RINEX labels).
inline constexpr int kMaxPrn = 99;

/// @brief 0..6 for G R E C J I S, -1 for any other letter. Inline: the
/// readers ask it for every satellite of every epoch.
constexpr int systemIndex(char letter)
{
    switch (letter) {
    case 'G': return 0;
    case 'R': return 1;
    case 'E': return 2;
    case 'C': return 3;
    case 'J': return 4;
    case 'I': return 5;
    case 'S': return 6;
    default: return -1;
    }
}

/// @brief "gps", "glo", "gal", "com", "qzss", "navic", "sbas" by letter; "other" otherwise.
const char* systemName(char letter);

struct SatelliteId {
    char system = 'G'; ///< RINEX-3 system letter
    int prn = 0;       ///< number within the system, 1..99

    bool operator==(const SatelliteId&) const = default;
    /// @brief System order G R E C J I S (other letters after), then by number.
    bool operator<(const SatelliteId& other) const;
    /// @brief "G05", "R12", ...
    std::string label() const;
    bool valid() const { return systemIndex(system) >= 0 && prn >= 1 && prn <= kMaxPrn; }
};

/// @brief The native number of a satellite; 0 when the native numbering has none.
int nativeNumber(SatelliteId id);
/// @brief The satellite of a native number; nothing for a number outside the ranges.
std::optional<SatelliteId> fromNativeNumber(int number);

/// @brief The classic system name of a native number: "GPS", "GLN", "G2G", "G2I" or "???".
const char* nativeSystemName(int number);
/// @brief The number within its classic system (37 less for GLONASS, ...); the number itself for "???".
int nativeNumberInSystem(int number);

/// Satellite slots of "scanobs": slot N holds native number N + 1.
inline constexpr int kScanSlots = 64;

} // namespace sondrel
