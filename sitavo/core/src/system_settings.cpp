#include "sitavo/system_settings.h"

#include "sitavo/almanac_file.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/ini_document.h"
#include "platform/registry.h"

#include <cstdlib>
#include <unistd.h>

namespace sitavo {
namespace {

constexpr const char* kCurrentSysValue = "CurrentSys";
constexpr const char* kStationValue = "Station";
constexpr const char* kMultistationValue = "Multistation";

/// A value as the C library's integer reading takes it; a missing key reads as 0.
int integerValue(const platform::IniDocument& doc, const char* section, const char* key)
{
    std::optional<std::string> text = doc.get(section, key);
    if (!text) return 0;
    const long long v = std::strtoll(text->c_str(), nullptr, 10);
    if (v > 2147483647LL || v < -2147483647LL - 1) return 0;
    return static_cast<int>(v);
}

} // namespace

bool loadSettings(const std::string& path, SystemSettings& settings)
{
    std::string text;
    if (!platform::readFile(path, text, platform::InputKind::Settings)) return false;
    const platform::IniDocument doc = platform::IniDocument::parse(text);
    settings.channelFilter = integerValue(doc, "ChannelFilter", "Used");
    const int channels = integerValue(doc, "ChannelFilter", "NumberOfChannels");
    if (channels >= kMinChannels && channels <= kMaxChannels) settings.channelCount = channels;
    settings.gps = integerValue(doc, "SatSystems", "GPS");
    settings.glonass = integerValue(doc, "SatSystems", "GLO");
    settings.sbas = integerValue(doc, "SatSystems", "GEO");
    settings.galileo = integerValue(doc, "SatSystems", "GAL");
    settings.compass = integerValue(doc, "SatSystems", "COM");
    settings.qzss = integerValue(doc, "SatSystems", "QZS");
    settings.navic = integerValue(doc, "SatSystems", "IRN");
    return true;
}

bool saveSettings(const std::string& path, const SystemSettings& settings, std::string* error)
{
    std::string text;
    platform::IniDocument doc;
    std::string readError;
    if (platform::readFile(path, text, platform::InputKind::Settings, &readError)) {
        doc = platform::IniDocument::parse(text);
    } else if (::access(path.c_str(), F_OK) == 0) {
        // A settings file that exists but cannot be read is not replaced by one
        // that would lose its other sections.
        if (error != nullptr) *error = readError;
        return false;
    }
    doc.set("Sitavo", "Version", "1.0");
    doc.set("ChannelFilter", "Used", std::to_string(settings.channelFilter));
    doc.set("ChannelFilter", "NumberOfChannels", std::to_string(settings.channelCount));
    doc.set("SatSystems", "GPS", std::to_string(settings.gps));
    doc.set("SatSystems", "GLO", std::to_string(settings.glonass));
    doc.set("SatSystems", "GEO", std::to_string(settings.sbas));
    doc.set("SatSystems", "GAL", std::to_string(settings.galileo));
    doc.set("SatSystems", "COM", std::to_string(settings.compass));
    doc.set("SatSystems", "QZS", std::to_string(settings.qzss));
    doc.set("SatSystems", "IRN", std::to_string(settings.navic));
    return platform::writeFileAtomically(path, doc.serialize("\r\n"), error);
}

int readWorkMode()
{
    std::optional<std::string> v = platform::registryRead(platform::Hive::CurrentUser, kRegistryKey, kCurrentSysValue);
    return v && *v == kMultistationValue ? kWorkModeMultistation : kWorkModeStation;
}

bool writeWorkMode(int mode)
{
    return platform::registryWrite(platform::Hive::CurrentUser, kRegistryKey, kCurrentSysValue,
                                   mode == kWorkModeMultistation ? kMultistationValue : kStationValue);
}

std::string readCurrentName(int mode)
{
    std::optional<std::string> v = platform::registryRead(
        platform::Hive::CurrentUser, kRegistryKey, mode == kWorkModeMultistation ? kMultistationValue : kStationValue);
    return v ? *v : std::string();
}

bool writeCurrentName(int mode, const std::string& name)
{
    return platform::registryWrite(platform::Hive::CurrentUser, kRegistryKey,
                                   mode == kWorkModeMultistation ? kMultistationValue : kStationValue, name);
}

} // namespace sitavo
