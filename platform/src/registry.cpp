#include "platform/registry.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/folders.h"
#include "platform/ini_document.h"

#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

IniDocument load(Hive hive)
{
    std::string text;
    if (!readFile(registryFile(hive), text, InputKind::Settings)) return IniDocument();
    return IniDocument::parse(text);
}

} // namespace

std::string registryFile(Hive hive)
{
    if (hive == Hive::LocalMachine) {
        const char* machine = std::getenv("SITAVO_MACHINE_REGISTRY");
        if (machine != nullptr && *machine != '\0') return machine;
        return "/etc/Korvex/registry.ini";
    }
    return configFolder() + "registry.ini";
}

std::optional<std::string> registryRead(Hive hive, const std::string& key, const std::string& name)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    return load(hive).get(key, name);
}

bool registryWrite(Hive hive, const std::string& key, const std::string& name,
                   const std::string& value, std::string* error)
{
    if (hive != Hive::CurrentUser) {
        if (error != nullptr) *error = "the machine registry is read only";
        return false;
    }
    std::lock_guard<std::mutex> lock(registryMutex());
    if (!makeDirectories(configFolder(), error)) return false;
    IniDocument doc = load(hive);
    doc.set(key, name, value);
    return writeFileAtomically(registryFile(hive), doc.serialize(), error);
}

bool registryDelete(Hive hive, const std::string& key, const std::string& name, std::string* error)
{
    if (hive != Hive::CurrentUser) {
        if (error != nullptr) *error = "the machine registry is read only";
        return false;
    }
    std::lock_guard<std::mutex> lock(registryMutex());
    IniDocument doc = load(hive);
    if (!doc.remove(key, name)) return true;
    return writeFileAtomically(registryFile(hive), doc.serialize(), error);
}

} // namespace platform
