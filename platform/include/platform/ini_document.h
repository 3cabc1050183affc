#pragma once
// An INI-style text: "[" section "]" lines and "key=value" lines. The key is
// the text before the first "=", the value the rest; blanks and tabs around
// items are ignored; lines starting with "#" or ";" are comments; section and
// key names match without regard to case. Unknown lines are kept as they are,
// so a file read and written again loses nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniDocument {
public:
    /// @brief Parses a text (LF or CR LF lines).
    static IniDocument parse(std::string_view text);

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    /// @brief Sets a value, creating the section and key at their ends when missing.
    void set(std::string_view section, std::string_view key, std::string_view value);
    /// @brief Removes a key; false when it was not there.
    bool remove(std::string_view section, std::string_view key);
    bool hasSection(std::string_view section) const;

    /// @brief The text with the given line ending ("\n" or "\r\n").
    std::string serialize(std::string_view lineEnding = "\n") const;

private:
    struct Line {
        std::string text;    ///< the line as read or written
        std::string section; ///< the section it belongs to (for keys and headers)
        std::string key;     ///< non-empty for key lines
        bool header = false;
    };
    std::vector<Line> lines_;
};

/// @brief Case-insensitive comparison of ASCII names.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
/// @brief `s` without leading and trailing blanks and tabs.
std::string_view trimBlanks(std::string_view s);

} // namespace platform
