#include "kernova/command_line.h"

#include "platform/c_numbers.h"
#include "platform/input_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace {

enum Kind { kInt = 0, kReal = 1, kString = 2 };

struct Option {
    std::string name;
    std::string description;
    bool hasDescription = false;
    Kind kind = kInt;
    void* storage = nullptr; // int[count], double[count] or char*[count] of the caller
    int count = 1;
    bool isArray = false;
    bool assigned = false;
};

// Both tables grow four records at a time; running out of memory clears the table.
constexpr std::size_t kGrowBy = 4;

struct Parser {
    std::vector<Option> options;
    std::vector<std::unique_ptr<char[]>> positional;
    std::set<std::string> openFiles; // response files being read (a file naming itself)
};

Parser& parser()
{
    static Parser p;
    return p;
}

template <class T>
bool grow(std::vector<T>& table)
{
    if (table.size() < table.capacity()) return true;
    try {
        table.reserve(table.size() + kGrowBy);
        return true;
    } catch (const std::bad_alloc&) {
        table.clear();
        table.shrink_to_fit();
        return false;
    }
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool endsWord(char c)
{
    return c == '\0' || c == '\n' || isBlank(c);
}

// Skips blanks (not newlines); true when any was skipped.
bool skipBlanks(const char*& p)
{
    const char* start = p;
    while (isBlank(*p)) ++p;
    return p != start;
}

std::string readWord(const char*& p)
{
    const char* start = p;
    while (!endsWord(*p)) ++p;
    return std::string(start, p);
}

char* copyText(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void addPositional(const std::string& text)
{
    Parser& ps = parser();
    if (!grow(ps.positional)) return;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[text.size() + 1]);
    if (!copy) {
        ps.positional.clear();
        return;
    }
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    ps.positional.push_back(std::move(copy));
}

bool lessIgnoringCase(const Option& a, const Option& b)
{
    return ::strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
}

void sortOptions()
{
    std::vector<Option>& table = parser().options;
    std::stable_sort(table.begin(), table.end(), lessIgnoringCase);
}

// Binary search, ignoring case, in the table sorted before the parse.
Option* findOption(const std::string& name)
{
    std::vector<Option>& table = parser().options;
    Option key;
    key.name = name;
    auto it = std::lower_bound(table.begin(), table.end(), key, lessIgnoringCase);
    if (it == table.end() || ::strcasecmp(it->name.c_str(), name.c_str()) != 0) return nullptr;
    return &*it;
}

int declare(const char* name, Kind kind, void* storage, int count, bool isArray, const char* desc)
{
    if (name == nullptr || *name == '\0' || storage == nullptr || count < 1) return 0;
    Option option;
    option.name = name;
    option.hasDescription = desc != nullptr;
    if (desc != nullptr) option.description = desc;
    option.kind = kind;
    option.storage = storage;
    option.count = count;
    option.isArray = isArray;
    std::vector<Option>& table = parser().options;
    for (Option& existing : table)
        if (::strcasecmp(existing.name.c_str(), name) == 0) {
            existing = std::move(option);
            return 1;
        }
    if (!grow(table)) return 0;
    table.push_back(std::move(option));
    return 1;
}

void printHelp()
{
    const std::vector<Option>& table = parser().options;
    if (table.empty()) {
        std::printf("No Options avaible\n");
    } else {
        std::printf(" %-20.20s %-9.9s %s\n", "Option", "Type", "Description");
        std::printf("-%-20.20s %-9.9s %s\n", "?", "", "Get this Help");
        static const char* const kindNames[] = {"INT", "REAL", "STR"};
        for (const Option& o : table) {
            std::printf("-%-20.20s ", o.name.c_str());
            if (o.isArray)
                std::printf("%-4.4s[%3.1d] ", kindNames[o.kind], o.count);
            else
                std::printf("%-9.9s ", kindNames[o.kind]);
            std::printf("%s\n", o.hasDescription ? o.description.c_str() : "For internal use only");
        }
    }
    std::fflush(stdout);
}

// "help" or "hilfe" (any case) as a whole word at p; its length, else 0.
std::size_t helpWord(const char* p)
{
    for (const char* word : {"help", "hilfe"}) {
        std::size_t n = std::strlen(word);
        if (::strncasecmp(p, word, n) == 0 && endsWord(p[n])) return n;
    }
    return 0;
}

class Reader {
public:
    explicit Reader(const char* text) : p_(text) {}

    void run()
    {
        while (*p_ != '\0') token();
    }

private:
    void token()
    {
        skipBlanks(p_);
        char c = *p_;
        if (c == '\0') return;
        if (c == '\n') {
            ++p_;
            return;
        }
        if (c == '-' || c == '/') {
            if (p_[1] == '?') {
                printHelp();
                p_ += 2;
                return;
            }
            if (std::size_t n = helpWord(p_ + 1)) {
                printHelp();
                p_ += 1 + n;
                return;
            }
            option();
            return;
        }
        if (c == '?') {
            if (endsWord(p_[1])) {
                printHelp();
                ++p_;
                return;
            }
            addPositional(readWord(p_));
            return;
        }
        if (c == '@') {
            ++p_;
            std::string name = readWord(p_);
            if (name.empty())
                addPositional("@");
            else if (!CL_File(name.c_str()))
                addPositional(name);
            return;
        }
        addPositional(readWord(p_));
    }

    void option()
    {
        const char* introducer = p_++;
        const char* nameStart = p_;
        while (!endsWord(*p_) && *p_ != '+' && *p_ != '-' && *p_ != '=' && *p_ != '[') ++p_;
        Option* known = findOption(std::string(nameStart, p_));
        if (known != nullptr && apply(*known)) return;
        // Unknown or refused: the text becomes a positional argument. An option
        // introduced by "/" keeps it, so that an absolute path stays a path.
        if (*introducer == '/') {
            p_ = introducer;
            addPositional(readWord(p_));
            return;
        }
        p_ = nameStart;
        std::string word = readWord(p_);
        addPositional(word.empty() ? std::string("-") : word);
    }

    // Reads index and value of a known option after its name; false refuses it
    // (nothing stored, the reading position unchanged).
    bool apply(Option& o)
    {
        const char* q = p_;
        bool blank = skipBlanks(q);
        long index = 0;
        if (*q == '[') {
            ++q;
            skipBlanks(q);
            char* end = nullptr;
            errno = 0;
            index = std::strtol(q, &end, 0);
            if (end == q || errno != 0) return false;
            q = end;
            skipBlanks(q);
            if (*q != ']') return false;
            ++q;
            if (index < 0 || index >= o.count) return false;
            blank = skipBlanks(q);
        }
        char c = *q;
        bool isString = o.kind == kString;
        if (c == '\0' || c == '\n' || (c == '/' && !(isString && takesSlashValue(q))) ||
            (blank && (c == '-' || c == '+'))) {
            if (isString || !setNumber(o, index, 1)) return false; // a string needs a value
            p_ = q;                                                 // the next option stays
        } else if (!blank && (c == '+' || c == '-')) {
            if (isString || !setNumber(o, index, c == '+' ? 1 : 0)) return false;
            p_ = q + 1;
        } else {
            if (c == '=') ++q;
            skipBlanks(q);
            if (!readValue(o, index, q)) return false;
            if (*q == '\n') ++q;
            p_ = q;
        }
        o.assigned = true;
        return true;
    }

    // A string option followed by "/word": the word is the value (a path) unless
    // it is a declared option or the help request.
    static bool takesSlashValue(const char* q)
    {
        const char* name = q + 1;
        if (*name == '?' || helpWord(name) != 0) return false;
        const char* end = name;
        while (!endsWord(*end) && *end != '+' && *end != '-' && *end != '=' && *end != '[') ++end;
        return findOption(std::string(name, end)) == nullptr;
    }

    static bool setNumber(Option& o, long index, int value)
    {
        if (o.kind == kInt)
            static_cast<int*>(o.storage)[index] = value;
        else
            static_cast<double*>(o.storage)[index] = value;
        return true;
    }

    static bool readValue(Option& o, long index, const char*& q)
    {
        // A number starts right here: strtol and strtod would skip a line end.
        if (o.kind != kString && (*q == '\0' || std::isspace(static_cast<unsigned char>(*q))))
            return false;
        switch (o.kind) {
        case kInt: {
            char* end = nullptr;
            errno = 0;
            long value = std::strtol(q, &end, 0);
            if (end == q || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
            static_cast<int*>(o.storage)[index] = static_cast<int>(value);
            q = end;
            return true;
        }
        case kReal: {
            char* end = nullptr;
            errno = 0;
            double value = platform::strtodC(q, &end);
            if (end == q || (errno == ERANGE && std::isinf(value))) return false;
            static_cast<double*>(o.storage)[index] = value;
            q = end;
            return true;
        }
        case kString: {
            std::string value;
            if (*q == '"') {
                const char* r = q + 1;
                for (;;) {
                    if (*r == '\0') return false; // no closing quote
                    if (*r == '"') {
                        if (r[1] != '"') break;
                        ++r; // "" stands for one quote
                    }
                    value += *r++;
                }
                q = r + 1;
            } else {
                const char* end = q;
                while (*end != '\0' && *end != '\n') ++end;
                value.assign(q, end);
                while (!value.empty() && value.back() == '\r') value.pop_back();
                q = end;
            }
            char* copy = copyText(value);
            if (copy == nullptr) return false;
            char*& slot = static_cast<char**>(o.storage)[index];
            std::free(slot);
            slot = copy;
            return true;
        }
        }
        return false;
    }

    const char* p_;
};

void parse(const char* text)
{
    if (text == nullptr) return;
    sortOptions();
    Reader(text).run();
}

} // namespace

extern "C" {

int CL_Int(const char* name, int* var, const char* desc)
{
    return declare(name, kInt, var, 1, false, desc);
}

int CL_Double(const char* name, double* var, const char* desc)
{
    return declare(name, kReal, var, 1, false, desc);
}

int CL_String(const char* name, char** var, const char* desc)
{
    return declare(name, kString, var, 1, false, desc);
}

int CL_IntArray(const char* name, int* var, int count, const char* desc)
{
    return declare(name, kInt, var, count, true, desc);
}

int CL_DoubleArray(const char* name, double* var, int count, const char* desc)
{
    return declare(name, kReal, var, count, true, desc);
}

int CL_StringArray(const char* name, char** var, int count, const char* desc)
{
    return declare(name, kString, var, count, true, desc);
}

void CL_Param(const char* text)
{
    parse(text);
}

const char* CL_Param_Space(const char* text)
{
    if (text == nullptr) return nullptr;
    const char* start = text;
    while (isBlank(*start) || *start == '\n') ++start;
    const char* end = start;
    bool quoted = false;
    while (*end != '\0' && (quoted || !(isBlank(*end) || *end == '\n'))) {
        if (*end == '"') quoted = !quoted;
        ++end;
    }
    std::string word(start, end);
    parse(word.c_str());
    while (isBlank(*end) || *end == '\n') ++end;
    return end;
}

void CL_ArgvArgc(int argc, char** argv)
{
    if (argv == nullptr) return;
    for (int i = 0; i < argc; ++i) parse(argv[i]);
}

int CL_File(const char* path)
{
    if (path == nullptr || *path == '\0') return 0;
    char resolved[PATH_MAX];
    std::string key = ::realpath(path, resolved) != nullptr ? std::string(resolved) : std::string(path);
    Parser& ps = parser();
    if (ps.openFiles.count(key) != 0) return 0; // a response file that names itself
    // A regular file of bounded size: a fifo or a device is not waited on or read forever.
    std::string text;
    if (!platform::readFile(path, text, platform::InputKind::CommandFile)) return 0;
    ps.openFiles.insert(key);
    // Lines of any length; the newline (and a carriage return before it) is removed.
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && line.back() == '\r') line.pop_back();
        // A NUL ends the line as it ends the C text the parser reads.
        if (!line.empty()) parse(line.c_str());
    }
    ps.openFiles.erase(key);
    return 1;
}

int CL_assigned(const char* name)
{
    if (name == nullptr) return 0;
    for (const Option& o : parser().options)
        if (::strcasecmp(o.name.c_str(), name) == 0) return o.assigned ? 1 : 0;
    return 0;
}

int CL_argc(void)
{
    return static_cast<int>(parser().positional.size());
}

const char* CL_argv(int i)
{
    const auto& table = parser().positional;
    if (i < 0 || static_cast<std::size_t>(i) >= table.size()) return nullptr;
    return table[static_cast<std::size_t>(i)].get();
}

int CL_Free(void)
{
    Parser& ps = parser();
    int declared = static_cast<int>(ps.options.size());
    ps.options.clear();
    ps.options.shrink_to_fit();
    ps.positional.clear();
    ps.positional.shrink_to_fit();
    ps.openFiles.clear();
    return declared;
}

} // extern "C"
