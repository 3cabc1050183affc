#pragma once
// The native almanac file and the per-user copies of the shipped data files.
//
// Native almanac layout (text, fixed columns of 10 characters): satellites in
// blocks of six side by side; each block is 13 lines, one per field, followed
// by one empty line.
//
//   line  field                          format per satellite
//     1   satellite number (SatIndex)    "%10i"
//     2   health                         8 blanks and two hex digits
//     3   eccentricity                   "%10.6f"
//     4   square root of A [m^1/2]       "%10.1f"
//     5   Omega0 [deg]                   "%10.3f"
//     6   omega [deg]                    "%10.3f"
//     7   M0 [deg]                       "%10.3f"
//     8   time of almanac [s]            "%10.0f"
//     9   inclination - 54 [deg]         "%10.4f"
//    10   Omega-dot [millideg/s]         "%10.7f"
//    11   af0                            "%10.1f"
//    12   af1                            "%10.2f"
//    13   full GPS week                  "%10d"
//
// SBAS records are never written: they come from the SBAS list at every start.
//
// A trailer may follow the blocks after one more empty line: the reading of
// the blocks stops at that empty line (a line shorter than 5 characters), so
// the file reads as any native almanac in a reader that knows nothing of the
// trailer. Its lines:
//   "Nominal almanac: ..."            the table is the shipped nominal
//                                     constellation (AlmanacStore::nominal)
//   "Switched off: G05 R12"           healthy satellites the user switched off
//   "Switched on though unhealthy: G31"
//                                     unhealthy satellites the user switched on
// The last two keep the user's selection (the used flag) across saving and
// loading; without them a satellite is used exactly when it is healthy.
#include "sitavo/almanac_store.h"

#include <string>
#include <string_view>

namespace sitavo {

/// Most satellites a native file holds: every satellite of the table.
inline constexpr int kNativeMaxSatellites = kLastSatIndex;
/// Satellites per block of the native file.
inline constexpr int kNativeBlockColumns = 6;
/// Width of one field of the native file [characters].
inline constexpr int kNativeFieldWidth = 10;

/// First words of the trailer line that marks a nominal almanac.
inline constexpr const char* kNominalMarker = "Nominal almanac";
/// The trailer written after the blocks of a nominal table (lines end in CR LF).
inline constexpr const char* kNominalTrailer =
    "\r\nNominal almanac: a constellation for a first start, not the sky of a real day.\r\n"
    "Import a current almanac (YUMA, SEM, native...) for a real forecast.\r\n";

/// First words of the trailer lines that list the satellites whose used flag
/// differs from their health, each followed by labels ("G05") separated by blanks.
inline constexpr const char* kSwitchedOffMarker = "Switched off:";
inline constexpr const char* kSwitchedOnMarker = "Switched on though unhealthy:";

/// Reader codes shared by every almanac reader.
namespace readcode {
inline constexpr int kOk = 0;
inline constexpr int kCannotOpen = 1;
inline constexpr int kOutOfMemory = 2;
inline constexpr int kBadFormat = 3;
inline constexpr int kWrongSize = 4;
/// Not a reader's code: the import refuses a nominal almanac over real satellites.
inline constexpr int kNominalOverReal = 5;
} // namespace readcode

/// @brief Reads a native almanac file into `table` (cleared first); a reader code:
/// 0 at least one satellite read, 1 cannot open, 3 bad format (no satellite, more
/// than the table holds, a block shorter than 13 lines or a field outside its line).
/// The table is nominal when the nominal trailer follows the blocks; the
/// trailer's lists of switched satellites set their used flags. A file that
/// cannot be read gives 1 with the reason in `error`.
int readNative(const std::string& path, AlmanacStore& table, std::string* error = nullptr);

/// @brief The same on the bytes of a file (lines end in LF or CR LF).
int readNativeText(std::string_view text, AlmanacStore& table);

/// @brief The text of the native file of `table` (lines end in CR LF), with the
/// nominal trailer when the table is nominal and the lists of the satellites
/// whose used flag differs from their health. False with a
/// reason when the file would not read back: more satellites than the table holds, or a value
/// that does not fit its 10-character field.
bool formatNative(const AlmanacStore& table, std::string& text, std::string* error = nullptr);

/// @brief Writes `table` as a native file, atomically: a failure leaves the previous
/// file as it was. False with the reason on failure.
bool writeNative(const std::string& path, const AlmanacStore& table, std::string* error = nullptr);

/// @brief The save command without its dialog: writes `store` to `path`; on success the
/// store's file becomes `path`, the registry value "AlmanacPath" remembers it and the
/// store counts as saved; on failure the message "Erreur durant le stockage de
/// l'almanach <path>!" (with the reason) is shown and nothing changes.
bool saveAlmanac(AlmanacStore& store, const std::string& path);

/// @brief Number of satellites the native file of `table` holds (every index but SBAS, A > 0).
int nativeSatelliteCount(const AlmanacStore& table);

/// A resolved data file and whether it exists.
struct ResolvedFile {
    std::string path;
    bool exists = false;
};

/// @brief The per-user working copy of a data file shipped in the program folder:
/// userDataFolder() + name, copied from the program folder when missing there or
/// older than the program folder's copy. When the user data folder cannot be made,
/// the program folder's file.
ResolvedFile userDataFile(const std::string& name);

/// @brief The almanac to load at start: `candidate` when it names an existing file,
/// else the registry value "AlmanacPath" when that file exists, else the per-user
/// "Almanac.alm" (with whether it exists).
ResolvedFile resolveStartupAlmanac(const std::string& candidate = std::string());

/// Registry value that remembers the last almanac file.
inline constexpr const char* kAlmanacPathValue = "AlmanacPath";

} // namespace sitavo
