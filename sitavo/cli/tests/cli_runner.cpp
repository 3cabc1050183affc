#include "cli_runner.h"

#include "platform/input_file.h"
#include "platform/folders.h"

#include <atomic>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace clitest {

namespace {

/// Starts `program` with `args`, standard input from /dev/null and the two outputs
/// into the given files; the process id, or -1 when it could not be started.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, const std::string& outPath,
            const std::string& errPath)
{
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

} // namespace

CliRun runProgram(const std::string& program, const std::vector<std::string>& args)
{
    static std::atomic<int> counter{0};
    const std::string stem = platform::tempFolder() + "cli-run-" + std::to_string(counter++);
    const std::string outPath = stem + ".out";
    const std::string errPath = stem + ".err";
    CliRun run;
    const pid_t pid = spawn(program, args, outPath, errPath);
    if (pid > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.out = readText(outPath);
    run.err = readText(errPath);
    return run;
}

pid_t startCli(const std::vector<std::string>& args)
{
    return spawn(std::string(SITAVO_BIN_DIR) + "/sitavo-cli", args, "/dev/null", "/dev/null");
}

CliRun runCli(const std::vector<std::string>& args)
{
    return runProgram(std::string(SITAVO_BIN_DIR) + "/sitavo-cli", args);
}

std::string readText(const std::string& path)
{
    std::string text;
    platform::readFile(path, text);
    return text;
}

} // namespace clitest
