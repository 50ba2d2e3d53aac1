#pragma once

#include <string>
#include <string_view>

// Where the program's files live. Two layouts, one rule:
// - portable: the executable's folder holds the data and is writable; everything stays there;
// - installed: the data comes from <prefix>/share/raviziv (found as ../share/raviziv from the
//   executable) and every file the program writes goes to $XDG_CONFIG_HOME/raviziv
//   (~/.config/raviziv by default).
// Data files are looked up in the user's folder first, so a user's copy of a table or a language
// file replaces the shipped one (copy-on-write: the shipped file is read until the copy exists).
class ProgramPaths
{
public:
    struct Environment
    {
        std::string xdgConfigHome; // $XDG_CONFIG_HOME, empty when unset
        std::string home;          // $HOME, empty when unset
    };

    // One folder for both data and the user's files.
    static ProgramPaths Portable(const std::string& folder);
    // Chooses the layout for an executable in `executableFolder`.
    static ProgramPaths Detect(const std::string& executableFolder, const Environment& environment);
    static Environment ProcessEnvironment();

    bool IsPortable() const { return m_data == m_user; }
    // Both end in "/".
    const std::string& DataFolder() const { return m_data; }
    const std::string& UserFolder() const { return m_user; }

    // A data file by its name relative to the folders ("abeceda.dat", "jazyky/czech.lng"): the user's
    // copy when it exists, else the shipped file (whether or not that exists).
    std::string Find(std::string_view relative) const;
    // True when either folder holds the file.
    bool Exists(std::string_view relative) const;
    // A file the program writes, by its relative name.
    std::string UserFile(std::string_view relative) const { return m_user + std::string(relative); }
    // Where to write a file that was read from `path`: a shipped file's place in the user's folder;
    // any other path (the user's own, one named on the command line, an empty one) as it is.
    std::string WritablePath(const std::string& path) const;
    // Creates the folders above `path` when it lies in the user's folder of the installed layout,
    // so a first write there succeeds. Other paths are left to fail or succeed as they are.
    bool PrepareFolderFor(const std::string& path) const;

private:
    std::string m_data;
    std::string m_user;
};

// The layout of this run, chosen at start-up.
extern ProgramPaths UmisteniSouboru;
