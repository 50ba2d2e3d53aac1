#include "core/text/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text/VelkeStranky.h"

std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxSpecialBytes)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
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
    // size gets a block to begin with, and no more than its limit.
    const bool regular = S_ISREG(info.st_mode);
    const bool sized = regular && info.st_size > 0;
    const size_t limit = regular ? std::numeric_limits<size_t>::max() : maxSpecialBytes;
    bytes.reserve(sized ? static_cast<size_t>(info.st_size) + 1 : std::min(size_t { 1 } << 16, limit + 1));
    VelkeStranky(bytes);
    bytes.resize(bytes.capacity());
    bool tooLarge = false;
    for (;;) {
        filled += std::fread(bytes.data() + filled, 1, bytes.size() - filled, file);
        if (filled < bytes.size()) {
            break;
        }
        if (filled > limit) {
            tooLarge = true;
            break;
        }
        bytes.resize(regular ? bytes.size() * 2 : std::min(bytes.size() * 2, limit + 1));
    }
    const bool failed = std::ferror(file) != 0;
    const int readError = errno;
    std::fclose(file);
    if (tooLarge) {
        errno = EFBIG;
        return std::nullopt;
    }
    if (failed) {
        errno = readError;
        return std::nullopt;
    }
    bytes.resize(filled);
    return bytes;
}

namespace
{
constexpr std::string_view kTemporaryMark = ".raviziv-tmp-";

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

// close() that keeps the errno of an earlier failure.
bool CloseKeepingError(int fd, bool ok)
{
    const int saved = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) {
        errno = saved;
    }
    return closed && ok;
}

// A FIFO or a device is written as it is: renaming a plain file over it would replace it.
bool WriteIntoSpecialFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    return CloseKeepingError(fd, WriteAll(fd, bytes));
}

// A file the user may write in a folder they may not: the only way left is over the old bytes.
// The room for the new content is reserved first, so a full disk refuses the write before a byte
// of the old content is lost; truncating last keeps as much as possible should the write still fail.
bool WriteInPlace(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (!bytes.empty()) {
        const int reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        if (reserved != 0) {
            ::close(fd);
            errno = reserved;
            return false;
        }
    }
    bool ok = WriteAll(fd, bytes);
    ok = ok && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    ok = ok && ::fsync(fd) == 0;
    return CloseKeepingError(fd, ok);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ProcessRuns(long pid)
{
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max()
        && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}
} // namespace

std::optional<std::string> FollowLinks(const std::string& given)
{
    std::string path = given;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            return path;
        }
        std::string target(static_cast<size_t>(PATH_MAX), '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            return std::nullopt;
        }
        target.resize(static_cast<size_t>(n));
        path = (!target.empty() && target.front() == '/') ? target : FolderOf(path) + "/" + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

// After a rename the new name is safe only once the folder itself reached the disk.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string TemporaryPatternFor(const std::string& path)
{
    return path + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-XXXXXX";
}

void FinishReplacement(const std::string& path)
{
    const std::string folder = FolderOf(path);
    SyncFolder(folder);
    // What a killed save of this file left behind goes now.
    RemoveStaleTemporaryFiles(folder, NameOf(path));
}

bool IsWriteProtected(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    // Root passes every access check: the mode itself says what the owner meant.
    return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

bool WriteFileAtomic(const std::string& given, std::string_view bytes)
{
    // A link stays a link: the file it points to is the one replaced, or created.
    const std::optional<std::string> followed = FollowLinks(given);
    if (!followed) {
        return false;
    }
    const std::string& path = *followed;
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        return WriteIntoSpecialFile(path, bytes);
    }
    if (exists && IsWriteProtected(path)) {
        errno = EACCES;
        return false;
    }
    std::string pattern = TemporaryPatternFor(path);
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        const int reason = errno;
        const bool folderRefused = reason == EACCES || reason == EPERM || reason == EROFS;
        if (exists && folderRefused) {
            return WriteInPlace(path, bytes);
        }
        errno = reason;
        return false;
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
    ok = CloseKeepingError(fd, ok);
    ok = ok && std::rename(pattern.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int reason = errno;
        ::unlink(pattern.c_str());
        errno = reason;
        return false;
    }
    FinishReplacement(path);
    return true;
}

int RemoveStaleTemporaryFiles(const std::string& folder, std::string_view targetName)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    const int saved = errno;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        const size_t mark = name.rfind(kTemporaryMark);
        if (mark == std::string_view::npos || mark == 0
            || (!targetName.empty() && name.substr(0, mark) != targetName)) {
            continue;
        }
        // "<pid>-XXXXXX" after the mark.
        const std::string_view rest = name.substr(mark + kTemporaryMark.size());
        long pid = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (error != std::errc() || rest.data() + rest.size() - end != 7 || *end != '-' || ProcessRuns(pid)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
            || info.st_uid != ::geteuid()) {
            continue;
        }
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    errno = saved;
    return removed;
}

FileLock::FileLock(const std::string& given)
{
    const int saved = errno;
    // The lock belongs to the file a link points to, which is the one replaced.
    const std::string path = FollowLinks(given).value_or(given);
    int racesLost = 0;
    // The lock belongs to the file's inode: once granted, the file must still be the one at the
    // path, or another instance replaced it meanwhile and the lock is taken again on the new one.
    // Each new try follows a replacement by another instance, so the tries end.
    for (;;) {
        bool created = false;
        // Without waiting for a writer, should the name be a FIFO.
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
            created = fd >= 0;
            // Created by another instance in between: open that one.
            if (fd < 0 && errno == EEXIST && ++racesLost < 100) {
                continue;
            }
        }
        if (fd < 0) {
            break;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            // Only a plain file is rewritten by rename; anything else needs no lock of ours.
            ::close(fd);
            break;
        }
        int locked = -1;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        struct stat held {};
        struct stat current {};
        if (locked != 0) {
            ::close(fd);
            break;
        }
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &current) == 0 && held.st_dev == current.st_dev
            && held.st_ino == current.st_ino) {
            m_fd = fd;
            m_path = path;
            m_inode = held.st_ino;
            m_created = created;
            break;
        }
        ::close(fd);
    }
    errno = saved;
}

FileLock::~FileLock()
{
    if (m_fd < 0) {
        return;
    }
    // A file that the lock alone created, and nothing was written into, does not stay behind.
    struct stat held {};
    struct stat current {};
    if (::fstat(m_fd, &held) == 0 && held.st_size == 0 && ::stat(m_path.c_str(), &current) == 0
        && current.st_ino == m_inode && current.st_dev == held.st_dev && m_created) {
        ::unlink(m_path.c_str());
    }
    ::close(m_fd);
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
