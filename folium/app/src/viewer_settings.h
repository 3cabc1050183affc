#pragma once
// The viewer's settings in its registry section (Software\Korvex\Folium):
//   Settings\TabView      1: the document tabs are shown (default)
//   Settings\WindowPos    the main window's placement, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d"
//   WebAdress\Number, WebAdress\AdrNN   the remembered web addresses
//   ReportData\Param0..4  the report options; -1 or missing keeps the report's default
// Read at start and written at exit (the report options after the options sheet).
#include "interfaces/tabulon.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folium {

/// A window placement as the settings keep it: flags, show state, the minimised
/// and maximised positions and the normal rectangle [px] (right and bottom are
/// exclusive).
struct WindowPlacement {
    unsigned flags = 0;
    unsigned showState = 1;
    int minX = -1, minY = -1;
    int maxX = -1, maxY = -1;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WindowPlacement&) const = default;
};

/// @brief The text of a placement; the show state is always written as 1.
std::string formatWindowPlacement(const WindowPlacement& placement);
/// @brief The placement of a text; nothing unless it holds ten integers and a
/// rectangle of positive size.
std::optional<WindowPlacement> parseWindowPlacement(std::string_view text);

class ViewerSettings {
public:
    /// Most web addresses remembered.
    static constexpr int kMaxAddresses = 20;
    /// The value of a report option that keeps the report's default.
    static constexpr int kKeepDefault = -1;

    /// @brief Reads every value (missing or unreadable values give the defaults).
    void load();
    /// @brief Writes the tab setting, the window placement and the addresses;
    /// false with the reason when the store cannot be written.
    bool save(std::string* why = nullptr) const;
    /// @brief Writes the report options as they are now (printing is never kept).
    bool saveReportOptions(const int options[kReportOptionCount], std::string* why = nullptr);

    /// @brief Puts an address first in the list (once; at most kMaxAddresses).
    void rememberAddress(const std::string& address);

    bool tabView = true;
    std::optional<WindowPlacement> windowPos;
    std::vector<std::string> addresses;
    /// The stored report options, kKeepDefault where the report's default holds.
    int reportOptions[kReportOptionCount] = {kKeepDefault, kKeepDefault, kKeepDefault, kKeepDefault, kKeepDefault};
};

/// @brief A stored report option made safe: the value, or kKeepDefault when it
/// is outside what the option takes (printing is never taken from the store).
int acceptedReportOption(int index, int value);

} // namespace folium
