#pragma once
// The library's texts, identified by number: hemisphere letters, length unit
// names and messages. tDegree::GetStr and tLenUnit::GetStr are the only way
// the angle and unit classes fetch texts; both start at the built-in English
// table and are switched to the library's own string table (Italian) when
// kernova is loaded. Either may be replaced by the application.

namespace kernova {

/// A text lookup: the text of an id. The pointer stays valid as each lookup documents.
using TextLookup = const char* (*)(int id);

/// The answer for an id that no table holds.
inline constexpr const char* kMissingText = "Could not load resource string";
/// Longest text a lookup hands out [bytes]; longer texts are cut at a character boundary.
inline constexpr int kMaxTextBytes = 1023;
/// Strings in the ring of the library's string table lookup.
inline constexpr int kTextRingSize = 100;

namespace text_id {
inline constexpr int kNorth = 15000; ///< north letter
inline constexpr int kSouth = 15001; ///< south letter
inline constexpr int kEast = 15002;  ///< east letter
inline constexpr int kWest = 15003;  ///< west letter
/// Length unit u (tLenUnit::Unit 0..10): symbol kUnitFirst + 2u, name kUnitFirst + 2u + 1.
inline constexpr int kUnitFirst = 15004;
inline constexpr int kInvalidTime = 15026; ///< message: a time could not be read
inline constexpr int kInvalidDate = 15027; ///< message: a date could not be read
inline constexpr int kLatitude = 15028;    ///< position entry: latitude description
inline constexpr int kLongitude = 15029;   ///< position entry: longitude description
/// Position entry: descriptions of the linear types 0..4 (kLinearFirst + type).
inline constexpr int kLinearFirst = 15030;
/// Position entry: refusal message, given the degree sign and the N, E, S, W letters.
inline constexpr int kPositionRefused = 15035;
/// Position entry: refusal of a typed length or angle number that is not a number.
inline constexpr int kNumberRefused = 15036;
} // namespace text_id

/// @brief The built-in English table. Returns a pointer to a static text that
/// never changes; kMissingText for ids the table does not hold.
const char* builtInText(int id);

/// @brief The library's own string table (Italian). Copies the text (at most
/// kMaxTextBytes) into a ring of kTextRingSize strings owned by the library and
/// returns a pointer into it, valid until kTextRingSize further calls; an id the
/// table does not hold gives kMissingText. Not synchronised: one thread only.
const char* libraryText(int id);

} // namespace kernova
