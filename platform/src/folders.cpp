#include "platform/folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::mutex& folderMutex()
{
    static std::mutex m;
    return m;
}

std::string& programFolderOverride()
{
    static std::string folder;
    return folder;
}

std::string environment(const char* name)
{
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

std::string homeFolder()
{
    std::string home = environment("HOME");
    return home.empty() ? std::string("/tmp") : home;
}

} // namespace

std::string withSlash(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

std::string errorText(int errnoValue)
{
    return std::strerror(errnoValue);
}

std::string executablePath()
{
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    buffer[n] = '\0';
    return buffer;
}

std::string programPathInProgramFolder(const std::string& fallbackName)
{
    std::string exe = executablePath();
    std::string::size_type slash = exe.rfind('/');
    std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
    if (name.empty()) name = fallbackName;
    return programFolder() + name;
}

std::string programFolder()
{
    {
        std::lock_guard<std::mutex> lock(folderMutex());
        if (!programFolderOverride().empty()) return programFolderOverride();
    }
    std::string exe = executablePath();
    std::string::size_type slash = exe.rfind('/');
    if (slash == std::string::npos) return "./";
    return exe.substr(0, slash + 1);
}

void setProgramFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(folderMutex());
    programFolderOverride() = withSlash(folder);
}

std::string applicationDataFolder()
{
    std::string data = environment("XDG_DATA_HOME");
    if (data.empty()) data = homeFolder() + "/.local/share";
    return withSlash(data);
}

std::string userDataFolder(const std::string& sub)
{
    std::string folder = withSlash(applicationDataFolder() + sub);
    if (!makeDirectories(folder)) return {};
    return folder;
}

std::string userWorkFolder()
{
    constexpr const char* kSub = "Korvex/Sitavo/tmp/";
    std::string cache = environment("XDG_CACHE_HOME");
    if (cache.empty()) cache = homeFolder() + "/.cache";
    std::string folder = withSlash(cache) + kSub;
    if (makeDirectories(folder)) return folder;
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (runtime.empty() || runtime.front() != '/') return {};
    folder = withSlash(runtime) + kSub;
    return makeDirectories(folder) ? folder : std::string();
}

std::string configFolder()
{
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty()) config = homeFolder() + "/.config";
    return withSlash(withSlash(config) + "Korvex");
}

std::string tempFolder()
{
    std::string tmp = environment("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    return withSlash(tmp);
}

bool makeDirectories(const std::string& path, std::string* error)
{
    if (path.empty()) {
        if (error != nullptr) *error = "empty folder name";
        return false;
    }
    std::string::size_type pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty()) continue;
        struct stat st {};
        if (::stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                if (error != nullptr) *error = part + ": " + errorText(ENOTDIR);
                return false;
            }
            continue;
        }
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            if (error != nullptr) *error = part + ": " + errorText(errno);
            return false;
        }
    }
    return true;
}

} // namespace platform
