/*
 * Reads a translation template and language files into one list of items, and then looks texts up
 * in it. The template (from a file or the Template lines) fills the items with ids, kinds and
 * Czech texts. Each language file then fills in translations by id, without clearing earlier ones.
 * EnsureLoaded runs both steps lazily before each lookup or relabelling. Separate helpers manage
 * the language editor's "programs.ini" and choose the language file at start-up.
 */
#include "core/lang/TSETranslator.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "core/paths/ProgramPaths.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TrimRight(std::string_view text)
{
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

// A whole text as a decimal integer; anything else (a letter after the digits, an overflow) is
// no number at all, so the caller drops what it belonged to.
bool ParseInt(std::string_view text, int32_t& value)
{
    // "+12" gives 12; "+" alone, "12a" and a value beyond int32 give false. A leading "-" is left
    // to from_chars, which accepts it.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The position of the first "=" or ":", whichever comes first.
size_t FindKeySeparator(std::string_view line) { return line.find_first_of("=:"); }

// "A|B" becomes "A", CR LF, "B"; every other byte is kept as it is.
std::string AuthorLines(std::string_view value)
{
    std::string result;
    for (const char c : value) {
        if (c == '|') {
            result += "\r\n";
        } else {
            result += c;
        }
    }
    return result;
}

// ok tells a missing or unreadable file apart from one that reads but holds no lines, since both
// return an empty list.
std::vector<std::string> ReadLines(const std::string& path, bool& ok)
{
    ok = false;
    if (!FileExists(path)) {
        return {};
    }
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) {
        return {};
    }
    ok = true;
    return SplitLines(*bytes);
}

// The file-name part of a path: the text after its last backslash, slash or colon.
std::string_view FileNamePart(std::string_view path)
{
    // "C:\dir\koch.tpl" and "C:koch.tpl" both give "koch.tpl"; a path without any of these
    // characters is returned whole.
    const size_t at = path.find_last_of("\\/:");
    return at == std::string_view::npos ? path : path.substr(at + 1);
}
} // namespace

bool TSETranslator::LoadTemplateFile(const std::string& path)
{
    bool ok = false;
    const std::vector<std::string> lines = ReadLines(path, ok);
    if (!ok) {
        return false;
    }
    // Only a file that could be read replaces the items, so a failed load keeps the earlier
    // template. m_template is left untouched.
    ReadTemplateLines(lines);
    return true;
}

void TSETranslator::ParseTemplate() { ReadTemplateLines(m_template); }

// Rebuilds the item list from scratch. Lines starting with "/" are comments. [ITEMS] and
// [LANGUAGE] switch between item lines and header keys, and other section names leave the mode
// unchanged. Only COMPONENT and MESSAGE items are stored.
void TSETranslator::ReadTemplateLines(const std::vector<std::string>& lines)
{
    FTemplateItems.clear();
    bool inItems = true; // lines before the first header are items
    for (const std::string& rawLine : lines) {
        const std::string_view line = TrimLeft(rawLine);
        if (line.empty() || line.front() == '/') {
            continue;
        }
        if (line.front() == '[') {
            // The closing "]" is optional, so "[ITEMS" is read the same as "[ITEMS]".
            std::string_view name = line.substr(1);
            if (!name.empty() && name.back() == ']') {
                name.remove_suffix(1);
            }
            if (AsciiEqualsIgnoreCase(name, "ITEMS")) {
                inItems = true;
            } else if (AsciiEqualsIgnoreCase(name, "LANGUAGE")) {
                inItems = false;
            }
            continue;
        }
        if (!inItems) {
            const size_t at = FindKeySeparator(line);
            if (at == std::string_view::npos) {
                continue;
            }
            // The key is not trimmed, so "PROGRAM = x" is not matched; the value keeps its blanks.
            const std::string key = AsciiUpperCase(line.substr(0, at));
            const std::string_view value = line.substr(at + 1);
            if (key == "PROGRAM") {
                FTemplateInfo.Program = value;
            } else if (key == "VERSION") {
                FTemplateInfo.Version = value;
            } else if (key == "AUTHOR") {
                FTemplateInfo.Author = AuthorLines(value);
            }
            continue;
        }

        TTemplateItem item;
        bool hasKind = false;
        std::string_view tokens = line;
        const size_t colon = line.find(':');
        // A line without a readable number before its first ":" (none, or a colon inside the
        // quoted text) keeps -1 and is read whole as tokens.
        if (colon != std::string_view::npos && ParseInt(Trim(line.substr(0, colon)), item.Id)) {
            tokens = line.substr(colon + 1);
        } else {
            // ParseInt may have written to Id before failing, so -1 is set again explicitly.
            item.Id = -1;
        }
        while (true) {
            tokens = TrimLeft(tokens);
            if (tokens.empty()) {
                break;
            }
            std::string_view token;
            if (tokens.front() == '"') {
                // Quoted text runs to the next lone double quote; a doubled one stands for a
                // double quote inside the text (messages such as: Soubor "%s" nebyl nalezen.).
                std::string text;
                size_t at = 1;
                while (at < tokens.size()) {
                    if (tokens[at] == '"') {
                        if (at + 1 < tokens.size() && tokens[at + 1] == '"') {
                            text += '"';
                            at += 2;
                            continue;
                        }
                        break;
                    }
                    text += tokens[at++];
                }
                item.Text = std::move(text);
                // The min keeps an unterminated quote from stepping past the end; a closed one
                // also drops its closing quote.
                tokens.remove_prefix(std::min(tokens.size(), at + 1));
                continue;
            }
            size_t end = 0;
            while (end < tokens.size() && !IsBlank(tokens[end])) {
                ++end;
            }
            token = tokens.substr(0, end);
            tokens.remove_prefix(end);
            // The token cannot be empty here, because TrimLeft stopped on a non-blank character. A
            // number that fails to parse is skipped without an error.
            if (IsDigit(token.front())) {
                int32_t number = 0;
                if (ParseInt(token, number)) {
                    item.Number = number;
                }
            } else if (AsciiEqualsIgnoreCase(token, "SECTION")) {
                item.Kind = TTemplateItem::KindSection;
                hasKind = true;
            } else if (AsciiEqualsIgnoreCase(token, "COMPONENT")) {
                item.Kind = TTemplateItem::KindComponent;
                hasKind = true;
            } else if (AsciiEqualsIgnoreCase(token, "MESSAGE")) {
                item.Kind = TTemplateItem::KindMessage;
                hasKind = true;
            } else if (AsciiEqualsIgnoreCase(token, "COMMENT")) {
                item.Kind = TTemplateItem::KindComment;
                hasKind = true;
            }
        }
        // For example, `12: "Soubor ""%s"" nebyl" MESSAGE` is kept with Id 12, Kind message and
        // Text `Soubor "%s" nebyl`. A SECTION or COMMENT line, or one without a kind, is dropped.
        if (hasKind && (item.Kind == TTemplateItem::KindComponent || item.Kind == TTemplateItem::KindMessage)) {
            FTemplateItems.push_back(std::move(item));
        }
    }
    FTemplateParsed = true;
    FLanguageLoaded = false; // the language file is read again into the new entries
}

void TSETranslator::LoadLanguage()
{
    if (!FTemplateParsed) {
        ParseTemplate();
    }
    bool ok = false;
    // When the file is missing, FLanguageLoaded stays false, so every later EnsureLoaded tries to
    // read it again.
    const std::vector<std::string> lines = ReadLines(m_languageFile, ok);
    if (!ok) {
        return;
    }
    ReadLanguageLines(lines);
    FLanguageLoaded = true;
}

void TSETranslator::ReadLanguageLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        if (!line.empty() && line.front() == '/') {
            continue;
        }
        const size_t at = FindKeySeparator(line);
        // A separator at position 0 leaves no key; skipping such lines also makes key.front()
        // below safe.
        if (at == std::string::npos || at == 0) {
            continue;
        }
        const std::string_view key(line.data(), at);
        const std::string_view value = std::string_view(line).substr(at + 1);
        // A key that starts with a digit is an item id. Only blanks after it are trimmed, so "12
        // =x" matches item 12 and "12a=x" is skipped. The translation goes to the first item with
        // that id.
        if (IsDigit(key.front())) {
            int32_t id = 0;
            if (!ParseInt(TrimRight(key), id)) {
                continue;
            }
            for (TTemplateItem& item : FTemplateItems) {
                if (item.Id == id) {
                    item.Translation = TrimLeft(value);
                    break;
                }
            }
            continue;
        }
        // Header keys are matched in upper case. Their values are stored without trimming, and a
        // later file overwrites an earlier one.
        const std::string upper = AsciiUpperCase(key);
        if (upper == "LANGUAGE") {
            FLanguageInfo.Language = value;
        } else if (upper == "VERSION") {
            FLanguageInfo.Version = value;
        } else if (upper == "AUTHOR") {
            FLanguageInfo.Author = AuthorLines(value);
        } else if (upper == "DEFINITION") {
            FLanguageInfo.Definition = value;
        }
    }
}

void TSETranslator::SetLanguageFile(const std::string& path)
{
    m_languageFile = path;
    LoadLanguage();
}

void TSETranslator::SetSeparator(std::string_view separator)
{
    // Only the blank test trims. A separator such as " ; " is stored with its blanks and must
    // match them exactly.
    m_separator = Trim(separator).empty() ? std::string(",") : std::string(separator);
}

std::vector<std::string> TSETranslator::SplitStringList(std::string_view value) const
{
    // Every piece before a separator counts, also an empty one; the piece after the last
    // separator only when it holds something. Without a separator the value is one line.
    std::vector<std::string> lines;
    if (!m_separator.empty()) {
        size_t at = 0;
        // With separator ",", the value "a, ,b," gives "a", "" and "b": the empty piece before a
        // comma is kept, but the empty tail is not.
        while ((at = value.find(m_separator)) != std::string_view::npos) {
            lines.emplace_back(Trim(value.substr(0, at)));
            value.remove_prefix(at + m_separator.size());
        }
    }
    const std::string_view last = Trim(value);
    if (!last.empty()) {
        lines.emplace_back(last);
    }
    return lines;
}

void TSETranslator::EnsureLoaded()
{
    if (!FTemplateParsed) {
        ParseTemplate();
    }
    if (!FLanguageLoaded) {
        LoadLanguage();
    }
}

// The first item whose Text equals czech wins, whatever its kind. The lookup scans linearly on
// every call.
std::string TSETranslator::TranslateString(std::string_view czech)
{
    EnsureLoaded();
    for (const TTemplateItem& item : FTemplateItems) {
        if (item.Text == czech) {
            // An item the language files never gave a text keeps the Czech one: an empty
            // message box or column heading helps nobody.
            return item.Translation.empty() ? std::string(czech) : item.Translation;
        }
    }
    return std::string(czech);
}

void TSETranslator::Translate(const ApplyFunction& applyTranslation)
{
    EnsureLoaded();
    if (OnBeforeTranslation) {
        OnBeforeTranslation();
    }
    for (const TTemplateItem& item : FTemplateItems) {
        // Without applyTranslation nothing is applied, but both events still fire. An empty
        // translation is passed on as it is.
        if (item.Kind == TTemplateItem::KindComponent && !Trim(item.Text).empty() && applyTranslation) {
            applyTranslation(item.Text, item.Translation);
        }
    }
    if (OnAfterTranslation) {
        OnAfterTranslation();
    }
}

std::string TSETranslator::GetEditorPath() const { return EditorPathSource ? EditorPathSource() : std::string(); }

std::string TSETranslator::ProgramsIniPath(const std::string& editorPath)
{
    // "C:\Editor\" gives "C:\Editor\programs.ini", "/opt/ed" gives "/opt/ed/programs.ini", and an
    // empty path gives plain "programs.ini".
    if (editorPath.empty() || editorPath.back() == '/' || editorPath.back() == '\\') {
        return editorPath + "programs.ini";
    }
    return editorPath + "/programs.ini";
}

bool TSETranslator::IsProgramRegistered(const std::string& templatePath) const
{
    const std::string editor = GetEditorPath();
    if (editor.empty()) {
        return false;
    }
    const std::optional<std::string> bytes = ReadFileBytes(ProgramsIniPath(editor));
    if (!bytes) {
        return false;
    }
    const std::string_view wanted = FileNamePart(templatePath);
    for (const std::string& line : SplitLines(*bytes)) {
        if (line.empty()) {
            continue;
        }
        // "name = template;program": drop up to the "=" and the one character after it.
        std::string_view rest = line;
        const size_t equals = rest.find('=');
        if (equals != std::string_view::npos) {
            rest.remove_prefix(std::min(rest.size(), equals + 2));
        }
        rest = TrimLeft(rest);
        rest = rest.substr(0, rest.find(';'));
        if (AsciiEqualsIgnoreCase(FileNamePart(rest), wanted)) {
            return true;
        }
    }
    return false;
}

bool TSETranslator::RegisterProgram(
    const std::string& name, const std::string& templatePath, const std::string& programPath) const
{
    const std::string editor = GetEditorPath();
    if (editor.empty()) {
        return false;
    }
    const std::string ini = ProgramsIniPath(editor);
    // The existence check comes first because opening an ofstream for appending would otherwise
    // create the file.
    if (!FileExists(ini)) {
        return false;
    }
    std::ofstream out(ini, std::ios::binary | std::ios::app);
    // Written in binary mode with an explicit CR LF, so the line ending does not depend on the
    // platform.
    out << name << " = " << templatePath << ';' << programPath << "\r\n";
    out.flush();
    return static_cast<bool>(out);
}

namespace
{
// The settings name a language file inside the language folders: a bare file name. A path
// ("../../../etc/passwd") or a name of a folder entry ("..") is not one.
bool JmenoSouboruJazyka(const std::string& jazyk)
{
    // Rejects an empty name, "." and "..", and any name with a slash, a backslash or a NUL byte,
    // so only a plain name joined to the folder is accepted.
    return !jazyk.empty() && jazyk != "." && jazyk != ".." && jazyk.find('/') == std::string::npos
        && jazyk.find('\\') == std::string::npos && jazyk.find('\0') == std::string::npos;
}
} // namespace

std::string VyberSouborJazyka(
    const std::string& souborZPrikazoveRadky, const std::string& slozkaProgramu, const std::string& jazyk)
{
    if (!souborZPrikazoveRadky.empty() && FileExists(souborZPrikazoveRadky)) {
        return souborZPrikazoveRadky;
    }
    const std::string folder = slozkaProgramu + "jazyky/";
    if (JmenoSouboruJazyka(jazyk) && FileExists(folder + jazyk)) {
        return folder + jazyk;
    }
    // This fallback is returned without checking that it exists, so the caller may get a path to a
    // missing file.
    return folder + "czech.lng";
}

std::string VyberSouborJazyka(
    const std::string& souborZPrikazoveRadky, const ProgramPaths& cesty, const std::string& jazyk)
{
    const std::string& data = cesty.DataFolder();
    // A command-line path that starts with the data folder is cut to the rest and resolved through
    // cesty. When cesty does not have it, the plain FileExists check is skipped and the setting
    // decides.
    if (souborZPrikazoveRadky.compare(0, data.size(), data) == 0) {
        const std::string relativni = souborZPrikazoveRadky.substr(data.size());
        if (cesty.Exists(relativni)) {
            return cesty.Find(relativni);
        }
    } else if (!souborZPrikazoveRadky.empty() && FileExists(souborZPrikazoveRadky)) {
        return souborZPrikazoveRadky;
    }
    if (JmenoSouboruJazyka(jazyk) && cesty.Exists("jazyky/" + jazyk)) {
        return cesty.Find("jazyky/" + jazyk);
    }
    return cesty.Find("jazyky/czech.lng");
}
