/*
 * Builds the answers to the informational options: FindInfoRequest picks the first --help, -h or
 * --version, and InfoText turns the request into text. Version text needs nothing else, while help
 * first reads the command line and the settings, loads the translator's template and language
 * files, and then hands UsageText a translate function. UsageText sends every Czech line through
 * Translated (UTF-8 to Windows-1250, translate, back to UTF-8) and lines up option names by their
 * UTF-8 width. EnvironmentLocale supplies the locale name that InfoText passes to the settings
 * reader.
 */
#include "core/usage/Usage.h"

#include <cstdlib>

#include "core/cmdline/Parametry.h"
#include "core/lang/TSETranslator.h"
#include "core/settings/NastaveniIni.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/text/Cp1250.h"

namespace
{
// One row of the option list: the placeholder, when present, is appended directly to the option
// name, so "-CONFIG:" and "soubor" print as "-CONFIG:soubor".
struct OptionLine
{
    const char* option;
    const char* placeholder; // translated: "soubor" (file) or "jméno" (name), or none
    const char* czech;       // UTF-8 here, Windows-1250 for the translator
};

// Option names are what the user types; the placeholders and the descriptions are translated.
const OptionLine kOptions[] = {
    { "-CONFIG:", "soubor", "soubor nastavení místo raviziv.ini" },
    { "-READONLY", nullptr, "při ukončení nezapisovat nastavení ani tabulky" },
    { "-TEXTTOMORSE", nullptr, "překládat text do Morseovy abecedy" },
    { "-MORSETOTEXT", nullptr, "překládat Morseovu abecedu do textu" },
    { "-SOUND", nullptr, "přehrát překlad vstupního souboru" },
    { "-ALPHABET", nullptr, "začít na stránce abecedy" },
    { "-QCODES", nullptr, "začít na stránce Q-kódů" },
    { "-LANGUAGE", "jméno", "jazyk rozhraní ze souboru jazyky/jméno.lng" },
    { "-AUDIO:", "soubor", "zapsat zvuk Morseovy abecedy (.wav .flac .ogg .opus .mp3)" },
    { "-SIGNALS:", "soubor", "zapsat všechny signály vstupní nahrávky: na řádek tón, rychlost a text" },
    { "-h, --help", nullptr, "vypsat tuto nápovědu a skončit" },
    { "--version", nullptr, "vypsat verzi programu a skončit" },
};

const char* const kUsage = "Použití: raviziv [volby] [vstup [výstup]]";
const char* const kWindow = "Bez souborů otevře okno programu.";
const char* const kUnattended
    = "Se vstupem a výstupem přeloží vstupní soubor, uloží překlad do výstupního souboru a skončí.";
const char* const kRecording = "Vstup, který je zvukovou nahrávkou, se dekóduje z Morseovy abecedy.";
const char* const kOutOfMemory
    = "Běh, který skončí pro nedostatek paměti, vrací stav 8; ostatní stavy popisuje man raviziv.";
const char* const kOptionsHeader = "Volby začínají znakem - nebo /, na velikosti písmen nezáleží:";
const char* const kUserFiles = "Nastavení, upravené tabulky a statistika: %s";
const char* const kDataFiles = "Data programu: %s";

// The translator works in Windows-1250, so the UTF-8 source goes in converted and its answer comes
// back converted to UTF-8.
std::string Translated(const std::function<std::string(std::string_view)>& translate, const char* czech)
{
    return Cp1250ToUtf8(translate(Utf8ToCp1250(czech)));
}

// Only the first "%s" is replaced; a translation without one comes back unchanged and shows no
// path.
std::string WithPath(std::string text, const std::string& path)
{
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, path);
    }
    return text;
}

// Width in characters of a UTF-8 text.
std::size_t Columns(std::string_view text)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "jméno" (6 bytes) is
    // 5 columns.
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}
} // namespace

InfoRequest FindInfoRequest(const std::vector<std::string>& arguments)
{
    // The comparison is exact and case-sensitive: "--HELP" or "/h" yields None here, and the first
    // matching argument decides.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            return InfoRequest::Help;
        }
        if (argument == "--version") {
            return InfoRequest::Version;
        }
    }
    return InfoRequest::None;
}

std::string VersionText()
{
    return std::string("Raviziv ") + RAVIZIV_VERSION + "\n";
}

std::string UsageText(const std::function<std::string(std::string_view)>& translate, const ProgramPaths& paths)
{
    std::string text = Translated(translate, kUsage) + "\n\n";
    text += Translated(translate, kWindow) + "\n";
    text += Translated(translate, kUnattended) + "\n";
    text += Translated(translate, kRecording) + "\n";
    text += Translated(translate, kOutOfMemory) + "\n\n";
    text += Translated(translate, kOptionsHeader) + "\n";
    for (const OptionLine& line : kOptions) {
        std::string option = line.option;
        if (line.placeholder != nullptr) {
            option += Translated(translate, line.placeholder);
        }
        // Pads the option to 18 columns: "-CONFIG:soubor" (14) gets 4 spaces; an option of 18
        // columns or more still gets one.
        text += "  " + option + std::string(Columns(option) < 18 ? 18 - Columns(option) : 1, ' ')
            + Translated(translate, line.czech) + "\n";
    }
    text += "\n" + WithPath(Translated(translate, kUserFiles), paths.UserFolder()) + "\n";
    text += WithPath(Translated(translate, kDataFiles), paths.DataFolder()) + "\n";
    return text;
}

std::string InfoText(InfoRequest request, const std::vector<std::string>& arguments, const ProgramPaths& paths,
                     std::string_view localeName)
{
    // The version answer reads no settings or language files.
    if (request == InfoRequest::Version) {
        return VersionText();
    }
    // None, or any other request, gives an empty text.
    if (request != InfoRequest::Help) {
        return {};
    }
    // The same choice of language as at start-up, read only: nothing is written.
    SlozkaProgramu = paths.DataFolder();
    SouborNastaveni = paths.UserFile("raviziv.ini");
    NactiParametry(arguments);
    TNastaveniProgramu nastaveni;
    NactiNastaveni(nastaveni, SouborNastaveni, localeName);
    ZpracujParametry();
    TSETranslator translator;
    translator.LoadTemplateFile(paths.Find("jazyky/raviziv26.lnd"));
    // The -LANGUAGE file from the command line and the language stored in the settings both go to
    // VyberSouborJazyka.
    translator.SetLanguageFile(VyberSouborJazyka(Parametry.SouborJazyka, paths, nastaveni.Jazyk));
    // The translator is captured by reference; the function is used only within this call, while
    // the translator still exists.
    return UsageText([&translator](std::string_view czech) { return translator.TranslateString(czech); }, paths);
}

std::string EnvironmentLocale()
{
    // The first variable that is set and not empty wins: an empty LC_ALL falls through to
    // LC_MESSAGES, and with none set the result is empty.
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}
