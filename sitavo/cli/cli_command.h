#pragma once
// The subcommands of sitavo-cli. Each subcommand lives in a file of its own
// and registers itself with SITAVO_CLI_COMMAND; main() dispatches on the first
// argument. Exit status: 0 success, 1 failure, 2 bad arguments.
#include <string>
#include <vector>

namespace sitavo::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Command {
    const char* name;    ///< first word of the command line ("import", "station", ...)
    const char* summary; ///< one line for the overview
    const char* usage;   ///< the text of --help
    int (*run)(const std::vector<std::string>& args); ///< arguments after the name
};

/// @brief Adds a subcommand; used through SITAVO_CLI_COMMAND.
bool registerCommand(const Command& command);
/// @brief Every registered subcommand, sorted by name.
std::vector<Command> commands();

} // namespace sitavo::cli

#define SITAVO_CLI_COMMAND(id, ...) \
    static const bool id##_registered = ::sitavo::cli::registerCommand(::sitavo::cli::Command{__VA_ARGS__})
