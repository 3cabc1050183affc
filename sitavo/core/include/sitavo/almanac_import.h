#pragma once
// Import of almanacs in nine formats: each reader fills an ImportBuffer
// (cleared first) and answers a reader code; the import then merges the
// buffer into the store, counts what came in per system and reports it.
//
// Units in the buffer are those of the store (radians, metres, seconds); af0
// and af1 are in ns and ns/s for the native, Quintrel, NovAtel, Korvex, YUMA
// and SEM formats and as read for Morvel and SSF.
#include "sitavo/almanac_file.h"
#include "sitavo/almanac_store.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sitavo {

/// Import formats by the number the import command and the start-up pass.
enum class AlmanacFormat {
    Native = 1,   ///< native text almanac ("*.??a; *.alm")
    SbasList = 2, ///< SBAS list "WAAS.sat" (start-up only)
    Morvel = 3,   ///< Morvel binary almanac, 2240 bytes, big-endian ("alm*.*")
    Quintrel = 4, ///< Quintrel text almanac ("*.??a; *.alm")
    Novatel = 5,  ///< NovAtel ASCII "$ALMA" records ("*.asc; *.nov")
    Korvex = 6,   ///< Korvex binary ephemeris file ("*.eph")
    Yuma = 7,     ///< YUMA, GPS and GLONASS blocks ("*.yum")
    Ssf = 8,      ///< SSF records, little-endian ("*.ssf")
    Sem = 9,      ///< SEM almanac, GPS ("*.al3; *.sem")
    RinexNav = 10, ///< RINEX navigation file, versions 2 to 4 ("*.rnx; *.??n; *.??g; *.??e")
};

/// The file-type label and dialog pattern of a format (empty for the SBAS list).
struct FormatFilter {
    const char* label;
    const char* pattern;
};
FormatFilter formatFilter(AlmanacFormat format);

/// @brief The format of a command-line name ("native", "sbas", "morvel", "quintrel",
/// "novatel", "korvex", "yuma", "ssf", "sem", "rinex"), or nothing.
std::optional<AlmanacFormat> formatFromName(std::string_view name);
/// @brief The command-line name of a format.
const char* formatName(AlmanacFormat format);

/// @brief Runs the reader of `format` on the file; a reader code: 0 success, 1 the
/// file cannot be opened, 2 out of memory, 3 bad format, 4 wrong file size.
/// `buffer` is cleared first; what a failing reader had read stays in it. A file
/// that cannot be read (not a regular file, larger than an almanac can be, an
/// errno) gives 1 with the reason in `error`.
int readAlmanac(const std::string& path, AlmanacFormat format, ImportBuffer& buffer,
                std::string* error = nullptr);

/// @brief The same on the bytes of a file (the entry point of the fuzz targets).
int readAlmanacBytes(std::string_view bytes, AlmanacFormat format, ImportBuffer& buffer);

/// @brief The format of a file recognised from its content (a YUMA header, "$ALMA"
/// records, the ".eph" header, the SSF record chain, a SEM header and its records,
/// the native layout, the SBAS list, a Quintrel block, the Morvel size), or nothing.
/// A file that cannot be read gives nothing, with the reason in `error`.
std::optional<AlmanacFormat> recogniseFormat(const std::string& path, std::string* error = nullptr);
std::optional<AlmanacFormat> recogniseFormatBytes(std::string_view bytes);

/// @brief Fills the almanac records of `buffer` with the almanac equivalents of its
/// ephemerides: per satellite the record nearest `referenceTime` [s, GPS time
/// scale] (of two equally near the later), or the earliest without one.
void formAlmanacEquivalents(ImportBuffer& buffer, std::optional<double> referenceTime);

/// @brief Merges `buffer` into `store`: a present buffer record replaces the store's
/// when the store's is absent, when there is no reference time, or when its
/// reference epoch is at least as close to `referenceTime` [s of continuous GPS
/// time]. Ephemerides of the buffer join those of the store. Sets
/// store.lastImport to what was taken over, per system.
void mergeImport(AlmanacStore& store, const ImportBuffer& buffer, std::optional<double> referenceTime);

/// What one import did.
struct ImportOutcome {
    int code = readcode::kOk;  ///< the reader code (or readcode::kNominalOverReal)
    SystemCounts imported;     ///< satellites taken over, per system
    SystemCounts total;        ///< present satellites of the store afterwards
    bool replacedNominal = false; ///< the import replaced the nominal almanac
    std::string reason;        ///< why the file could not be read (code 1), with its name
};

/// @brief Reads and merges one file without any message; on a nonzero code the
/// store is untouched. Updates currentFile (first native load into a store
/// without GPS, GLONASS or Galileo satellites) or else clears saved.
///
/// The nominal almanac and real ones never mix: a real almanac (any file but the
/// SBAS list) imported into a nominal store replaces the nominal records (the
/// SBAS records stay, the store's file name goes), so that the merge rule starts
/// on real data; a nominal almanac imported over real satellites is refused with
/// code readcode::kNominalOverReal. A nominal file loaded into an empty store
/// makes the store nominal.
ImportOutcome importAlmanac(AlmanacStore& store, const std::string& path, AlmanacFormat format,
                            std::optional<double> referenceTime);

/// @brief The import with its messages: the failure message box on a reader error,
/// the summary message box when `showSummary` is set. True on success.
bool importFile(AlmanacStore& store, const std::string& path, AlmanacFormat format, bool showSummary,
                std::optional<double> referenceTime);

/// @brief The import command after its file dialog: imports every file with its
/// summary; when the store had no file (or only the nominal almanac's) before and
/// has one afterwards, the registry value "AlmanacPath" remembers it. True when at
/// least one import succeeded.
bool importSelectedFiles(AlmanacStore& store, const std::vector<std::string>& paths, AlmanacFormat format,
                         std::optional<double> referenceTime);

/// @brief The failure text of a reader code for a file (named without its folder),
/// followed by `reason` when there is one.
std::string importFailureText(const std::string& path, int code, const std::string& reason = {});
/// @brief The summary text of a successful import.
std::string importSummaryText(const std::string& path, const SystemCounts& imported,
                              const SystemCounts& total);

/// @brief The text of an almanac health value (satellite information page).
const char* healthText(int health);

/// @brief Replaces the source of the current GPS week that the YUMA reader places
/// 10-bit weeks by (default: the computer clock); an empty function restores it.
void setCurrentGpsWeekSource(std::function<int()> source);
/// @brief The current GPS week from the installed source.
int currentGpsWeek();

/// Caption of the import messages.
inline constexpr const char* kImportCaption = "Sitavo";

} // namespace sitavo
