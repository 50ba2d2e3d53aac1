/*
 * Finds the language name a language file declares. Each line is trimmed of blanks and tabs, a
 * line opening with "[" switches whether the following lines belong to [LANGUAGE], and the first
 * "LANGUAGE = value" pair inside that section gives the trimmed value.
 */
#include "core/lang/LanguageName.h"

#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

namespace
{
std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}
} // namespace

std::string LanguageNameInFile(std::string_view content)
{
    bool header = false;
    for (const std::string& line : SplitLines(content)) {
        const std::string_view text = Trimmed(line);
        if (!text.empty() && text.front() == '[') {
            // The section name is compared in upper case, so "[Language]" also opens the section;
            // any other header closes it again.
            header = AsciiUpperCase(text) == "[LANGUAGE]";
            continue;
        }
        const size_t equals = text.find('=');
        // The key is trimmed and compared in upper case, so " language =Čeština" gives "Čeština";
        // a LANGUAGE key outside the section is ignored.
        if (header && equals != std::string_view::npos && AsciiUpperCase(Trimmed(text.substr(0, equals))) == "LANGUAGE") {
            return std::string(Trimmed(text.substr(equals + 1)));
        }
    }
    return {};
}

std::string LanguageNameOfFile(const std::string& path)
{
    const std::optional<std::string> content = ReadFileBytes(path);
    return content ? LanguageNameInFile(*content) : std::string();
}
