#pragma once
// Comma-separated text read line by line (`CDelimitedFile`): a line is read up
// to its LF (at most 1999 characters), a trailing CR dropped, and split at
// commas; a double quote switches quoting on and off and is itself dropped, a
// comma inside quotes belongs to the field. A line with more than 100 fields
// or a field longer than 99 characters yields no fields and is ignored.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sitavo {

class CDelimitedFile {
public:
    static constexpr std::size_t kMaxLineLength = 1999;
    static constexpr std::size_t kMaxFields = 100;
    static constexpr std::size_t kMaxFieldLength = 99;

    CDelimitedFile() = default;
    /// @brief Reads from the bytes of a text.
    explicit CDelimitedFile(std::string_view text) : text_(text) {}

    /// @brief Reads the whole file; false when it cannot be read.
    bool open(const std::string& path);

    /// @brief Moves to the next line; false at the end of the text. The fields of the
    /// line are then in fields() (none for a line that is ignored).
    bool readLine();
    const std::vector<std::string>& fields() const { return fields_; }

    /// @brief The fields of one line of text (without its line break).
    static std::vector<std::string> split(std::string_view line);

private:
    std::string owned_;
    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<std::string> fields_;
};

} // namespace sitavo
