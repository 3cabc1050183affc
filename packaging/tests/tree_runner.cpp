#include "tree_runner.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace installtest {
namespace fs = std::filesystem;

namespace {

std::string sandbox()
{
    const char* folder = std::getenv("SITAVO_TEST_SANDBOX");
    if (folder != nullptr && *folder != '\0') return folder;
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

/// Output files of the next run.
std::string nextStem()
{
    static std::atomic<int> counter{0};
    return sandbox() + "/run-" + std::to_string(counter++);
}

Run collect(pid_t pid, const std::string& stem, const std::string& program)
{
    Run result;
    if (pid > 0) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    }
    result.out = readText(stem + ".out");
    result.err = readText(stem + ".err");
    if (pid <= 0) result.err = "cannot start " + program;
    return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

uid_t userRunningTrees()
{
    const uid_t nobody = 65534;
    return ::geteuid() == 0 ? nobody : ::geteuid();
}

Run run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder)
{
    // Everything the child needs is made before fork: after it only
    // async-signal-safe calls.
    const std::string stem = nextStem();
    const std::string outPath = stem + ".out";
    const std::string errPath = stem + ".err";
    std::vector<std::string> args = argv;
    std::vector<std::string> texts = env;
    std::vector<char*> argp = pointersTo(args);
    std::vector<char*> envp = pointersTo(texts);
    const uid_t user = userRunningTrees();
    const bool switchUser = user != ::geteuid();

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        if (switchUser && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(126);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    return collect(pid, stem, argv[0]);
}

Run runHere(const std::vector<std::string>& argv)
{
    const std::string stem = nextStem();
    std::vector<std::string> args = argv;
    std::vector<char*> argp = pointersTo(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (stem + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (stem + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return collect(pid, stem, argv[0]);
}

std::string newFolder(const std::string& name)
{
    static std::atomic<int> counter{0};
    const std::string folder = sandbox() + "/" + name + "-" + std::to_string(counter++);
    fs::create_directories(folder);
    return folder;
}

std::string newUserFolder(const std::string& name)
{
    const std::string folder = newFolder(name);
    // The sandbox of the test is made private; the other user must pass through it.
    ::chmod(sandbox().c_str(), 0711);
    if (userRunningTrees() != ::geteuid()) {
        if (::chown(folder.c_str(), userRunningTrees(), userRunningTrees()) != 0) return {};
    }
    return folder;
}

void giveToUserRunningTrees(const std::string& root)
{
    const uid_t user = userRunningTrees();
    if (user == ::geteuid()) return;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (::lchown(e.path().c_str(), user, user) != 0) return;
    }
    if (::lchown(root.c_str(), user, user) != 0) return;
}

void setWritable(const std::string& root, bool writable)
{
    const auto change = [writable](const fs::path& path) {
        if (writable)
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        else
            fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
    };
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_symlink()) change(e.path());
    }
    change(root);
}

std::string folderState(const std::string& root)
{
    std::vector<std::string> lines;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        const fs::file_status st = e.symlink_status();
        std::ostringstream line;
        line << e.path().lexically_relative(root).string() << ' ' << static_cast<int>(st.type());
        if (fs::is_regular_file(st))
            line << ' ' << e.file_size() << ' ' << e.last_write_time().time_since_epoch().count();
        lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    std::string state;
    for (const std::string& l : lines) state += l + "\n";
    return state;
}

std::vector<std::string> filesBelow(const std::string& root)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (e.is_symlink() || e.is_regular_file()) files.push_back(e.path().lexically_relative(root).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool isElf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    return in.gcount() == 4 && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string describe(const Run& run)
{
    return "exit status " + std::to_string(run.status) + "\n--- standard output:\n" + run.out +
           "\n--- standard error:\n" + run.err;
}

} // namespace installtest
