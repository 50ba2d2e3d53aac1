/*
 * Decides at start-up where shipped data is read from and where the program's own files are
 * written. It then maps relative names and existing paths between those two folders. Detect tests
 * the executable's folder for the alphabet table and for write access, and otherwise falls back to
 * ../share/raviziv and the XDG config folder. Find, WritablePath and PrepareFolderFor all work
 * from the resulting pair of folders, and two equal folders mean the portable layout.
 */
#include "core/paths/ProgramPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "core/text/FileIO.h"

// Default-constructed with both folders empty, so IsPortable is true until a layout is assigned.
ProgramPaths UmisteniSouboru;

namespace
{
std::string WithSlash(std::string folder)
{
    // An empty folder becomes "/".
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// The shipped data is recognised by its alphabet table.
bool HoldsData(const std::string& folder)
{
    return FileExists(folder + "abeceda.dat");
}

bool Writable(const std::string& folder)
{
    return ::access(folder.c_str(), W_OK) == 0;
}

std::string ConfigFolder(const ProgramPaths::Environment& environment)
{
    // A relative XDG_CONFIG_HOME is invalid and is ignored, as the base directory rules say.
    if (!environment.xdgConfigHome.empty() && environment.xdgConfigHome.front() == '/') {
        return WithSlash(environment.xdgConfigHome) + "raviziv/";
    }
    if (!environment.home.empty()) {
        return WithSlash(environment.home) + ".config/raviziv/";
    }
    return {};
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // An empty prefix never matches, so with an empty data or user folder no path is remapped or
    // prepared.
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

ProgramPaths ProgramPaths::Portable(const std::string& folder)
{
    ProgramPaths paths;
    paths.m_data = WithSlash(folder);
    paths.m_user = paths.m_data;
    return paths;
}

ProgramPaths ProgramPaths::Detect(const std::string& executableFolder, const Environment& environment)
{
    const std::string here = WithSlash(executableFolder);
    const bool dataHere = HoldsData(here);
    if (dataHere && Writable(here)) {
        return Portable(here);
    }
    const std::string share
        = WithSlash(std::filesystem::path(here + "../share/raviziv/").lexically_normal().string());
    const std::string config = ConfigFolder(environment);
    ProgramPaths paths;
    // The share folder is used only when the executable's folder lacks the table and share has it;
    // otherwise the executable's folder is kept even without data.
    paths.m_data = !dataHere && HoldsData(share) ? share : here;
    // Without a home there is no user folder: writes then go where the data is, and fail there
    // with their usual messages when that is read-only.
    paths.m_user = config.empty() || (!HoldsData(paths.m_data) && Writable(here)) ? paths.m_data : config;
    return paths;
}

ProgramPaths::Environment ProgramPaths::ProcessEnvironment()
{
    const auto value = [](const char* name) {
        const char* text = std::getenv(name);
        return std::string(text != nullptr ? text : "");
    };
    return { value("XDG_CONFIG_HOME"), value("HOME") };
}

std::string ProgramPaths::Find(std::string_view relative) const
{
    std::string user = m_user + std::string(relative);
    // In the portable layout both paths are the same, so the lookup is skipped.
    if (!IsPortable() && FileExists(user)) {
        return user;
    }
    return m_data + std::string(relative);
}

bool ProgramPaths::Exists(std::string_view relative) const
{
    return FileExists(Find(relative));
}

std::string ProgramPaths::WritablePath(const std::string& path) const
{
    if (IsPortable() || !StartsWith(path, m_data)) {
        return path;
    }
    // With data "/usr/share/raviziv/", the path "/usr/share/raviziv/jazyky/czech.lng" becomes the
    // user folder + "jazyky/czech.lng".
    return m_user + path.substr(m_data.size());
}

bool ProgramPaths::PrepareFolderFor(const std::string& path) const
{
    if (IsPortable() || !StartsWith(path, m_user)) {
        return true;
    }
    std::error_code error;
    // The error_code overload reports failure instead of throwing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return !error;
}
