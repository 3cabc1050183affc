#include "probe_options.h"

#include "heraldo/peer_policy.h"
#include "platform/c_numbers.h"


namespace heraldo::probe {

Options::Options(const std::vector<std::string>& args, const std::set<std::string>& valueNames,
                 const std::set<std::string>& switchNames)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) throw UsageError("unexpected argument '" + a + "'");
        const std::string name = a.substr(2);
        if (switchNames.count(name) > 0) {
            switches_.insert(name);
        } else if (valueNames.count(name) > 0) {
            if (i + 1 >= args.size()) throw UsageError("--" + name + " needs a value");
            values_[name] = args[++i];
        } else {
            throw UsageError("unknown option '" + a + "'");
        }
    }
}

std::optional<std::string> Options::text(const std::string& name) const
{
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::int64_t Options::integer(const std::string& name, std::int64_t fallback, std::int64_t min, std::int64_t max) const
{
    std::optional<std::string> t = text(name);
    return t ? parseInteger(*t, min, max, "--" + name) : fallback;
}

std::int64_t parseInteger(const std::string& text, std::int64_t min, std::int64_t max, const std::string& what)
{
    long long value = 0;
    if (!platform::parseInteger(text, value) || value < min || value > max)
        throw UsageError(what + ": '" + text + "' is not a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max));
    return value;
}

Endpoint parseEndpoint(const std::string& text, const std::string& what)
{
    Endpoint e;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        std::optional<std::uint32_t> a = parseIPv4(text.substr(0, colon));
        if (!a) throw UsageError(what + ": '" + text.substr(0, colon) + "' is not a dotted IPv4 address");
        e.address = *a;
    }
    e.port = static_cast<std::uint16_t>(
        parseInteger(colon == std::string::npos ? text : text.substr(colon + 1), 1, 65535, what + " port"));
    return e;
}

} // namespace heraldo::probe
