#pragma once
// FileProvider: a source of files for scripts, exported by the interpreter
// host so that its users derive their own (a report viewer serving files out
// of an archive, a test serving them from memory). It carries no data; the
// destructor is the one operation the host implements.
#include <cstddef>

class __attribute__((visibility("default"))) FileProvider {
public:
    FileProvider() = default;
    FileProvider(const FileProvider&) = default;
    FileProvider& operator=(const FileProvider&) = default;
    virtual ~FileProvider();
    /// @brief The size of the file `name` [bytes], or -1 when there is no such file.
    virtual long fileSize(const char* name) = 0;
    /// @brief Copies at most `size` bytes of the file `name` into `buffer`;
    /// the number copied, or -1 when it cannot be read.
    virtual long readFile(const char* name, char* buffer, std::size_t size) = 0;
};
