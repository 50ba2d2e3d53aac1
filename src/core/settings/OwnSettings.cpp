/*
 * Keeps the features' settings in two layers: the INI model read at Load, and a map of the values
 * set during the run, keyed by lower-cased section and key. The getters look in the map first,
 * then in the read file. WriteTo merges the map into a model of the file read again just before
 * saving. It skips a value that is unchanged since Load when the file now holds something else.
 */
#include "core/settings/OwnSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/settings/NastaveniIni.h"

OwnSettings VlastniNastaveni;

namespace
{
// Lowers only A to Z, so Windows-1250 letters keep their case, as IniFile compares names.
std::string LowerAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}
} // namespace

void OwnSettings::Load(const std::string& file)
{
    // Clearing drops earlier Set calls too, so nothing set before the reload is written later.
    Clear();
    m_read.Load(file);
}

void OwnSettings::Clear()
{
    m_read = IniFile();
    m_set.clear();
}

std::pair<std::string, std::string> OwnSettings::Key(std::string_view section, std::string_view key)
{
    return {LowerAscii(section), LowerAscii(key)};
}

std::string OwnSettings::GetString(std::string_view section, std::string_view key, std::string_view def) const
{
    // A value set this run shadows the file's, so later reads see it before anything is saved.
    const auto found = m_set.find(Key(section, key));
    if (found != m_set.end())
        return found->second.second.value;
    return m_read.ReadString(section, key, def);
}

int OwnSettings::GetInt(std::string_view section, std::string_view key, int def, int min, int max) const
{
    const std::string text = GetString(section, key, "");
    long long value = def;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Reading into long long lets a large number be clamped rather than rejected: "5000000000"
    // with max 100 gives 100, while "12x" or an empty text gives def.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        value = def;
    return static_cast<int>(std::clamp<long long>(value, min, max));
}

double OwnSettings::GetDouble(std::string_view section, std::string_view key, double def, double min,
                              double max) const
{
    const std::string text = GetString(section, key, "");
    double value = def;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan", so non-finite results fall back to def before clamping.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        value = def;
    return std::clamp(value, min, max);
}

bool OwnSettings::GetBool(std::string_view section, std::string_view key, bool def) const
{
    const std::string text = GetString(section, key, "");
    // Text outside TextNaBool's yes words, such as "Ne", reads as false.
    return text.empty() ? def : TextNaBool(text);
}

void OwnSettings::Set(std::string_view section, std::string_view key, std::string_view value, std::string_view def)
{
    // The map key folds case while the stored names keep the caller's spelling for WriteString; a
    // later Set differing only in case replaces both.
    m_set[Key(section, key)] = {{std::string(section), std::string(key)}, Value {std::string(value), std::string(def)}};
}

void OwnSettings::SetInt(std::string_view section, std::string_view key, int value, int def)
{
    Set(section, key, std::to_string(value), std::to_string(def));
}

void OwnSettings::SetDouble(std::string_view section, std::string_view key, double value, double def)
{
    // The shortest text that reads back as the same number.
    const auto text = [](double number) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        return std::string(buffer, result.ptr);
    };
    Set(section, key, text(value), text(def));
}

void OwnSettings::SetBool(std::string_view section, std::string_view key, bool value, bool def)
{
    Set(section, key, BoolNaText(value), BoolNaText(def));
}

void OwnSettings::WriteTo(IniFile& ini) const
{
    for (const auto& [key, entry] : m_set) {
        const auto& [names, value] = entry;
        // Here ini is the file as read again before saving, while m_read is the file as it was at
        // Load.
        const bool inFile = ini.ValueExists(names.first, names.second);
        // A value this run left as it read it does not undo what another instance wrote since.
        if (inFile && value.value == m_read.ReadString(names.first, names.second, value.def)
            && ini.ReadString(names.first, names.second, "") != value.value)
            continue;
        // With def "0", a value of "0" for an absent key writes nothing, and "1" adds the key.
        if (value.value != value.def || inFile)
            ini.WriteString(names.first, names.second, value.value);
    }
}
