/*
 * Tests TSETranslator's parsing of template (.lnd) and language (.lng) lines, message lookup,
 * component translation, list splitting, editor registration through programs.ini, the choice of a
 * language file and reading a file's language name. Test files go into a temporary folder of their
 * own, written as Windows-1250 with CR LF ends. The LanguageFiles fixture loads a small template
 * before each test, so language lines are matched by number against its items. Order matters: a
 * language file is applied to whatever template is loaded, a new template drops the loaded state,
 * and a missing language file is retried when a text is next looked up.
 */
#include "core/lang/TSETranslator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../support/TempDir.h"
#include "core/lang/LanguageName.h"
#include "core/paths/ProgramPaths.h"
#include "core/text/Cp1250.h"

namespace {
namespace fs = std::filesystem;

// A folder of its own per test, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        // The process id together with a counter shared by every instance keeps folders apart,
        // both between tests in one process and between test processes running at the same time.
        static std::atomic<int> counter { 0 };
        m_path = fs::temp_directory_path()
            / ("raviziv-lang-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(m_path);
    }
    // remove_all also deletes every file the test wrote into the folder.
    ~TempFolder() { fs::remove_all(m_path); }

    // Writes UTF-8 lines as a Windows-1250 file with CR LF line ends.
    std::string write(const std::string& name, const std::vector<std::string>& lines) const
    {
        const std::string path = (m_path / name).string();
        // Binary mode keeps "\r\n" exactly as written, with no newline conversion by the stream.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines) {
            out << Utf8ToCp1250(line) << "\r\n";
        }
        return path;
    }
    std::string path(const std::string& name) const { return (m_path / name).string(); }
    // The trailing slash lets callers append a file name directly, as the path values in the tests
    // expect.
    std::string folder() const { return m_path.string() + "/"; }

private:
    fs::path m_path;
};

std::string Cp(const std::string& utf8) { return Utf8ToCp1250(utf8); }

// SetTemplate takes lines as file bytes, so the UTF-8 test texts are converted first, just as
// write() converts them.
std::vector<std::string> CpLines(const std::vector<std::string>& utf8)
{
    std::vector<std::string> lines;
    for (const std::string& line : utf8) {
        lines.push_back(Cp(line));
    }
    return lines;
}

// In the expectations, kind 1 is a COMPONENT item and kind 2 a MESSAGE item; number is the digits
// token after the quoted text, or 0 when there is none.
struct ExpectedItem
{
    uint8_t kind;
    int32_t id;
    std::string text;
    int32_t number;
};

TEST(TemplateGrammar, ItemLinesKindsNumbersAndQuotedTexts)
{
    TSETranslator translator;
    // Lines before any header and in [ITEMS] become items, [LANGUAGE] lines do not, and an unknown
    // section such as [Other] keeps the current one. The last kind keyword wins. SECTION, COMMENT,
    // kindless and "/" lines are dropped. A missing or broken number still gives an item with id
    // -1.
    translator.SetTemplate(CpLines({
        "10: COMPONENT \"before any header\"",
        "[LANGUAGE]",
        "11: COMPONENT \"header lines are not items\"",
        "[ITEMS]",
        "12: COMPONENT \"MainForm.Caption\"",
        "\t  13: MESSAGE \"Zrušit\" 5 trailing tokens",
        "14: \"a b\tc\" 7 Component",
        "15: message COMPONENT \"last keyword counts\"",
        "16: SECTION \"section\"",
        "17: COMMENT \"comment\"",
        "18: \"no kind\"",
        "MESSAGE \"Hotovo:\"",
        ": MESSAGE \"empty number\"",
        "12a: COMPONENT \"broken number\"",
        "19: MESSAGE 8x \"token with a letter after digits\"",
        "/ 20: COMPONENT \"comment line\"",
        "   \t ",
        "",
        "[Other]",
        "21: MESSAGE \"other sections keep the current one\"",
        "22: MESSAGE \"unclosed quote runs to the end",
        "23: MESSAGE \"Soubor \"\"%s\"\" nebyl nalezen.\" 4",
    }));
    translator.ParseTemplate();

    // Worked case for 23: the doubled quotes inside the text each become one quote, giving Soubor
    // "%s" nebyl nalezen., and the 4 after the closing quote becomes the number. For 19, the token
    // 8x stands before the text and is not all digits, so the number stays 0.
    const std::vector<ExpectedItem> expected {
        { 1, 10, "before any header", 0 },
        { 1, 12, "MainForm.Caption", 0 },
        { 2, 13, Cp("Zrušit"), 5 },
        { 1, 14, "a b\tc", 7 },
        { 1, 15, "last keyword counts", 0 },
        { 2, -1, "Hotovo:", 0 },
        { 2, -1, "empty number", 0 },
        { 1, -1, "broken number", 0 },
        { 2, 19, "token with a letter after digits", 0 },
        { 2, 21, "other sections keep the current one", 0 },
        { 2, 22, "unclosed quote runs to the end", 0 },
        { 2, 23, "Soubor \"%s\" nebyl nalezen.", 4 },
    };
    const TLanguageTemplate& items = translator.TemplateItems();
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(items[i].Kind, expected[i].kind);
        EXPECT_EQ(items[i].Id, expected[i].id);
        EXPECT_EQ(items[i].Text, expected[i].text);
        EXPECT_EQ(items[i].Number, expected[i].number);
        // No language file has been applied yet, so every translation is empty.
        EXPECT_TRUE(items[i].Translation.empty());
    }
    // Only true after the explicit ParseTemplate call above.
    EXPECT_TRUE(translator.TemplateParsed());
}

TEST(TemplateGrammar, HeaderSection)
{
    TSETranslator translator;
    // The section name and keys ignore case, and either '=' or ':' separates a key from its value.
    // The value keeps its trailing blank ("2.6 "), and '|' becomes CR LF. "PROGRAM " with a blank
    // is not a known key, so the first value stays. Header lines never become items.
    translator.SetTemplate({ "[language]", "PROGRAM=Raviziv", "version:2.6 ", "Author=First|Second",
        "PROGRAM =ignored, key not trimmed", "no separator" });
    translator.ParseTemplate();
    EXPECT_EQ(translator.FTemplateInfo.Program, "Raviziv");
    EXPECT_EQ(translator.FTemplateInfo.Version, "2.6 ");
    EXPECT_EQ(translator.FTemplateInfo.Author, "First\r\nSecond");
    EXPECT_TRUE(translator.TemplateItems().empty());
}

class LanguageFiles : public ::testing::Test
{
protected:
    // The template repeats number 12 and holds near-identical messages 13 to 16, so the tests can
    // check that only the first entry of a number gets a text and that texts match exactly. An
    // ASSERT failure in SetUp skips the test body.
    void SetUp() override
    {
        m_template = m_folder.write("t.lnd",
            {
                "[ITEMS]",
                "12: COMPONENT \"MainForm.menuSoubor.Caption\"",
                "12: COMPONENT \"MainForm.duplicateNumber.Caption\"",
                "13: MESSAGE \"Zrušit\"",
                "14: MESSAGE \"zrušit\"",
                "15: MESSAGE \"Zrušit \"",
                "16: MESSAGE \"Zrušit\"",
                "17: MESSAGE \"Hotovo:\"",
                "18: MESSAGE \"Blank only\"",
            });
        ASSERT_TRUE(m_translator.LoadTemplateFile(m_template));
    }

    std::string translationOf(int32_t id, size_t nth = 0) const
    {
        for (const TTemplateItem& item : m_translator.TemplateItems()) {
            if (item.Id == id && nth-- == 0) {
                return item.Translation;
            }
        }
        return "<none>";
    }

    TempFolder m_folder;
    std::string m_template;
    TSETranslator m_translator;
};

TEST_F(LanguageFiles, ItemAndHeaderLines)
{
    // The header keys follow the template's rules. Item lines are number, then '=' or ':', then
    // text. Blanks are allowed after the number but not before it, and "/" lines are skipped.
    // Unknown numbers are ignored, a later line for the same number overwrites an earlier one, and
    // a blank-only text ends up empty.
    m_translator.SetLanguageFile(m_folder.write("a.lng",
        {
            "[LANGUAGE]",
            "language=English",
            "VERSION =not a key",
            "Version:1.0",
            "AUTHOR=Jan|Eva",
            "definition=raviziv26.lnd",
            "12 = File  ",
            " 13=ignored, blank before the number",
            "13\t =Cancel",
            "/14=commented out",
            "14a=broken number",
            "99=unknown number",
            "15=first",
            "15=later",
            "17:Done: so far",
            "18= \t ",
            "no separator at all",
            "=empty key",
        }));
    EXPECT_TRUE(m_translator.LanguageLoaded());
    EXPECT_EQ(m_translator.FLanguageInfo.Language, "English");
    EXPECT_EQ(m_translator.FLanguageInfo.Version, "1.0");
    EXPECT_EQ(m_translator.FLanguageInfo.Author, "Jan\r\nEva");
    EXPECT_EQ(m_translator.FLanguageInfo.Definition, "raviziv26.lnd");

    EXPECT_EQ(translationOf(12), "File  "); // leading blanks go, trailing ones stay
    // The text for 12 is stored only on the first template item numbered 12; the duplicate keeps
    // its empty translation.
    EXPECT_EQ(translationOf(12, 1), ""); // only the first entry of a number
    EXPECT_EQ(translationOf(13), "Cancel");
    // Neither the commented line nor "14a" reaches item 14.
    EXPECT_EQ(translationOf(14), "");
    EXPECT_EQ(translationOf(15), "later");
    // The split happens at the first ':', so the colon inside the text survives.
    EXPECT_EQ(translationOf(17), "Done: so far");
    EXPECT_EQ(translationOf(18), "");
}

TEST_F(LanguageFiles, TranslateStringMatchesExactlyAndTakesTheFirst)
{
    m_translator.SetLanguageFile(
        m_folder.write("a.lng", { "13=Cancel", "14=lower case", "15=trailing blank", "16=second entry" }));
    // The message text must equal the argument byte for byte, so case and a trailing blank each
    // select a different item. Item 16 has the same text as 13, but lookup returns the first
    // match, so "second entry" is never returned. Unlisted texts come back unchanged.
    EXPECT_EQ(m_translator.TranslateString(Cp("Zrušit")), "Cancel");
    EXPECT_EQ(m_translator.TranslateString(Cp("zrušit")), "lower case");
    EXPECT_EQ(m_translator.TranslateString(Cp("Zrušit ")), "trailing blank");
    EXPECT_EQ(m_translator.TranslateString(Cp("ZRUŠIT")), Cp("ZRUŠIT"));
    EXPECT_EQ(m_translator.TranslateString("not listed"), "not listed");
    // A listed message without a text keeps its Czech text rather than going blank.
    EXPECT_EQ(m_translator.TranslateString("Hotovo:"), "Hotovo:");
}

TEST_F(LanguageFiles, TranslationsAccumulateAcrossLanguageFiles)
{
    // A second file does not reset the first one's work: 12 keeps "One", 13 is overwritten, and
    // header fields the second file lacks keep the first file's values.
    m_translator.SetLanguageFile(
        m_folder.write("first.lng", { "LANGUAGE=First", "AUTHOR=A|B", "DEFINITION=t.lnd", "12=One", "13=Cancel" }));
    m_translator.SetLanguageFile(m_folder.write("second.lng", { "LANGUAGE=Second", "13=Abbrechen" }));
    // LanguageFile reports the path of the most recent SetLanguageFile call.
    EXPECT_EQ(m_translator.LanguageFile(), m_folder.path("second.lng"));
    EXPECT_EQ(translationOf(12), "One");
    EXPECT_EQ(m_translator.TranslateString(Cp("Zrušit")), "Abbrechen");
    EXPECT_EQ(m_translator.FLanguageInfo.Language, "Second");
    EXPECT_EQ(m_translator.FLanguageInfo.Author, "A\r\nB");
    EXPECT_EQ(m_translator.FLanguageInfo.Definition, "t.lnd");
}

TEST_F(LanguageFiles, MissingLanguageFileIsTriedAgainAtTheNextUse)
{
    const std::string path = m_folder.path("later.lng");
    // The missing path is still remembered; the failed load leaves LanguageLoaded false, and
    // lookups return their input.
    m_translator.SetLanguageFile(path);
    EXPECT_FALSE(m_translator.LanguageLoaded());
    EXPECT_EQ(m_translator.TranslateString(Cp("Zrušit")), Cp("Zrušit"));

    m_folder.write("later.lng", { "13=Cancel" });
    // This lookup retries the remembered path, finds the newly written file and applies it.
    EXPECT_EQ(m_translator.TranslateString(Cp("Zrušit")), "Cancel");
    EXPECT_TRUE(m_translator.LanguageLoaded());

    // A missing file later leaves everything as it was.
    m_translator.SetLanguageFile(m_folder.path("gone.lng"));
    // After a failed load, the loaded flag and the earlier translations stay as they were.
    EXPECT_TRUE(m_translator.LanguageLoaded());
    EXPECT_EQ(m_translator.TranslateString(Cp("Zrušit")), "Cancel");
}

TEST_F(LanguageFiles, NewTemplateReadsTheLanguageFileAgain)
{
    m_translator.SetLanguageFile(m_folder.write("a.lng", { "13=Cancel", "20=New item" }));
    const std::string other = m_folder.write("other.lnd", { "20: MESSAGE \"Nové\"" });
    // A new template replaces the items and clears the loaded flag. The next lookup rereads a.lng
    // against it: 20 now exists and is translated, while 13 no longer exists, so its Czech text
    // stays.
    ASSERT_TRUE(m_translator.LoadTemplateFile(other));
    EXPECT_FALSE(m_translator.LanguageLoaded());
    EXPECT_EQ(m_translator.TranslateString(Cp("Nové")), "New item");
    EXPECT_EQ(m_translator.TranslateString(Cp("Zrušit")), Cp("Zrušit"));
}

TEST(MissingTemplate, FallsBackToTheTemplateLinesAndChangesNothing)
{
    TempFolder folder;
    TSETranslator translator;
    // LoadTemplateFile reports the missing file and leaves the template unparsed. SetLanguageFile
    // then parses the lines already held, which yield no items, so the header is read but nothing
    // gets translated.
    EXPECT_FALSE(translator.LoadTemplateFile(folder.path("missing.lnd")));
    EXPECT_FALSE(translator.TemplateParsed());
    translator.SetLanguageFile(folder.write("a.lng", { "LANGUAGE=English", "13=Cancel" }));
    EXPECT_TRUE(translator.TemplateParsed());
    EXPECT_EQ(translator.FLanguageInfo.Language, "English");
    EXPECT_EQ(translator.TranslateString(Cp("Zrušit")), Cp("Zrušit"));

    std::vector<std::string> applied;
    translator.Translate([&](const std::string& path, const std::string&) { applied.push_back(path); });
    EXPECT_TRUE(applied.empty());
}

TEST(Translate, AppliesComponentItemsInOrderBetweenTheEvents)
{
    TSETranslator translator;
    // Translate passes only COMPONENT items, in template order. It skips the MESSAGE item and the
    // blank-only path, and hands paths over untrimmed. With no language file, every value is
    // empty.
    translator.SetTemplate({ "1: COMPONENT \"MainForm.Caption\"", "2: MESSAGE \"Zprava\"", "3: COMPONENT \"  \"",
        "4: COMPONENT \" AboutForm . buttonOK . Caption \"", "5: COMPONENT \"untranslated\"" });
    std::vector<std::string> log;
    translator.OnBeforeTranslation = [&] { log.push_back("before"); };
    translator.OnAfterTranslation = [&] { log.push_back("after"); };
    translator.Translate([&](const std::string& path, const std::string& value) { log.push_back(path + "=" + value); });
    // The template was parsed from its lines on first use; no language file gives empty values.
    const std::vector<std::string> expected { "before",
        "MainForm.Caption=", " AboutForm . buttonOK . Caption =", "untranslated=", "after" };
    EXPECT_EQ(log, expected);
}

TEST(Separator, StringListSplitting)
{
    TSETranslator translator;
    // Without a separator, the trimmed input is the single item, and a blank input gives none.
    EXPECT_EQ(translator.Separator(), "");
    EXPECT_EQ(translator.SplitStringList(" one, two "), std::vector<std::string>({ "one, two" }));
    EXPECT_TRUE(translator.SplitStringList("  ").empty());

    translator.SetSeparator(",");
    // Items are trimmed, and empty items between or before separators are kept. A trailing empty
    // item after the last separator is dropped, so " one , two," gives just one and two.
    EXPECT_EQ(translator.SplitStringList("one,,two"), std::vector<std::string>({ "one", "", "two" }));
    EXPECT_EQ(translator.SplitStringList(" one , two,"), std::vector<std::string>({ "one", "two" }));
    EXPECT_EQ(translator.SplitStringList(",x"), std::vector<std::string>({ "", "x" }));

    for (const char* blank : { "", "   ", "\t" }) {
        // A separator that is empty or only whitespace falls back to ",".
        translator.SetSeparator(blank);
        EXPECT_EQ(translator.Separator(), ",") << '"' << blank << '"';
    }
    translator.SetSeparator(" ; ");
    EXPECT_EQ(translator.Separator(), " ; ");
    // " ; " is matched literally, blanks included, so "b;c" stays one item.
    EXPECT_EQ(translator.SplitStringList("a ; b;c"), std::vector<std::string>({ "a", "b;c" }));
}

TEST(EditorRegistration, WithoutAnEditorNothingHappens)
{
    TSETranslator translator;
    // Without an EditorPathSource the editor path is empty, and both the lookup and the
    // registration fail; a source that returns an empty path fails the same way.
    EXPECT_EQ(translator.GetEditorPath(), "");
    EXPECT_FALSE(translator.IsProgramRegistered("/x/raviziv26.lnd"));
    EXPECT_FALSE(translator.RegisterProgram("Raviziv 2.6", "/x/raviziv26.lnd", "/x/raviziv"));
    translator.EditorPathSource = [] { return std::string(); };
    EXPECT_FALSE(translator.RegisterProgram("Raviziv 2.6", "/x/raviziv26.lnd", "/x/raviziv"));
}

TEST(EditorRegistration, MissingProgramsIniIsNeverCreated)
{
    TempFolder folder;
    TSETranslator translator;
    translator.EditorPathSource = [&] { return folder.folder(); };
    EXPECT_FALSE(translator.IsProgramRegistered("/x/raviziv26.lnd"));
    EXPECT_FALSE(translator.RegisterProgram("Raviziv 2.6", "/x/raviziv26.lnd", "/x/raviziv"));
    // Registration only appends to an existing programs.ini and never creates one.
    EXPECT_FALSE(fs::exists(folder.path("programs.ini")));
}

TEST(EditorRegistration, RegisterThenFindByFileName)
{
    TempFolder folder;
    folder.write("programs.ini",
        { "Other = C:\\Programs\\other.lnd;C:\\Programs\\other.exe", "", "Broken line without equals" });
    TSETranslator translator;
    const std::string editor = folder.folder().substr(0, folder.folder().size() - 1); // no trailing slash
    translator.EditorPathSource = [&] { return editor; };
    // ProgramsIniPath adds the separator itself when the editor folder has no trailing slash.
    EXPECT_EQ(TSETranslator::ProgramsIniPath(editor), folder.path("programs.ini"));

    // Registered entries are matched by file name alone, ignoring case and folder, so a Windows
    // path in another folder still matches. The blank and malformed lines do not stop the search.
    EXPECT_TRUE(translator.IsProgramRegistered("D:\\elsewhere\\OTHER.LND"));
    EXPECT_FALSE(translator.IsProgramRegistered("/opt/raviziv/jazyky/raviziv26.lnd"));

    ASSERT_TRUE(translator.RegisterProgram("Raviziv 2.6", "/opt/raviziv/jazyky/raviziv26.lnd", "/opt/raviziv/raviziv"));
    std::ifstream in(folder.path("programs.ini"), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The entry is appended as "name = template;program" with CR LF before and after it, following
    // the existing content.
    EXPECT_NE(content.find("\r\nRaviziv 2.6 = /opt/raviziv/jazyky/raviziv26.lnd;/opt/raviziv/raviziv\r\n"),
        std::string::npos);
    EXPECT_TRUE(translator.IsProgramRegistered("/home/u/Raviziv26.LND"));
}

TEST(LanguageChoice, FirstMatchWins)
{
    TempFolder folder;
    fs::create_directories(folder.path("jazyky"));
    folder.write("jazyky/english.lng", { "LANGUAGE=English" });
    const std::string own = folder.write("own.lng", { "LANGUAGE=Own" });
    const std::string base = folder.folder();

    struct Case
    {
        std::string commandLine, setting, expected;
    };
    // The command-line file wins if it exists. Next comes the setting inside base/jazyky, if that
    // file exists. Otherwise the result is base/jazyky/czech.lng, which is returned even though it
    // was never created. A setting that leaves the folder through ".." is refused.
    const std::vector<Case> cases {
        { own, "english.lng", own },
        { folder.path("missing.lng"), "english.lng", base + "jazyky/english.lng" },
        { "", "english.lng", base + "jazyky/english.lng" },
        { "", "missing.lng", base + "jazyky/czech.lng" },
        { "", "", base + "jazyky/czech.lng" },
        // The setting names a file inside the language folder, never a path out of it.
        { "", "../own.lng", base + "jazyky/czech.lng" },
        { "", "..", base + "jazyky/czech.lng" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VyberSouborJazyka(c.commandLine, base, c.setting), c.expected) << c.commandLine << " " << c.setting;
    }
}

TEST(VyberSouborJazyka, InstalledLayoutPrefersTheUsersLanguageFiles)
{
    TempDir dir;
    const std::string share = dir.Folder() + "share/raviziv/";
    std::filesystem::create_directories(dir.File("bin"));
    std::filesystem::create_directories(share + "jazyky");
    std::filesystem::create_directories(dir.Folder() + "cfg/raviziv/jazyky");
    const std::string user = dir.Folder() + "cfg/raviziv/jazyky/";
    for (const std::string& file : { share + "abeceda.dat", share + "jazyky/czech.lng", share + "jazyky/english.lng",
                                     user + "english.lng", user + "own.lng", dir.File("elsewhere.lng") }) {
        std::ofstream(file) << "x";
    }
    // With a bin folder and a separate config folder, the layout is not portable: shipped files
    // live under share/raviziv and the user's language files under cfg/raviziv/jazyky.
    const ProgramPaths cesty = ProgramPaths::Detect(dir.File("bin"), { dir.File("cfg"), "" });
    ASSERT_FALSE(cesty.IsPortable());
    struct Case
    {
        std::string commandLine;
        std::string setting;
        std::string expected;
    };
    // A bare name is looked for in the user's folder before the shipped one. A command-line path
    // inside the shipped folder is looked up by its name in the user's folder first, and a missing
    // one falls back to the setting. A path elsewhere is used as given.
    const Case cases[] = {
        { "", "english.lng", user + "english.lng" },
        { "", "own.lng", user + "own.lng" },
        { "", "missing.lng", share + "jazyky/czech.lng" },
        // -LANGUAGE puts the shipped folder in front of a bare name; the user's copy still wins.
        { share + "jazyky/own.lng", "czech.lng", user + "own.lng" },
        { share + "jazyky/missing.lng", "english.lng", user + "english.lng" },
        { dir.File("elsewhere.lng"), "czech.lng", dir.File("elsewhere.lng") },
        { "", "../../../elsewhere.lng", share + "jazyky/czech.lng" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VyberSouborJazyka(c.commandLine, cesty, c.setting), c.expected) << c.commandLine << " " << c.setting;
    }
}
} // namespace

TEST(LanguageName, IsTheLanguageValueOfTheHeader)
{
    // Only the LANGUAGE key of a [LANGUAGE] section counts, with the section name case-insensitive
    // and the key and value trimmed. The value comes back as raw bytes without conversion, and a
    // file without that section, or empty content, gives an empty name.
    const struct
    {
        const char* file;
        const char* name;
    } cases[] = {
        { "[LANGUAGE]\r\nLANGUAGE=\xC8" "e\x9Atina\r\nVERSION=1.0\r\n[ITEMS]\r\n1=x\r\n", "\xC8" "e\x9Atina" },
        { "[language]\r\n  Language = English \r\n", "English" },
        { "[ITEMS]\r\nLANGUAGE=Not the header\r\n", "" },
        { "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageNameInFile(c.file), c.name) << c.file;
    }
    // A file that cannot be read also gives an empty name.
    EXPECT_EQ(LanguageNameOfFile("/nonexistent/x.lng"), "");
}
