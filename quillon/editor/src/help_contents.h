#pragma once
// Help contents of the script editor: the Tcl manual pages of the Debian
// package tcl8.6-doc (installed as "NAME.3tcl.gz" among the manual pages),
// listed by name and shown as text; without them the user is told where to
// get them.
#include <string>
#include <vector>

class QWidget;

namespace quillon {

/// Where Debian installs the Tcl manual pages.
inline constexpr const char* kTclManualFolder = "/usr/share/man/man3";

struct HelpContents {
    std::string folder;
    std::vector<std::string> pages; ///< page names ("puts", "Tcl_Eval"), sorted
    bool available() const { return !pages.empty(); }
    /// @brief Where to get the pages (shown when none are installed).
    static std::string missingText();
};

/// @brief The Tcl manual pages in `folder`.
HelpContents findHelpContents(const std::string& folder = kTclManualFolder);

/// @brief The page as plain text (through man), or the reason it cannot be shown.
std::string renderHelpPage(const HelpContents& help, const std::string& page);

/// @brief Opens the contents window (a list of pages and the selected page).
void showHelpContents(const HelpContents& help, QWidget* parent);

} // namespace quillon
