#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/settings/IniFile.h"

// Settings of the program's own features, each feature in a section of its own in the settings
// file. They are read with the settings at start-up and written with them at shutdown. A value is
// written only when it differs from its default or the file already holds its key, so a fresh
// settings file keeps exactly the classic keys.
class OwnSettings
{
public:
    // Replaces what was read and forgets what was set. A missing file is normal.
    void Load(const std::string& file);
    void Clear();

    std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
    // Numbers that do not parse give the default; those outside the range are brought into it.
    int GetInt(std::string_view section, std::string_view key, int def, int min, int max) const;
    double GetDouble(std::string_view section, std::string_view key, double def, double min, double max) const;
    bool GetBool(std::string_view section, std::string_view key, bool def) const;

    void Set(std::string_view section, std::string_view key, std::string_view value, std::string_view def);
    void SetInt(std::string_view section, std::string_view key, int value, int def);
    void SetDouble(std::string_view section, std::string_view key, double value, double def);
    void SetBool(std::string_view section, std::string_view key, bool value, bool def);

    // Writes what was set into the file's model (see the class comment). A value set to what was
    // read at Load leaves the model's own value, which another instance may have written.
    void WriteTo(IniFile& ini) const;

private:
    struct Value
    {
        std::string value;
        std::string def;
    };
    // Keys compare as the INI file compares them: ASCII letters without regard to case.
    static std::pair<std::string, std::string> Key(std::string_view section, std::string_view key);

    IniFile m_read;
    std::map<std::pair<std::string, std::string>, std::pair<std::pair<std::string, std::string>, Value>> m_set;
};

// The program's one store of its own features' settings.
extern OwnSettings VlastniNastaveni;
