/*
 * Checks FileReplacement, which collects a file's new bytes through Open and Write and swaps them
 * in only at Commit. Until Commit the old file reads as before. A replacement dropped without
 * Commit, or cancelled with Discard, leaves neither the target nor any temporary file. Error()
 * reports the errno of a failed Open or Commit. The file also covers SameFile, which compares
 * device and inode, and AvailableBytes, which gives the free space under a folder.
 */
#include "core/text/FileReplacement.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "../support/TempDir.h"
#include "core/text/FileIO.h"

namespace
{
using Names = std::vector<std::string>;

TEST(FileReplacement, TheOldFileStaysUntilCommit)
{
    TempDir dir;
    const std::string path = dir.File("a.wav");
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    // The mode is set to 0640 so that finding it after Commit shows the new file took over the old
    // one's permissions.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    {
        FileReplacement file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_TRUE(file.Write("new "));
        ASSERT_TRUE(file.Write("bytes"));
        // Mid-write, the target still holds the old bytes.
        EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("old"));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("new bytes"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.Entries(), Names {"a.wav"});

    // Dropped (a cancel, a failure) without Commit: nothing of it is left.
    {
        FileReplacement file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_TRUE(file.Write("half"));
    }
    {
        FileReplacement file;
        // A target that did not exist is never created when the replacement is discarded.
        ASSERT_TRUE(file.Open(dir.File("new.wav")));
        ASSERT_TRUE(file.Write("half"));
        file.Discard();
    }
    EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("new bytes"));
    EXPECT_EQ(dir.Entries(), Names {"a.wav"});
}

TEST(FileReplacement, TargetsThatCannotBeWrittenSayWhy)
{
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("folder.wav").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("/dev/full", dir.File("full.wav").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomic(dir.File("kept.wav"), "old"));
    ASSERT_EQ(::chmod(dir.File("kept.wav").c_str(), 0444), 0);
    struct Case
    {
        const char* name;
        std::string path;
        int openError;    // 0: opens, and Commit fails with commitError
        int commitError;
    };
    const Case cases[] = {
        {"a folder", dir.File("folder.wav"), EISDIR, 0},
        {"a missing folder", dir.File("none/x.wav"), ENOENT, 0},
        // Left alone even for root, as the user protected it.
        {"a read-only file", dir.File("kept.wav"), EACCES, 0},
        // A device is written at Commit, from a temporary file elsewhere.
        {"a full device", dir.File("full.wav"), 0, ENOSPC},
    };
    for (const Case& c : cases) {
        FileReplacement file;
        const bool opened = file.Open(c.path);
        EXPECT_EQ(opened, c.openError == 0) << c.name;
        if (!opened) {
            EXPECT_EQ(file.Error(), c.openError) << c.name;
            continue;
        }
        // 100000 bytes are far more than a small buffer holds, so the data is really written out
        // before Commit, and Write still succeeds for the device case.
        ASSERT_TRUE(file.Write(std::string(100000, 'x'))) << c.name;
        EXPECT_FALSE(file.Commit()) << c.name;
        EXPECT_EQ(file.Error(), c.commitError) << c.name;
    }
    // No temporary file is left by any case, and the read-only file keeps its content.
    EXPECT_EQ(dir.Entries(), (Names {"folder.wav", "full.wav", "kept.wav"}));
    EXPECT_EQ(ReadFileBytes(dir.File("kept.wav")), std::optional<std::string>("old"));
}

TEST(FileReplacement, ACommitRemovesWhatAKilledSaveOfTheSameFileLeft)
{
    TempDir dir;
    // No process has the highest pid the kernel can give out.
    const std::string leftover = "a.wav.raviziv-tmp-4194304-Ab12Cd";
    ASSERT_TRUE(WriteFileAtomic(dir.File(leftover), "half of an earlier export"));
    FileReplacement file;
    ASSERT_TRUE(file.Open(dir.File("a.wav")));
    ASSERT_TRUE(file.Write("whole"));
    ASSERT_TRUE(file.Commit());
    // Committing a.wav also removed the leftover named after it, because that name carries a pid
    // no process can have.
    EXPECT_EQ(dir.Entries(), Names {"a.wav"});
}

TEST(FileReplacement, SameFileByDeviceAndInode)
{
    TempDir dir;
    const std::string a = dir.File("a.txt");
    ASSERT_TRUE(WriteFileAtomic(a, "a"));
    ASSERT_TRUE(WriteFileAtomic(dir.File("b.txt"), "a"));
    ASSERT_EQ(::link(a.c_str(), dir.File("hard.txt").c_str()), 0);
    ASSERT_EQ(::symlink("a.txt", dir.File("soft.txt").c_str()), 0);
    EXPECT_TRUE(SameFile(a, a));
    // A differently spelled path to the same file still counts as the same file.
    EXPECT_TRUE(SameFile(a, dir.Folder() + "./a.txt"));
    EXPECT_TRUE(SameFile(a, dir.File("hard.txt")));
    EXPECT_TRUE(SameFile(dir.File("soft.txt"), a));
    // b.txt holds the same byte, but it is a different inode.
    EXPECT_FALSE(SameFile(a, dir.File("b.txt")));   // the same bytes are not the same file
    EXPECT_FALSE(SameFile(a, dir.File("none.txt")));
    // A missing path is never the same file, not even as itself.
    EXPECT_FALSE(SameFile(dir.File("none.txt"), dir.File("none.txt")));
}

TEST(FileReplacement, FreeSpaceOfAFolder)
{
    TempDir dir;
    const auto available = AvailableBytes(dir.Path());
    ASSERT_TRUE(available.has_value());
    EXPECT_GT(*available, 0u);
    // A missing folder gives nullopt rather than zero free bytes.
    EXPECT_EQ(AvailableBytes(dir.File("none")), std::nullopt);
}
} // namespace
