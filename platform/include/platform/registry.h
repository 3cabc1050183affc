#pragma once
// The registry store that stands in for the Windows registry: an INI-style
// file with one section per key path ("Software\Korvex\Sitavo").
//   current user:  $XDG_CONFIG_HOME/Korvex/registry.ini (default ~/.config)
//   local machine: /etc/Korvex/registry.ini (read only; SITAVO_MACHINE_REGISTRY
//                  names another file, for tests)
// The file is read at every call, so several processes see each other's
// values; writes are atomic (temporary file + rename).
#include <optional>
#include <string>

namespace platform {

enum class Hive { CurrentUser, LocalMachine };

/// @brief Path of the file behind a hive.
std::string registryFile(Hive hive);

/// @brief The text value `name` under `key`, or nothing when absent.
std::optional<std::string> registryRead(Hive hive, const std::string& key, const std::string& name);

/// @brief Writes a text value, creating the key when needed (current user only);
/// false with the reason on failure.
bool registryWrite(Hive hive, const std::string& key, const std::string& name,
                   const std::string& value, std::string* error = nullptr);

/// @brief Removes a value; true when it is absent afterwards.
bool registryDelete(Hive hive, const std::string& key, const std::string& name,
                    std::string* error = nullptr);

} // namespace platform
