#include "platform/input_file.h"

#include "platform/folders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const char* kindName(InputKind kind)
{
    switch (kind) {
    case InputKind::Almanac: return "an almanac";
    case InputKind::ObstacleFile: return "an obstacle file";
    case InputKind::StationList: return "a multistation list";
    case InputKind::Settings: return "a settings file";
    case InputKind::ReportScript: return "a report script";
    case InputKind::CityList: return "a city list";
    case InputKind::CommandFile: return "an argument file";
    case InputKind::Other: break;
    }
    return "a file read whole";
}

std::string tooLargeText(InputKind kind)
{
    return "larger than " + std::to_string(inputLimit(kind) >> 20) + " MB, the limit for " + kindName(kind);
}

std::string notRegularText(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a pipe, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    return "not a regular file";
}

// Opens `path` for reading without waiting on a fifo's writer, and checks that it
// is a regular file within the limit. The descriptor, or -1 with the reason.
int openInput(const std::string& path, InputKind kind, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = path + ": " + why;
        return -1;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(errorText(errno));
    struct stat st {};
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = errorText(errno);
    else if (!S_ISREG(st.st_mode))
        why = notRegularText(st.st_mode);
    else if (static_cast<std::uint64_t>(st.st_size) > inputLimit(kind))
        why = tooLargeText(kind);
    if (!why.empty()) {
        ::close(fd);
        return fail(why);
    }
    return fd;
}

} // namespace

std::uint64_t inputLimit(InputKind kind)
{
    switch (kind) {
    case InputKind::Almanac: return inputlimit::kAlmanac;
    case InputKind::ObstacleFile: return inputlimit::kObstacleFile;
    case InputKind::StationList: return inputlimit::kStationList;
    case InputKind::Settings: return inputlimit::kSettings;
    case InputKind::ReportScript: return inputlimit::kReportScript;
    case InputKind::CityList: return inputlimit::kCityList;
    case InputKind::CommandFile: return inputlimit::kCommandFile;
    case InputKind::Other: break;
    }
    return inputlimit::kOther;
}

bool readFile(const std::string& path, std::string& content, InputKind kind, std::string* error)
{
    content.clear();
    const int fd = openInput(path, kind, error);
    if (fd < 0) return false;
    const std::uint64_t limit = inputLimit(kind);
    // The file may grow while it is read: never more than limit + 1 bytes.
    char buffer[64 * 1024];
    int failure = 0;
    for (;;) {
        const std::uint64_t room = limit + 1 - content.size();
        const std::size_t want = room < sizeof buffer ? static_cast<std::size_t>(room) : sizeof buffer;
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = errno;
            break;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > limit) break;
    }
    ::close(fd);
    std::string why;
    if (failure != 0)
        why = errorText(failure);
    else if (content.size() > limit)
        why = tooLargeText(kind);
    if (why.empty()) return true;
    content.clear();
    content.shrink_to_fit();
    if (error != nullptr) *error = path + ": " + why;
    return false;
}

bool readFile(const std::string& path, std::string& content, std::string* error)
{
    return readFile(path, content, InputKind::Other, error);
}

bool checkInputFile(const std::string& path, InputKind kind, std::string* error)
{
    const int fd = openInput(path, kind, error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

} // namespace platform
