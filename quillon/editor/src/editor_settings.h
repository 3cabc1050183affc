#pragma once
// The script editor's settings in the registry store: the colouring of each
// file type ("Editor\M Files", "Editor\HTML Files", "Editor\Java Files",
// "Editor\Default Files"), the font and tabulation, and the frame's window
// placement in its own section ("InternalEditor" or "Ordanic").
#include <optional>
#include <string>

namespace quillon {

/// The registry key under which the editor keeps its sections.
inline constexpr const char* kEditorRegistryBase = "Software\\Korvex\\Folium";

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

/// @brief "r,g,b" in decimal.
std::string formatColour(const Rgb& c);
/// @brief Reads "r,g,b" (three numbers 0..255, blanks allowed); nothing when malformed.
std::optional<Rgb> parseColour(const std::string& text);

struct EditorSettings {
    bool chroma = true;              ///< colouring on
    std::string keywordsFile;        ///< extra keyword list (words separated by blanks)
    Rgb comment{0, 128, 0};
    Rgb keyword{0, 0, 255};
    Rgb quote{255, 0, 0};
    Rgb squote{255, 0, 0};
    Rgb text{0, 0, 0};
    Rgb background{255, 255, 255};
    std::string fontName = "Courier New";
    int fontSize = 10;               ///< [points]
    int fontWeight = 400;            ///< 400 normal, 700 bold
    bool fontItalic = false;
    bool useTabs = true;
    bool showTabs = false;
    int tabSize = 4;                 ///< [columns], 1..16
};

/// @brief The colouring section of a file by its extension ("Editor\M Files", ...).
std::string fileTypeSection(const std::string& path);

/// @brief The settings of a file type section; defaults for what is absent or
/// malformed. The keyword list of script files defaults to "m.ini" in `programFolder`.
EditorSettings loadEditorSettings(const std::string& section, const std::string& programFolder);
/// @brief Writes every value of the section; false with the reason on failure.
bool saveEditorSettings(const std::string& section, const EditorSettings& s, std::string* error = nullptr);

/// A frame's placement, stored under "WindowPos" as ten numbers: flags, show
/// state, minimised and maximised positions, normal rectangle.
struct WindowPlacement {
    unsigned flags = 0;
    unsigned showCmd = 1;            ///< 1 normal, 3 maximised
    int minX = -1, minY = -1, maxX = -1, maxY = -1;
    int left = 0, top = 0, right = 0, bottom = 0; ///< normal rectangle [pixels]
    bool operator==(const WindowPlacement&) const = default;
};

std::string formatPlacement(const WindowPlacement& p);
/// @brief Nothing unless all ten numbers can be read.
std::optional<WindowPlacement> parsePlacement(const std::string& text);

std::optional<WindowPlacement> loadPlacement(const std::string& frameSection);
bool savePlacement(const std::string& frameSection, const WindowPlacement& p, std::string* error = nullptr);

} // namespace quillon
