#pragma once
// Path, file and directory helpers: path text operations (both "/" and "\"
// count as separators), file and folder tests on the real file system,
// process-wide directory settings, and a per-object folder listing kept in
// ascending order of the upper-cased file name.
//
// File system rules are those of Linux: names are case-sensitive and never
// case-folded, absolute paths start with "/", there are no drive letters.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

/// The public view of one listed file or folder.
struct DirEntry {
    std::string name;      ///< file name without folder
    std::string directory; ///< folder the entry was listed in
    long long size = 0;    ///< bytes (0 for folders)
    std::uint16_t time = 0;      ///< last write, local time, packed: hour << 11 | minute << 5 | second / 2
    std::uint16_t date = 0;      ///< last write, local date, packed: (year - 1980) << 9 | month << 5 | day
    std::uint8_t attributes = 0; ///< kAttr... bits
    std::uint16_t mark = 0;      ///< caller's mark bits, 0 when listed
};

/// One entry of a listing: a DirEntry and the link to the next entry.
class ListEntry : public DirEntry {
public:
    ListEntry() = default;
    explicit ListEntry(const DirEntry& entry) : DirEntry(entry) {}
    virtual ~ListEntry();

    std::unique_ptr<ListEntry> next;
};

class PathManager {
public:
    // Attribute bits of a listed entry (the values of the other platforms' listings).
    static constexpr std::uint8_t kAttrReadOnly = 0x01;  ///< the owner may not write it
    static constexpr std::uint8_t kAttrHidden = 0x02;    ///< name starts with "."
    static constexpr std::uint8_t kAttrDirectory = 0x10; ///< a folder
    static constexpr std::uint8_t kAttrNormal = 0x80;    ///< a file without other attributes

    // ---- path text ------------------------------------------------------
    /// @brief Text up to the last separator (including it when keepSlash); empty when none.
    static std::string GetPath(const std::string& path, int keepSlash);
    /// @brief Text after the last separator (the whole text when none).
    static std::string GetName(const std::string& path);
    /// @brief GetName without its last extension; a dot that starts the name is kept.
    static std::string GetBaseName(const std::string& path);
    /// @brief Text after the last dot anywhere in the text; empty when none.
    static std::string GetExtension(const std::string& path);
    /// @brief Text up to and including the last dot (or path + "." when none) + ext.
    static std::string ChangeExtension(const std::string& path, const std::string& ext);
    /// @brief out = path without a trailing separator and without `levels` trailing
    /// components, plus a separator when levels > 0 and addSlash. 1 on success,
    /// 0 (and empty out) when a component cannot be removed.
    static int GetRoot(std::string& out, const std::string& path, int levels, int addSlash);
    /// @brief The absolute form of the folder `path` as the system resolves it on
    /// entering it (with a trailing "/" when addSlash); the current folder is kept.
    /// 1 on success, 0 and empty out when the folder cannot be entered.
    static int GetFullPath(std::string& out, const std::string& path, int addSlash);
    /// @brief `path` made absolute against the current folder, "." and ".." resolved
    /// in the text (the file need not exist); empty for an empty path.
    static std::string GetFullName(const std::string& path);
    /// @brief Changes the current folder to the trimmed `path` (a trailing separator
    /// is dropped unless it is the root). 0 on success (an empty path changes nothing),
    /// -1 on failure.
    static int Cd(const std::string& path);

    // ---- files and folders ----------------------------------------------
    /// @brief True when `path` exists and is not a folder.
    static bool FExist(const std::string& path);
    /// @brief True when `path` exists and is a folder.
    static bool DirExist(const std::string& path);
    /// @brief 1 when the file `name` exists in the folder `dir` (a trailing separator
    /// is ignored) and, with nonEmpty, is not empty; with allowFolder a folder of
    /// that name counts too. Names are compared exactly.
    static int FExist(const std::string& name, const std::string& dir, int nonEmpty,
                      int allowFolder);
    /// @brief Creates every missing folder of `path` from the outermost inward; true
    /// when the folder exists afterwards. The current folder is not changed.
    static bool MakeDir(const std::string& path);
    /// @brief Copies src to dst byte for byte (dst is replaced only once the copy is
    /// complete). 0 when src and dst are the same file, a file cannot be opened or
    /// written, or dst exists and failIfExists is set; 1 on success.
    static int FCopy(const std::string& src, const std::string& dst, int failIfExists = 0);
    /// @brief Appends the bytes of src to the open stream dst (flushed when flush is
    /// set). 1 on success, 0 when src cannot be read or dst cannot be written.
    static int FAppend(const std::string& src, std::FILE* dst, int flush = 1);
    /// @brief Deletes the file. 0 on success, 1 on failure; with missingIsRemoved a
    /// file that does not exist counts as removed.
    static int FRemove(const std::string& path, int missingIsRemoved = 0);
    /// @brief Moves src to dst (a rename, or a copy and a removal across file
    /// systems); src is removed only after dst is complete. Non-zero on success.
    static int FRename(const std::string& src, const std::string& dst, int failIfExists = 0);
    /// @brief Free space of the file system that holds the current folder (there are
    /// no drive letters; `drive` is not used), as clusters free, sectors per cluster
    /// and bytes per sector; 1 on success, 0 with all three 0 on failure. Figures
    /// larger than an int are expressed in larger clusters, so the product is the
    /// free space rounded down to a whole cluster.
    static int DiskSpace(char drive, int& freeClusters, int& sectorsPerCluster, int& bytesPerSector);
    /// @brief Free bytes of the file system that holds the current folder; 0 on failure.
    static double DiskSpace(char drive);
    /// @brief Size of the file in bytes (of the link's target when followLinks); 0
    /// when it is not found.
    static long long FileSize(const std::string& path, int followLinks = 1);

    // ---- process-wide directory settings --------------------------------
    static void SetExeDir(const std::string& exePath); ///< stores GetPath(exePath, 1)
    static void SetDllDir(const std::string& dir);     ///< trimmed, with a trailing "/"
    static void SetDocDir(const std::string& dir);
    static void SetDataDir(const std::string& dir);
    static void SetRootDir(const std::string& dir);
    static void SetGlobalIni(const std::string& dir); ///< dir + "/rov3.ini"
    static void SetErrorFile(const std::string& dir); ///< dir + "/errdefs.dat"
    /// @brief Exe folder from exePath, root = its parent, dll, doc and data below root,
    /// the global settings and error-definition files in root.
    static void SetAllDir(const std::string& exePath);
    static std::string GetExeDir();
    static std::string GetDllDir();
    static std::string GetDocDir();
    static std::string GetDataDir();
    static std::string GetRootDir();
    static std::string GetGlobalIni();
    static std::string GetErrorFile();

    // ---- listing ----------------------------------------------------------
    /// @brief A listing of `baseDir` (a trailing separator is removed; an empty base
    /// lists the current folder).
    explicit PathManager(const std::string& baseDir = std::string());
    PathManager(const PathManager& other);
    PathManager& operator=(const PathManager& other);
    virtual ~PathManager();

    /// @brief Lists base + "/" + pattern (shell wildcards on the file name, case
    /// matters; "*.*" stands for every entry) and inserts every match into the
    /// sorted list; "." and ".." are never listed. With filesOnly folders are left
    /// out, with skipHidden names starting with ".". The number of matches.
    int Dir(const std::string& pattern, int filesOnly = 0, int skipHidden = 0);

    DirEntry* DirFirst();
    DirEntry* DirLast();
    /// @brief Moves to the next entry; null (and no current entry) past the last.
    DirEntry* DirNext();
    /// @brief Moves to the previous entry; null (and no current entry) before the first.
    DirEntry* DirPrev();
    /// @brief The current entry's file name; empty when there is none.
    std::string DirGetFname() const;
    /// @brief The current entry's folder (with a trailing "/" when addSlash).
    std::string DirGetPathName(int addSlash) const;
    void DirSetMark(std::uint16_t bits);
    void DirResetMark(std::uint16_t bits);
    std::uint16_t DirGetMark() const;
    int DirNFiles() const { return count_; }
    /// @brief Removes the first entry named `name` (exactly; else ignoring case).
    /// 0, also when none matches; -1 when the list is empty.
    int DirRemove(const std::string& name, int reserved = 0);

    const std::string& BaseDir() const { return baseDir_; }

protected:
    /// @brief Lists the matches of one name pattern in `folder` into the sorted list.
    int ListFolder(const std::string& folder, const std::string& namePattern, int filesOnly,
                   int skipHidden, bool recurse);

private:
    void Merge(std::vector<std::unique_ptr<ListEntry>>& sorted);
    void FreeList();

    std::string baseDir_;
    std::unique_ptr<ListEntry> first_;
    ListEntry* current_ = nullptr;
    int count_ = 0;
};

/// PathManager under a second name, with a listing of several patterns.
class PathMan : public PathManager {
public:
    using PathManager::Dir;
    using PathManager::PathManager;

    /// @brief Lists every pattern of `patterns` (separated by `separator`, e.g.
    /// "*.alm;*.sat" with ';'); with recurse the sub-folders are listed too, each
    /// entry carrying the folder it was found in. The number of matches.
    int Dir(const std::string& patterns, char separator, int filesOnly, int skipHidden,
            int recurse);
};
