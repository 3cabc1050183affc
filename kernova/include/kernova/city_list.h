#pragma once
// The city list "cities.dat" of the station dialogs and the world-map picker:
// plain text, one city per line, "name latitude longitude" [deg, north and
// east positive], optionally followed by the city's IANA time zone and its
// ISO 3166 country code. A name holds no blank (blanks are written as
// underscores). Numbers are read in the C notation whatever the locale.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kernova {

struct CityRecord {
    std::string name;        ///< as in the file, at most kMaxNameBytes bytes, no blank
    double latitudeDeg = 0;  ///< [deg], -90..90, north positive
    double longitudeDeg = 0; ///< [deg], -180..180, east positive
    std::string timeZone;    ///< IANA name, empty when the file gives none
    std::string country;     ///< ISO 3166 code, empty when the file gives none

    /// @brief The name as shown: blanks for the underscores ("New York City").
    std::string displayName() const;
};

class CCityList {
public:
    /// Longest name kept [bytes]; a longer one is cut at a character boundary.
    static constexpr std::size_t kMaxNameBytes = 99;
    /// @brief Empties the list and reads `path`. A missing file leaves the list
    /// empty and is no failure; a file that is not a regular file, is larger than
    /// the limit of a city list or cannot be read is (false, with the reason). Lines that do
    /// not hold a name and a position within range are passed over.
    bool load(const std::string& path, std::string* error = nullptr);
    /// @brief Appends the cities of a file's text; the number of lines passed over.
    std::size_t parse(std::string_view text);
    /// @brief One line into a city; false when it holds no name and position within range.
    static bool parseLine(std::string_view line, CityRecord& city);

    std::size_t size() const { return cities_.size(); }
    bool empty() const { return cities_.empty(); }
    const CityRecord& at(std::size_t i) const { return cities_[i]; }
    const std::vector<CityRecord>& cities() const { return cities_; }
    /// @brief Lines passed over by the last load.
    std::size_t skippedLines() const { return skipped_; }

    /// @brief The index of the city nearest to a position: the smallest sum of the
    /// squared latitude and longitude differences in degrees; on ties the first in
    /// file order. -1 for an empty list.
    int nearest(double latitudeDeg, double longitudeDeg) const;
    /// @brief The first city whose name equals `name`, letter case ignored and
    /// blanks and underscores taken alike; -1 when none.
    int find(std::string_view name) const;
    /// @brief Every city of that name, in file order.
    std::vector<int> findAll(std::string_view name) const;

private:
    std::vector<CityRecord> cities_;
    std::size_t skipped_ = 0;
};

} // namespace kernova
