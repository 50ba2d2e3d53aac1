// Checks over the template and the language files that ship in data/jazyky.
#include "core/lang/TSETranslator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

namespace {
// The shipped files are reached two levels up from the test data folder, so these tests read the
// files that ship rather than test copies.
const std::string kFolder = std::string(RAVIZIV_TEST_DATA) + "/../../data/jazyky/";

// Every Czech text that the program passes to TranslateString by design.
const char* const kDesignMessages[] = {
    "Znak",
    "Raviziv",
    "Poznámka",
    "Q-Kód",
    "Význam",
    "Otázka",
    "Soubor \"%s\" nebyl nalezen. Tento soubor je nezbytný pro překlad.",
    "Soubor \"%s\" nebyl nalezen. Bez tohoto souboru nebude možné používat Q-Kódy.",
    "znaků",
    "Úspěšnost",
    "Zrušit",
    "Přeložit",
    "Hotovo:",
    "To je přibližně %d znaků za minutu.",
    "K provedení této operace musíte mít nainstalovaný program Glosar. Více informací v dokumentaci.",
    "Překlad z pipovky",
    "Překlad do pipovky",
    "Překlad z Q-Kódu",
    "Překlad do Q-Kódů",
    "Přeložte z pipovky:",
    "Přeložte do pipovky:",
    "Co znamená tento Q-Kód?",
    "Který Q-Kód znamená:",
    "Chyba: Není co zkoušet!",
    "Chyba: Musíte vybrat alespoň 5 položek ke zkoušení!",
    "Špatně. Správná odpověď je :",
    "Přidat",
    "Upravit",
    "Znak nebo znaky",
    "Kód v pipovce",
    "Operaci nelze provést, protože nebyly vyplněny potřebné údaje.",
    "Opravdu chcete smazat tuto položku ?",
    "Zadejte heslo",
};

// The template is loaded before the language file so that the file's numbers have items to fill.
// EXPECT rather than ASSERT lets a missing file report failures while the caller still receives a
// translator.
TSETranslator Loaded(const std::string& language)
{
    TSETranslator translator;
    EXPECT_TRUE(translator.LoadTemplateFile(kFolder + "raviziv26.lnd"));
    translator.SetLanguageFile(kFolder + language);
    EXPECT_TRUE(translator.LanguageLoaded()) << language;
    return translator;
}

TEST(ShippedLanguageFiles, TemplateListsEveryDesignMessageOnce)
{
    const TSETranslator translator = Loaded("czech.lng");
    EXPECT_EQ(translator.FTemplateInfo.Program, "Raviziv");
    EXPECT_FALSE(translator.FTemplateInfo.Version.empty());
    EXPECT_FALSE(translator.FTemplateInfo.Author.empty());

    std::set<int32_t> ids;
    std::set<std::string> messages;
    // Numbers must be unique across all items, while texts must be unique only among message
    // items. Component items are checked for their window prefix instead.
    for (const TTemplateItem& item : translator.TemplateItems()) {
        EXPECT_TRUE(ids.insert(item.Id).second) << "number used twice: " << item.Id;
        if (item.Kind == TTemplateItem::KindMessage) {
            EXPECT_TRUE(messages.insert(item.Text).second) << "message listed twice: " << Cp1250ToUtf8(item.Text);
        } else {
            // Every component path names a window, a control (or none) and a property.
            const size_t dot = item.Text.find('.');
            // ASSERT ends the test here, since the window name cannot be cut out of a path that
            // has no dot.
            ASSERT_NE(dot, std::string::npos) << item.Text;
            const std::string form = item.Text.substr(0, dot);
            EXPECT_TRUE(form == "MainForm" || form == "NastaveniForm" || form == "AboutForm" || form == "AddEditForm")
                << item.Text;
        }
    }
    for (const char* message : kDesignMessages) {
        // The set holds template bytes in Windows-1250, so each UTF-8 design text is converted
        // before lookup; a count of 1 just means the text is present.
        EXPECT_EQ(messages.count(Utf8ToCp1250(message)), 1U) << "missing message: " << message;
    }
}

TEST(ShippedLanguageFiles, EveryItemHasATextInBothLanguages)
{
    for (const char* language : { "czech.lng", "english.lng" }) {
        SCOPED_TRACE(language);
        const TSETranslator translator = Loaded(language);
        EXPECT_EQ(translator.FLanguageInfo.Definition, "raviziv26.lnd");
        EXPECT_FALSE(translator.FLanguageInfo.Version.empty());
        EXPECT_FALSE(translator.FLanguageInfo.Author.empty());
        for (const TTemplateItem& item : translator.TemplateItems()) {
            // Every item, component or message, needs a non-empty text in each file.
            EXPECT_FALSE(item.Translation.empty()) << item.Id << " " << Cp1250ToUtf8(item.Text);
            // Placeholders that code fills in must survive the translation.
            for (const char* placeholder : { "%s", "%d" }) {
                // Only the presence of each placeholder is checked, not how many times it appears
                // or in what order. For example, "%d" in the speed message must appear somewhere
                // in its English text.
                if (item.Kind == TTemplateItem::KindMessage && item.Text.find(placeholder) != std::string::npos) {
                    EXPECT_NE(item.Translation.find(placeholder), std::string::npos) << item.Translation;
                }
            }
        }
    }
}

TEST(ShippedLanguageFiles, CzechRepeatsTheDesignTextsAndEnglishDiffers)
{
    TSETranslator czech = Loaded("czech.lng");
    EXPECT_EQ(czech.FLanguageInfo.Language, Utf8ToCp1250("Čeština"));
    for (const char* message : kDesignMessages) {
        // The Czech file maps each design text to itself, so Czech looks the same as the
        // untranslated program.
        EXPECT_EQ(czech.TranslateString(Utf8ToCp1250(message)), Utf8ToCp1250(message));
    }
    TSETranslator english = Loaded("english.lng");
    EXPECT_EQ(english.FLanguageInfo.Language, "English");
    EXPECT_EQ(english.TranslateString(Utf8ToCp1250("Zrušit")), "Cancel");
    EXPECT_EQ(
        english.TranslateString(Utf8ToCp1250("Soubor \"%s\" nebyl nalezen. Tento soubor je nezbytný pro překlad.")),
        "The file \"%s\" was not found. The program cannot translate without it.");
}

TEST(ShippedLanguageFiles, EncodingAndLineEnds)
{
    for (const char* name : { "raviziv26.lnd", "czech.lng", "english.lng" }) {
        SCOPED_TRACE(name);
        const auto bytes = ReadFileBytes(kFolder + name);
        ASSERT_TRUE(bytes.has_value());
        for (size_t i = 0; i < bytes->size(); ++i) {
            if ((*bytes)[i] == '\n') {
                // The i > 0 test also catches an LF as the very first byte, which has no CR before
                // it.
                ASSERT_TRUE(i > 0 && (*bytes)[i - 1] == '\r') << "bare LF at byte " << i;
            }
            if (std::string(name) == "english.lng") {
                // Only english.lng must be pure ASCII, which lets the English texts above be
                // compared without conversion.
                ASSERT_LT(static_cast<unsigned char>((*bytes)[i]), 0x80) << "non-ASCII byte at " << i;
            }
        }
        // The condition can only fail for czech.lng. Its Windows-1250 accented bytes are expected
        // not to form valid UTF-8, so a Czech file saved as UTF-8 is caught.
        EXPECT_FALSE(IsValidUtf8(*bytes) && std::string(name) == "czech.lng") << "Czech file saved as UTF-8";
    }
}
} // namespace
