/*
 * Exercises the FileIO functions against a fresh TempDir per test: line splitting, whole-file
 * reads and atomic writes, and the cleanup of leftover temporary files. Most tests end by
 * comparing `dir.Entries()` with the names they expect, which shows that no temporary file was
 * left beside the target. Writes through links, FIFOs, devices and read-only folders check that
 * the kind of the target and its mode survive the write. Tests that depend on folder permissions
 * run the write in a forked child with dropped privileges, because root bypasses those checks.
 * Tests that tighten a resource limit restore it before asserting anything.
 */
#include "core/text/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "../support/TempDir.h"
#include "../support/TwoProcesses.h"

namespace
{
using Lines = std::vector<std::string>;

// One SplitLines example: the input text and the lines it must yield, named for the test listing.
struct SplitCase
{
    const char* name;
    std::string text;
    Lines lines;
};

class Split : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(Split, Lines)
{
    EXPECT_EQ(SplitLines(GetParam().text), GetParam().lines);
}

// Only a break followed by more text starts a new line, so "a\n" gives one line, while "\r\n"
// alone gives one empty line. A lone CR is removed rather than treated as a break, so "a\rb" joins
// into "ab". CR CR LF counts as a single break.
INSTANTIATE_TEST_SUITE_P(LineBreaks, Split,
                         ::testing::Values(SplitCase { "empty", "", {} },
                                           SplitCase { "one_without_break", "abc", { "abc" } },
                                           SplitCase { "lf", "a\nb\n", { "a", "b" } },
                                           SplitCase { "crlf", "a\r\nb\r\n", { "a", "b" } },
                                           SplitCase { "mixed", "a\r\nb\nc", { "a", "b", "c" } },
                                           SplitCase { "lone_cr_dropped", "a\rb\r\n", { "ab" } },
                                           SplitCase { "cr_at_end", "a\r", { "a" } },
                                           SplitCase { "cr_cr_lf", "a\r\r\nb", { "a", "b" } },
                                           SplitCase { "empty_lines_kept", "a\r\n\r\nb\r\n\r\n", { "a", "", "b", "" } },
                                           SplitCase { "only_break", "\r\n", { "" } },
                                           SplitCase { "high_bytes", "\xEC\xF8\n\x81", { "\xEC\xF8", "\x81" } }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileIO, WriteThenReadKeepsEveryByte)
{
    TempDir dir;
    std::string bytes;
    // All 256 byte values, NUL, CR and LF included, must come back unchanged, so neither the write
    // nor the read may translate text.
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    bytes += std::string(200000, '\x9A'); // more than one read buffer
    const std::string path = dir.File("a.dat");
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    EXPECT_EQ(ReadFileBytes(path), bytes);
    EXPECT_TRUE(FileExists(path));
    // Writing empty content must leave a zero-length file that reads back as an empty string, not
    // as a missing file.
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    EXPECT_EQ(ReadFileBytes(path), std::string());
    // Only the target is listed, so neither write left a temporary file beside it.
    EXPECT_EQ(dir.Entries(), (Lines { "a.dat" }));
}

TEST(FileIO, MissingFilesAndFolders)
{
    TempDir dir;
    EXPECT_FALSE(ReadFileBytes(dir.File("none")).has_value());
    // A folder is not a readable file: the read gives no value, and FileExists below is false for
    // it.
    EXPECT_FALSE(ReadFileBytes(dir.Path()).has_value());
    EXPECT_FALSE(FileExists(dir.File("none")));
    EXPECT_FALSE(FileExists(dir.Path()));
    // With the parent folder missing the write fails, and the check below confirms it created
    // nothing on the way.
    EXPECT_FALSE(WriteFileAtomic(dir.File("no/such/folder.txt"), "x"));
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(FileIO, ReplacingKeepsThePermissions)
{
    TempDir dir;
    const std::string path = dir.File("raviziv.ini");
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    // 0640 differs from the mode a new file gets, so finding it after the second write shows the
    // mode was carried over to the replacement.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "new"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFileBytes(path), "new");
}

TEST(FileIO, ReplacingThroughALinkWritesItsTargetAndKeepsTheLink)
{
    TempDir dir;
    const std::string target = dir.File("real.ini");
    const std::string link = dir.File("raviziv.ini");
    ASSERT_TRUE(WriteFileAtomic(target, "old"));
    // The link target is relative, so it resolves inside the same folder as the link.
    ASSERT_EQ(::symlink("real.ini", link.c_str()), 0);
    ASSERT_TRUE(WriteFileAtomic(link, "new"));
    struct stat info {};
    // lstat looks at the link itself: it must still be a link, not a regular file renamed over it.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(dir.Entries(), (Lines { "raviziv.ini", "real.ini" }));
}

TEST(FileIO, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.File("abeceda.dat");
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    // With SIGXFSZ ignored, going past the size limit makes the write return an error instead of
    // ending the test process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // A 16-byte limit still holds the 3-byte "old" but not the 1000 bytes written next.
    tight.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The limit and the signal are restored right after the call, before any assertion can return
    // early and leave them tightened for later tests.
    const bool ok = WriteFileAtomic(path, std::string(1000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(dir.Entries(), (Lines { "abeceda.dat" }));
}

TEST(FileIO, AFifoIsWrittenIntoAndStaysAFifo)
{
    TempDir dir;
    const std::string path = dir.File("out.fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Holding the FIFO open for reading lets the write go through without a second thread.
    const int reader = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The O_NONBLOCK read end is already open, so the data queues in the pipe and can be read back
    // at once.
    EXPECT_TRUE(WriteFileAtomic(path, "-- --- .-. ... ."));
    char buffer[64] {};
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // A failed read returns -1, which is treated as no bytes so the string is never built with a
    // negative length.
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "-- --- .-. ... .");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The path must still be the FIFO, not a regular file that replaced it.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(dir.Entries(), (Lines { "out.fifo" }));
}

TEST(FileIO, ADeviceIsWrittenIntoAndStaysADevice)
{
    TempDir dir;
    // A node of the null device inside the test folder, so a fault cannot harm the real one.
    const std::string path = dir.File("null");
    // Making a device node usually needs privileges, so the test is skipped where mknod fails.
    if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
        GTEST_SKIP() << "device nodes cannot be made here";
    }
    EXPECT_TRUE(WriteFileAtomic(path, "text"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The node must still be a character device after the write.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(dir.Entries(), (Lines { "null" }));
}

// The write runs in a child process as an ordinary user, since root may write any folder.
TEST(FileIO, AWritableFileInAFolderThatIsNotIsWrittenInPlace)
{
    TempDir dir;
    const std::string folder = dir.File("locked");
    const std::string path = folder + "/raviziv.ini";
    const std::string missing = folder + "/new.ini";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // The old content is longer than "new", so reading back exactly "new" shows the in-place
    // rewrite also truncated the file.
    ASSERT_TRUE(WriteFileAtomic(path, "a much longer old content"));
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    // The outer folder is opened to everyone so the unprivileged child can reach the locked
    // folder. At 0555 the locked folder allows no new entries, so no temporary file can be made
    // there and only an in-place rewrite can succeed.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 3 marks a failure to drop privileges, so it is not confused with a failed
        // write (1).
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(3);
        }
        // The replace must succeed in place, while creating a new file in the read-only folder
        // must fail.
        const bool replaced = WriteFileAtomic(path, "new");
        const bool created = WriteFileAtomic(missing, "x");
        ::_exit(replaced && !created ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write failed or created a file in the locked folder";
    EXPECT_EQ(ReadFileBytes(path), "new");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mode set before the write is unchanged, so the file was rewritten and not recreated.
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    EXPECT_FALSE(FileExists(missing));
}

// Runs `work` in a child process as an ordinary user (root may write any folder); the child's
// exit status, or -1 when it did not end by itself.
template <class Work> int AsOrdinaryUser(Work work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(3);
        }
        ::_exit(work());
    }
    int status = 0;
    // A failed fork, a failed wait, or a child killed by a signal all report -1, which is never a
    // valid exit status.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(FileIO, AnInPlaceRewriteThatTheDiskCannotHoldLeavesTheOldFile)
{
    TempDir dir;
    const std::string folder = dir.File("locked");
    const std::string path = folder + "/raviziv.ini";
    // 100 bytes of old content fit under the 150-byte limit set in the child, so only the 400-byte
    // rewrite crosses it.
    const std::string old(100, 'o');
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(WriteFileAtomic(path, old));
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // A file-size limit is a full disk for this process: the new content fits up to 150 bytes.
    const int status = AsOrdinaryUser([&path] {
        std::signal(SIGXFSZ, SIG_IGN);
        // Both the soft and the hard limit are set to 150 bytes, so the child cannot raise them
        // again.
        const rlimit tight { 150, 150 };
        if (::setrlimit(RLIMIT_FSIZE, &tight) != 0) {
            return 3;
        }
        // Returns 1 when the write reports success, which the parent checks for below. It returns
        // 0 when the write fails as expected.
        return WriteFileAtomic(path, std::string(400, 'n')) ? 1 : 0;
    });
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(status, 0) << "1: the write reported success";
    EXPECT_EQ(ReadFileBytes(path), old);
}

TEST(FileIO, AFileNobodyMayWriteIsLeftAloneEvenForRoot)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    // 0444 gives no write bit to anyone, which IsWriteProtected reports. The write must then fail
    // with EACCES even when the test runs as root.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_TRUE(IsWriteProtected(path));
    errno = 0;
    EXPECT_FALSE(WriteFileAtomic(path, "new"));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(dir.Entries(), (Lines { "out.txt" }));
    // One the owner may write is replaced as always.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // With the owner's write bit back, the file no longer counts as protected.
    EXPECT_FALSE(IsWriteProtected(path));
    EXPECT_TRUE(WriteFileAtomic(path, "new"));
    EXPECT_EQ(ReadFileBytes(path), "new");
}

TEST(FileIO, ADanglingLinkIsWrittenThroughAndStaysALink)
{
    TempDir dir;
    const std::string link = dir.File("raviziv.ini");
    ASSERT_EQ(::mkdir(dir.File("conf").c_str(), 0755), 0);
    // The link points at a file that does not exist yet inside an existing folder, so the write
    // has to create the target there.
    ASSERT_EQ(::symlink("conf/real.ini", link.c_str()), 0);
    ASSERT_TRUE(WriteFileAtomic(link, "new"));
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadFileBytes(dir.File("conf/real.ini")), "new");
    // A loop of links is refused.
    ASSERT_EQ(::symlink("loop-b", dir.File("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", dir.File("loop-b").c_str()), 0);
    EXPECT_FALSE(WriteFileAtomic(dir.File("loop-a"), "x"));
}

TEST(FileIO, TemporaryFilesOfEndedProcessesAreRemovedAndNoOthers)
{
    TempDir dir;
    // The number of a process that has ended.
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_GT(ended, 0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended);
    const std::string alive = std::to_string(::getpid());
    // Temporary names take the form "<target>.raviziv-tmp-<pid>-<six characters>". Only the first
    // two combine an ended pid with a six-character suffix. The third belongs to this running
    // process, the fourth has the wrong suffix length, and the last does not follow the pattern at
    // all.
    const Lines names = {
        "a.wav.raviziv-tmp-" + dead + "-Ab12Cd",   // killed save of a.wav
        "b.ini.raviziv-tmp-" + dead + "-Ab12Cd",   // killed save of b.ini
        "a.wav.raviziv-tmp-" + alive + "-Xy34Zw",  // a save still running
        "a.wav.raviziv-tmp-" + dead + "-short",    // not a name we make
        "a.wav.tmp",
    };
    for (const std::string& name : names) {
        // WriteFileAtomic creates each decoy as an ordinary file under its name.
        ASSERT_TRUE(WriteFileAtomic(dir.File(name), "x"));
    }
    // Saving a.wav clears what its own killed saves left.
    ASSERT_TRUE(WriteFileAtomic(dir.File("a.wav"), "RIFF"));
    EXPECT_FALSE(FileExists(dir.File(names[0])));
    EXPECT_TRUE(FileExists(dir.File(names[1])));
    // At start, the whole folder.
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path()), 1);
    Lines left = { "a.wav", names[2], names[3], names[4] };
    // Entries returns names in sorted order, as earlier tests show, so the expected list is sorted
    // before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(dir.Entries(), left);
}

TEST(FileIO, AnEndlessDeviceIsReadUpToItsLimit)
{
    TempDir dir;
    const std::string link = dir.File("raviziv.ini");
    ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);
    errno = 0;
    // /dev/zero never ends, so a 1 MiB limit (1 << 20 bytes) must stop the read with EFBIG instead
    // of reading forever.
    EXPECT_FALSE(ReadFileBytes(link, 1 << 20).has_value());
    EXPECT_EQ(errno, EFBIG);
    // Within the limit a pipe's bytes come whole.
    int ends[2] {};
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "abc", 3), 3);
    ::close(ends[1]);
    // A 3-byte pipe read with a limit of 3 comes back whole, so content exactly at the limit is
    // accepted.
    EXPECT_EQ(ReadFileBytes("/proc/self/fd/" + std::to_string(ends[0]), 3), "abc");
    ::close(ends[0]);
}

TEST(FileIO, AppendsUnderTheLockLoseNothing)
{
    TempDir dir;
    const std::string path = dir.File("log.txt");
    constexpr int kEach = 150;
    // Both processes run the same loop; `who` (0 or 1) decides which letter each one appends.
    EXPECT_TRUE(InTwoProcesses([&path](int who) {
        for (int i = 0; i < kEach; ++i) {
            const FileLock lock(path);
            // Read, append and write happen while the lock is held, so the other process cannot
            // write between the read and the write.
            const std::string old = ReadFileBytes(path).value_or("");
            // Failing to take the lock counts as a failure of the run, just like a failed write.
            if (!lock.Locked() || !WriteFileAtomic(path, old + (who == 0 ? 'a' : 'b'))) {
                return false;
            }
        }
        return true;
    }));
    // 2 × 150 = 300 bytes: any append lost to an interleaved read-modify-write would make the file
    // shorter.
    EXPECT_EQ(ReadFileBytes(path).value_or("").size(), 2u * kEach);
    EXPECT_EQ(dir.Entries(), (Lines { "log.txt" }));
}

TEST(FileIO, ALockThatCreatedTheFileLeavesNothingWhenNothingWasWritten)
{
    TempDir dir;
    {
        // Locking a missing file creates it. Releasing the lock with nothing written removes it
        // again, as the empty listing below shows.
        const FileLock lock(dir.File("new.txt"));
        EXPECT_TRUE(lock.Locked());
    }
    EXPECT_TRUE(dir.Entries().empty());
    // Through a dangling link the lock is on the file it names, which goes again too.
    ASSERT_EQ(::symlink("target.txt", dir.File("link.txt").c_str()), 0);
    {
        const FileLock lock(dir.File("link.txt"));
        EXPECT_TRUE(lock.Locked());
        // While the lock is held, the file the link names exists. After release it is gone again
        // and only the link remains.
        EXPECT_TRUE(FileExists(dir.File("target.txt")));
    }
    EXPECT_EQ(dir.Entries(), (Lines { "link.txt" }));
    // Without a folder there is no lock, and the work goes on.
    const FileLock none(dir.File("no/such/file"));
    // A lock on a path whose folder is missing is not taken, but the constructor still returns, so
    // callers can carry on unlocked.
    EXPECT_FALSE(none.Locked());
}
} // namespace
