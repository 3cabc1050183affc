/*
 * Provides path-text helpers, file and folder operations built on POSIX calls, a process-wide set
 * of program directories, and a directory lister. The directories live in one static Settings
 * object, which SetAllDir fills from the executable path and the Get*Dir accessors read back. Each
 * PathManager owns a singly linked list of ListEntry records, built by Dir and ListFolder and kept
 * in case-insensitive name order by Merge. A cursor, current_, moved by DirFirst, DirNext, DirPrev
 * and DirLast, selects the entry that the DirGet and mark calls use; FreeList and DirRemove null
 * it before its entry is freed.
 */
#include "kernova/path_manager.h"

#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

ListEntry::~ListEntry()
{
    // Unlink iteratively so that a long listing does not recurse once per entry.
    std::unique_ptr<ListEntry> rest = std::move(next);
    while (rest) rest = std::move(rest->next);
}

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::string::size_type lastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

std::string trimmed(const std::string& text)
{
    auto begin = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    auto end = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    return begin < end ? std::string(begin, end) : std::string();
}

std::string withSeparator(const std::string& dir)
{
    if (dir.empty() || isSeparator(dir.back())) return dir;
    return dir + "/";
}

std::string withoutTrailingSeparator(std::string path)
{
    while (path.size() > 1 && isSeparator(path.back())) path.pop_back();
    return path;
}

// Order of a listing: the upper-cased file names, byte by byte.
int compareUpper(const std::string& a, const std::string& b)
{
    return ::strcasecmp(a.c_str(), b.c_str());
}

struct Settings {
    std::string exeDir = "/";
    std::string dllDir;
    std::string docDir;
    std::string dataDir;
    std::string rootDir;
    std::string globalIni;
    std::string errorFile;
};

Settings& settings()
{
    static Settings s;
    return s;
}

// Compares device and inode, so two spellings of one file, or two hard links to it, count as the
// same. The result is false if either path cannot be stat'ed.
bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Copies the bytes of `src` into the open stream `dst`; false on a read or write error.
bool copyBytes(std::FILE* src, std::FILE* dst)
{
    char buffer[64 * 1024];
    for (;;) {
        std::size_t n = std::fread(buffer, 1, sizeof buffer, src);
        if (n > 0 && std::fwrite(buffer, 1, n, dst) != n) return false;
        // A short read ends the loop: end of file gives true and a read error gives false.
        if (n < sizeof buffer) return std::ferror(src) == 0;
    }
}

// Packs a time into two 16-bit words. The time word holds the hour in bits 11-15, the minute in
// bits 5-10 and seconds/2 in bits 0-4. The date word holds year-1980 in bits 9-15, the month in
// bits 5-8 and the day in bits 0-4. For example, 14:30:10 gives 14<<11 | 30<<5 | 5 = 29637. Years
// before 1980, and times that localtime_r cannot convert, give 0 for both words.
void packTime(std::time_t t, std::uint16_t& time, std::uint16_t& date)
{
    std::tm local {};
    if (::localtime_r(&t, &local) == nullptr || local.tm_year < 80) {
        time = date = 0;
        return;
    }
    time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    date = static_cast<std::uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

} // namespace

// ---------------------------------------------------------------------------
// Path text

std::string PathManager::GetPath(const std::string& path, int keepSlash)
{
    auto pos = lastSeparator(path);
    if (pos == std::string::npos) return std::string();
    // For "a/b.txt", keepSlash gives "a/" and its absence gives "a"; a path with no separator
    // gives an empty string.
    return path.substr(0, keepSlash ? pos + 1 : pos);
}

std::string PathManager::GetName(const std::string& path)
{
    auto pos = lastSeparator(path);
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string PathManager::GetBaseName(const std::string& path)
{
    std::string name = GetName(path);
    auto dot = name.rfind('.');
    // A leading dot marks a hidden name rather than an extension, so ".profile" is returned whole.
    if (dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

std::string PathManager::GetExtension(const std::string& path)
{
    auto dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string PathManager::ChangeExtension(const std::string& path, const std::string& ext)
{
    auto dot = path.rfind('.');
    // A path with no dot gains one: "a" with "txt" gives "a.txt", and "a.b" gives "a.txt" too.
    return (dot == std::string::npos ? path + "." : path.substr(0, dot + 1)) + ext;
}

int PathManager::GetRoot(std::string& out, const std::string& path, int levels, int addSlash)
{
    // The separator appended is the one the path itself uses.
    auto sepPos = lastSeparator(path);
    char separator = sepPos == std::string::npos ? '/' : path[sepPos];
    std::string text = path;
    while (!text.empty() && isSeparator(text.back())) text.pop_back();
    // Each level removes the last separator and everything after it. For example, "/x/y/bin" with
    // 1 level gives "/x/y". Running out of separators fails, returning 0 with out cleared.
    for (int i = 0; i < levels; ++i) {
        auto pos = lastSeparator(text);
        if (text.empty() || pos == std::string::npos) {
            out.clear();
            return 0;
        }
        text.erase(pos);
    }
    if (levels > 0 && addSlash) text += separator;
    out = text;
    return 1;
}

int PathManager::GetFullPath(std::string& out, const std::string& path, int addSlash)
{
    out.clear();
    // The current directory is held open so that fchdir can restore it after Cd has moved to path.
    // While this runs, the working directory of the whole process is path.
    int previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (previous < 0) return 0;
    int result = 0;
    if (Cd(path) == 0) {
        std::error_code error;
        std::filesystem::path cwd = std::filesystem::current_path(error);
        if (!error) {
            out = cwd.string();
            if (addSlash) out = withSeparator(out);
            result = 1;
        }
    }
    if (::fchdir(previous) != 0) result = 0;
    ::close(previous);
    if (result == 0) out.clear();
    return result;
}

std::string PathManager::GetFullName(const std::string& path)
{
    if (path.empty()) return std::string();
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) return std::string();
    // lexically_normal folds "." and ".." without touching the file system, so symbolic links are
    // not resolved.
    return full.lexically_normal().string();
}

int PathManager::Cd(const std::string& path)
{
    std::string dir = withoutTrailingSeparator(trimmed(path));
    if (dir.empty()) return 0;
    // Returns 0 on success and -1 on failure, but an empty or blank path gives 0 without changing
    // directory.
    return ::chdir(dir.c_str()) == 0 ? 0 : -1;
}

// ---------------------------------------------------------------------------
// Files and folders

bool PathManager::FExist(const std::string& path)
{
    struct stat st {};
    // Follows symbolic links and is true only for an existing non-directory; DirExist below is the
    // same test for directories.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool PathManager::DirExist(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int PathManager::FExist(const std::string& name, const std::string& dir, int nonEmpty, int allowFolder)
{
    if (name.empty()) return 0;
    std::string folder = withoutTrailingSeparator(dir);
    std::string full = folder.empty() ? name : withSeparator(folder) + name;
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0) return 0;
    if (S_ISDIR(st.st_mode)) return allowFolder ? 1 : 0;
    if (nonEmpty && st.st_size == 0) return 0;
    return 1;
}

bool PathManager::MakeDir(const std::string& path)
{
    std::string dir = withoutTrailingSeparator(trimmed(path));
    if (dir.empty()) return false;
    return platform::makeDirectories(dir);
}

int PathManager::FCopy(const std::string& src, const std::string& dst, int failIfExists)
{
    // Copying a file onto itself, whether by the same text or the same inode, is refused with 0.
    if (src.empty() || dst.empty() || src == dst || sameFile(src, dst)) return 0;
    if (failIfExists && ::access(dst.c_str(), F_OK) == 0) return 0;
    return platform::copyFileAtomically(src, dst) ? 1 : 0;
}

int PathManager::FAppend(const std::string& src, std::FILE* dst, int flush)
{
    if (dst == nullptr) return 0;
    std::FILE* in = std::fopen(src.c_str(), "rb");
    if (in == nullptr) return 0;
    bool ok = copyBytes(in, dst);
    std::fclose(in);
    // With flush set, a failed fflush also counts as failure; without it, the bytes may still sit
    // in dst's buffer.
    if (flush && std::fflush(dst) != 0) ok = false;
    return ok ? 1 : 0;
}

int PathManager::FRemove(const std::string& path, int missingIsRemoved)
{
    // Returns 0 when removed and 1 otherwise. An empty path and a directory both give 1; lstat
    // does not follow links, so a link to a folder is unlinked. A missing file gives 0 only when
    // missingIsRemoved is set.
    if (path.empty()) return 1;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 1;
    if (::unlink(path.c_str()) == 0) return 0;
    return missingIsRemoved && errno == ENOENT ? 0 : 1;
}

int PathManager::FRename(const std::string& src, const std::string& dst, int failIfExists)
{
    if (src.empty() || dst.empty() || src == dst || sameFile(src, dst)) return 0;
    if (failIfExists && ::access(dst.c_str(), F_OK) == 0) return 0;
    if (!FExist(src)) return 0;
    if (::rename(src.c_str(), dst.c_str()) == 0) return 1;
    // EXDEV means the two paths lie on different file systems, where rename cannot move the file;
    // any other error fails.
    if (errno != EXDEV) return 0;
    // Another file system: copy, then remove the original once the copy is complete.
    if (!FCopy(src, dst, 0)) return 0;
    return FRemove(src) == 0 ? 1 : 0;
}

int PathManager::DiskSpace(char /*drive*/, int& freeClusters, int& sectorsPerCluster,
                           int& bytesPerSector)
{
    // The drive letter is ignored. The file system of the current directory is measured, or that
    // of "/" if the current directory cannot be.
    freeClusters = sectorsPerCluster = bytesPerSector = 0;
    struct statvfs fs {};
    if (::statvfs(".", &fs) != 0 && ::statvfs("/", &fs) != 0) return 0;
    unsigned long long unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    if (unit == 0) return 0;
    // Sectors are capped at 512 bytes and the unit is split into them: a 4096-byte unit gives
    // 512-byte sectors, 8 per cluster.
    unsigned long long sector = unit < 512 ? unit : 512;
    unsigned long long sectors = unit / sector;
    unsigned long long clusters = fs.f_bavail;
    // Keep every figure within an int: the cluster grows as the count shrinks.
    while (clusters > static_cast<unsigned long long>(INT_MAX) ||
           sectors > static_cast<unsigned long long>(INT_MAX)) {
        clusters /= 2;
        sectors *= 2;
    }
    freeClusters = static_cast<int>(clusters);
    sectorsPerCluster = static_cast<int>(sectors);
    bytesPerSector = static_cast<int>(sector);
    return 1;
}

double PathManager::DiskSpace(char /*drive*/)
{
    struct statvfs fs {};
    if (::statvfs(".", &fs) != 0 && ::statvfs("/", &fs) != 0) return 0.0;
    double unit = static_cast<double>(fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize);
    return static_cast<double>(fs.f_bavail) * unit;
}

long long PathManager::FileSize(const std::string& path, int followLinks)
{
    struct stat st {};
    int rc = followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    // followLinks picks stat or lstat, so a link reports either its target's size or its own.
    // Directories, missing files and empty paths give 0.
    if (path.empty() || rc != 0 || S_ISDIR(st.st_mode)) return 0;
    return static_cast<long long>(st.st_size);
}

// ---------------------------------------------------------------------------
// Directory settings

void PathManager::SetExeDir(const std::string& exePath) { settings().exeDir = GetPath(exePath, 1); }
// Apart from the exe folder, these directory settings are trimmed and end with a separator unless
// they are empty.
void PathManager::SetDllDir(const std::string& dir) { settings().dllDir = withSeparator(trimmed(dir)); }
void PathManager::SetDocDir(const std::string& dir) { settings().docDir = withSeparator(trimmed(dir)); }
void PathManager::SetDataDir(const std::string& dir) { settings().dataDir = withSeparator(trimmed(dir)); }
void PathManager::SetRootDir(const std::string& dir) { settings().rootDir = withSeparator(trimmed(dir)); }
// The file name is appended to the given folder, which is not trimmed first.
void PathManager::SetGlobalIni(const std::string& dir) { settings().globalIni = withSeparator(dir) + "rov3.ini"; }
void PathManager::SetErrorFile(const std::string& dir) { settings().errorFile = withSeparator(dir) + "errdefs.dat"; }

void PathManager::SetAllDir(const std::string& exePath)
{
    SetExeDir(exePath);
    std::string root;
    // The root is the folder above the executable's: an exe in "/opt/app/bin/" gives "/opt/app/".
    // With no folder above, the exe folder itself is used.
    if (!GetRoot(root, settings().exeDir, 1, 1)) root = settings().exeDir;
    SetRootDir(root);
    SetDllDir(root + "dll");
    SetDocDir(root + "doc");
    SetDataDir(root + "data");
    SetGlobalIni(root);
    SetErrorFile(root);
}

std::string PathManager::GetExeDir() { return settings().exeDir; }
std::string PathManager::GetDllDir() { return settings().dllDir; }
std::string PathManager::GetDocDir() { return settings().docDir; }
std::string PathManager::GetDataDir() { return settings().dataDir; }
std::string PathManager::GetRootDir() { return settings().rootDir; }
std::string PathManager::GetGlobalIni() { return settings().globalIni; }
std::string PathManager::GetErrorFile() { return settings().errorFile; }

// ---------------------------------------------------------------------------
// Listing

PathManager::PathManager(const std::string& baseDir) : baseDir_(withoutTrailingSeparator(baseDir)) {}

// Delegates to operator=, which builds an independent copy of other's list.
PathManager::PathManager(const PathManager& other) : baseDir_(other.baseDir_)
{
    *this = other;
}

PathManager& PathManager::operator=(const PathManager& other)
{
    if (this == &other) return *this;
    FreeList();
    baseDir_ = other.baseDir_;
    // Copies the entries in order by appending through a pointer to the last link. current_ is
    // pointed at the copy of other's current entry, or stays null from FreeList if other has no
    // cursor.
    std::unique_ptr<ListEntry>* tail = &first_;
    for (const ListEntry* e = other.first_.get(); e != nullptr; e = e->next.get()) {
        *tail = std::make_unique<ListEntry>(static_cast<const DirEntry&>(*e));
        if (e == other.current_) current_ = tail->get();
        tail = &(*tail)->next;
    }
    count_ = other.count_;
    return *this;
}

PathManager::~PathManager()
{
    FreeList();
}

void PathManager::FreeList()
{
    first_.reset();
    current_ = nullptr;
    count_ = 0;
}

void PathManager::Merge(std::vector<std::unique_ptr<ListEntry>>& sorted)
{
    // One pass over the list: each new entry goes after every entry of equal
    // order, so that a listing keeps the order it was made in.
    std::unique_ptr<ListEntry>* link = &first_;
    // sorted must already be in compareUpper order, because the insert point only moves forward.
    // The vector is emptied once its entries have moved into the list.
    for (auto& entry : sorted) {
        while (*link && compareUpper((*link)->name, entry->name) <= 0) link = &(*link)->next;
        entry->next = std::move(*link);
        *link = std::move(entry);
        link = &(*link)->next;
        ++count_;
    }
    sorted.clear();
}

int PathManager::ListFolder(const std::string& folder, const std::string& namePattern,
                            int filesOnly, int skipHidden, bool recurse)
{
    std::string dirName = folder.empty() ? std::string(".") : folder;
    DIR* dir = ::opendir(dirName.c_str());
    if (dir == nullptr) return 0;
    // An empty pattern, "*" or "*.*" matches every name, so here "*.*" does not require a dot. Any
    // other pattern goes to fnmatch.
    bool all = namePattern.empty() || namePattern == "*.*" || namePattern == "*";
    std::vector<std::unique_ptr<ListEntry>> found;
    std::vector<std::string> subFolders;
    while (const dirent* d = ::readdir(dir)) {
        std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        if (skipHidden && name[0] == '.') continue;
        std::string full = withSeparator(dirName) + name;
        struct stat st {};
        // stat follows links; lstat is the fallback, so a dangling link is still listed, with the
        // link's own size.
        if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) continue;
        bool isDir = S_ISDIR(st.st_mode);
        // Subfolders are recorded before the filesOnly and pattern checks, so recursion enters
        // every folder whether or not it is listed. Links to folders are followed as well.
        if (isDir && recurse) subFolders.push_back(folder.empty() ? name : withSeparator(folder) + name);
        if (isDir && filesOnly) continue;
        if (!all && ::fnmatch(namePattern.c_str(), name.c_str(), 0) != 0) continue;
        auto entry = std::make_unique<ListEntry>();
        entry->name = name;
        entry->directory = folder;
        entry->size = isDir ? 0 : static_cast<long long>(st.st_size);
        packTime(st.st_mtime, entry->time, entry->date);
        std::uint8_t attributes = 0;
        if (isDir) attributes |= kAttrDirectory;
        if (!(st.st_mode & S_IWUSR)) attributes |= kAttrReadOnly;
        if (name[0] == '.') attributes |= kAttrHidden;
        entry->attributes = attributes != 0 ? attributes : kAttrNormal;
        found.push_back(std::move(entry));
    }
    ::closedir(dir);
    // The folder's own order, sorted, keeps equal names in the order they were read.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return compareUpper(a->name, b->name) < 0;
    });
    // Counted before Merge empties found. Only this folder and its recursive calls are counted,
    // not entries already in the list.
    int matches = static_cast<int>(found.size());
    Merge(found);
    for (const std::string& sub : subFolders) matches += ListFolder(sub, namePattern, filesOnly, skipHidden, true);
    return matches;
}

int PathManager::Dir(const std::string& pattern, int filesOnly, int skipHidden)
{
    std::string full = baseDir_.empty() ? pattern : withSeparator(baseDir_) + pattern;
    auto slash = full.rfind('/');
    // A pattern in the root, such as "/x*", keeps "/" as its folder; a pattern with no '/' lists
    // the current directory.
    std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    return ListFolder(folder, name, filesOnly, skipHidden, false);
}

// Splits patterns at separator, trims each piece, skips empty ones, and lists each the way Dir
// does, adding up the matches. A file matched by two patterns is listed twice.
int PathMan::Dir(const std::string& patterns, char separator, int filesOnly, int skipHidden, int recurse)
{
    int matches = 0;
    std::string::size_type start = 0;
    for (;;) {
        auto end = patterns.find(separator, start);
        std::string pattern = trimmed(patterns.substr(start, end == std::string::npos ? end : end - start));
        if (!pattern.empty()) {
            std::string full = BaseDir().empty() ? pattern : withSeparator(BaseDir()) + pattern;
            auto slash = full.rfind('/');
            std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash == 0 ? 1 : slash);
            std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
            matches += ListFolder(folder, name, filesOnly, skipHidden, recurse != 0);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return matches;
}

DirEntry* PathManager::DirFirst()
{
    current_ = first_.get();
    return current_;
}

DirEntry* PathManager::DirLast()
{
    current_ = first_.get();
    while (current_ != nullptr && current_->next) current_ = current_->next.get();
    return current_;
}

DirEntry* PathManager::DirNext()
{
    if (current_ != nullptr) current_ = current_->next.get();
    return current_;
}

// Searches from the head for the entry before current_, so every backward step walks the list. At
// the first entry it returns null and clears the cursor.
DirEntry* PathManager::DirPrev()
{
    if (current_ == nullptr) return nullptr;
    ListEntry* previous = nullptr;
    for (ListEntry* e = first_.get(); e != nullptr && e != current_; e = e->next.get()) previous = e;
    current_ = previous;
    return current_;
}

std::string PathManager::DirGetFname() const
{
    return current_ != nullptr ? current_->name : std::string();
}

std::string PathManager::DirGetPathName(int addSlash) const
{
    if (current_ == nullptr) return std::string();
    std::string dir = current_->directory.empty() ? std::string(".") : current_->directory;
    return addSlash ? withSeparator(dir) : dir;
}

void PathManager::DirSetMark(std::uint16_t bits)
{
    if (current_ != nullptr) current_->mark |= bits;
}

void PathManager::DirResetMark(std::uint16_t bits)
{
    if (current_ != nullptr) current_->mark = static_cast<std::uint16_t>(current_->mark & ~bits);
}

std::uint16_t PathManager::DirGetMark() const
{
    return current_ != nullptr ? current_->mark : 0;
}

int PathManager::DirRemove(const std::string& name, int /*reserved*/)
{
    // Returns -1 only for an empty list; otherwise 0, whether or not a name matched.
    if (!first_) return -1;
    // Linux names differ by case: an exact match wins over one that ignores case.
    std::unique_ptr<ListEntry>* match = nullptr;
    for (std::unique_ptr<ListEntry>* link = &first_; *link; link = &(*link)->next) {
        if ((*link)->name == name) {
            match = link;
            break;
        }
        // The first case-insensitive match is remembered, but the walk goes on in case an exact
        // match follows.
        if (match == nullptr && compareUpper((*link)->name, name) == 0) match = link;
    }
    if (match == nullptr) return 0;
    // If the removed entry is the cursor, current_ becomes null, so a following DirNext returns
    // null instead of a freed entry.
    if (current_ == match->get()) current_ = nullptr;
    std::unique_ptr<ListEntry> removed = std::move(*match);
    *match = std::move(removed->next);
    --count_;
    return 0;
}
