// The two layouts of the program's files and the user-first lookup.
#include "core/paths/ProgramPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/TempDir.h"
#include "core/text/FileIO.h"

namespace
{
// Creates any missing parent folders first, so a file can go at any depth. Because ASSERT_TRUE
// sits in a void helper, a failed write ends only Put and not the calling test.
void Put(const std::string& path, const std::string& text = "x")
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(WriteFileAtomic(path, text));
}

// <tmp>/usr/bin with the data in <tmp>/usr/share/raviziv and the user's folder in <tmp>/config.
struct Installed
{
    // Puts the data only in the share tree and leaves bin empty, so Detect finds it solely through
    // ../share/raviziv unless a test adds data beside the executable.
    Installed()
    {
        std::filesystem::create_directories(bin);
        Put(share + "abeceda.dat");
        Put(share + "jazyky/czech.lng");
    }
    // The first entry is the XDG config home and the second is the home folder, as the cases in
    // UserFolderFollowsXdgConfigHomeElseHome show. Neither folder is created here.
    ProgramPaths Detect() const { return ProgramPaths::Detect(bin, { config, dir.Path() + "/home" }); }

    // dir must stay declared first: bin, share and config are initialised from it in declaration
    // order.
    TempDir dir;
    std::string bin = dir.Folder() + "usr/bin";
    std::string share = dir.Folder() + "usr/share/raviziv/";
    std::string config = dir.Folder() + "config";
};

TEST(ProgramPaths, PortableWhenTheExecutablesFolderHoldsTheDataAndIsWritable)
{
    // Data beside the executable wins over an installed copy in ../share/raviziv.
    Installed layout;
    // Folders come back with a trailing slash, so the expected paths are built by plain appending.
    const std::string here = layout.bin + "/";
    // This abeceda.dat beside the writable executable is what turns on the portable layout.
    Put(here + "abeceda.dat");
    const ProgramPaths paths = layout.Detect();
    EXPECT_TRUE(paths.IsPortable());
    EXPECT_EQ(paths.DataFolder(), here);
    EXPECT_EQ(paths.UserFolder(), here);
    EXPECT_EQ(paths.Find("jazyky/czech.lng"), here + "jazyky/czech.lng");
    EXPECT_EQ(paths.UserFile("raviziv.ini"), here + "raviziv.ini");
    // In the portable layout a shipped file is written where it lies.
    EXPECT_EQ(paths.WritablePath(here + "abeceda.dat"), here + "abeceda.dat");
}

TEST(ProgramPaths, InstalledTakesShareForDataAndTheConfigFolderForTheUser)
{
    Installed layout;
    const ProgramPaths paths = layout.Detect();
    EXPECT_FALSE(paths.IsPortable());
    EXPECT_EQ(paths.DataFolder(), layout.share);
    // config has no trailing slash, so "/raviziv/" supplies the separator.
    EXPECT_EQ(paths.UserFolder(), layout.config + "/raviziv/");
    EXPECT_EQ(paths.UserFile("raviziv.ini"), layout.config + "/raviziv/raviziv.ini");
}

TEST(ProgramPaths, UserFolderFollowsXdgConfigHomeElseHome)
{
    Installed layout;
    const std::string home = layout.dir.Path() + "/home";
    struct Case
    {
        std::string xdg;
        std::string expected;
    };
    // A trailing slash on XDG_CONFIG_HOME must not give a double slash. An empty value falls back
    // to home + "/.config".
    const Case cases[] = {
        { layout.config + "/", layout.config + "/raviziv/" },
        { "", home + "/.config/raviziv/" },
        // A relative XDG_CONFIG_HOME is not valid and is passed over.
        { "relative/config", home + "/.config/raviziv/" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramPaths::Detect(layout.bin, { c.xdg, home }).UserFolder(), c.expected) << c.xdg;
    }
}

TEST(ProgramPaths, NoDataAnywhereKeepsTheOldSingleFolderBehaviour)
{
    TempDir dir;
    // Neither "/x" nor "/home/y" exists. With no data beside the executable or in share, the
    // executable's folder still serves as both data and user folder.
    const ProgramPaths paths = ProgramPaths::Detect(dir.Path(), { "/x", "/home/y" });
    EXPECT_TRUE(paths.IsPortable());
    EXPECT_EQ(paths.DataFolder(), dir.Folder());
}

TEST(ProgramPaths, ReadOnlyFolderWithDataWritesToTheUsersFolder)
{
    // The read-only case means nothing when permissions do not bind the process.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write to any folder";
    }
    TempDir dir;
    Put(dir.File("abeceda.dat"));
    ::chmod(dir.Path().c_str(), 0555);
    // Detect runs while the folder is 0555. The mode is restored on the next line, before any
    // check, so TempDir can still remove the folder. The home entry is empty because the absolute
    // "/cfg" already decides.
    const ProgramPaths paths = ProgramPaths::Detect(dir.Path(), { "/cfg", "" });
    ::chmod(dir.Path().c_str(), 0755);
    // Only the user folder moves away; data is still read from the read-only folder.
    EXPECT_EQ(paths.DataFolder(), dir.Folder());
    EXPECT_EQ(paths.UserFolder(), "/cfg/raviziv/");
}

TEST(ProgramPaths, FindPrefersTheUsersCopyAndWritesGoThere)
{
    Installed layout;
    const ProgramPaths paths = layout.Detect();
    const std::string shipped = layout.share + "jazyky/czech.lng";
    const std::string copy = paths.UserFolder() + "jazyky/czech.lng";

    // Before a user copy exists, Find falls back to the shipped file. A name found nowhere still
    // resolves into the data folder, which is why Exists must be asked separately.
    EXPECT_EQ(paths.Find("jazyky/czech.lng"), shipped);
    EXPECT_EQ(paths.Find("missing.dat"), layout.share + "missing.dat");
    EXPECT_FALSE(paths.Exists("missing.dat"));
    // A shipped path keeps its relative part, jazyky/czech.lng, but is moved under UserFolder.
    EXPECT_EQ(paths.WritablePath(shipped), copy);
    // Paths outside the shipped data are the user's own choice and stay as they are.
    EXPECT_EQ(paths.WritablePath("/tmp/named.ini"), "/tmp/named.ini");
    EXPECT_EQ(paths.WritablePath(""), "");

    // The first write creates the user's folders; nothing is created elsewhere.
    ASSERT_TRUE(paths.PrepareFolderFor(copy));
    ASSERT_TRUE(WriteFileAtomic(copy, "mine"));
    EXPECT_EQ(paths.Find("jazyky/czech.lng"), copy);
    // A target outside the user folder reports success yet creates nothing, as the next check
    // confirms.
    EXPECT_TRUE(paths.PrepareFolderFor(layout.dir.Folder() + "other/x.ini"));
    EXPECT_FALSE(std::filesystem::exists(layout.dir.Folder() + "other"));
}
} // namespace
