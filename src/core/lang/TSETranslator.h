#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

// The language-file translator: template and language grammar, and the message lookup.
// The part that relabels windows lives in the ui layer (lang/LanguageBinding).
class TSETranslator
{
public:
    // Reads the translation template; a missing file is ignored.
    bool LoadTemplateFile(const std::string& path);
    // The LanguageFile property: setting it loads that language file (nothing is relabelled yet).
    void SetLanguageFile(const std::string& path);
    const std::string& LanguageFile() const { return m_languageFile; }

    // The translation of a message given by its Czech text (Windows-1250), or the text itself.
    std::string TranslateString(std::string_view czech) const;

    // Fired around every relabelling by the ui binding.
    std::function<void()> OnBeforeTranslation;
    std::function<void()> OnAfterTranslation;

private:
    std::string m_languageFile;
    std::map<std::string, std::string, std::less<>> m_messages;
};
