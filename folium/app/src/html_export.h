#pragma once
// Saving a report as HTML where the user chose: the frameset under the chosen
// name and the pages, the contents and the copied files beside it. The whole
// set is written first into a temporary folder next to the target; only when
// it is complete are its files renamed into place, the frameset last, so that
// a failure never leaves a half-written file over an earlier export.
#include <string>

class Webloom;

namespace folium {

/// @brief Writes the report of `generator` as `target` (a path to a ".htm"
/// file in an existing folder) with or without the contents frame; false
/// with the reason.
bool exportHtml(Webloom& generator, const std::string& target, bool withContents, std::string* why);

} // namespace folium
