#pragma once
// Writing files that hold user data: the content goes to a temporary file in
// the same folder, is flushed to disk and then renamed over the old file, so
// a failure never leaves a half-written file in its place. A symbolic link is
// followed (the file it names is replaced, the link stays); a file without
// write permission is refused; a device or a pipe is written as it is.
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter(); ///< discards the temporary file unless committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /// @brief Creates the temporary file; false with the reason on failure.
    bool open(std::string* error = nullptr);
    /// @brief The stream to write to (binary mode); null before open.
    std::FILE* stream() const { return file_; }
    bool write(std::string_view bytes);
    /// @brief Flushes, syncs and renames over the target; false with the reason
    /// (the old file then stays as it was).
    bool commit(std::string* error = nullptr);
    const std::string& path() const { return path_; }

private:
    void discard();

    std::string path_;
    std::string target_;   ///< the file replaced: path_ with links resolved
    std::string tempPath_;
    bool inPlace_ = false; ///< a device or a pipe, written without a temporary file
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

/// @brief The one rule of every save over an existing file: a missing file, a
/// regular file that may be written (a link is followed) or a device can be
/// written; a folder or a file without write permission is refused, false with
/// "PATH: " and the errno text. The atomic writer applies it; a save that writes
/// otherwise (a set of files put in place by rename) asks it first.
bool replaceableFile(const std::string& path, std::string* error = nullptr);

/// @brief Writes `content` to `path` atomically; false with the reason on failure.
bool writeFileAtomically(const std::string& path, std::string_view content,
                         std::string* error = nullptr);

/// @brief Copies a file atomically (the copy appears whole or not at all; a
/// copy onto the file itself leaves it as it is); false with the reason.
bool copyFileAtomically(const std::string& from, const std::string& to, std::string* error = nullptr);

} // namespace platform
