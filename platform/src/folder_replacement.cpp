#include "platform/folder_replacement.h"

#include "platform/folders.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

/// "/a/b/" -> "/a/b".
std::string withoutSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

/// The start of the names of the work folders of `folder`: ".<name>.new-".
std::string workPrefix(const fs::path& folder)
{
    return "." + folder.filename().string() + ".new-";
}

bool fail(std::string* error, const std::string& what, int errnoValue)
{
    if (error != nullptr) *error = what + ": " + errorText(errnoValue);
    return false;
}

/// Flushes a folder's entries to disk (the renames in it survive a power cut).
void syncFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

/// Removes the work folders of `folder` whose process no longer runs (killed runs).
void removeAbandonedWork(const fs::path& folder)
{
    const std::string prefix = workPrefix(folder);
    std::error_code ec;
    for (fs::directory_iterator it(folder.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

/// Swaps two folders by one rename; where the file system cannot exchange, the old
/// folder steps aside for the moment of the second rename.
int exchange(const std::string& work, const std::string& folder)
{
    if (::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    const std::string aside = work + ".old";
    if (::rename(folder.c_str(), aside.c_str()) != 0) return errno;
    if (::rename(work.c_str(), folder.c_str()) != 0) {
        const int e = errno;
        ::rename(aside.c_str(), folder.c_str());
        return e;
    }
    ::rename(aside.c_str(), work.c_str());
    return 0;
}

} // namespace

FolderReplacement::FolderReplacement(std::string folder) : folder_(withSlash(std::move(folder))) {}

FolderReplacement::~FolderReplacement()
{
    if (!work_.empty()) {
        std::error_code ignored;
        fs::remove_all(withoutSlash(work_), ignored);
    }
}

bool FolderReplacement::begin(std::string* error)
{
    fs::path target = fs::absolute(withoutSlash(folder_));
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) return fail(error, target.string(), ENOTDIR);
        target = fs::canonical(target, ec);
        if (ec) return fail(error, withoutSlash(folder_), ec.value());
    }
    folder_ = withSlash(target.string());
    if (!makeDirectories(target.parent_path().string(), error)) return false;
    removeAbandonedWork(target);

    std::string pattern = (target.parent_path() / workPrefix(target)).string() + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return fail(error, target.parent_path().string(), errno);
    work_ = withSlash(pattern);
    // mkdtemp makes the folder for its owner only: give it the rights of the folder it replaces.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        ::chmod(pattern.c_str(), st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(pattern.c_str(), 0777 & ~mask);
    }
    return true;
}

bool FolderReplacement::commit(const std::function<bool(const std::string& name)>& keepOld, std::string* error)
{
    if (work_.empty()) return fail(error, withoutSlash(folder_), ENOENT);
    const std::string target = withoutSlash(folder_);
    const std::string work = withoutSlash(work_);
    std::error_code ec;
    const bool replacing = fs::is_directory(target, ec);
    if (replacing && keepOld) {
        for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const fs::path to = fs::path(work) / name;
            if (fs::symlink_status(to).type() != fs::file_type::not_found || !keepOld(name)) continue;
            std::error_code copied;
            fs::copy(it->path(), to, fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                                         fs::copy_options::create_hard_links, copied);
            if (copied) { // a file system without hard links: a copy
                fs::remove_all(to, copied);
                fs::copy(it->path(), to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, copied);
            }
            if (copied) return fail(error, it->path().string(), copied.value());
        }
        if (ec) return fail(error, target, ec.value());
    }
    syncFolder(work);
    const int e = replacing ? exchange(work, target) : (::rename(work.c_str(), target.c_str()) == 0 ? 0 : errno);
    if (e != 0) return fail(error, target, e);
    syncFolder(fs::path(target).parent_path().string());
    // The old folder now sits at the work folder's name (nothing there when there was none).
    if (replacing) {
        std::error_code ignored;
        fs::remove_all(work, ignored);
    }
    work_.clear();
    return true;
}

} // namespace platform
