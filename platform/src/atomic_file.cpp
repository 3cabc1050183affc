#include "platform/atomic_file.h"

#include "platform/folders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

void AtomicFileWriter::discard()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

bool AtomicFileWriter::open(std::string* error)
{
    discard();
    failed_ = false;
    inPlace_ = false;
    // A link is followed: the file it names is replaced and the link stays.
    std::string target = path_;
    if (char* resolved = ::realpath(path_.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    if (!replaceableFile(path_, error)) return false;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device, a pipe or a terminal is written as it is: renaming a file over it
        // would put a plain file in its place.
        file_ = std::fopen(target.c_str(), "wb");
        if (file_ == nullptr) {
            if (error != nullptr) *error = path_ + ": " + errorText(errno);
            return false;
        }
        inPlace_ = true;
        return true;
    }
    std::vector<char> name(target.begin(), target.end());
    const char suffix[] = ".tmp.XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        if (error != nullptr) *error = path_ + ": " + errorText(errno);
        return false;
    }
    // mkstemp creates the file for the owner only; give it the usual rights.
    mode_t mask = ::umask(0);
    ::umask(mask);
    if (exists)
        ::fchmod(fd, st.st_mode & 07777);
    else
        ::fchmod(fd, 0666 & ~mask);
    tempPath_.assign(name.data());
    target_ = target;
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        int e = errno;
        ::close(fd);
        discard();
        if (error != nullptr) *error = path_ + ": " + errorText(e);
        return false;
    }
    return true;
}

bool AtomicFileWriter::write(std::string_view bytes)
{
    if (file_ == nullptr) return false;
    if (bytes.empty()) return true;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    return !failed_;
}

bool AtomicFileWriter::commit(std::string* error)
{
    if (file_ == nullptr) {
        if (error != nullptr) *error = path_ + ": not open";
        return false;
    }
    int e = 0;
    if (failed_ || std::ferror(file_) != 0) e = errno != 0 ? errno : EIO;
    if (e == 0 && std::fflush(file_) != 0) e = errno;
    // A device or a pipe may not sync: that is no failure of the write.
    if (e == 0 && ::fsync(::fileno(file_)) != 0 && !(inPlace_ && (errno == EINVAL || errno == EROFS))) e = errno;
    if (std::fclose(file_) != 0 && e == 0) e = errno;
    file_ = nullptr;
    if (e == 0 && !inPlace_ && ::rename(tempPath_.c_str(), target_.c_str()) != 0) e = errno;
    if (e != 0) {
        discard();
        if (error != nullptr) *error = path_ + ": " + errorText(e);
        return false;
    }
    tempPath_.clear();
    return true;
}

bool replaceableFile(const std::string& path, std::string* error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true; // nothing to replace (or a dangling link)
    int refused = 0;
    if (S_ISDIR(st.st_mode))
        refused = EISDIR;
    else if (S_ISREG(st.st_mode) && (::access(path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0))
        // A file that its owner made read-only is not replaced behind its back (a
        // rename only needs the folder's write right).
        refused = EACCES;
    if (refused == 0) return true;
    if (error != nullptr) *error = path + ": " + errorText(refused);
    return false;
}

bool writeFileAtomically(const std::string& path, std::string_view content, std::string* error)
{
    AtomicFileWriter writer(path);
    if (!writer.open(error)) return false;
    writer.write(content);
    return writer.commit(error);
}

bool copyFileAtomically(const std::string& from, const std::string& to, std::string* error)
{
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) {
        if (error != nullptr) *error = from + ": " + errorText(errno);
        return false;
    }
    AtomicFileWriter writer(to);
    bool ok = writer.open(error);
    char buffer[64 * 1024];
    while (ok) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, in);
        if (n > 0 && !writer.write(std::string_view(buffer, n))) {
            if (error != nullptr) *error = to + ": " + errorText(errno);
            ok = false;
        }
        if (n < sizeof buffer) {
            if (std::ferror(in) != 0) {
                if (error != nullptr) *error = from + ": " + errorText(errno);
                ok = false;
            }
            break;
        }
    }
    std::fclose(in);
    return ok && writer.commit(error);
}

} // namespace platform
