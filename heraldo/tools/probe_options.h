#pragma once
// The command line of heraldo-probe: a mode word, then "--name value" options
// and switches. Numbers are read without regard to the locale.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace heraldo::probe {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

/// Bad arguments: the message is printed with the usage, exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Options {
public:
    /// @brief Reads `args`; `valueNames` take a value, `switchNames` do not.
    /// UsageError for anything else.
    Options(const std::vector<std::string>& args, const std::set<std::string>& valueNames,
            const std::set<std::string>& switchNames);

    bool has(const std::string& name) const { return values_.count(name) > 0 || switches_.count(name) > 0; }
    std::optional<std::string> text(const std::string& name) const;
    /// @brief An integer option within [min, max], or `fallback` when absent.
    std::int64_t integer(const std::string& name, std::int64_t fallback, std::int64_t min, std::int64_t max) const;

private:
    std::map<std::string, std::string> values_;
    std::set<std::string> switches_;
};

/// @brief An integer text within [min, max]; UsageError naming `what` otherwise.
std::int64_t parseInteger(const std::string& text, std::int64_t min, std::int64_t max, const std::string& what);

/// An IPv4 address and port (host order).
struct Endpoint {
    std::uint32_t address = 0x7F000001;
    std::uint16_t port = 0;
};

/// @brief "HOST:PORT" or "PORT" (host 127.0.0.1); HOST is a dotted IPv4 address.
Endpoint parseEndpoint(const std::string& text, const std::string& what);

} // namespace heraldo::probe
