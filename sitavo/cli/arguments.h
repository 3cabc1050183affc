#pragma once
// Reading the options of a subcommand: "--name value", "--name=value",
// switches ("--info") and positional arguments. Unknown options and missing
// or malformed values are usage errors (exit status 2) with a clear message.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sitavo::cli {

/// A usage error: main prints the message and the usage text, exits with 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A failure of the work itself: main prints the message and exits with 1.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// @brief Flushes the standard output; Failure when what was printed could
/// not all be written (a full disk, a closed pipe).
void finishStandardOutput();

/// Default size of a drawn file and the limits of --size [px].
inline constexpr int kDefaultWidthPx = 1200;
inline constexpr int kDefaultHeightPx = 800;
inline constexpr int kMinSidePx = 16;    // what the plot renders at least ...
inline constexpr int kMaxSidePx = 16384; // ... and at most

/// @brief The value of --size, "WxH" with whole pixels within the limits;
/// UsageError naming --size otherwise.
void parseSize(const std::string& text, int& width, int& height);

class Arguments {
public:
    /// @brief Splits `args`; `valueOptions` take a value, `switches` do not
    /// (names without the leading "--"). Anything else starting with "--" is
    /// a usage error; "--help" sets help().
    Arguments(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
              const std::vector<std::string>& switches = {});

    bool help() const { return help_; }
    bool has(const std::string& name) const;
    /// @brief The last value given for an option.
    std::optional<std::string> value(const std::string& name) const;
    /// @brief Every value given for an option, in order.
    std::vector<std::string> values(const std::string& name) const;
    const std::vector<std::string>& positional() const { return positional_; }

    /// @brief The value as a number; UsageError naming the option when it is not one.
    std::optional<double> number(const std::string& name) const;
    std::optional<long> integer(const std::string& name) const;
    /// @brief The value of an option that must be given.
    std::string required(const std::string& name) const;

private:
    struct Item {
        std::string name;
        std::string value;
    };
    std::vector<Item> items_;
    std::vector<std::string> positional_;
    bool help_ = false;
};

} // namespace sitavo::cli
