#include "html_export.h"

#include "interfaces/webloom.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace folium {
namespace {

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

/// The files below `folder` (relative names, sub-folders walked), in any order.
void listFiles(const std::string& folder, const std::string& relative, std::vector<std::string>& out)
{
    DIR* dir = ::opendir((folder + relative).c_str());
    if (dir == nullptr) return;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = relative + name;
        if (isFolder(folder + path))
            listFiles(folder, path + "/", out);
        else
            out.push_back(path);
    }
    ::closedir(dir);
}

/// Removes a folder with everything in it (what a failed export left).
void removeTree(const std::string& folder)
{
    std::vector<std::string> files;
    listFiles(folder, "", files);
    for (const std::string& f : files) std::remove((folder + f).c_str());
    // Sub-folders, deepest first.
    std::vector<std::string> folders;
    std::vector<std::string> stack = {folder};
    while (!stack.empty()) {
        std::string f = stack.back();
        stack.pop_back();
        folders.push_back(f);
        if (DIR* dir = ::opendir(f.c_str())) {
            while (dirent* e = ::readdir(dir)) {
                const std::string name = e->d_name;
                if (name != "." && name != ".." && isFolder(f + "/" + name)) stack.push_back(f + "/" + name);
            }
            ::closedir(dir);
        }
    }
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) ::rmdir(it->c_str());
}

bool fail(std::string* why, const std::string& text)
{
    if (why != nullptr) *why = text;
    return false;
}

} // namespace

bool exportHtml(Webloom& generator, const std::string& target, bool withContents, std::string* why)
{
    const std::string::size_type slash = target.rfind('/');
    if (slash == std::string::npos || slash + 1 == target.size()) return fail(why, target + ": not a file name");
    const std::string folder = target.substr(0, slash + 1);
    const std::string name = target.substr(slash + 1);
    const std::string::size_type dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    if (!isFolder(folder)) return fail(why, folder + ": " + platform::errorText(ENOENT));
    if (::access(folder.c_str(), W_OK) != 0) return fail(why, folder + ": " + platform::errorText(errno));
    // The rule of every save: a folder or a read-only file in the way is refused.
    if (!platform::replaceableFile(target, why)) return false;

    // 1. The whole set in a temporary folder beside the target.
    std::string temporary = folder + "." + stem + ".export-XXXXXX";
    if (::mkdtemp(temporary.data()) == nullptr) return fail(why, folder + ": " + platform::errorText(errno));
    temporary += "/";
    if (generator.saveAs((temporary + name).c_str(), withContents ? 1 : 0) != 0) {
        removeTree(temporary);
        return fail(why, "the HTML files of the report cannot be written into " + folder);
    }

    // 2. Into place: every file but the frameset, then the frameset.
    std::vector<std::string> files;
    listFiles(temporary, "", files);
    files.erase(std::remove(files.begin(), files.end(), name), files.end());
    files.push_back(name);
    for (const std::string& f : files) {
        const std::string::size_type sub = f.rfind('/');
        if (sub != std::string::npos) platform::makeDirectories(folder + f.substr(0, sub));
        if (std::rename((temporary + f).c_str(), (folder + f).c_str()) != 0) {
            const int error = errno;
            removeTree(temporary);
            return fail(why, folder + f + ": " + platform::errorText(error));
        }
    }
    removeTree(temporary);

    // 3. Pages of an earlier, longer export under the same name are not part of this one.
    for (int n = generator.pageCount();; ++n) {
        char page[64];
        std::snprintf(page, sizeof page, "_%02d.htm", n);
        const std::string stale = folder + "m_" + stem + page;
        if (!isFile(stale)) break;
        std::remove(stale.c_str());
    }
    const std::string all = "a_" + stem + ".htm";
    if (std::find(files.begin(), files.end(), all) == files.end()) std::remove((folder + all).c_str());
    return true;
}

} // namespace folium
