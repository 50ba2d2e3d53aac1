/*
 * Reads and writes INI files while keeping every line. The file is held as its lines, and writes
 * change, add or insert single lines, so comments, blank lines, order and unknown entries survive
 * a save. Every lookup scans linearly: FindSection takes the first header matching
 * case-insensitively, SectionEnd the next header line, and FindKey the first matching key between
 * them. Load and Save refuse anything that is not a regular file, and Save ends every line with
 * CRLF in one atomic write.
 */
#include "core/settings/IniFile.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>

#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

namespace
{
constexpr std::size_t npos = std::string::npos;

bool IsBlank(char c)
{
    // Only spaces and tabs count as blank.
    return c == ' ' || c == '\t';
}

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

// The section name of a header line "[name]", or nothing for any other line. A header without
// its closing bracket runs to the end of the line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    // Example: "  [ Users ] x" gives "Users", "[Users" gives "Users", and "[]" gives an empty
    // name.
    line = Trim(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    const std::size_t close = line.find(']');
    if (close != npos) {
        line = line.substr(0, close);
    }
    return Trim(line);
}

struct KeyLine
{
    std::string_view key;
    std::string_view value; // raw: not trimmed, not unquoted
};

// The key and value of a line "key=value"; nothing for comments, headers and lines without "=".
std::optional<KeyLine> ParseKeyLine(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    // Lines starting with ';' after blanks are comments; a header is never a key line, even when
    // it holds '='.
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') {
        return std::nullopt;
    }
    // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c"; the line "=x" has
    // an empty key and is skipped.
    const std::size_t equals = line.find('=');
    if (equals == npos) {
        return std::nullopt;
    }
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty()) {
        return std::nullopt;
    }
    return KeyLine { key, line.substr(equals + 1) };
}

std::string CleanValue(std::string_view raw)
{
    std::string_view value = Trim(raw);
    // After trimming, one pair of matching single or double quotes is removed; mismatched quotes
    // stay as they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    // Truncation comes after unquoting, so the limit applies to the content alone.
    if (value.size() > IniFile::kMaxValueLength) {
        value = value.substr(0, IniFile::kMaxValueLength);
    }
    return std::string(value);
}

std::string MakeKeyLine(std::string_view key, std::string_view value)
{
    std::string line(key);
    line += '=';
    // The value is written as given; ReadString trims and unquotes it on the way back.
    line += value;
    return line;
}
} // namespace

IniFile IniFile::FromBytes(std::string_view bytes)
{
    IniFile ini;
    // Parses bytes already in memory, with no file access.
    ini.m_lines = SplitLines(bytes);
    return ini;
}

namespace
{
// An INI file is a plain file: a FIFO would hang the reader until someone writes into it, and a
// device (a link to /dev/zero) never ends.
bool NamesSomethingElse(const std::string& path)
{
    struct stat info {};
    // A path that stat cannot reach, such as a file not there yet, counts as a plain file, so Load
    // reports the read failure and Save may create the file.
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}
} // namespace

bool IniFile::Load(const std::string& path)
{
    // Lines are cleared first, so after a failure the object holds an empty file.
    m_lines.clear();
    if (NamesSomethingElse(path)) {
        // EINVAL tells a caller that reads errno why no read was attempted.
        errno = EINVAL;
        return false;
    }
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) {
        return false;
    }
    m_lines = SplitLines(*bytes);
    return true;
}

std::size_t IniFile::FindSection(std::string_view section) const
{
    const std::string_view wanted = Trim(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = SectionName(m_lines[i]);
        // Only the first header with the name is found; keys under a later duplicate header are
        // never read or written.
        if (name && AsciiEqualsIgnoreCase(*name, wanted)) {
            return i;
        }
    }
    return npos;
}

std::size_t IniFile::SectionEnd(std::size_t headerLine) const
{
    std::size_t i = headerLine + 1;
    // For the last section, this is the number of lines.
    while (i < m_lines.size() && !SectionName(m_lines[i])) {
        ++i;
    }
    return i;
}

std::size_t IniFile::FindKey(std::size_t headerLine, std::string_view key) const
{
    const std::string_view wanted = Trim(key);
    const std::size_t end = SectionEnd(headerLine);
    for (std::size_t i = headerLine + 1; i < end; ++i) {
        const auto parsed = ParseKeyLine(m_lines[i]);
        // The first matching key in the section wins.
        if (parsed && AsciiEqualsIgnoreCase(parsed->key, wanted)) {
            return i;
        }
    }
    return npos;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const std::size_t header = FindSection(section);
    if (header == npos) {
        return std::string(defaultValue);
    }
    const std::size_t line = FindKey(header, key);
    if (line == npos) {
        return std::string(defaultValue);
    }
    // ParseKeyLine succeeds again here, since FindKey matched this very line.
    return CleanValue(ParseKeyLine(m_lines[line])->value);
}

bool IniFile::SectionExists(std::string_view section) const
{
    return FindSection(section) != npos;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    const std::size_t header = FindSection(section);
    return header != npos && FindKey(header, key) != npos;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::size_t header = FindSection(section);
    // A missing section is appended at the end of the file together with its first key.
    if (header == npos) {
        std::string header(1, '[');
        header += Trim(section);
        header += ']';
        m_lines.push_back(std::move(header));
        m_lines.push_back(MakeKeyLine(Trim(key), value));
        return;
    }
    const std::size_t line = FindKey(header, key);
    if (line != npos) {
        m_lines[line] = MakeKeyLine(Trim(key), value);
        return;
    }
    // After the last non-blank line of the section, so blank lines before the next section stay there.
    std::size_t insertAt = SectionEnd(header);
    // Example: lines [S], a=1, blank, blank, [T] give SectionEnd 4, which backs up to 2, so the
    // key goes right after a=1. A section of only blank lines gets it directly under the header.
    while (insertAt > header + 1 && Trim(m_lines[insertAt - 1]).empty()) {
        --insertAt;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), MakeKeyLine(Trim(key), value));
}

std::vector<std::string> IniFile::Sections() const
{
    // Names seen so far, in upper case: a statistics file may hold a hundred thousand users.
    std::unordered_set<std::string> seen;
    std::vector<std::string> names;
    for (const std::string& line : m_lines) {
        const auto name = SectionName(line);
        // The first spelling of a name is returned; later headers differing only in case are
        // skipped.
        if (name && seen.insert(AsciiUpperCase(*name)).second) {
            names.emplace_back(*name);
        }
    }
    return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const
{
    std::unordered_set<std::string> seen;
    std::vector<std::string> keys;
    const std::size_t header = FindSection(section);
    if (header == npos) {
        return keys;
    }
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto parsed = ParseKeyLine(m_lines[i]);
        // Keys are likewise listed once, in their first spelling, ignoring case.
        if (parsed && seen.insert(AsciiUpperCase(parsed->key)).second) {
            keys.emplace_back(parsed->key);
        }
    }
    return keys;
}

std::string IniFile::ToBytes() const
{
    std::string bytes;
    for (const std::string& line : m_lines) {
        bytes += line;
        // Each line, the last one included, ends in CRLF; no lines give an empty file.
        bytes += "\r\n";
    }
    return bytes;
}

bool IniFile::Save(const std::string& path) const
{
    if (NamesSomethingElse(path)) {
        errno = EINVAL;
        return false;
    }
    // The whole file goes through WriteFileAtomic in one write.
    return WriteFileAtomic(path, ToBytes());
}
