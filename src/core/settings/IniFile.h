#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A Windows INI file with the semantics of the Windows profile functions, as the settings file
// and the quiz statistics file use them.
//
// - A line "[name]" opens a section; a line "key=value" gives one value. Blanks (spaces, tabs)
//   around section names, keys and values do not count.
// - Section and key names match without regard to the case of the ASCII letters; other bytes
//   (Windows-1250 letters such as "ě") must match exactly. The first matching section, and in it
//   the first matching key, is the one read and written.
// - A value read loses the blanks around it, then a pair of enclosing single or double quotes, and
//   is cut to its first kMaxValueLength characters.
// - Every line is kept as it is: unknown keys and sections, comments (";") and blank lines survive
//   a write. Writing replaces an existing key's line in place (as "key=value", nothing around the
//   equals sign, the key spelled as the caller gives it), adds a missing key after the last
//   non-blank line of its section and a missing section, with its key, at the end of the file.
// - The bytes are kept as they are (Windows-1250 in practice); lines are read up to LF or CR LF
//   and always written with CR LF.
class IniFile
{
public:
    // The read limit of the Windows profile functions as the toolkit's INI class calls them.
    static constexpr std::size_t kMaxValueLength = 2047;

    IniFile() = default;
    static IniFile FromBytes(std::string_view bytes);

    // Replaces the content with the file's lines. A file that cannot be read (a missing file
    // included), or that is not a plain file (a FIFO, a device), leaves the model empty and returns false.
    bool Load(const std::string& path);

    // The value of the key, or defaultValue when the section or the key is missing.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Section names in file order, each once (spelled as at its first occurrence).
    std::vector<std::string> Sections() const;
    // Key names of the section in file order, each once; comments and lines without "=" are not keys.
    std::vector<std::string> Keys(std::string_view section) const;

    // The file's bytes: every line followed by CR LF.
    std::string ToBytes() const;
    // Writes ToBytes() atomically (temporary file in the same folder, then rename); false on failure,
    // in which case the previous file stays as it was. Something other than a plain file is not written.
    bool Save(const std::string& path) const;

    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    // Index of the header line of the first section of that name, or npos.
    std::size_t FindSection(std::string_view section) const;
    // One past the last line of the section whose header is at headerLine.
    std::size_t SectionEnd(std::size_t headerLine) const;
    // Index of the first line of the key inside the section, or npos.
    std::size_t FindKey(std::size_t headerLine, std::string_view key) const;

    std::vector<std::string> m_lines;
};
