#include "platform/ini_document.h"

#include <cctype>

namespace platform {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

IniDocument IniDocument::parse(std::string_view text)
{
    IniDocument doc;
    std::string section;
    while (!text.empty()) {
        std::string_view::size_type eol = text.find('\n');
        std::string_view raw = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Line line;
        line.text = std::string(raw);
        std::string_view t = trimBlanks(raw);
        if (!t.empty() && t.front() == '[') {
            std::string_view::size_type close = t.find(']');
            std::string_view name = t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1);
            section = std::string(trimBlanks(name));
            line.header = true;
        } else if (!t.empty() && t.front() != '#' && t.front() != ';') {
            std::string_view::size_type eq = t.find('=');
            if (eq != std::string_view::npos) line.key = std::string(trimBlanks(t.substr(0, eq)));
        }
        line.section = section;
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const
{
    for (const Line& l : lines_) {
        if (l.key.empty() || !equalsIgnoringCase(l.section, section) || !equalsIgnoringCase(l.key, key))
            continue;
        std::string_view t = trimBlanks(l.text);
        return std::string(trimBlanks(t.substr(t.find('=') + 1)));
    }
    return std::nullopt;
}

bool IniDocument::hasSection(std::string_view section) const
{
    for (const Line& l : lines_)
        if (l.header && equalsIgnoringCase(l.section, section)) return true;
    return false;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    std::string text = std::string(key) + "=" + std::string(value);
    size_t lastOfSection = lines_.size();
    bool found = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line& l = lines_[i];
        if (!equalsIgnoringCase(l.section, section)) continue;
        if (l.header) found = true;
        if (!found) continue;
        if (!l.key.empty() && equalsIgnoringCase(l.key, key)) {
            l.text = text;
            return;
        }
        if (!trimBlanks(l.text).empty()) lastOfSection = i;
    }
    Line line;
    line.text = text;
    line.section = std::string(section);
    line.key = std::string(key);
    if (!found) {
        Line header;
        header.text = "[" + std::string(section) + "]";
        header.section = std::string(section);
        header.header = true;
        lines_.push_back(header);
        lines_.push_back(line);
        return;
    }
    lines_.insert(lines_.begin() + static_cast<long>(lastOfSection) + 1, line);
}

bool IniDocument::remove(std::string_view section, std::string_view key)
{
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        if (!it->key.empty() && equalsIgnoringCase(it->section, section) &&
            equalsIgnoringCase(it->key, key)) {
            lines_.erase(it);
            return true;
        }
    }
    return false;
}

std::string IniDocument::serialize(std::string_view lineEnding) const
{
    std::string out;
    for (const Line& l : lines_) {
        out += l.text;
        out += lineEnding;
    }
    return out;
}

} // namespace platform
