#pragma once
// Multistations: named groups of at least two stations that observe
// together, and their list with its file "Multist.dat".
//
// "Multist.dat" is little-endian binary, a sequence of records up to the end
// of the file:
//   3054 bytes  the time header (the first 3054 bytes of a station record:
//               name, time-zone name, span start, duration, step, offset,
//               summer-time flag, mask)
//   int32       number of member names N
//   N times     int32 length L, then L bytes of the name (no terminator)
// It lives beside the programs when that folder is writable, else in the
// user data folder; a copy in the user data folder is the one read.
#include "sitavo/geodesy.h"
#include "sitavo/station_source.h"

#include <interfaces/station_record.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sitavo {

inline constexpr const char* kMultistationFileName = "Multist.dat";
/// Longest member name kept [bytes].
inline constexpr size_t kMaxMemberNameBytes = 255;
/// Fewest stations of a multistation.
inline constexpr size_t kMinMultistationMembers = 2;

/// Texts of the multistation dialogs and the station deletion rule.
namespace multistation_text {
inline constexpr const char* kNewName = "[Nouv. multistation]";
inline constexpr const char* kNoStation = "Aucune station";
inline constexpr const char* kTooFewStations = "Une multistation doit contenir au moins deux stations!";
inline constexpr const char* kChooseName = "Veuillez sélectionner un nouveau nom pour la multistation";
inline constexpr const char* kConfirmDelete = "Voulez-vous vraiment effacer la multistation courante?";
inline constexpr const char* kAnalysisTitle = "Analyse des multistations";
} // namespace multistation_text

class CMultiStation {
public:
    /// @brief A new multistation: span start 1998-11-03 00:00:00, 86400 s, step 600 s.
    CMultiStation();
    virtual ~CMultiStation() = default;

    /// The time header: name, time zone, span, step, offset, summer time and
    /// mask, in the first 3054 bytes of a station record (the rest stays zero).
    StationRecord header;
    /// Member station names, in order.
    std::vector<std::string> members;
    /// Mean of the members' Earth-fixed positions, filled by centre().
    Ecef centrePosition;

    std::string name() const { return header.name(); }
    void setName(std::string_view name) { header.setName(name); }

    /// @brief "%d Stations" with the member count, or "Aucune station".
    std::string stationCountText() const;
    /// @brief The member names joined by ", ", each cut before its first ",".
    std::string memberListText() const;
    /// @brief The station record of member k (from 0); an all-zero record when
    /// the source does not know the name.
    StationRecord memberRecord(size_t k, StationSource& source) const;
    /// @brief The mean of the members' positions (unknown members count as the
    /// Earth's centre); also stored in centrePosition.
    Ecef centre(StationSource& source);
};

class CLstMultiStation {
public:
    /// @brief Empties the list and reads the multistation file (from the user
    /// data folder when a copy is there, else from the program folder). A
    /// missing file leaves the list empty; a record cut short ends the reading,
    /// the records before it stay. False only when a file exists but cannot be read.
    bool load(std::string* error = nullptr);
    /// @brief The same from a given file.
    bool loadFrom(const std::string& path, std::string* error = nullptr);
    /// @brief Appends the complete records of a file's bytes; the number appended.
    size_t parse(std::string_view bytes);

    /// @brief The file's bytes for the current list.
    std::string serialize() const;
    /// @brief Writes the list to the user's multistation file in the user data
    /// folder (atomically), never beside the programs. On failure
    /// the reason, naming the file, goes to `error` when given, else to a message box.
    bool save(std::string* error = nullptr) const;
    /// @brief Writes the list to a given file (atomically).
    bool saveTo(const std::string& path, std::string* error = nullptr) const;

    /// @brief The first multistation named exactly `name`, made current when asked; null if none.
    CMultiStation* find(const std::string& name, bool makeCurrent);
    /// @brief Deletes every multistation of that name (there is then no current
    /// one when it was among them).
    void remove(const std::string& name);
    /// @brief Deletes all; no current one.
    void clear();
    /// @brief Overwrites the multistation of the same name, or appends a copy.
    CMultiStation& store(const CMultiStation& multistation);

    CMultiStation* current() const { return current_; }
    size_t size() const { return list_.size(); }
    const CMultiStation& at(size_t i) const { return *list_[i]; }
    /// @brief Names of the multistations that have `station` as a member, in list order.
    std::vector<std::string> containing(const std::string& station) const;

private:
    std::vector<std::unique_ptr<CMultiStation>> list_;
    CMultiStation* current_ = nullptr;
};

/// @brief The file to read: the user data copy when it exists, else the program folder's.
std::string multistationFileToRead();

/// @brief The dialog's check before storing: the warning text, or empty when
/// the multistation may be stored (at least two members; a name that is not
/// empty and not "[Nouv. multistation]" in any letter case).
std::string checkMultistation(const std::string& name, size_t memberCount);

/// @brief The message that forbids deleting a station that belongs to the
/// given multistations (their names joined by ", ").
std::string stationInUseMessage(const std::vector<std::string>& multistations);

/// @brief The mean of azimuths [deg]: the arithmetic mean (of the values taken
/// within half a turn of the first) or the opposite direction, whichever is
/// nearer to the values in sum; a tie gives the opposite (90 and 270 give 0).
double meanAzimuth(const double* azimuthsDeg, size_t count);

} // namespace sitavo
