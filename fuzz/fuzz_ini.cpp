// The INI storage on arbitrary bytes: lines survive, and a value written is the value read back
// while every other value stays as it was.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/settings/IniFile.h"
#include "core/text/Cp1250.h"

namespace
{
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Names and values the file format can hold so that they read back as written.
bool WritableSection(std::string_view s) { return !HasAny(s, std::string_view("]\r\n", 3)); }
bool WritableKey(std::string_view k)
{
    const std::string_view t = Trim(k);
    return !t.empty() && t.front() != ';' && t.front() != '[' && !HasAny(k, "=\r\n");
}
bool WritableValue(std::string_view v)
{
    if (HasAny(v, "\r\n") || Trim(v) != v || v.size() > IniFile::kMaxValueLength) {
        return false;
    }
    return !(v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first three pieces before NUL bytes are a section, key and value to write; the rest is the file.
    const std::vector<std::string> pieces = SplitAt(bytes, '\0');
    if (pieces.size() < 4) {
        const IniFile ini = IniFile::FromBytes(bytes);
        FUZZ_CHECK(IniFile::FromBytes(ini.ToBytes()).Lines() == ini.Lines());
        for (const std::string& section : ini.Sections()) {
            FUZZ_CHECK(ini.SectionExists(section));
            for (const std::string& key : ini.Keys(section)) {
                FUZZ_CHECK(ini.ValueExists(section, key));
                FUZZ_CHECK(ini.ReadString(section, key, "x").size() <= IniFile::kMaxValueLength);
            }
        }
        return 0;
    }
    const std::string& section = pieces[0];
    const std::string& key = pieces[1];
    const std::string& value = pieces[2];
    const size_t fileStart = section.size() + key.size() + value.size() + 3;
    IniFile ini = IniFile::FromBytes(bytes.substr(fileStart));
    const IniFile before = ini;

    ini.WriteString(section, key, value);
    FUZZ_CHECK(ini.Lines().size() <= before.Lines().size() + 2);
    if (!WritableSection(section) || !WritableKey(key) || !WritableValue(value)) {
        return 0;
    }
    FUZZ_CHECK(ini.ValueExists(section, key));
    FUZZ_CHECK(ini.ReadString(section, key, "") == value);
    const IniFile reread = IniFile::FromBytes(ini.ToBytes());
    FUZZ_CHECK(reread.ReadString(section, key, "") == value);
    // Every other key keeps its value.
    for (const std::string& s : before.Sections()) {
        for (const std::string& k : before.Keys(s)) {
            if (AsciiEqualsIgnoreCase(s, Trim(section)) && AsciiEqualsIgnoreCase(k, Trim(key))) {
                continue;
            }
            FUZZ_CHECK(reread.ReadString(s, k, "\x01") == before.ReadString(s, k, "\x01"));
        }
    }
    return 0;
}
