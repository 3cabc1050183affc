#pragma once
// Folders of the running process: the program folder (where programs,
// plug-ins and shipped data sit), the user's data and configuration folders
// and the temporary folder. Every folder is returned with a trailing "/".
#include <string>

namespace platform {

/// @brief Folder of the running program (of /proc/self/exe), or the folder
/// given to setProgramFolder.
std::string programFolder();

/// @brief Gives the process a program folder of its own (tests use this so
/// that files written beside the program do not touch build/bin). An empty
/// text goes back to the folder of the executable.
void setProgramFolder(const std::string& folder);

/// @brief Full path of the running executable.
std::string executablePath();

/// @brief The running program's path as seen from the program folder (the
/// folder a test may have given the process): programFolder() + the
/// executable's file name, or + `fallbackName` when it has none.
std::string programPathInProgramFolder(const std::string& fallbackName);

/// @brief The user's application-data folder: $XDG_DATA_HOME, else ~/.local/share.
std::string applicationDataFolder();

/// @brief applicationDataFolder() + sub (default "Korvex/Sitavo"), every level
/// created when missing. Empty text when the folder cannot be created.
std::string userDataFolder(const std::string& sub = "Korvex/Sitavo");

/// @brief The user's folder for working files that need not outlive the session
/// (report scripts handed to the viewer, the pages made for it), never shared
/// with other users: $XDG_CACHE_HOME (default ~/.cache) + "Korvex/Sitavo/tmp/",
/// else, when that cannot be made, $XDG_RUNTIME_DIR + "Korvex/Sitavo/tmp/";
/// every level created when missing. Empty text when neither can be made.
std::string userWorkFolder();

/// @brief The user's configuration folder for the product family:
/// $XDG_CONFIG_HOME/Korvex (default ~/.config/Korvex), not created here.
std::string configFolder();

/// @brief $TMPDIR when set and not empty, else /tmp/.
std::string tempFolder();

/// @brief Creates every missing level of `path`; false with a reason on failure.
bool makeDirectories(const std::string& path, std::string* error = nullptr);

/// @brief Appends "/" when `folder` is not empty and does not end in "/".
std::string withSlash(const std::string& folder);

/// @brief The text of an errno value.
std::string errorText(int errnoValue);

} // namespace platform
