#pragma once
// The rules of position entry, apart from any window: how a typed latitude,
// longitude or angle in degrees, minutes and seconds is read, how a typed
// length is read, and how an angle is shown again after an accepted entry.
// The position edit control (CPosEdit) applies them; tests call them directly.
#include <optional>
#include <string>
#include <string_view>

/// What a position edit holds and how its description label reads.
enum PositionType : int {
    PT_X = 0,         ///< linear coordinate, description text 15030
    PT_Y = 1,         ///< linear coordinate, description text 15031
    PT_Z = 2,         ///< linear coordinate, description text 15032
    PT_HEIGHT = 3,    ///< linear coordinate, description text 15033
    PT_DISTANCE = 4,  ///< linear coordinate, description text 15034
    PT_NORTHING = 5,  ///< linear coordinate described by the north letter
    PT_EASTING = 6,   ///< linear coordinate described by the east letter
    PT_LATITUDE = 7,  ///< latitude [rad], description text 15028
    PT_LONGITUDE = 8, ///< longitude [rad], description text 15029
    PT_ANGLE = 9,     ///< a plain angle [rad], no description and no unit label
};

namespace kernova {

/// @brief Whether a position type holds an angle (latitude, longitude, angle).
inline bool isAngleType(int type) { return type >= PT_LATITUDE && type <= PT_ANGLE; }

/// The four hemisphere texts (north, east, south, west) of the library texts.
struct HemisphereTexts {
    std::string north = "N";
    std::string east = "E";
    std::string south = "S";
    std::string west = "W";

    /// @brief The texts 15000, 15002, 15001 and 15003 through tDegree's text lookup.
    static HemisphereTexts fromLibrary();
};

/// @brief A typed angle in degrees, minutes and seconds [rad], or nothing when
/// the entry is refused. The text is "[-]D M S" or "[-]D M S H" (H a hemisphere
/// letter of the type: N/S for a latitude, E/W for a longitude, any of the four
/// for a plain angle; S and W are negative); degree sign, "'" and '-' count as
/// blanks. Without a letter a latitude or longitude keeps the hemisphere of
/// `currentRad`. Every field must be a number (seconds with '.' or ',' as the
/// decimal sign, whatever the locale); degrees below 91 (latitude), 181
/// (longitude) or 361 (angle), minutes 0..59, seconds 0..59.99999, and the whole
/// no more than 90 degrees for a latitude, 180 for a longitude.
std::optional<double> parseAngleEntry(std::string_view text, int type, double currentRad,
                                      std::string_view degreeSign, const HemisphereTexts& letters);

/// @brief A typed number (a length, or an angle in a unit of its own), read with
/// '.' or ',' as the decimal sign whatever the locale; nothing when the text
/// (blanks around it aside) is not one finite number.
std::optional<double> parseNumberEntry(std::string_view text);

/// @brief The text of an accepted angle: for a latitude or longitude the
/// degrees, minutes and seconds of |angle| with 5 decimals, the degree sign and
/// the hemisphere letter after a blank ("48° 51' 23.76000'' N"); for a plain
/// angle the same with `angleDecimals` decimals and a '-' in front when negative.
std::string angleEntryText(double radians, int type, int angleDecimals, const HemisphereTexts& letters);

/// @brief The refusal message: `format` with its "%s" replaced by the degree
/// sign and its four "%c" by the first characters of the N, E, S and W texts.
std::string refusalText(std::string_view format, std::string_view degreeSign, const HemisphereTexts& letters);

} // namespace kernova
