/*
 * Streams a replacement of a file: Open chooses where the pieces go, Write appends them, Commit
 * puts them in the target's place, and Discard, also run by Open and the destructor, removes what
 * is pending. A plain target gets a temporary file beside it that is renamed over it. A special
 * file, or an existing file in a folder that refuses new files, gets an unnamed file that is
 * handed to WriteFileAtomic at Commit.
 */
#include "core/text/FileReplacement.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "core/text/FileIO.h"

namespace
{
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

FileReplacement::~FileReplacement()
{
    Discard();
}

bool FileReplacement::Fail(int error)
{
    // A failure whose errno was left at zero is still reported, as EIO.
    m_error = error != 0 ? error : EIO;
    return false;
}

bool FileReplacement::Open(const std::string& given)
{
    Discard();
    m_target = given;
    m_error = 0;
    // A link stays a link: the file it points to is the one replaced, or created.
    const std::optional<std::string> followed = FollowLinks(given);
    if (!followed)
        return Fail(errno);
    const std::string path = *followed;
    m_folder = FolderOf(path);
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return Fail(EISDIR);
    if (exists && S_ISREG(info.st_mode) && IsWriteProtected(path))
        return Fail(EACCES);
    bool unnamed = exists && !S_ISREG(info.st_mode);
    if (!unnamed) {
        std::string pattern = TemporaryPatternFor(path);
        m_fd = ::mkstemp(pattern.data());
        if (m_fd < 0) {
            const int error = errno;
            const bool folderRefused = error == EACCES || error == EPERM || error == EROFS;
            // Only an existing file in a refusing folder falls back to the unnamed file; a missing
            // target there cannot be created at all.
            if (!exists || !folderRefused)
                return Fail(error);
            unnamed = true;
        } else {
            m_temporary = pattern;
            // Keep the permissions of the file being replaced; a new file gets the usual ones.
            if (exists) {
                ::fchmod(m_fd, info.st_mode & 07777);
            } else {
                const mode_t mask = ::umask(0);
                ::umask(mask);
                ::fchmod(m_fd, 0666 & ~mask);
            }
        }
    }
    if (unnamed) {
        // Folder() then names the system's temporary folder, whose file system is the one that
        // receives the pieces.
        m_folder = P_tmpdir;
        m_unnamed = std::tmpfile();
        if (m_unnamed == nullptr)
            return Fail(errno);
        m_fd = ::fileno(m_unnamed);
    }
    m_path = path;
    return true;
}

bool FileReplacement::Write(std::string_view bytes)
{
    if (m_fd < 0)
        return Fail(EBADF);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            // A write interrupted by a signal is retried, and a short write goes on from where it
            // stopped.
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool FileReplacement::Commit()
{
    if (m_fd < 0)
        return Fail(EBADF);
    if (m_unnamed != nullptr) {
        // The file's pages are mapped, not copied: the special file gets them as one write.
        struct stat info {};
        if (::fstat(m_fd, &info) != 0) {
            const int error = errno;
            Discard();
            return Fail(error);
        }
        const auto size = static_cast<size_t>(info.st_size);
        // An empty file is not mapped, because mmap refuses length zero; a null pointer with size
        // 0 writes empty content.
        void* data = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_SHARED, m_fd, 0) : nullptr;
        if (data == MAP_FAILED) {
            const int error = errno;
            Discard();
            return Fail(error);
        }
        // Cleared so that the error kept is the one WriteFileAtomic left, not one from an earlier
        // call.
        errno = 0;
        const bool ok = WriteFileAtomic(m_target, std::string_view(static_cast<const char*>(data), size));
        const int error = errno;
        if (data != nullptr)
            ::munmap(data, size);
        Discard();
        return ok || Fail(error);
    }
    // fsync before the rename makes the content reach the disk before the name points to it; a
    // failing close counts too, since it can report a lost write.
    bool ok = ::fsync(m_fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    m_fd = -1;
    if (ok && std::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) {
        // Cleared so that Discard, run later by the destructor, does not unlink that name again.
        m_temporary.clear();
        FinishReplacement(m_path);
        return true;
    }
    Discard();
    return Fail(error);
}

void FileReplacement::Discard()
{
    if (m_unnamed != nullptr) {
        // fclose also closes the descriptor that fileno gave, so m_fd is only reset here and not
        // closed a second time.
        std::fclose(m_unnamed);
        m_unnamed = nullptr;
        m_fd = -1;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

std::optional<uint64_t> AvailableBytes(const std::string& folder)
{
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0)
        return std::nullopt;
    // f_bavail counts the blocks left to unprivileged users, in units of f_frsize; 1000 blocks of
    // 4096 bytes give 4096000. Multiplying in 64 bits keeps large file systems from overflowing.
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}
