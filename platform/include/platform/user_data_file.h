#pragma once
// The per-user working copy of a data file shipped in the program folder
// (the almanac, the SBAS list, the settings, the city list): the programs and
// plug-ins read and write the copy in the user's data folder, which is made
// from the shipped file when it is missing or older than the shipped one.
#include <string>

namespace platform {

/// A resolved data file and whether it can be read.
struct UserDataPath {
    std::string path;
    bool exists = false;
};

/// @brief userDataFolder(sub) + name, copied (atomically) from the program folder
/// when missing there or older than the program folder's copy. When no per-user
/// copy can be made, the program folder's file.
UserDataPath userDataFile(const std::string& name, const std::string& sub = "Korvex/Sitavo");

} // namespace platform
