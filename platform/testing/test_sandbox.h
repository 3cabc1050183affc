#pragma once
// The folder of files a test writes: the sandbox that the test main makes for
// each test program (SITAVO_TEST_SANDBOX), else /tmp.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

/// @brief The sandbox folder, ending with '/'.
inline std::string testSandbox()
{
    const char* s = std::getenv("SITAVO_TEST_SANDBOX");
    return s != nullptr ? std::string(s) + "/" : std::string("/tmp/");
}

/// @brief Writes `content` to the file `name` of the sandbox; its path.
inline std::string writeSandboxFile(const std::string& name, const std::string& content)
{
    std::string path = testSandbox() + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

/// @brief A file `name` of the sandbox of `size` bytes that takes no room on
/// the disk; its path (a file that could not be made is missing, which the
/// test then finds).
inline std::string sparseSandboxFile(const std::string& name, std::uint64_t size)
{
    const std::string path = testSandbox() + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return path;
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) ::unlink(path.c_str());
    ::close(fd);
    return path;
}
