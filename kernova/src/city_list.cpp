#include "kernova/city_list.h"

#include "platform/input_file.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace kernova {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

/// The next blank-separated field of `line` from `pos` (empty at the end).
std::string_view nextField(std::string_view line, std::size_t& pos)
{
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && !isBlank(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

bool readDegrees(std::string_view field, double limit, double& value)
{
    if (!field.empty() && field.front() == '+') {
        field.remove_prefix(1);
        if (!field.empty() && field.front() == '-') return false;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(v) || std::fabs(v) > limit)
        return false;
    value = v;
    return true;
}

/// `name` cut to `limit` bytes without splitting a UTF-8 character.
std::string cutName(std::string_view name, std::size_t limit)
{
    if (name.size() <= limit) return std::string(name);
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return std::string(name.substr(0, cut));
}

/// Letters folded to lower case (ASCII) and underscores to blanks.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '_' ? ' ' : a[i];
        char y = b[i] == '_' ? ' ' : b[i];
        if (std::tolower(static_cast<unsigned char>(x)) != std::tolower(static_cast<unsigned char>(y))) return false;
    }
    return true;
}

} // namespace

std::string CityRecord::displayName() const
{
    std::string shown = name;
    for (char& c : shown)
        if (c == '_') c = ' ';
    return shown;
}

bool CCityList::parseLine(std::string_view line, CityRecord& city)
{
    std::size_t pos = 0;
    const std::string_view name = nextField(line, pos);
    CityRecord c;
    if (name.empty() || !readDegrees(nextField(line, pos), 90.0, c.latitudeDeg) ||
        !readDegrees(nextField(line, pos), 180.0, c.longitudeDeg))
        return false;
    c.name = cutName(name, kMaxNameBytes);
    c.timeZone = std::string(nextField(line, pos));
    c.country = std::string(nextField(line, pos));
    city = std::move(c);
    return true;
}

std::size_t CCityList::parse(std::string_view text)
{
    std::size_t skipped = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        CityRecord city;
        if (parseLine(line, city))
            cities_.push_back(std::move(city));
        else if (line.find_first_not_of(" \t\r\v\f") != std::string_view::npos)
            ++skipped;
    }
    return skipped;
}

bool CCityList::load(const std::string& path, std::string* error)
{
    cities_.clear();
    skipped_ = 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true; // no city file: an empty list
    std::string text;
    if (!platform::readFile(path, text, platform::InputKind::CityList, error)) return false;
    skipped_ = parse(text);
    return true;
}

int CCityList::nearest(double latitudeDeg, double longitudeDeg) const
{
    int best = -1;
    double bestDistance = 9e99;
    for (std::size_t i = 0; i < cities_.size(); ++i) {
        const double dLat = cities_[i].latitudeDeg - latitudeDeg;
        const double dLon = cities_[i].longitudeDeg - longitudeDeg;
        const double d = dLat * dLat + dLon * dLon;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int CCityList::find(std::string_view name) const
{
    for (std::size_t i = 0; i < cities_.size(); ++i)
        if (sameName(cities_[i].name, name)) return static_cast<int>(i);
    return -1;
}

std::vector<int> CCityList::findAll(std::string_view name) const
{
    std::vector<int> found;
    for (std::size_t i = 0; i < cities_.size(); ++i)
        if (sameName(cities_[i].name, name)) found.push_back(static_cast<int>(i));
    return found;
}

} // namespace kernova
