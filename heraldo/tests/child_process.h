#pragma once
// A program started by a test with pipes on its standard input and output
// (standard error goes to the same pipe), read line by line with a time-out.
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace heraldo::testing {

class ChildProcess {
public:
    /// @brief Starts `program` with `args`; check running() afterwards.
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    /// @brief Kills the program if it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() const { return pid_ > 0; }
    /// @brief The next line of output (without its newline), or nothing when none
    /// came within `timeout` or the output ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    /// @brief Reads lines until one starts with `prefix`; that line, or nothing.
    std::optional<std::string> waitFor(const std::string& prefix,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(5));
    /// @brief Writes a line to the program's standard input.
    bool writeLine(const std::string& line);
    /// @brief Sends a signal.
    void signal(int number);
    /// @brief Waits for the end of the program; its exit status, or -1.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    /// @brief Every line read so far, for failure messages.
    std::string transcript() const;

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
};

} // namespace heraldo::testing
