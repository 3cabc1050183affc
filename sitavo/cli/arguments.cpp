#include "arguments.h"

#include "platform/c_numbers.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace sitavo::cli {

namespace {
bool contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}
} // namespace

Arguments::Arguments(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
                     const std::vector<std::string>& switches)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            help_ = true;
            continue;
        }
        if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
            positional_.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        std::optional<std::string> inlineValue;
        if (std::string::size_type eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        if (contains(switches, name)) {
            if (inlineValue) throw UsageError("option --" + name + " takes no value");
            items_.push_back({name, "1"});
        } else if (contains(valueOptions, name)) {
            if (inlineValue) {
                items_.push_back({name, *inlineValue});
            } else {
                if (i + 1 >= args.size()) throw UsageError("option --" + name + " needs a value");
                items_.push_back({name, args[++i]});
            }
        } else {
            throw UsageError("unknown option --" + name);
        }
    }
}

bool Arguments::has(const std::string& name) const
{
    return std::any_of(items_.begin(), items_.end(), [&](const Item& i) { return i.name == name; });
}

std::optional<std::string> Arguments::value(const std::string& name) const
{
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->name == name) return it->value;
    return std::nullopt;
}

std::vector<std::string> Arguments::values(const std::string& name) const
{
    std::vector<std::string> out;
    for (const Item& i : items_)
        if (i.name == name) out.push_back(i.value);
    return out;
}

std::optional<double> Arguments::number(const std::string& name) const
{
    std::optional<std::string> v = value(name);
    if (!v) return std::nullopt;
    double d = 0;
    if (!platform::parseDouble(*v, d)) throw UsageError("--" + name + ": '" + *v + "' is not a number");
    return d;
}

std::optional<long> Arguments::integer(const std::string& name) const
{
    std::optional<std::string> v = value(name);
    if (!v) return std::nullopt;
    long long l = 0;
    if (!platform::parseInteger(*v, l) || l < LONG_MIN || l > LONG_MAX)
        throw UsageError("--" + name + ": '" + *v + "' is not a whole number");
    return static_cast<long>(l);
}

std::string Arguments::required(const std::string& name) const
{
    std::optional<std::string> v = value(name);
    if (!v) throw UsageError("option --" + name + " is required");
    return *v;
}

void finishStandardOutput()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw Failure("the output could not be written");
}

void parseSize(const std::string& text, int& width, int& height)
{
    int w = 0, h = 0, used = 0;
    char x = 0;
    const bool ok = std::sscanf(text.c_str(), "%d%c%d%n", &w, &x, &h, &used) == 3 && (x == 'x' || x == 'X') &&
                    static_cast<size_t>(used) == text.size() && text.find_first_of("+- ") == std::string::npos;
    if (!ok) throw UsageError("--size: '" + text + "' is not WIDTHxHEIGHT in pixels, e.g. 1200x800");
    if (w < kMinSidePx || h < kMinSidePx || w > kMaxSidePx || h > kMaxSidePx)
        throw UsageError("--size: width and height lie within " + std::to_string(kMinSidePx) + ".." +
                         std::to_string(kMaxSidePx) + " pixels");
    width = w;
    height = h;
}

} // namespace sitavo::cli
