#pragma once
// Free text put into HTML, XML or KML: the characters that would end a text or
// an attribute value are written as entities.
#include <string>

namespace platform {

/// @brief `text` with &, <, > and " written as &amp;, &lt;, &gt; and &quot;.
std::string escapeMarkup(const std::string& text);

} // namespace platform
