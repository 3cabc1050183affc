#pragma once
// Reading a file as a whole. Only a regular file no larger than the limit of
// its kind is read, so that a fifo, a device such as /dev/zero, a folder or a
// huge file given by mistake is refused at once, in bounded memory, with a
// message naming the file and the reason. The limits of every kind are named
// here and nowhere else.
#include <cstdint>
#include <string>

namespace platform {

/// What a file read whole holds; each kind has its own size limit.
enum class InputKind {
    Almanac,      ///< almanacs and navigation files of every format, the SBAS list
    ObstacleFile, ///< obstacle files (a station's mask)
    StationList,  ///< the multistation list "Multist.dat"
    Settings,     ///< INI files and the registry store
    ReportScript, ///< report scripts and the script libraries they source
    CityList,     ///< the city list
    CommandFile,  ///< files of command-line arguments
    Other,        ///< any other file read whole
};

/// Size limits of the files read whole [bytes]. Generous: each is far above
/// what a real file of the kind holds, and far below what would hurt memory.
namespace inputlimit {
/// An almanac of a few hundred satellites in the most verbose format is below
/// 1 MB; a navigation file of every system over several days a few ten MB.
inline constexpr std::uint64_t kAlmanac = 64ull << 20;
/// 360 azimuth lines of a few characters, plus comments.
inline constexpr std::uint64_t kObstacleFile = 1ull << 20;
/// Thousands of multistations of a hundred stations each.
inline constexpr std::uint64_t kStationList = 16ull << 20;
/// Settings and the registry store: a few hundred lines.
inline constexpr std::uint64_t kSettings = 4ull << 20;
/// A report script holds its tables: a long span at a short step makes it large.
inline constexpr std::uint64_t kReportScript = 1ull << 30;
/// The city list of a few ten thousand places.
inline constexpr std::uint64_t kCityList = 16ull << 20;
/// Arguments written to a file.
inline constexpr std::uint64_t kCommandFile = 1ull << 20;
/// Anything else read whole.
inline constexpr std::uint64_t kOther = 64ull << 20;
} // namespace inputlimit

/// @brief The size limit of a kind of file [bytes].
std::uint64_t inputLimit(InputKind kind);

/// @brief Reads a whole file of `kind` into `content`. False with the reason in
/// `error` ("PATH: not a regular file", "PATH: larger than N MB", or the errno
/// text) when it is not a regular file, is larger than the kind's limit or
/// cannot be read; at most limit + 1 bytes are read in any case, and a fifo is
/// never waited on.
bool readFile(const std::string& path, std::string& content, InputKind kind, std::string* error = nullptr);

/// @brief readFile of InputKind::Other.
bool readFile(const std::string& path, std::string& content, std::string* error = nullptr);

/// @brief The checks of readFile without reading, for a file that another
/// library reads (the script interpreter's "source"): true when `path` is a
/// regular file within the kind's limit that can be opened for reading.
bool checkInputFile(const std::string& path, InputKind kind, std::string* error = nullptr);

} // namespace platform
