#include "editor_document.h"

#include "platform/atomic_file.h"
#include "platform/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace quillon {

CEdDoc::Load CEdDoc::read(const std::string& path, std::string& text, std::string* why)
{
    text.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (why != nullptr) *why = std::strerror(errno);
        return Load::Unreadable;
    }
    if (S_ISREG(st.st_mode) && st.st_size > static_cast<off_t>(kMaxFileMegabytes) * 1024 * 1024)
        return Load::TooLarge;
    std::string content;
    if (!platform::readFile(path, content, why)) return Load::Unreadable;
    if (content.size() > static_cast<std::size_t>(kMaxFileMegabytes) * 1024 * 1024) return Load::TooLarge;
    if (content.find('\0') != std::string::npos) return Load::NullBytes;
    bool cut = cutLongLines(content);
    text = std::move(content);
    return cut ? Load::LinesCut : Load::Ok;
}

bool CEdDoc::cutLongLines(std::string& text)
{
    bool cut = false;
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t lineEnd = end == std::string::npos ? text.size() : end;
        std::size_t length = lineEnd - start;
        if (length > 0 && text[lineEnd - 1] == '\r') --length; // the CR stays with its line end
        if (length > static_cast<std::size_t>(kMaxLineLength)) {
            if (!cut) out.assign(text, 0, start);
            cut = true;
            std::size_t keep = kMaxLineLength;
            // never split a UTF-8 sequence: back up over continuation bytes
            while (keep > 0 && (static_cast<unsigned char>(text[start + keep]) & 0xC0) == 0x80) --keep;
            out.append(text, start, keep);
            out.append(text, start + length, lineEnd - start - length);
        } else if (cut) {
            out.append(text, start, lineEnd - start);
        }
        if (end == std::string::npos) break;
        if (cut) out.push_back('\n');
        start = end + 1;
    }
    if (cut) text = std::move(out);
    return cut;
}

CEdDoc::Load CEdDoc::open(const std::string& path, std::string& text, std::string* why)
{
    Load result = read(path, text, why);
    if (result == Load::Ok || result == Load::LinesCut) path_ = path;
    return result;
}

bool CEdDoc::save(const std::string& text, std::string* why)
{
    if (path_.empty()) {
        if (why != nullptr) *why = "no file";
        return false;
    }
    return platform::writeFileAtomically(path_, text, why);
}

bool CEdDoc::saveAs(const std::string& path, const std::string& text, std::string* why)
{
    if (!platform::writeFileAtomically(path, text, why)) return false;
    path_ = path;
    return true;
}

} // namespace quillon
