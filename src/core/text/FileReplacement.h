#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// A file replaced as WriteFileAtomic replaces it, but written piece by piece, so that a large file
// never has to be held in memory: the pieces go to a temporary file in the target's folder, which
// takes the target's place only when Commit succeeds. A target that cannot be replaced by a rename
// (a device, a FIFO, a writable file in a folder that is not) is written by WriteFileAtomic at
// Commit from an unnamed temporary file. Dropped without Commit, nothing of it remains.
class FileReplacement
{
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False when the target cannot be written at all (a folder, a missing folder, no permission);
    // Error() then tells why.
    bool Open(const std::string& path);
    // Where the pieces go: a descriptor open for reading and writing, at its start.
    int Descriptor() const { return m_fd; }
    // The folder whose file system receives the pieces (for its free space).
    const std::string& Folder() const { return m_folder; }
    // The system's error number of the last failure.
    int Error() const { return m_error; }

    bool Write(std::string_view bytes);
    // Flushes the file and puts it in the target's place.
    bool Commit();
    // Removes what was written; the target stays as it was.
    void Discard();

private:
    bool Fail(int error);

    std::string m_target;     // as given: WriteFileAtomic follows links itself
    std::string m_path;       // the file a link points to
    std::string m_temporary;  // empty when the pieces go to an unnamed file
    std::string m_folder;
    std::FILE* m_unnamed = nullptr;
    int m_fd = -1;
    int m_error = 0;
};

// Both name one existing file (the same device and inode), whatever the names.
bool SameFile(const std::string& a, const std::string& b);

// Bytes an unprivileged writer may still put in the file system holding the folder; nothing when
// the system cannot tell.
std::optional<uint64_t> AvailableBytes(const std::string& folder);
