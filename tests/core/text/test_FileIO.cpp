#include "core/text/FileIO.h"

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "../support/TempDir.h"

namespace
{
using Lines = std::vector<std::string>;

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
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    bytes += std::string(200000, '\x9A'); // more than one read buffer
    const std::string path = dir.File("a.dat");
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    EXPECT_EQ(ReadFileBytes(path), bytes);
    EXPECT_TRUE(FileExists(path));
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    EXPECT_EQ(ReadFileBytes(path), std::string());
    EXPECT_EQ(dir.Entries(), (Lines { "a.dat" }));
}

TEST(FileIO, MissingFilesAndFolders)
{
    TempDir dir;
    EXPECT_FALSE(ReadFileBytes(dir.File("none")).has_value());
    EXPECT_FALSE(ReadFileBytes(dir.Path()).has_value());
    EXPECT_FALSE(FileExists(dir.File("none")));
    EXPECT_FALSE(FileExists(dir.Path()));
    EXPECT_FALSE(WriteFileAtomic(dir.File("no/such/folder.txt"), "x"));
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(FileIO, ReplacingKeepsThePermissions)
{
    TempDir dir;
    const std::string path = dir.File("raviziv.ini");
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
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
    ASSERT_EQ(::symlink("real.ini", link.c_str()), 0);
    ASSERT_TRUE(WriteFileAtomic(link, "new"));
    struct stat info {};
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
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool ok = WriteFileAtomic(path, std::string(1000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(dir.Entries(), (Lines { "abeceda.dat" }));
}
} // namespace
