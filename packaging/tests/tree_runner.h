#pragma once
// Running the programs of an installed tree from a test: a command with an
// environment and a working folder of its own, and what a folder holds.
#include <string>
#include <sys/types.h>
#include <vector>

namespace installtest {

struct Run {
    int status = -1; ///< exit status; -1 when it could not be started or did not exit
    std::string out; ///< standard output
    std::string err; ///< standard error
};

/// @brief Runs the program argv[0] (a path) as the user of the installed tree
/// (see userRunningTrees) with exactly the environment `env` ("NAME=value"
/// texts) in the working folder `folder`, standard input from /dev/null.
Run run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder);

/// @brief The user that runs the installed trees: the test's own user, or
/// "nobody" (65534) when the test runs as root, so that an installed tree,
/// owned by someone else or made read-only, cannot be written by the programs.
uid_t userRunningTrees();

/// @brief newFolder(name) owned by userRunningTrees(): a home or working folder.
std::string newUserFolder(const std::string& name);

/// @brief Makes userRunningTrees() the owner of everything below `root`.
void giveToUserRunningTrees(const std::string& root);

/// @brief Takes the write permission away from everything below `root`
/// (`writable` false) or gives it back to the owner (`writable` true).
void setWritable(const std::string& root, bool writable);

/// @brief Runs the program argv[0] (a path) with the test's own environment and folder.
Run runHere(const std::vector<std::string>& argv);

/// @brief A new empty folder of the test's own temporary folder.
std::string newFolder(const std::string& name);

/// @brief One line per entry below `root` (relative path, kind, size, time of the
/// last change), sorted: two states differ when anything was written there.
std::string folderState(const std::string& root);

/// @brief Relative paths of the files and links below `root`, sorted.
std::vector<std::string> filesBelow(const std::string& root);

/// @brief Whether the file starts with the ELF magic number.
bool isElf(const std::string& path);

/// @brief The whole content of a file (empty when it cannot be read).
std::string readText(const std::string& path);

/// @brief Quotes `run`'s outputs for a failure message.
std::string describe(const Run& run);

} // namespace installtest
