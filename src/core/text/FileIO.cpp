#include "core/text/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text/VelkeStranky.h"

std::optional<std::string> ReadFileBytes(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    // Read straight into the string: a large file is not copied once more through a buffer. The
    // size is a guess (the file may change meanwhile), so reading goes on until the end.
    std::string bytes;
    size_t filled = 0;
    // A plain file is read in one go (one byte more shows its end); a pipe or device that tells no
    // size gets a block to begin with.
    const bool sized = S_ISREG(info.st_mode) && info.st_size > 0;
    bytes.reserve(sized ? static_cast<size_t>(info.st_size) + 1 : size_t{1} << 16);
    VelkeStranky(bytes);
    bytes.resize(bytes.capacity());
    for (;;) {
        filled += std::fread(bytes.data() + filled, 1, bytes.size() - filled, file);
        if (filled < bytes.size()) {
            break;
        }
        bytes.resize(bytes.size() * 2);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    bytes.resize(filled);
    return bytes;
}

namespace
{
bool WriteAll(int fd, std::string_view bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// A FIFO or a device is written as it is: renaming a plain file over it would replace it.
bool WriteIntoSpecialFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = WriteAll(fd, bytes);
    return (::close(fd) == 0) && ok;
}

// A file the user may write in a folder they may not: the only way left is over the old bytes.
// Truncating last keeps as much as possible when the write fails half-way.
bool WriteInPlace(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    ok = ok && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    ok = ok && ::fsync(fd) == 0;
    return (::close(fd) == 0) && ok;
}
} // namespace

bool WriteFileAtomic(const std::string& given, std::string_view bytes)
{
    // A link stays a link: the file it points to is the one replaced.
    std::string path = given;
    struct stat link {};
    if (::lstat(given.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(given.c_str(), nullptr)) {
            path = resolved;
            std::free(resolved);
        }
    }
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        return WriteIntoSpecialFile(path, bytes);
    }
    std::string pattern = path + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        const bool folderRefused = errno == EACCES || errno == EPERM || errno == EROFS;
        return exists && folderRefused && WriteInPlace(path, bytes);
    }
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    if (exists) {
        ::fchmod(fd, info.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    bool ok = WriteAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(pattern.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(pattern.c_str());
    }
    return ok;
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}
