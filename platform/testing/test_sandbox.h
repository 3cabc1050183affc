#pragma once
// The folder of files a test writes: the sandbox that the test main makes for
// each test program (SITAVO_TEST_SANDBOX), else /tmp.
#include <cstdlib>
#include <fstream>
#include <string>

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
