// --help and --version: which arguments ask for them, and the usage text in both shipped languages.
#include "core/usage/Usage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/settings/NastaveniProgramu.h"

namespace
{
// The portable data folder beside the test data; the help text must name this exact path.
const std::string kData = std::string(RAVIZIV_TEST_DATA) + "/../../data/";

// Only "--help", "-h" and "--version", spelled exactly and case-sensitively, count. They are found
// in any position, and the first one in argument order decides; every other spelling leaves the
// request as None.
TEST(FindInfoRequest, OnlyTheExactSpellingsAnywhereFirstWins)
{
    struct Case
    {
        std::vector<std::string> arguments;
        InfoRequest expected;
    };
    const Case cases[] = {
        { { "--help" }, InfoRequest::Help },
        { { "-h" }, InfoRequest::Help },
        { { "--version" }, InfoRequest::Version },
        { { "-READONLY", "in.txt", "--version" }, InfoRequest::Version },
        { { "--version", "--help" }, InfoRequest::Version },
        { { "-h", "--version" }, InfoRequest::Help },
        // Everything else keeps its meaning: options, unknown options, file names.
        { {}, InfoRequest::None },
        { { "-READONLY", "in.txt", "out.txt" }, InfoRequest::None },
        { { "-H" }, InfoRequest::None },
        { { "/h" }, InfoRequest::None },
        { { "-help" }, InfoRequest::None },
        { { "--HELP" }, InfoRequest::None },
        { { "--versions" }, InfoRequest::None },
    };
    // shown joins the arguments with trailing spaces, so a failing case can be identified in the
    // output.
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) {
            shown += a + " ";
        }
        EXPECT_EQ(FindInfoRequest(c.arguments), c.expected) << shown;
    }
}

TEST(InfoText, VersionIsTheNameAndAVersionOnOneLine)
{
    // The "C" locale is passed to show that the version line does not depend on the language.
    const std::string text = InfoText(InfoRequest::Version, { "--version" }, ProgramPaths::Portable(kData), "C");
    // rfind with position 0 can only match at the start, so this is a prefix check.
    ASSERT_EQ(text.rfind("Raviziv ", 0), 0u) << text;
    EXPECT_EQ(text.back(), '\n');
    // There is exactly one newline, and it ends the text, so the version is a single line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    // Something must follow "Raviziv " besides the newline.
    EXPECT_GT(text.size(), std::string("Raviziv \n").size());
}

TEST(InfoText, UsageInTheLanguageStartUpWouldChoose)
{
    const ProgramPaths paths = ProgramPaths::Portable(kData);
    struct Case
    {
        std::vector<std::string> arguments;
        std::string locale;
        std::string firstLine;
    };
    // Each case pairs arguments and a locale with the expected first line, which shows the
    // language chosen.
    const Case cases[] = {
        { { "--help" }, "cs_CZ.UTF-8", "Použití: raviziv [volby] [vstup [výstup]]" },
        { { "--help" }, "en_GB.UTF-8", "Usage: raviziv [options] [input [output]]" },
        { { "-h" }, "C", "Usage: raviziv [options] [input [output]]" },
        // -LANGUAGE on the same command line wins over the locale.
        { { "-LANGUAGEenglish", "-h" }, "cs_CZ.UTF-8", "Usage: raviziv [options] [input [output]]" },
    };
    for (const Case& c : cases) {
        const std::string text = InfoText(InfoRequest::Help, c.arguments, paths, c.locale);
        // If the text has no newline, find gives npos and the whole text is compared.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine) << c.locale;
        // Each listed option must appear somewhere in the usage text, whichever language is
        // chosen.
        for (const char* option : { "-CONFIG:", "-READONLY", "-TEXTTOMORSE", "-MORSETOTEXT", "-SOUND", "-ALPHABET",
                                    "-QCODES", "-LANGUAGE", "-AUDIO:", "-SIGNALS:", "--help", "--version" }) {
            EXPECT_NE(text.find(option), std::string::npos) << option << " in " << c.locale;
        }
        EXPECT_NE(text.find(kData), std::string::npos) << "the data folder is named";
    }
}

TEST(InfoText, EnglishUsageHasEveryLineTranslated)
{
    // The shipped English file translates every line: only ASCII remains (the folder is ASCII too).
    const std::string text = InfoText(InfoRequest::Help, { "--help" }, ProgramPaths::Portable(kData), "en_US");
    // A char with the high bit set is a byte outside ASCII, so finding none shows that no Czech
    // text was left untranslated.
    const auto nonAscii = std::find_if(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
    EXPECT_EQ(nonAscii, text.end()) << text;
    EXPECT_NE(text.find("-CONFIG:file"), std::string::npos);
    EXPECT_NE(text.find("Program data: " + kData), std::string::npos);
}
} // namespace
