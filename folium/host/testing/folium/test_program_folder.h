#pragma once
// Tests of the report chain get a program folder of their own: the built
// modules and the shipped m/ and html/ folders of build/bin linked in, and a
// tmp/ folder of their own, so that tests running in parallel never write
// into build/bin.
#include "platform/folders.h"

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace folium::testing {

/// @brief Makes (once per process) and selects a program folder inside the
/// test's sandbox; its path, ending in "/".
inline std::string useTestProgramFolder(const std::string& binFolder)
{
    static std::string folder;
    if (folder.empty()) {
        const char* sandbox = std::getenv("SITAVO_TEST_SANDBOX");
        std::string base = sandbox != nullptr ? sandbox : platform::tempFolder();
        folder = platform::withSlash(base) + "program/";
        platform::makeDirectories(folder + "tmp");
        std::string bin = platform::withSlash(binFolder);
        if (DIR* dir = ::opendir(bin.c_str())) {
            while (dirent* e = ::readdir(dir)) {
                std::string name = e->d_name;
                bool module = name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0;
                if (module || name == "m" || name == "html" || name == "oem.ini")
                    (void)::symlink((bin + name).c_str(), (folder + name).c_str());
            }
            ::closedir(dir);
        }
    }
    platform::setProgramFolder(folder);
    return folder;
}

} // namespace folium::testing
