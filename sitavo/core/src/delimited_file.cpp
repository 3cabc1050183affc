#include "sitavo/delimited_file.h"

#include "platform/input_file.h"

namespace sitavo {

bool CDelimitedFile::open(const std::string& path)
{
    std::string bytes;
    if (!platform::readFile(path, bytes, platform::InputKind::Almanac)) return false;
    owned_ = std::move(bytes);
    text_ = owned_;
    pos_ = 0;
    fields_.clear();
    return true;
}

bool CDelimitedFile::readLine()
{
    fields_.clear();
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    std::size_t next = end == std::string_view::npos ? text_.size() : end + 1;
    if (next - pos_ > kMaxLineLength) next = pos_ + kMaxLineLength;
    std::string_view line = text_.substr(pos_, next - pos_);
    pos_ = next;
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    fields_ = split(line);
    return true;
}

std::vector<std::string> CDelimitedFile::split(std::string_view line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            if (fields.size() == kMaxFields) return {};
            fields.emplace_back();
        } else {
            if (fields.back().size() == kMaxFieldLength) return {};
            fields.back().push_back(c);
        }
    }
    return fields;
}

} // namespace sitavo
