#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whole-file reads and atomic replacement of files the program rewrites. Every function that
// fails leaves errno telling why (EACCES for a file the user protected, ENOSPC for a full disk).

// A pipe or a device tells no size and may never end (/dev/zero): this much is read of it at most.
inline constexpr std::size_t kMaxSpecialFileBytes = std::size_t { 256 } << 20;

// The file's bytes, or nothing when it cannot be opened or read. A file that is not a plain file
// (a pipe, a device) is read up to `maxSpecialBytes`; one that holds more is not read (EFBIG).
std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxSpecialBytes = kMaxSpecialFileBytes);

// Every writer of the program goes through here. A plain file is written to a temporary file in the
// same folder, flushed and renamed over the target (keeping its permissions), and the folder is
// flushed, so a failure never leaves a truncated file and the previous file stays as it was. A
// link is followed, also to a target that does not exist yet. A file that nobody may write (mode
// 444), or this user may not, is left alone, even for root, as an editor does. A FIFO or a device
// is written directly. A writable file in a folder the user cannot write is overwritten in place,
// and only when the disk has room for the whole new content first.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// The file a chain of links ends at, also when that file does not exist yet (a dangling link is
// written through, not replaced). A loop gives ELOOP.
std::optional<std::string> FollowLinks(const std::string& path);

// The mkstemp pattern of the temporary file that a save of `path` writes first.
std::string TemporaryPatternFor(const std::string& path);

// After a temporary file was renamed to `path`: flushes the folder, and removes what killed saves of
// the same file left there.
void FinishReplacement(const std::string& path);

// Whether an existing file is protected against writing: nobody may write it, or this user may not.
bool IsWriteProtected(const std::string& path);

bool FileExists(const std::string& path);

// Temporary files are named after their target and the process writing them,
// "<target>.raviziv-tmp-<pid>-XXXXXX", so those of a killed save can be told from any other file.
// Removes those in the folder whose process has ended and that belong to this user; with a
// target name, only those of that target. Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::string& folder, std::string_view targetName = {});

// An exclusive advisory lock (flock) on a file for one read-modify-write, so that two instances
// appending to the same file never lose each other's lines. The file is created empty when
// missing (and removed again when nothing was written into it). Survives the file being replaced
// by rename: the lock is taken again on the file that is there once the lock was granted. Without
// a lock (the folder cannot be written, the file system has no locks, the name is a FIFO or a
// device), the work goes on unlocked.
class FileLock
{
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Locked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::string m_path;
    unsigned long m_inode = 0;
    bool m_created = false;
};

// Lines of a text: a line ends at LF or CR LF; a lone CR is dropped from the line.
// A final line without a line break counts; a text ending in a line break has no empty last line.
std::vector<std::string> SplitLines(std::string_view text);
