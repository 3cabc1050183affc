/*
 * Runs a program as a child process for tests, writing to its stdin and reading its stdout and
 * stderr merged into one pipe. readLine buffers the output and splits it at newlines, waitFor
 * skips lines until one with a given prefix appears, and transcript returns everything read so
 * far. The destructor kills and reaps a child that has not been waited for.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace heraldo::testing {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args)
{
    int in[2], out[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the child, and dup2 onto 0, 1 and 2 clears the
    // flag on the child's copies.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // stderr shares the stdout pipe, so both streams arrive interleaved as one sequence of lines.
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // posix_spawn does no PATH search, so program must be a path; on failure pid_ is -1.
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    ::signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t newline = pending_.find('\n');
        if (newline != std::string::npos) {
            // The line is returned without its newline, and whatever follows it stays in pending_.
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            lines_.push_back(line);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || output_ < 0) return std::nullopt;
        pollfd p{output_, POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left.count()));
        // After an interrupt the loop recomputes the time left and polls again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        // At end of file or on a read error, an unterminated tail stays in pending_ and still
        // appears in transcript().
        if (got <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

std::optional<std::string> ChildProcess::waitFor(const std::string& prefix, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        std::optional<std::string> line = readLine(left);
        if (!line) return std::nullopt;
        // A test of rfind at position 0 is a starts-with check; lines that do not match are
        // consumed but stay recorded in lines_.
        if (line->rfind(prefix, 0) == 0) return line;
    }
}

bool ChildProcess::writeLine(const std::string& line)
{
    const std::string text = line + "\n";
    // A partial write counts as failure.
    return input_ >= 0 && ::write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ChildProcess::signal(int number)
{
    if (pid_ > 0) ::kill(pid_, number);
}

int ChildProcess::wait(std::chrono::milliseconds timeout)
{
    if (pid_ <= 0) return -1;
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The loop polls every 10 ms with WNOHANG. A child that ended by a signal yields -1, and
    // clearing pid_ stops the destructor from killing it.
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

std::string ChildProcess::transcript() const
{
    std::string all;
    for (const std::string& l : lines_) all += l + "\n";
    return all + pending_;
}

} // namespace heraldo::testing
