/*
 * Loads and stores the viewer's settings as text values under three current-user registry keys.
 * Integers are read strictly with from_chars, and the window placement is a ten-number comma list.
 * acceptedReportOption filters stored report options both when they are loaded and when they are
 * saved. load() resets every field to a default or a validated value; save() writes everything
 * except the report options, which saveReportOptions writes separately.
 */
#include "viewer_settings.h"

#include "platform/registry.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace folium {
namespace {

constexpr const char* kSettingsKey = "Software\\Korvex\\Folium\\Settings";
constexpr const char* kAddressKey = "Software\\Korvex\\Folium\\WebAdress";
constexpr const char* kReportKey = "Software\\Korvex\\Folium\\ReportData";

std::optional<std::string> read(const char* key, const std::string& name)
{
    return platform::registryRead(platform::Hive::CurrentUser, key, name);
}

// The whole text must be one integer: "12" is read, while "12 " or an empty text gives nothing.
std::optional<long> readInteger(const char* key, const std::string& name)
{
    std::optional<std::string> text = read(key, name);
    if (!text) return std::nullopt;
    long value = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// n = 3 gives "Adr03".
std::string addressName(int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "Adr%02d", n);
    return name;
}

bool write(const char* key, const std::string& name, const std::string& value, std::string* why)
{
    return platform::registryWrite(platform::Hive::CurrentUser, key, name, value, why);
}

} // namespace

std::string formatWindowPlacement(const WindowPlacement& p)
{
    char text[160];
    // The second field is written as 1 whatever showState holds.
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, 1u, p.minX, p.minY, p.maxX, p.maxY,
                  p.left, p.top, p.right, p.bottom);
    return text;
}

std::optional<WindowPlacement> parseWindowPlacement(std::string_view text)
{
    // Needs exactly ten integers joined by single commas, with no blanks and nothing after them;
    // negatives are allowed except in the first two fields. For example,
    // "0,1,-1,-1,-1,-1,10,20,810,620" gives an 800 × 600 rectangle.
    long values[10];
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 10; ++i) {
        if (i > 0) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
        auto [ptr, ec] = std::from_chars(at, end, values[i]);
        if (ec != std::errc()) return std::nullopt;
        at = ptr;
    }
    if (at != end || values[0] < 0 || values[1] < 0) return std::nullopt;
    WindowPlacement p;
    p.flags = static_cast<unsigned>(values[0]);
    p.showState = static_cast<unsigned>(values[1]);
    p.minX = static_cast<int>(values[2]);
    p.minY = static_cast<int>(values[3]);
    p.maxX = static_cast<int>(values[4]);
    p.maxY = static_cast<int>(values[5]);
    p.left = static_cast<int>(values[6]);
    p.top = static_cast<int>(values[7]);
    p.right = static_cast<int>(values[8]);
    p.bottom = static_cast<int>(values[9]);
    // A rectangle of no size, or one of absurd size, is no placement.
    constexpr long kLargest = 100000;
    // The size checks use the long values, so a huge width cannot overflow int.
    if (p.right <= p.left || p.bottom <= p.top || values[8] - values[6] > kLargest || values[9] - values[7] > kLargest)
        return std::nullopt;
    return p;
}

int acceptedReportOption(int index, int value)
{
    switch (index) {
    case FO_OneFile:
    case FO_ShowNum:
    // The flags take only 0 or 1, so a stored 2 becomes kKeepDefault.
    case FO_ShowFooter: return value == 0 || value == 1 ? value : ViewerSettings::kKeepDefault;
    case FO_ContLevel: return value >= 0 && value <= kDeepestHeadingLevel ? value : ViewerSettings::kKeepDefault;
    // Every other index gives kKeepDefault, so saveReportOptions always stores -1 for them.
    default: return ViewerSettings::kKeepDefault; // FO_Printing is the viewer's own business
    }
}

void ViewerSettings::load()
{
    // A missing TabView means shown, and any nonzero number also means shown.
    tabView = readInteger(kSettingsKey, "TabView").value_or(1) != 0;
    windowPos.reset();
    // Reset first, so an unreadable placement leaves none rather than the previous one.
    if (std::optional<std::string> pos = read(kSettingsKey, "WindowPos")) windowPos = parseWindowPlacement(*pos);

    addresses.clear();
    // Number is clamped to 0..kMaxAddresses, and empty or missing AdrNN entries are skipped, so
    // the list can be shorter than Number.
    const long count = std::clamp<long>(readInteger(kAddressKey, "Number").value_or(0), 0, kMaxAddresses);
    for (int n = 0; n < count; ++n) {
        std::optional<std::string> address = read(kAddressKey, addressName(n));
        if (address && !address->empty()) addresses.push_back(*address);
    }

    for (int k = 0; k < kReportOptionCount; ++k) {
        std::optional<long> v = readInteger(kReportKey, "Param" + std::to_string(k));
        reportOptions[k] = v ? acceptedReportOption(k, static_cast<int>(*v)) : kKeepDefault;
    }
}

bool ViewerSettings::save(std::string* why) const
{
    if (!write(kSettingsKey, "TabView", tabView ? "1" : "0", why)) return false;
    // Without a placement, the one already stored stays as it was.
    if (windowPos && !write(kSettingsKey, "WindowPos", formatWindowPlacement(*windowPos), why)) return false;
    // Only Number bounds what load reads, so older AdrNN entries beyond it are ignored.
    if (!write(kAddressKey, "Number", std::to_string(addresses.size()), why)) return false;
    for (std::size_t n = 0; n < addresses.size(); ++n)
        if (!write(kAddressKey, addressName(static_cast<int>(n)), addresses[n], why)) return false;
    return true;
}

bool ViewerSettings::saveReportOptions(const int options[kReportOptionCount], std::string* why)
{
    for (int k = 0; k < kReportOptionCount; ++k) {
        // The member is updated before each write, so a failed write leaves the later entries
        // unchanged in memory and in the store.
        reportOptions[k] = acceptedReportOption(k, options[k]);
        if (!write(kReportKey, "Param" + std::to_string(k), std::to_string(reportOptions[k]), why)) return false;
    }
    return true;
}

void ViewerSettings::rememberAddress(const std::string& address)
{
    if (address.empty()) return;
    // Removes any earlier copy before putting it first: [a, b, c] with b remembered becomes [b, a,
    // c].
    addresses.erase(std::remove(addresses.begin(), addresses.end(), address), addresses.end());
    addresses.insert(addresses.begin(), address);
    if (addresses.size() > static_cast<std::size_t>(kMaxAddresses)) addresses.resize(kMaxAddresses);
}

} // namespace folium
