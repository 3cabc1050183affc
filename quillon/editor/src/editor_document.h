#pragma once
// CEdDoc: the file an editor window edits, read and written without the
// window: files with zero bytes are refused, over-long lines are cut, and
// saving replaces the file whole.
#include <string>

namespace quillon {

/// Longest line the edit control takes [bytes]; longer lines are cut.
inline constexpr int kMaxLineLength = 8192;
/// Largest file the editor opens [MB].
inline constexpr int kMaxFileMegabytes = 32;

class CEdDoc {
public:
    enum class Load { Ok, LinesCut, NullBytes, TooLarge, Unreadable };

    /// @brief Reads `path` into `text`; on NullBytes, TooLarge and Unreadable
    /// the text is empty and `why` holds the system's reason (Unreadable).
    static Load read(const std::string& path, std::string& text, std::string* why = nullptr);
    /// @brief Cuts every line longer than kMaxLineLength bytes (on a character
    /// boundary); true when a line was cut.
    static bool cutLongLines(std::string& text);

    /// @brief Opens a file; the result as for read().
    Load open(const std::string& path, std::string& text, std::string* why = nullptr);
    /// @brief Writes the text to the document's file (replaced whole); false with the reason.
    bool save(const std::string& text, std::string* why = nullptr);
    /// @brief Writes to another file, which becomes the document's.
    bool saveAs(const std::string& path, const std::string& text, std::string* why = nullptr);

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace quillon
