/*
 * Tests command-line reading in its two steps. NactiParametry stores the argument list in
 * Argumenty and at once resolves the settings file into SouborNastaveni; ZpracujParametry then
 * fills the Parametry global with the input and output files, the language file, the flags and the
 * audio and signal-list files. Both work on globals, so each test sets SlozkaProgramu and
 * SouborNastaveni before calling them. Relative language names resolve against the program folder,
 * relative settings names against the folder of the settings file SouborNastaveni starts with.
 */
#include "core/cmdline/Parametry.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/TempDir.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/text/FileIO.h"

namespace
{
// With this folder "-CONFIG:moje" becomes "/opt/raviziv/moje.ini" and "-LANGUAGE:english" becomes
// "/opt/raviziv/jazyky/english.lng".
const std::string kSlozka = "/opt/raviziv/";
const std::string kVychoziIni = kSlozka + "raviziv.ini";

// "@in" and "@in2" in a case stand for files that exist; "@dir" for the test's folder.
struct Case
{
    const char* name;
    std::vector<std::string> args {};
    std::string souborNastaveni = kVychoziIni;
    std::string vstup {};
    std::string vystup {};
    std::string jazyk {};
    bool jenCist = false;
    bool zMorse = false;
    bool doMorse = false;
    bool zvuk = false;
    bool abeceda = false;
    bool qkody = false;
    std::string zvuk_soubor {};
    std::string signals {};
};

// gtest calls this to print a failing parameter, so reports show the case name.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The cases show that .ini is added only when the value holds no dot anywhere, even in a folder
// name; that a later CONFIG, LANGUAGE, AUDIO or SIGNALS replaces an earlier one; that a name is
// the input only when it is an existing file, not a folder; and that later names replace the
// output, with options allowed between them.
const std::vector<Case> kCases = {
    { .name = "nothing", .args = {} },
    // READONLY: after a slash in lower case, after a dash in mixed case; two dashes are not an option.
    { .name = "slash_lower_case", .args = { "/readonly" }, .jenCist = true },
    { .name = "dash_mixed_case", .args = { "-ReadOnly" }, .jenCist = true },
    { .name = "two_dashes", .args = { "--READONLY" } },
    { .name = "all_flags",
      .args = { "-SOUND", "/alphabet", "-QCodes", "-TEXTTOMORSE" },
      .doMorse = true,
      .zvuk = true,
      .abeceda = true,
      .qkody = true },
    // Both directions are recorded; start-up lets Morse to text win.
    { .name = "both_directions", .args = { "-TEXTTOMORSE", "-MORSETOTEXT" }, .zMorse = true, .doMorse = true },
    { .name = "unknown_options_ignored", .args = { "-FOO", "/BAR", "-READONLYX", "-" } },
    // CONFIG
    { .name = "config_bare_name", .args = { "-CONFIG:moje" }, .souborNastaveni = kSlozka + "moje.ini" },
    { .name = "config_equals_sign", .args = { "-config=moje" }, .souborNastaveni = kSlozka + "moje.ini" },
    { .name = "config_any_separator", .args = { "/CONFIGxmoje.cfg" }, .souborNastaveni = kSlozka + "moje.cfg" },
    { .name = "config_drive_letter", .args = { "-CONFIG:C:\\Data\\r.ini" }, .souborNastaveni = "C:\\Data\\r.ini" },
    { .name = "config_drive_letter_no_extension",
      .args = { "-CONFIG:C:\\Data\\r" },
      .souborNastaveni = "C:\\Data\\r.ini" },
    { .name = "config_dot_only_in_folder",
      .args = { "-CONFIG:my.dir/settings" },
      .souborNastaveni = kSlozka + "my.dir/settings" },
    { .name = "config_absolute_linux_path",
      .args = { "/CONFIG:/home/a/b.ini" },
      .souborNastaveni = "/home/a/b.ini" },
    { .name = "config_absolute_without_extension",
      .args = { "-CONFIG=/home/a/b" },
      .souborNastaveni = "/home/a/b.ini" },
    { .name = "config_later_wins",
      .args = { "-CONFIG:a", "-CONFIG:b" },
      .souborNastaveni = kSlozka + "b.ini" },
    { .name = "config_without_value", .args = { "-CONFIG" }, .souborNastaveni = kSlozka + ".ini" },
    { .name = "config_is_not_a_file_name", .args = { "-CONFIG:x", "@in" }, .souborNastaveni = kSlozka + "x.ini",
      .vstup = "@in" },
    // File names
    { .name = "input_only", .args = { "@in" }, .vstup = "@in" },
    { .name = "input_and_output", .args = { "@in", "out.txt" }, .vstup = "@in", .vystup = "out.txt" },
    { .name = "three_names_second_replaced",
      .args = { "@in", "second.txt", "third.txt" },
      .vstup = "@in",
      .vystup = "third.txt" },
    { .name = "missing_input_is_dropped", .args = { "@dir/none.txt", "out.txt" }, .vystup = "out.txt" },
    { .name = "single_missing_name", .args = { "out.txt" } },
    { .name = "empty_arguments_skipped", .args = { "", "@in", "", "@in2" }, .vstup = "@in", .vystup = "@in2" },
    { .name = "folder_is_not_an_input", .args = { "@dir" } },
    { .name = "options_between_names",
      .args = { "@in", "-READONLY", "out.txt", "-SOUND" },
      .vstup = "@in",
      .vystup = "out.txt",
      .jenCist = true,
      .zvuk = true },
    // Linux: a leading "/" starts a path when another "/" comes before any ":" or "=".
    { .name = "absolute_path_is_a_file", .args = { "@in" }, .vstup = "@in" },
    { .name = "absolute_output", .args = { "@in", "/tmp/out:1.txt" }, .vstup = "@in", .vystup = "/tmp/out:1.txt" },
    { .name = "slash_option_with_slash_in_value", .args = { "/LANGUAGE=/usr/share/x.lng" },
      .jazyk = "/usr/share/x.lng" },
    // LANGUAGE
    { .name = "language_direct", .args = { "-LANGUAGEenglish" }, .jazyk = kSlozka + "jazyky/english.lng" },
    { .name = "language_colon", .args = { "-language:english" }, .jazyk = kSlozka + "jazyky/english.lng" },
    { .name = "language_equals", .args = { "/LANGUAGE=de.lng" }, .jazyk = kSlozka + "jazyky/de.lng" },
    { .name = "language_drive_letter", .args = { "-LANGUAGE:C:\\l\\x.lng" }, .jazyk = "C:\\l\\x.lng" },
    { .name = "language_word_inside", .args = { "-XLANGUAGEczech" }, .jazyk = kSlozka + "jazyky/Eczech.lng" },
    { .name = "language_later_wins",
      .args = { "-LANGUAGE:a", "-LANGUAGE:b" },
      .jazyk = kSlozka + "jazyky/b.lng" },
    { .name = "config_with_language_word",
      .args = { "-CONFIG:LANGUAGE" },
      .souborNastaveni = kSlozka + "LANGUAGE.ini",
      .jazyk = kSlozka + "jazyky/ANGUAGE.lng" },
    // AUDIO: one separator after the word, the rest is the file as given (relative to the working folder).
    { .name = "audio_colon", .args = { "-AUDIO:out.mp3" }, .zvuk_soubor = "out.mp3" },
    { .name = "audio_equals_lower_case", .args = { "/audio=a b.wav" }, .zvuk_soubor = "a b.wav" },
    { .name = "audio_absolute_path", .args = { "/AUDIO:/tmp/x.flac" }, .zvuk_soubor = "/tmp/x.flac" },
    { .name = "audio_path_with_language_word", .args = { "-AUDIO:/tmp/language.ogg" },
      .zvuk_soubor = "/tmp/language.ogg" },
    { .name = "audio_without_separator_ignored", .args = { "-AUDIO", "-AUDIOx.wav", "-AUDIO:" } },
    { .name = "audio_beside_the_file_names",
      .args = { "@in", "-AUDIO:z.opus", "out.txt", "-AUDIO:later.opus" },
      .vstup = "@in",
      .vystup = "out.txt",
      .zvuk_soubor = "later.opus" },
    // SIGNALS: as AUDIO.
    { .name = "signals_colon", .args = { "-SIGNALS:list.txt" }, .signals = "list.txt" },
    { .name = "signals_equals_lower_case", .args = { "/signals=a b.txt" }, .signals = "a b.txt" },
    { .name = "signals_path_with_language_word", .args = { "-SIGNALS:/tmp/language.txt" },
      .signals = "/tmp/language.txt" },
    { .name = "signals_without_separator_ignored", .args = { "-SIGNALS", "-SIGNALSx.txt", "-SIGNALS:" } },
    { .name = "signals_beside_audio_and_the_file_names",
      .args = { "@in", "-SIGNALS:s.txt", "-AUDIO:z.opus", "out.txt" },
      .vstup = "@in",
      .vystup = "out.txt",
      .zvuk_soubor = "z.opus",
      .signals = "s.txt" },
};

class Parametry_ : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        // A name only becomes the input when its file exists, so both files are written before any
        // case is parsed.
        ASSERT_TRUE(WriteFileAtomic(m_dir.File("in.txt"), "abc"));
        ASSERT_TRUE(WriteFileAtomic(m_dir.File("in2.txt"), "def"));
        // The code under test keeps its state in these globals and every case runs in one process,
        // so each starts from the same folder and default settings file.
        SlozkaProgramu = kSlozka;
        SouborNastaveni = kVychoziIni;
    }

    // "@dir/none.txt" gives a path in the test folder that is never written; rfind at position 0
    // is a starts-with test.
    std::string Expand(const std::string& text) const
    {
        if (text == "@in") {
            return m_dir.File("in.txt");
        }
        if (text == "@in2") {
            return m_dir.File("in2.txt");
        }
        if (text.rfind("@dir", 0) == 0) {
            return m_dir.Path() + text.substr(4);
        }
        return text;
    }

    TempDir m_dir;
};

TEST_P(Parametry_, Case)
{
    const Case& c = GetParam();
    std::vector<std::string> args {};
    for (const std::string& arg : c.args) {
        args.push_back(Expand(arg));
    }
    // Something left from an earlier run must not survive.
    Parametry.VystupniSoubor = "stale";
    Parametry.JenCist = true;
    Argumenty = { "stale" };

    // SouborNastaveni is checked already here, before ZpracujParametry runs, because the first
    // step alone sets it.
    NactiParametry(args);
    EXPECT_EQ(Argumenty, args);
    EXPECT_EQ(SouborNastaveni, c.souborNastaveni);
    ZpracujParametry();
    // Expected names go through Expand too, so "@in" compares with the real path and an empty
    // expectation stays empty.
    EXPECT_EQ(Parametry.VstupniSoubor, Expand(c.vstup));
    EXPECT_EQ(Parametry.VystupniSoubor, Expand(c.vystup));
    EXPECT_EQ(Parametry.SouborJazyka, c.jazyk);
    EXPECT_EQ(Parametry.JenCist, c.jenCist);
    EXPECT_EQ(Parametry.PrekladZMorse, c.zMorse);
    EXPECT_EQ(Parametry.PrekladDoMorse, c.doMorse);
    EXPECT_EQ(Parametry.PrehratZvuk, c.zvuk);
    EXPECT_EQ(Parametry.ZobrazitAbecedu, c.abeceda);
    EXPECT_EQ(Parametry.ZobrazitQKody, c.qkody);
    EXPECT_EQ(Parametry.SouborZvuku, c.zvuk_soubor);
    EXPECT_EQ(Parametry.SignalList, c.signals);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, Parametry_, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// An existing file named by an absolute path begins with "/" like an option but is still taken as
// the input, while "/READONLY" and "/CONFIG:..." beside it still act as options.
TEST(ParametryLinux, AbsolutePathOfAnExistingFileIsTheInput)
{
    TempDir dir;
    const std::string file = dir.File("in.txt");
    ASSERT_TRUE(WriteFileAtomic(file, "x"));
    // The case rests on the test folder's path starting with "/".
    ASSERT_EQ(file.front(), '/');
    SlozkaProgramu = kSlozka;
    NactiParametry({ "/READONLY", file, "/CONFIG:/home/a/b.ini" });
    ZpracujParametry();
    EXPECT_TRUE(Parametry.JenCist);
    EXPECT_EQ(Parametry.VstupniSoubor, file);
    EXPECT_EQ(SouborNastaveni, "/home/a/b.ini");
}
} // namespace

namespace
{
// Installed, the settings live in the user's folder, apart from the program's data: a relative
// -CONFIG name goes there too, and a later -CONFIG does not build on an earlier one.
TEST(ParametryLinux, RelativeConfigResolvesInTheSettingsFolder)
{
    // The program folder differs from the settings folder, so the results show relative -CONFIG
    // names going to the settings folder and not beside the program's data.
    SlozkaProgramu = "/usr/share/raviziv/";
    const std::string user = "/home/a/.config/raviziv/";
    struct Case
    {
        std::vector<std::string> arguments;
        std::string expected;
    };
    const Case cases[] = {
        { {}, user + "raviziv.ini" },
        { { "-CONFIG:test" }, user + "test.ini" },
        { { "-CONFIG:sub/test.cfg" }, user + "sub/test.cfg" },
        { { "-CONFIG:/etc/x.ini" }, "/etc/x.ini" },
        { { "-CONFIG:/tmp/a/first.ini", "-CONFIG:second" }, user + "second.ini" },
    };
    for (const Case& c : cases) {
        // NactiParametry overwrites SouborNastaveni, so it is reset before each case; in the last
        // case "second" lands in the user folder, not beside "/tmp/a/first.ini".
        SouborNastaveni = user + "raviziv.ini";
        NactiParametry(c.arguments);
        EXPECT_EQ(SouborNastaveni, c.expected) << (c.arguments.empty() ? "" : c.arguments.back());
    }
}
} // namespace
