#include "platform/process.h"

#include "platform/folders.h"

#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

bool startProcess(const std::string& program, const std::vector<std::string>& arguments,
                  std::string* error)
{
    if (::access(program.c_str(), X_OK) != 0) {
        if (error != nullptr) *error = program + ": " + errorText(errno);
        return false;
    }
    std::vector<std::string> args;
    args.push_back(program);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        if (error != nullptr) *error = program + ": " + errorText(rc);
        return false;
    }
    // The caller does not wait for the child; a detached thread reaps it so
    // that no zombie is left behind.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace platform
