#include "editor_settings.h"

#include "platform/c_numbers.h"
#include "platform/registry.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace quillon {
namespace {

std::string key(const std::string& section)
{
    return std::string(kEditorRegistryBase) + "\\" + section;
}

std::optional<std::string> read(const std::string& section, const char* name)
{
    return platform::registryRead(platform::Hive::CurrentUser, key(section), name);
}

/// Splits on commas and reads each part as an integer; false when a part is not one.
bool readIntegers(const std::string& text, std::vector<long long>& out)
{
    out.clear();
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        part.erase(0, part.find_first_not_of(" \t"));
        part.erase(part.find_last_not_of(" \t") + 1);
        long long v = 0;
        if (part.empty() || !platform::parseInteger(part, v)) return false;
        out.push_back(v);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

void readColour(const std::string& section, const char* name, Rgb& c)
{
    if (auto text = read(section, name))
        if (auto parsed = parseColour(*text)) c = *parsed;
}

void readInt(const std::string& section, const char* name, int& v, int low, int high)
{
    long long n = 0;
    if (auto text = read(section, name); text && platform::parseInteger(*text, n) && n >= low && n <= high)
        v = static_cast<int>(n);
}

void readBool(const std::string& section, const char* name, bool& v)
{
    int n = v ? 1 : 0;
    readInt(section, name, n, 0, 1);
    v = n != 0;
}

} // namespace

std::string formatColour(const Rgb& c)
{
    return platform::formatC("%d,%d,%d", c.r, c.g, c.b);
}

std::optional<Rgb> parseColour(const std::string& text)
{
    std::vector<long long> v;
    if (!readIntegers(text, v) || v.size() != 3) return std::nullopt;
    for (long long x : v)
        if (x < 0 || x > 255) return std::nullopt;
    return Rgb{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2])};
}

std::string fileTypeSection(const std::string& path)
{
    std::string ext;
    std::size_t dot = path.find_last_of('.');
    std::size_t slash = path.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (ext == "m" || ext == "mp" || ext == "tcl") return "Editor\\M Files";
    if (ext == "htm" || ext == "html") return "Editor\\HTML Files";
    if (ext == "java") return "Editor\\Java Files";
    return "Editor\\Default Files";
}

EditorSettings loadEditorSettings(const std::string& section, const std::string& programFolder)
{
    EditorSettings s;
    if (section == "Editor\\M Files" && !programFolder.empty()) s.keywordsFile = programFolder + "m.ini";
    if (auto k = read(section, "Keywords")) s.keywordsFile = *k;
    readBool(section, "Chroma", s.chroma);
    readColour(section, "Comment", s.comment);
    readColour(section, "Keyword", s.keyword);
    readColour(section, "Quote", s.quote);
    readColour(section, "SQuote", s.squote);
    readColour(section, "Default Text", s.text);
    readColour(section, "Background", s.background);
    if (auto f = read(section, "Font Name"); f && !f->empty()) s.fontName = *f;
    readInt(section, "Font Size", s.fontSize, 4, 72);
    readInt(section, "Font Weight", s.fontWeight, 100, 900);
    readBool(section, "Font Italic", s.fontItalic);
    readBool(section, "Use Tabs", s.useTabs);
    readBool(section, "Show Tabs", s.showTabs);
    readInt(section, "Tab Size", s.tabSize, 1, 16);
    return s;
}

bool saveEditorSettings(const std::string& section, const EditorSettings& s, std::string* error)
{
    const std::pair<const char*, std::string> values[] = {
        {"Keywords", s.keywordsFile},
        {"Chroma", s.chroma ? "1" : "0"},
        {"Comment", formatColour(s.comment)},
        {"Keyword", formatColour(s.keyword)},
        {"Quote", formatColour(s.quote)},
        {"SQuote", formatColour(s.squote)},
        {"Default Text", formatColour(s.text)},
        {"Background", formatColour(s.background)},
        {"Font Name", s.fontName},
        {"Font Size", platform::formatC("%d", s.fontSize)},
        {"Font Weight", platform::formatC("%d", s.fontWeight)},
        {"Font Italic", s.fontItalic ? "1" : "0"},
        {"Use Tabs", s.useTabs ? "1" : "0"},
        {"Show Tabs", s.showTabs ? "1" : "0"},
        {"Tab Size", platform::formatC("%d", s.tabSize)},
    };
    for (const auto& [name, value] : values)
        if (!platform::registryWrite(platform::Hive::CurrentUser, key(section), name, value, error)) return false;
    return true;
}

std::string formatPlacement(const WindowPlacement& p)
{
    return platform::formatC("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.minX, p.minY, p.maxX,
                             p.maxY, p.left, p.top, p.right, p.bottom);
}

std::optional<WindowPlacement> parsePlacement(const std::string& text)
{
    std::vector<long long> v;
    if (!readIntegers(text, v) || v.size() != 10) return std::nullopt;
    constexpr long long kLimit = 1000000; // far beyond any screen [pixels]
    for (long long x : v)
        if (x < -kLimit || x > kLimit) return std::nullopt;
    if (v[0] < 0 || v[1] < 0) return std::nullopt;
    WindowPlacement p;
    p.flags = static_cast<unsigned>(v[0]);
    p.showCmd = static_cast<unsigned>(v[1]);
    int* fields[] = {&p.minX, &p.minY, &p.maxX, &p.maxY, &p.left, &p.top, &p.right, &p.bottom};
    for (int i = 0; i < 8; ++i) *fields[i] = static_cast<int>(v[i + 2]);
    return p;
}

std::optional<WindowPlacement> loadPlacement(const std::string& frameSection)
{
    auto text = read(frameSection, "WindowPos");
    return text ? parsePlacement(*text) : std::nullopt;
}

bool savePlacement(const std::string& frameSection, const WindowPlacement& p, std::string* error)
{
    return platform::registryWrite(platform::Hive::CurrentUser, key(frameSection), "WindowPos",
                                   formatPlacement(p), error);
}

} // namespace quillon
