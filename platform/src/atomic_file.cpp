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
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device, a pipe or a terminal is written as it is: renaming a file over it
        // would put a plain file in its place. A folder is refused.
        file_ = S_ISDIR(st.st_mode) ? nullptr : std::fopen(target.c_str(), "wb");
        if (file_ == nullptr) {
            if (error != nullptr) *error = path_ + ": " + errorText(S_ISDIR(st.st_mode) ? EISDIR : errno);
            return false;
        }
        inPlace_ = true;
        return true;
    }
    // A file that its owner made read-only is not replaced behind its back (the rename
    // only needs the folder's write right).
    if (exists && (::access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)) {
        if (error != nullptr) *error = path_ + ": " + errorText(EACCES);
        return false;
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

bool readFile(const std::string& path, std::string& content, std::string* error)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        if (error != nullptr) *error = path + ": " + errorText(errno);
        return false;
    }
    content.clear();
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
    bool ok = std::ferror(f) == 0;
    if (!ok && error != nullptr) *error = path + ": " + errorText(errno);
    std::fclose(f);
    return ok;
}

} // namespace platform
