#pragma once
// Running sitavo-cli (or a copy of it) as a program from a test: its exit
// status and what it wrote to standard output and standard error.
#include <string>
#include <sys/types.h>
#include <vector>

namespace clitest {

struct CliRun {
    int status = -1; ///< exit status; -1 when it could not be started or did not exit
    std::string out; ///< standard output
    std::string err; ///< standard error
};

/// @brief Runs `program` with `args`, standard input from /dev/null.
CliRun runProgram(const std::string& program, const std::vector<std::string>& args);

/// @brief Runs the built sitavo-cli of the program folder.
CliRun runCli(const std::vector<std::string>& args);

/// @brief Starts the built sitavo-cli without waiting for it, its output thrown away;
/// the process id (-1 when it could not be started).
pid_t startCli(const std::vector<std::string>& args);

/// @brief The whole content of a file (empty when it cannot be read).
std::string readText(const std::string& path);

} // namespace clitest
