#include "platform/user_data_file.h"

#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool isReadableFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool modificationTime(const std::string& path, struct timespec& when)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    when = st.st_mtim;
    return true;
}

bool olderThan(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

} // namespace

UserDataPath userDataFile(const std::string& name, const std::string& sub)
{
    const std::string shipped = programFolder() + name;
    const std::string folder = userDataFolder(sub);
    if (folder.empty()) return {shipped, isReadableFile(shipped)};
    const std::string user = folder + name;
    struct timespec userTime {}, shippedTime {};
    const bool hasShipped = modificationTime(shipped, shippedTime);
    const bool hasUser = modificationTime(user, userTime);
    if (hasShipped && (!hasUser || olderThan(userTime, shippedTime))) {
        const bool copied = copyFileAtomically(shipped, user);
        // When no per-user copy could be made, the shipped file still serves for reading.
        if (!copied && !hasUser) return {shipped, isReadableFile(shipped)};
    }
    return {user, isReadableFile(user)};
}

} // namespace platform
