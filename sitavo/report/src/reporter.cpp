/*
 * Writes one script file line by line. The constructor opens the file and writes the script
 * header; in append mode it uses a plain `fopen` and writes no header, otherwise it writes through
 * an atomic writer. The line methods format their text and pass it to `put`, which keeps the first
 * write error. `finish` writes the footer, then commits the atomic file or flushes and closes the
 * appended one, and returns the first failure as text. `tabset`, `tabbedsmall` and the %s values
 * of `escapedLine` are escaped; `title`, `pageframe`, `anno` and `rawLine` write their text as
 * formatted.
 */
#include "sitavo/report/reporter.h"

#include "platform/atomic_file.h"
#include "platform/c_numbers.h"
#include "platform/folders.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <exception>

namespace sitavo {

// Nothing in this file assigns this pointer.
Reporter* currentReporter = nullptr;

namespace {

// A comment line of the header holds the text on one line: a control
// character (a line feed in a folder name, say) would start a script line.
std::string oneCommentLine(const char* text)
{
    // Null becomes empty, and control characters and DEL become '?': "a\nb" is written as "a?b".
    std::string s = text != nullptr ? text : "";
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return s;
}

// printf formatting of one conversion `spec` ("%6.2lf", "%2d", ...) with one value.
template <class T>
std::string formatOne(const std::string& spec, T value)
{
    return Reporter::format(spec.c_str(), value);
}

// The formatted text of `format` in which every "%s" value is escaped. The
// conversions are those of printf (the compiler checks them against the
// arguments): flags, width, precision, the length modifiers h, hh, l, ll, z, j, t.
std::string formatEscapingStrings(const char* format, va_list args)
{
    // Literal characters are copied and "%%" becomes "%". Every other conversion is cut out with
    // its flags, digit width, precision and length letters, and formatted alone with a `va_arg` of
    // the matching type. Only %s results are then escaped.
    std::string out;
    const char* p = format;
    while (*p != '\0') {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        if (*p == '.') {
            ++p;
            while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        }
        int longs = 0;
        char size = 0;
        // `longs` counts the l's: "%lld" gives 2 and takes a long long. h and hh keep int, because
        // shorter integers arrive promoted to int.
        while (*p == 'l' || *p == 'h' || *p == 'z' || *p == 'j' || *p == 't') {
            if (*p == 'l') ++longs;
            if (*p == 'z' || *p == 'j' || *p == 't') size = *p;
            ++p;
        }
        const char conversion = *p;
        // A lone '%' at the end of the format ends the loop; it does not appear in the output.
        if (conversion == '\0') break;
        ++p;
        const std::string spec(start, p);
        switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (size == 'z')
                out += formatOne(spec, va_arg(args, size_t));
            else if (size == 'j')
                out += formatOne(spec, va_arg(args, std::intmax_t));
            else if (size == 't')
                out += formatOne(spec, va_arg(args, std::ptrdiff_t));
            else if (longs >= 2)
                out += formatOne(spec, va_arg(args, long long));
            else if (longs == 1)
                out += formatOne(spec, va_arg(args, long));
            else
                out += formatOne(spec, va_arg(args, int));
            break;
        case 'c': out += formatOne(spec, va_arg(args, int)); break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': out += formatOne(spec, va_arg(args, double)); break;
        // The value is padded to its width first and escaped afterwards, so "%-4s" with "a$" gives
        // "a$  " and then "a\$  ", one character wider.
        case 's': out += Reporter::escape(formatOne(spec, va_arg(args, const char*))); break;
        case 'p': out += formatOne(spec, va_arg(args, void*)); break;
        default: out.append(spec); break; // not a conversion: kept as written
        }
    }
    return out;
}

// The reason of an atomic writer's failure without the file name in front of it:
// the callers name the file themselves.
std::string reasonOnly(const std::string& why, const std::string& path)
{
    // With path "r.mp", "r.mp: disk full" becomes "disk full"; any other text is returned
    // unchanged.
    const std::string named = path + ": ";
    return why.compare(0, named.size(), named) == 0 ? why.substr(named.size()) : why;
}

} // namespace

Reporter::Reporter(const char* path, const char* generatedBy, bool append, const char* shownPath)
    : exceptionsAtStart_(std::uncaught_exceptions())
{
    // With no path `file_` stays null: every `put` is ignored, and `finish` returns false with
    // this text.
    if (path == nullptr) {
        openError_ = "no file name";
        return;
    }
    // Append mode writes no header; the text goes after what the file already holds.
    if (append) {
        // Lines end in a line feed: the viewer reads LF and CR LF alike.
        file_ = std::fopen(path, "a");
        if (file_ == nullptr) openError_ = platform::errorText(errno);
        return;
    }
    newFile_ = std::make_unique<platform::AtomicFileWriter>(path);
    std::string why;
    // On failure the writer is released and `file_` stays null.
    if (!newFile_->open(&why)) {
        openError_ = reasonOnly(why, path);
        newFile_.reset();
        return;
    }
    // `file_` borrows the stream owned by `newFile_`; it must not be closed with `fclose`.
    file_ = newFile_->stream();
    writeHeader(shownPath != nullptr ? shownPath : path, generatedBy);
}

Reporter::~Reporter()
{
    if (file_ == nullptr) return;
    if (newFile_ != nullptr && std::uncaught_exceptions() > exceptionsAtStart_) return; // dropped with newFile_
    finish(nullptr);
}

bool Reporter::finish(std::string* error)
{
    if (file_ == nullptr) {
        if (error != nullptr) *error = openError_.empty() ? "the file is not open" : openError_;
        return false;
    }
    // The footer is written even after an earlier write error; that error still decides the
    // result.
    writeFooter();
    int failure = writeErrno_;
    // `file_` is cleared first because its stream belongs to `newFile_`. Commit is tried only when
    // no write failed, and the writer is reset either way.
    if (newFile_ != nullptr) {
        file_ = nullptr;
        std::string why;
        if (failure == 0 && !newFile_->commit(&why)) {
            openError_ = reasonOnly(why, newFile_->path());
        } else if (failure != 0) {
            openError_ = platform::errorText(failure);
        }
        newFile_.reset();
        if (!openError_.empty() && error != nullptr) *error = openError_;
        return openError_.empty();
    }
    // Flush, error flag and close are each checked, and only the first failure is kept. A zero
    // errno is reported as EIO.
    if (std::fflush(file_) != 0 && failure == 0) failure = errno != 0 ? errno : EIO;
    if (std::ferror(file_) != 0 && failure == 0) failure = EIO;
    if (std::fclose(file_) != 0 && failure == 0) failure = errno != 0 ? errno : EIO;
    // After this a second `finish` returns false with the kept error, or with "the file is not
    // open" after a success.
    file_ = nullptr;
    if (failure != 0) {
        openError_ = platform::errorText(failure);
        if (error != nullptr) *error = openError_;
        return false;
    }
    return true;
}

void Reporter::put(std::string_view text)
{
    // Empty text is skipped. After a failed write, later writes are still tried, but only the
    // first errno is kept.
    if (file_ == nullptr || text.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() && writeErrno_ == 0)
        writeErrno_ = errno != 0 ? errno : EIO;
}

void Reporter::writeHeader(const char* path, const char* generatedBy)
{
    put("# ------------------------------------------------\n");
    // Path and generator text go through `oneCommentLine`, so each stays on its comment line.
    put("# File: " + oneCommentLine(path) + "\n");
    if (generatedBy != nullptr) put("# Generated by " + oneCommentLine(generatedBy) + " \n");
    put("# \n");
    put("# <Folium> script file\n");
    put("#             for Kestrava's Folium Application\n");
    put("# \n");
    put("# Written by the report writer of Sitavo (Korvex) from the computed results;\n");
    put("# it is written again, and changes made here are lost, when the report is asked again.\n");
    put("# ------------------------------------------------\n");
    put("\n");
    put("\n");
    put("# \n");
    put("# Reset and start a new document\n");
    put("# \n");
    put("/start\n\n");
    put("# \n");
    put("# load standard template and macro lib\n");
    put("# \n");
    put("source [file join $EXEDIR \"m/std.m\"]\n");
    put("source [file join $EXEDIR \"m/header.m\"]\n\n");
    put("# \n");
    put("# present the document\n");
    put("# \n\n");
}

void Reporter::writeFooter()
{
    put("# \n");
    put("# Free Resources\n");
    put("# \n");
    put("/end\n\n");
}

// Each backslash, quote, dollar and bracket gets a backslash in front: a"b$ becomes a\"b\$.
std::string Reporter::escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '"' || c == '$' || c == '[' || c == ']') out += '\\';
        out += c;
    }
    return out;
}

// Plain printf formatting; no escaping happens here.
std::string Reporter::formatV(const char* format, va_list args)
{
    return platform::formatCV(format, args);
}

std::string Reporter::format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = formatV(format, args);
    va_end(args);
    return s;
}

void Reporter::tabbedSet(int a, int b)
{
    put(format("/tabbedSet %d %d\n", a, b));
}

void Reporter::tabbed()
{
    put("/tabbed . . \n");
}

void Reporter::title(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string text = formatV(fmt, args);
    va_end(args);
    put("/title {" + text + "}\n");
}

void Reporter::pageframe(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string text = formatV(fmt, args);
    va_end(args);
    put("/pageframe {" + text + "}\n");
}

// Unescaped; callers pass fixed text.
void Reporter::anno(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string text = formatV(fmt, args);
    va_end(args);
    put("/anno " + text + "\n");
}

// The caller must escape any data the line holds.
void Reporter::rawLine(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string text = formatV(fmt, args);
    va_end(args);
    text += '\n';
    put(text);
}

void Reporter::escapedLine(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string text = formatEscapingStrings(fmt, args);
    va_end(args);
    text += '\n';
    put(text);
}

// Both use the script variable `tl`: `tabmark` marks the current row and `nextRow` adds one to it.
void Reporter::tabmark()
{
    put("/tabmark $tl\n");
}

void Reporter::nextRow()
{
    put("set tl [expr $tl+1]\n");
}

void Reporter::tabinit(int a, int b, int c)
{
    put(format("/tabinit %d %d %d\n", a, b, c));
}

// The value is escaped and quoted; the row comes from `$tl` when the script runs.
void Reporter::tabset(int column, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string text = formatV(fmt, args);
    va_end(args);
    put(format("/tabset %d $tl \"", column) + escape(text) + "\"\n");
}

// Only the value is escaped; the label is written as given, and a null label as empty.
void Reporter::tabbedsmall(const char* label, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string value = formatV(fmt, args);
    va_end(args);
    put(std::string("/tabbedsmall \"") + (label != nullptr ? label : "") + "\" \t\"" + escape(value) + "\" \n");
}

} // namespace sitavo
