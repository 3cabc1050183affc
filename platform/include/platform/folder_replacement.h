#pragma once
// Replacing a folder of files written together (a report's script and its
// pages) as a whole: the new files are written into a work folder beside it,
// which one rename then swaps in for the old folder. A kill, a crash or a
// full disk at any moment leaves either the old folder as it was or the new
// one; a failure removes the work folder and says why.
#include <functional>
#include <string>

namespace platform {

class FolderReplacement {
public:
    /// @param folder the folder to replace (it is made when missing).
    explicit FolderReplacement(std::string folder);
    ~FolderReplacement(); ///< removes the work folder unless committed
    FolderReplacement(const FolderReplacement&) = delete;
    FolderReplacement& operator=(const FolderReplacement&) = delete;

    /// @brief Makes the work folder beside the folder (and the folders above it when
    /// missing), after removing the work folders of runs that were killed; false with
    /// the reason.
    bool begin(std::string* error = nullptr);

    /// @brief Where the new files go, with a trailing "/" (empty before begin).
    const std::string& workFolder() const { return work_; }
    /// @brief The folder replaced, with a trailing "/" (symbolic links resolved by begin).
    const std::string& folder() const { return folder_; }

    /// @brief Carries over the entries of the old folder that the work folder lacks and
    /// that `keepOld` accepts (by name; hard links, so nothing is copied), swaps the work
    /// folder in and removes the old one. False with the reason; the old folder then
    /// stays as it was. A null `keepOld` carries over nothing.
    bool commit(const std::function<bool(const std::string& name)>& keepOld, std::string* error = nullptr);

private:
    std::string folder_; ///< with "/"
    std::string work_;   ///< with "/"; empty when there is none
};

} // namespace platform
