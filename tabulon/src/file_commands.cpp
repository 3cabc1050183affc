// The file commands of an interpreter that the report data created itself:
// one current file out of a table of 16 open files, binary and formatted
// reading and writing, folders, and file lists by wildcard.
#include "format.h"
#include "rep_data.h"

#include "platform/atomic_file.h"
#include "platform/c_numbers.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glob.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tabulon {
namespace {

/// Number of files open at the same time.
constexpr int kFileSlots = 16;
/// Longest path a file command opens [bytes, system code page]. A longer path
/// fails to open; it is never cut.
constexpr std::size_t kMaxPathLength = 260;
/// Longest working-folder text of "fcwd" [bytes].
constexpr std::size_t kMaxFolderLength = 1024;

// One entry of the handle table. A slot is free while its stream is null; name holds the handle
// name given to fopen or fuse and is cleared whenever the slot is freed.
struct FileSlot {
    std::string name;
    std::FILE* stream = nullptr;
};

/// The handle table and the directory search: shared by every interpreter of
/// the process, as the commands work on one current file.
struct FileTable {
    // cmdOpen searches these in order and takes the lowest free one, so at most kFileSlots streams
    // are open at once.
    FileSlot slots[kFileSlots];
    // Index of the file that every current-file command works on: -1 until the first open. A close
    // leaves the index in place, so later commands on it find a null stream.
    int current = -1;
    // Filled by ffirst, which replaces any earlier list.
    std::vector<std::string> found; ///< names of the directory search in progress
    // Index into found of the name that fnext answers next. ffirst sets it to 0, and fnext resets
    // it together with found once the list is used up.
    std::size_t nextFound = 0;
};

// A function-local static, built on first use and then shared by every caller in the process.
FileTable& table()
{
    static FileTable t;
    return t;
}

INTERPRETER* interp(TimCommandContext* context)
{
    return context->interpreter;
}

// Meant to be used inside a command procedure, since it uses that procedure's argc, argv and
// context. argc counts the command name, so REQUIRE_ARGS(2) asks for argv[1] and argv[2].
#define REQUIRE_ARGS(n)                                                                                      \
    do {                                                                                                     \
        if (argc - 1 < (n)) return wrongArgumentCount(context, argv[0], (n));                              \
    } while (0)

/// The current file, or an error result: answers null after setting the error.
std::FILE* currentFile(TimCommandContext* context)
{
    FileTable& t = table();
    if (t.current < 0) {
        fail(context, "Working on invalid file handle");
        return nullptr;
    }
    std::FILE* f = t.slots[t.current].stream;
    // The error is set here, but the caller gets only the null and answers 1 itself.
    if (f == nullptr) fail(context, "Working on closed or non-existant file");
    return f;
}

// Sets a numeric result and answers 0. Commands use it for the C library's own return codes, so a
// failing chdir gives a result of -1 rather than an error.
int result(TimCommandContext* context, long value)
{
    interp(context)->setResultLong(value);
    return 0;
}

int empty(TimCommandContext* context)
{
    interp(context)->resetResult();
    return 0;
}

// Converts script text to the system's path encoding through the report data stored in the
// context.
std::string external(TimCommandContext* context, const char* text)
{
    return static_cast<CRepData*>(context->data)->toExternal(text);
}

// Expands a shell wildcard. No match, or a glob error, gives an empty list, and globfree is called
// whatever glob answered.
std::vector<std::string> matches(const std::string& pattern)
{
    std::vector<std::string> names;
    glob_t g{};
    if (::glob(pattern.c_str(), 0, nullptr, &g) == 0) {
        for (std::size_t k = 0; k < g.gl_pathc; ++k) names.emplace_back(g.gl_pathv[k]);
    }
    ::globfree(&g);
    return names;
}

// stat follows symbolic links, so a link to a regular file counts; folders and missing paths do
// not.
bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The text after the last slash, or the whole path if it has none; for example "/tmp/a.txt" gives
// "a.txt".
std::string baseName(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}


// ---- opening and closing -------------------------------------------------

int cmdOpen(TimCommandContext* context, int argc, const char* argv[])
{
    // argv[1] is the handle name, argv[2] the path and argv[3] the fopen mode, such as "rb".
    REQUIRE_ARGS(3);
    FileTable& t = table();
    int slot = -1;
    // Takes the lowest free slot.
    for (int k = 0; k < kFileSlots && slot < 0; ++k)
        if (t.slots[k].stream == nullptr) slot = k;
    if (slot < 0) return fail(context, "Too many open files");
    t.slots[slot].name = argv[1];
    // The slot becomes current before the open is tried. After a failed open the current file is
    // therefore an empty slot, and current-file commands report a closed file.
    t.current = slot;
    std::string path = external(context, argv[2]);
    // A converted path longer than kMaxPathLength is handled exactly like a failed fopen.
    std::FILE* f = path.size() <= kMaxPathLength ? std::fopen(path.c_str(), argv[3]) : nullptr;
    if (f == nullptr) {
        t.slots[slot].name.clear();
        return fail(context, "Cannot open file: " + path + " (mode " + argv[3] + ")");
    }
    t.slots[slot].stream = f;
    return empty(context);
}

int cmdClose(TimCommandContext* context, int, const char*[])
{
    std::FILE* f = currentFile(context);
    if (f == nullptr) return 1;
    // currentFile has succeeded, so current indexes an open slot.
    FileSlot& s = table().slots[table().current];
    std::fclose(f);
    s.stream = nullptr;
    s.name.clear();
    return empty(context);
}

// current is left unchanged, so it now names an empty slot.
int cmdCloseAll(TimCommandContext* context, int, const char*[])
{
    for (FileSlot& s : table().slots) {
        if (s.stream != nullptr) std::fclose(s.stream);
        s.stream = nullptr;
        s.name.clear();
    }
    return empty(context);
}

// ---- folders and files ---------------------------------------------------

int cmdChangeFolder(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    // The result is chdir's return code, 0 or -1. The working folder belongs to the process, so
    // every interpreter and every later relative path sees the change.
    return result(context, ::chdir(external(context, argv[1]).c_str()));
}

int cmdMakeFolder(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    // The mode 0777 is narrowed by the process umask.
    return result(context, ::mkdir(external(context, argv[1]).c_str(), 0777));
}

int cmdWorkingFolder(TimCommandContext* context, int, const char*[])
{
    // The buffer has one byte more than kMaxFolderLength for the terminating zero. A longer folder
    // makes getcwd fail, and the strerror text of errno becomes the error.
    char buffer[kMaxFolderLength + 1];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return fail(context, std::strerror(errno));
    interp(context)->setResultText(buffer);
    return 0;
}

int cmdFileCopy(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(2);
    std::string folder = external(context, argv[1]);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    long found = 0;
    for (const std::string& path : matches(folder + external(context, argv[2]))) {
        if (!isRegularFile(path)) continue;
        ++found;
        // Each match is copied into the working folder under its base name. The result counts the
        // matched regular files, whether or not each copy succeeded.
        platform::copyFileAtomically(path, baseName(path));
    }
    return result(context, found);
}

int cmdDelete(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    // Counts the matched regular files, whether or not remove succeeded. Folders are skipped and
    // never removed.
    long found = 0;
    for (const std::string& path : matches(external(context, argv[1]))) {
        if (!isRegularFile(path)) continue;
        ++found;
        std::remove(path.c_str());
    }
    return result(context, found);
}

int cmdDuplicate(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(2);
    // The result is 1 when the copy succeeded, else 0.
    return result(context, platform::copyFileAtomically(external(context, argv[1]), external(context, argv[2])) ? 1 : 0);
}

int cmdRemove(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    // The result is remove's return code, 0 on success. Unlike fdel, the name is not expanded as a
    // wildcard.
    return result(context, std::remove(external(context, argv[1]).c_str()));
}

int cmdRename(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(2);
    // The result is rename's return code, 0 on success; neither name is expanded as a wildcard.
    return result(context, std::rename(external(context, argv[1]).c_str(), external(context, argv[2]).c_str()));
}

int cmdFirst(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    FileTable& t = table();
    // Replaces any search already in progress.
    t.found = matches(external(context, argv[1]));
    t.nextFound = 0;
    if (t.found.empty()) {
        // A "?" result marks that no name was found; it is set through setResultRaw rather than
        // setResultText.
        interp(context)->setResultRaw("?");
        return 0;
    }
    interp(context)->setResultText(baseName(t.found[t.nextFound++]).c_str());
    return 0;
}

int cmdNext(TimCommandContext* context, int, const char*[])
{
    FileTable& t = table();
    // Once the list is used up it is dropped, so every further fnext answers "?" until the next
    // ffirst.
    if (t.nextFound >= t.found.size()) {
        t.found.clear();
        t.nextFound = 0;
        interp(context)->setResultRaw("?");
        return 0;
    }
    interp(context)->setResultText(baseName(t.found[t.nextFound++]).c_str());
    return 0;
}

// ---- the current file ----------------------------------------------------

int cmdEof(TimCommandContext* context, int, const char*[])
{
    std::FILE* f = currentFile(context);
    if (f == nullptr) return 1;
    // At its end when no byte can be read any more (not only after a read
    // went past the end).
    int c = std::getc(f);
    if (c != EOF) {
        std::ungetc(c, f);
        return result(context, 0);
    }
    // An EOF from getc without the end flag means a read error, and that answers 0.
    bool atEnd = std::feof(f) != 0;
    // The flag has already been read into atEnd. clearerr then drops the end flag the probing getc
    // set, along with any error flag.
    std::clearerr(f);
    return result(context, atEnd ? 1 : 0);
}

// Reads the raw bytes of one T in the machine's byte order. Answers false on a short read,
// including at the end of the file.
template <class T>
bool readValue(std::FILE* f, T& v)
{
    return std::fread(&v, sizeof v, 1, f) == 1;
}

int cmdRead(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(2);
    std::FILE* f = currentFile(context);
    if (f == nullptr) return 1;
    // strtol gives 0 for non-numeric text, and a count of 0 reads nothing.
    long count = std::strtol(argv[2], nullptr, 10);
    INTERPRETER* in = interp(context);
    in->resetResult();
    // Only the first character names the type: d double, f float, 1 16-bit integer, 3 32-bit
    // integer, c unsigned byte, z zero-ended text, s fixed-length text.
    switch (argv[1][0]) {
    case 'd': {
        double v;
        // Stops after count values or at the first short read; each value read is handed to the
        // result in turn.
        for (long k = 0; k < count && readValue(f, v); ++k) in->setResultDouble(v);
        break;
    }
    case 'f': {
        float v;
        for (long k = 0; k < count && readValue(f, v); ++k) in->setResultDouble(v);
        break;
    }
    case '1': {
        std::int16_t v;
        for (long k = 0; k < count && readValue(f, v); ++k) in->setResultLong(v);
        break;
    }
    case '3': {
        std::int32_t v;
        for (long k = 0; k < count && readValue(f, v); ++k) in->setResultLong(v);
        break;
    }
    case 'c': {
        unsigned char v;
        for (long k = 0; k < count && readValue(f, v); ++k) in->setResultLong(v);
        break;
    }
    case 'z':
        for (long k = 0; k < count; ++k) {
            std::string text;
            int c;
            bool any = false;
            // Reads up to the terminating zero byte and drops it. A text that ends with the file
            // is kept without one.
            while ((c = std::getc(f)) != EOF) {
                any = true;
                if (c == 0) break;
                text += static_cast<char>(c);
            }
            // Only a read that got no byte at all ends the loop, so an empty zero-ended text still
            // counts as a value.
            if (!any) break;
            in->setResultText(text.c_str());
        }
        break;
    case 's':
        if (count > 0) {
            std::string text(static_cast<std::size_t>(count), '\0');
            // Reads at most count bytes, and a short read keeps what was read. A zero byte inside
            // the text ends it once c_str hands it to setResultText.
            std::size_t n = std::fread(text.data(), 1, text.size(), f);
            text.resize(n);
            in->setResultText(text.c_str());
        }
        break;
    default: break; // an unknown type reads nothing
    }
    return 0;
}

// Writes v count times and answers the result of the last fwrite, 1 or 0. A count of 0 or less
// writes nothing and answers 0.
template <class T>
long writeValue(std::FILE* f, T v, long count)
{
    long last = 0;
    for (long k = 0; k < count; ++k) last = static_cast<long>(std::fwrite(&v, sizeof v, 1, f));
    return last;
}

int cmdWrite(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(2);
    std::FILE* f = currentFile(context);
    if (f == nullptr) return 1;
    const char* value = argv[2];
    // The repeat count is optional and defaults to 1.
    long count = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 1;
    long written = 0;
    switch (argv[1][0]) {
    case 'd': written = writeValue(f, platform::strtodC(value, nullptr), count); break;
    case 'f': written = writeValue(f, static_cast<float>(platform::strtodC(value, nullptr)), count); break;
    case '1': written = writeValue(f, static_cast<std::int16_t>(std::strtol(value, nullptr, 10)), count); break;
    case '3': written = writeValue(f, static_cast<std::int32_t>(std::strtol(value, nullptr, 10)), count); break;
    // Writes the value's first character count times; an empty value writes its terminating zero.
    case 'c': written = writeValue(f, static_cast<char>(value[0]), count); break;
    case 'z': {
        std::string text = external(context, value);
        // Each copy includes the terminating zero, so fread "z" reads it back. written reflects
        // only the last copy.
        for (long k = 0; k < count; ++k) written = std::fwrite(text.c_str(), text.size() + 1, 1, f) == 1 ? 1 : 0;
        break;
    }
    case 's': {
        // The first `count` bytes of the value, once; a shorter value is filled
        // up with zero bytes (nothing beyond the value is ever read).
        if (count > 0) {
            std::string text = external(context, value);
            text.resize(static_cast<std::size_t>(count), '\0');
            written = std::fwrite(text.data(), text.size(), 1, f) == 1 ? 1 : 0;
        }
        break;
    }
    default: break; // an unknown type writes nothing
    }
    return result(context, written);
}

int cmdRewind(TimCommandContext* context, int, const char*[])
{
    std::FILE* f = currentFile(context);
    if (f == nullptr) return 1;
    std::rewind(f);
    return empty(context);
}

int cmdSeek(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    std::FILE* f = currentFile(context);
    if (f == nullptr) return 1;
    int origin = SEEK_SET;
    // The optional origin is "cur" or "end". Any other text, or none, seeks from the start of the
    // file.
    if (argc > 2 && std::strcmp(argv[2], "cur") == 0) origin = SEEK_CUR;
    if (argc > 2 && std::strcmp(argv[2], "end") == 0) origin = SEEK_END;
    // The result is fseek's code, 0 on success.
    return result(context, std::fseek(f, std::strtol(argv[1], nullptr, 10), origin));
}

int cmdTell(TimCommandContext* context, int, const char*[])
{
    std::FILE* f = currentFile(context);
    if (f == nullptr) return 1;
    // ftell's -1 on failure is passed on as the result.
    return result(context, std::ftell(f));
}

std::string formatArguments(TimCommandContext* context, int argc, const char* argv[])
{
    // argv[1] is the format and the rest are the values. With only a format the list is empty, so
    // every conversion is copied as written.
    std::vector<std::string> values(argv + 2, argv + argc);
    // The formatted text is converted as a whole, after formatting.
    return external(context, formatValues(argv[1], values).c_str());
}

int cmdFilePut(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    std::FILE* f = currentFile(context);
    if (f == nullptr) return 1;
    std::string text = formatArguments(context, argc, argv);
    std::fwrite(text.data(), 1, text.size(), f);
    return empty(context);
}

int cmdStringPut(TimCommandContext* context, int argc, const char* argv[])
{
    REQUIRE_ARGS(1);
    interp(context)->setResultText(formatArguments(context, argc, argv).c_str());
    return 0;
}

struct CommandEntry {
    const char* name;
    TimCommandProc procedure;
};

// fopen and fuse both map to cmdOpen.
const CommandEntry kFileCommands[] = {
    {"fcd", &cmdChangeFolder},  {"fmd", &cmdMakeFolder},   {"fopen", &cmdOpen},    {"fuse", &cmdOpen},
    {"fclose", &cmdClose},      {"fcloseall", &cmdCloseAll}, {"filecopy", &cmdFileCopy},
    {"fcwd", &cmdWorkingFolder}, {"fdel", &cmdDelete},     {"fdup", &cmdDuplicate}, {"feof", &cmdEof},
    {"fread", &cmdRead},        {"fwrite", &cmdWrite},     {"frewind", &cmdRewind}, {"fremove", &cmdRemove},
    {"frename", &cmdRename},    {"fseek", &cmdSeek},       {"ftell", &cmdTell},     {"fput", &cmdFilePut},
    {"sput", &cmdStringPut},    {"ffirst", &cmdFirst},     {"fnext", &cmdNext},
};

} // namespace

void installFileCommands(INTERPRETER* interp, TimCommandContext* context)
{
    // Registers each entry with the given context, which the interpreter passes back to every
    // procedure.
    for (const CommandEntry& c : kFileCommands) interp->createCommand(c.name, c.procedure, context);
}

} // namespace tabulon
