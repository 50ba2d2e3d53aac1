#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The language-file translator: template and language grammar, and the message lookup.
// The part that relabels windows lives in the ui layer (lang/LanguageBinding), which hands
// Translate the routine that sets one property.
//
// All text is Windows-1250 bytes.

// One translatable item of the template, in file order.
struct TTemplateItem
{
    enum : uint8_t {
        KindSection = 0,
        KindComponent = 1,
        KindMessage = 2,
        KindComment = 3,
    };

    uint8_t Kind = KindSection;
    int32_t Id = -1; // item number; -1 when the line gives none
    std::string Text; // property path (component) or the Czech text (message)
    int32_t Number = 0; // a further number the line may carry; kept, not used
    std::string Translation; // the language file's text for Id
};

using TLanguageTemplate = std::vector<TTemplateItem>;

// Header values of the loaded language file(s).
struct TLanguageInfo
{
    std::string Language;
    std::string Version;
    std::string Author; // "|" of the file made a CR LF line break
    std::string Definition; // the template the file was made for; stored, never compared
};

// Header values of the template.
struct TTemplateInfo
{
    std::string Program;
    std::string Version;
    std::string Author;
};

class TSETranslator
{
public:
    // Builds the entries from a template file. A missing (or unreadable) file changes nothing
    // and gives false.
    bool LoadTemplateFile(const std::string& path);
    // Builds the entries from the Template lines instead of a file.
    void ParseTemplate();
    // Reads the language file into the entries. Nothing is cleared first: translations and
    // header values accumulate across language files.
    void LoadLanguage();

    // The LanguageFile property: setting it loads that language file (nothing is relabelled yet).
    void SetLanguageFile(const std::string& path);
    const std::string& LanguageFile() const { return m_languageFile; }

    // The Template property: lines parsed when no template file was loaded.
    void SetTemplate(const std::vector<std::string>& lines) { m_template = lines; }
    const std::vector<std::string>& Template() const { return m_template; }

    // The Separator property: empty or only blanks stores ",". Empty after construction.
    void SetSeparator(std::string_view separator);
    const std::string& Separator() const { return m_separator; }
    // A string-list value cut at the separator (see the .cpp for the exact rule).
    std::vector<std::string> SplitStringList(std::string_view value) const;

    // The translation of a message given by its Czech text, or the text itself when the
    // template lists no such message or the language files gave it no text.
    std::string TranslateString(std::string_view czech);

    // Relabelling: fires OnBeforeTranslation, hands every component item with a path to
    // applyTranslation (path, translation) in file order, then fires OnAfterTranslation.
    using ApplyFunction = std::function<void(const std::string& path, const std::string& value)>;
    void Translate(const ApplyFunction& applyTranslation);

    // Language editor registration. The editor's folder comes from EditorPathSource (the ui
    // reads it from the system configuration); without one there is no editor.
    std::function<std::string()> EditorPathSource;
    std::string GetEditorPath() const;
    // Whether "programs.ini" in the editor's folder names a template with the file name of
    // templatePath (letter case ignored). False without an editor or without a readable file.
    bool IsProgramRegistered(const std::string& templatePath) const;
    // Appends "name = template;program" to "programs.ini". False without an editor, or when the
    // file is missing or cannot be appended to (it belongs to the editor; we never create it).
    bool RegisterProgram(
        const std::string& name, const std::string& templatePath, const std::string& programPath) const;
    // The path of "programs.ini" for an editor folder.
    static std::string ProgramsIniPath(const std::string& editorPath);

    // Fired around every relabelling.
    std::function<void()> OnBeforeTranslation;
    std::function<void()> OnAfterTranslation;

    const TLanguageTemplate& TemplateItems() const { return FTemplateItems; }
    bool TemplateParsed() const { return FTemplateParsed; }
    bool LanguageLoaded() const { return FLanguageLoaded; }

    TLanguageInfo FLanguageInfo;
    TTemplateInfo FTemplateInfo;

private:
    void EnsureLoaded();
    void ReadTemplateLines(const std::vector<std::string>& lines);
    void ReadLanguageLines(const std::vector<std::string>& lines);

    std::string m_languageFile;
    bool FLanguageLoaded = false;
    TLanguageTemplate FTemplateItems;
    bool FTemplateParsed = false;
    std::string m_separator;
    std::vector<std::string> m_template;
};

// The language file chosen at start-up, first match wins: the file of the command line when it
// is named and exists, then jazyky/<setting Jazyk> when it exists, else jazyky/czech.lng.
std::string VyberSouborJazyka(
    const std::string& souborZPrikazoveRadky, const std::string& slozkaProgramu, const std::string& jazyk);

class ProgramPaths;
// The same choice over both folders of the layout, each file the user's copy first. A language
// file named on the command line without a folder is looked up the same way.
std::string VyberSouborJazyka(
    const std::string& souborZPrikazoveRadky, const ProgramPaths& cesty, const std::string& jazyk);
