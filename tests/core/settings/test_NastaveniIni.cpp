/*
 * Tests how the settings record TNastaveniProgramu is reset by VychoziNastaveni, filled from an
 * INI file and a locale name by NactiNastaveni, and written back by UlozNastaveni, whose result
 * tests false on success and equals an error text on failure. The fixture writes a file and reads
 * it into a record whose every field differs from its defaults, so a test sees which fields the
 * reader set. Parameterised suites cover language autodetection from the locale and the parsing of
 * booleans and integers. Later tests check that saving keeps foreign lines and edits known keys in
 * place, that a failed write leaves the old file, and that SettingsBaseline and OwnSettings let
 * two instances keep each other's changes.
 */
#include "core/settings/NastaveniIni.h"

#include <csignal>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gtest/gtest.h>

#include "../support/TempDir.h"
#include "core/settings/IniFile.h"
#include "core/settings/OwnSettings.h"
#include "core/text/FileIO.h"

namespace
{
using Lines = std::vector<std::string>;

// Split after each escape so that the next letter is not read as one more hex digit.
const std::string kAutodetekce = "Autodetekce sm\xEC"
                                 "ru p\xF8"
                                 "ekladu";

// The file UlozNastaveni writes for the built-in defaults into a new file, in its fixed key order.
const std::string kVychoziSoubor = "[Obecne]\r\n"
                                   "Pismo=MS Sans Serif\r\n"
                                   "Velikost pisma=12\r\n"
                                   "Zalamovani radku=Ano\r\n"
                                   "Jazyk=czech.lng\r\n"
                                   "[Preklad]\r\n"
                                   "Prekladat QKody=Ano\r\n"
                                   "Prekladat zavorky=Ano\r\n"
                                   "Tecka=Ano\r\n"
                                   "Alternativni preklad neznamych znaku=Ano\r\n"
                                   "Velikost pismen=2\r\n"
                                   "Vyceznaka pismena=2\r\n"
                                   "QKody=3\r\n"
                                   "[Preklad 2]\r\n"
                                   "Standartdni tecka=\xB7\r\n"
                                   "Znaky tecky=.+*\r\n"
                                   "Standartdni carka=-\r\n"
                                   "Znaky carky=_\r\n"
                                   "Neprelozitelny znak=#\r\n"
                                   + kAutodetekce + "=Ano\r\n"
                                   "[Zvuk]\r\n"
                                   "Delka tecky=50\r\n"
                                   "Mezera mezi zvuky=1\r\n"
                                   "Mezera mezi znaky=3\r\n"
                                   "Mezera mezi slovy=5\r\n"
                                   "Mezera mezi vetami=10\r\n"
                                   "Delka carky=3\r\n"
                                   "Vyska tonu=600\r\n"
                                   "Vyska chyboveho tonu=100\r\n"
                                   "[Zkouseni]\r\n"
                                   "Zobrazit spravnou odpoved=Ano\r\n"
                                   "Opakovat spatne otazky=Ano\r\n"
                                   "Casovy limit=Ne\r\n"
                                   "Delka casoveho limitu=60\r\n"
                                   "Soubor se slovy=zkouseni-slova.txt\r\n"
                                   "Soubor s vetami=zkouseni-vety.txt\r\n";

// Every field away from its defaults, so that a test sees which fields a routine set.
TNastaveniProgramu Zmenene()
{
    // CasovyLimit is set true because its default is the one false flag.
    TNastaveniProgramu n;
    n.Pismo = "Courier";
    n.VelikostPisma = 99;
    n.StandardniTecka = '*';
    n.ZnakyTecky = "x";
    n.StandardniCarka = '=';
    n.ZnakyCarky = "y";
    n.NeprelozitelnyZnak = "?";
    n.Jazyk = "german.lng";
    n.AutodetekceSmeru = false;
    n.ZalamovaniRadku = false;
    n.PrekladatQKody = false;
    n.TeckaJakoMezera = false;
    n.VelikostPismen = 7;
    n.VyceznakaPismena = 7;
    n.QKodyForma = 7;
    n.PrekladatZavorky = false;
    n.AlternativniPreklad = false;
    n.DelkaTecky = 1;
    n.DelkaCarky = 1;
    n.MezeraMeziZvuky = 9;
    n.MezeraMeziZnaky = 9;
    n.MezeraMeziSlovy = 9;
    n.MezeraMeziVetami = 9;
    n.VyskaTonu = 1;
    n.VyskaChybovehoTonu = 1;
    n.ZobrazitSpravnouOdpoved = false;
    n.OpakovatSpatneOtazky = false;
    n.CasovyLimit = true;
    n.DelkaCasovehoLimitu = 1;
    n.SouborSeSlovy = "a";
    n.SouborSVetami = "b";
    return n;
}

class NastaveniIni : public ::testing::Test
{
protected:
    // Fields the file sets show the parsed value and fields it lacks show the reader's default. A
    // field still holding its value from Zmenene would show that the reader skipped it.
    TNastaveniProgramu Nacti(const std::string& obsah, std::string_view locale = "cs_CZ.UTF-8")
    {
        EXPECT_TRUE(WriteFileAtomic(m_soubor, obsah));
        TNastaveniProgramu n = Zmenene();
        NactiNastaveni(n, m_soubor, locale);
        return n;
    }
    // A missing file gives a marker text that no expected content equals.
    std::string Soubor() const { return ReadFileBytes(m_soubor).value_or("<missing>"); }

    TempDir m_dir;
    // Declared after m_dir, so the folder exists when this path is built.
    std::string m_soubor = m_dir.File("raviziv.ini");
};

TEST_F(NastaveniIni, BuiltInDefaultsAreTheStructInitialisersAndThePartsLastColumn)
{
    TNastaveniProgramu n = Zmenene();
    VychoziNastaveni(n);
    // Equality with a value-initialised record ties VychoziNastaveni to the struct's member
    // initialisers.
    EXPECT_EQ(n, TNastaveniProgramu {});
    EXPECT_EQ(n.DelkaTecky, 50);
    EXPECT_EQ(n.Jazyk, "czech.lng");
    EXPECT_EQ(n.StandardniTecka, '\xB7');
    EXPECT_EQ(n.StandardniCarka, '-');
    EXPECT_FALSE(n.CasovyLimit);
    EXPECT_EQ(n.QKodyForma, 3);
}

TEST_F(NastaveniIni, FirstStartWithoutAFileUsesTheDefaultsForReading)
{
    TNastaveniProgramu n = Zmenene();
    // With no file, every field takes its reading default, which matches the struct except for
    // DelkaTecky.
    NactiNastaveni(n, m_dir.File("none.ini"), "cs_CZ.UTF-8");
    TNastaveniProgramu expected;
    expected.DelkaTecky = 100; // "Obnovit původní" gives 50
    EXPECT_EQ(n, expected);
    EXPECT_TRUE(m_dir.Entries().empty()); // reading creates nothing
}

// One locale name and the language file it must resolve to.
struct LocaleCase
{
    const char* locale;
    const char* jazyk;
};

class Autodetekce : public NastaveniIni, public ::testing::WithParamInterface<LocaleCase>
{
};

// Autodetection applies both without a file and when Jazyk holds the autodetection word in any
// ASCII case.
TEST_P(Autodetekce, ResolvesFromTheLocale)
{
    TNastaveniProgramu n = Zmenene();
    NactiNastaveni(n, m_dir.File("none.ini"), GetParam().locale);
    EXPECT_EQ(n.Jazyk, GetParam().jazyk);
    EXPECT_EQ(Nacti("[Obecne]\r\nJazyk=aUTODETEKCE\r\n", GetParam().locale).Jazyk, GetParam().jazyk);
}

// Czech and Slovak locale names in either case, plus "CSY", give czech.lng. Everything else gives
// english.lng, including "C", an empty name and "csb_PL", which only begins with "cs".
INSTANTIATE_TEST_SUITE_P(Locales, Autodetekce,
                         ::testing::Values(LocaleCase { "cs_CZ.UTF-8", "czech.lng" }, LocaleCase { "cs", "czech.lng" },
                                           LocaleCase { "sk_SK.ISO-8859-2", "czech.lng" },
                                           LocaleCase { "SK_sk", "czech.lng" }, LocaleCase { "CSY", "czech.lng" },
                                           LocaleCase { "en_US.UTF-8", "english.lng" },
                                           LocaleCase { "de_DE@euro", "english.lng" },
                                           LocaleCase { "C", "english.lng" },
                                           LocaleCase { "POSIX", "english.lng" }, LocaleCase { "", "english.lng" },
                                           LocaleCase { "csb_PL", "english.lng" }));

TEST_F(NastaveniIni, ResolvedLanguageIsWhatTheNextShutdownWrites)
{
    // Reading replaces the autodetection word in the record with the chosen file name, so the save
    // writes that name.
    TNastaveniProgramu n = Nacti("[Obecne]\r\nJazyk=autodetekce\r\n", "en_GB.UTF-8");
    ASSERT_FALSE(UlozNastaveni(n, m_soubor));
    EXPECT_EQ(IniFile::FromBytes(Soubor()).ReadString("Obecne", "Jazyk", ""), "english.lng");
    // An explicit language is not touched by the locale.
    EXPECT_EQ(Nacti("[Obecne]\r\nJazyk=german.lng\r\n", "cs_CZ").Jazyk, "german.lng");
}

// direct is false where TextNaBool on the raw text gives false but the value read from the file is
// true.
struct BoolCase
{
    const char* text;
    bool value;         // read from the file (the reader trims and unquotes first)
    bool direct = true; // TextNaBool of the text itself, when it differs
};

// Lets gtest show each case by its text in failure messages.
void PrintTo(const BoolCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class Booleans : public NastaveniIni, public ::testing::WithParamInterface<BoolCase>
{
};

// CasovyLimit reads false when missing and AutodetekceSmeru reads true, so equal results for both
// show that the text decided and not a default.
TEST_P(Booleans, TextNaBoolAndReading)
{
    EXPECT_EQ(TextNaBool(GetParam().text), GetParam().value && GetParam().direct);
    const std::string text = GetParam().text;
    const TNastaveniProgramu n
        = Nacti("[Zkouseni]\r\nCasovy limit=" + text + "\r\n[Preklad 2]\r\n" + kAutodetekce + "=" + text + "\r\n");
    EXPECT_EQ(n.CasovyLimit, GetParam().value);
    EXPECT_EQ(n.AutodetekceSmeru, GetParam().value);
}

// Case is ignored, and besides "1" several words read as true. The values "2", "on", a trailing
// "!" and the empty value read false, the empty one even for a key whose missing default is true.
INSTANTIATE_TEST_SUITE_P(Texts, Booleans,
                         ::testing::Values(BoolCase { "Ano", true }, BoolCase { "ano", true }, BoolCase { "YES", true },
                                           BoolCase { "ja", true }, BoolCase { "True", true }, BoolCase { "1", true },
                                           BoolCase { " Ano ", true, false }, BoolCase { "\"yes\"", true, false },
                                           BoolCase { "Ne", false }, BoolCase { "no", false }, BoolCase { "0", false },
                                           BoolCase { "false", false }, BoolCase { "", false },
                                           BoolCase { "2", false }, BoolCase { "Ano!", false },
                                           BoolCase { "on", false }));

// BoolNaText writes the two words that read back as true and false.
TEST_F(NastaveniIni, MissingBooleansReadAsTrueExceptTheTimeLimit)
{
    const TNastaveniProgramu n = Nacti("[Zkouseni]\r\n");
    EXPECT_FALSE(n.CasovyLimit);
    EXPECT_TRUE(n.ZobrazitSpravnouOdpoved);
    EXPECT_TRUE(n.OpakovatSpatneOtazky);
    EXPECT_TRUE(n.AutodetekceSmeru);
    EXPECT_TRUE(n.ZalamovaniRadku);
    EXPECT_TRUE(n.PrekladatQKody);
    EXPECT_TRUE(n.TeckaJakoMezera);
    EXPECT_TRUE(n.PrekladatZavorky);
    EXPECT_TRUE(n.AlternativniPreklad);
    EXPECT_EQ(BoolNaText(true), "Ano");
    EXPECT_EQ(BoolNaText(false), "Ne");
}

struct IntCase
{
    const char* text;
    int32_t velikostPisma; // "Velikost pisma", default 12
    uint8_t velikostPismen; // "Velikost pismen", 8-bit, default 2
};

class Integers : public NastaveniIni, public ::testing::WithParamInterface<IntCase>
{
};

// The same text goes to a 32-bit field and to an 8-bit field that keeps only the low byte.
TEST_P(Integers, DecimalHexadecimalAndLowByte)
{
    const std::string text = GetParam().text;
    const TNastaveniProgramu n
        = Nacti("[Obecne]\r\nVelikost pisma=" + text + "\r\n[Preklad]\r\nVelikost pismen=" + text + "\r\n");
    EXPECT_EQ(n.VelikostPisma, GetParam().velikostPisma);
    EXPECT_EQ(n.VelikostPismen, GetParam().velikostPismen);
}

// Decimal, 0x and $ hexadecimal, a sign and outer blanks all parse, while trailing letters, a
// point, a bare prefix or a value past 32 bits give both defaults. The 8-bit field keeps the low
// byte: -$10 is -16, whose low byte 0xF0 is 240; 0x1FF gives 0xFF, 255; 258 is 0x102, giving 2.
// $FFFFFFFF reads as -1, so 32-bit hexadecimal wraps to signed.
INSTANTIATE_TEST_SUITE_P(Values, Integers,
                         ::testing::Values(IntCase { "0x10", 16, 16 }, IntCase { "0X1f", 31, 31 },
                                           IntCase { "$10", 16, 16 }, IntCase { "-$10", -16, 240 },
                                           IntCase { "abc", 12, 2 }, IntCase { "", 12, 2 }, IntCase { "0x", 12, 2 },
                                           IntCase { "$", 12, 2 }, IntCase { "12abc", 12, 2 },
                                           IntCase { "258", 258, 2 }, IntCase { "-1", -1, 255 },
                                           IntCase { " 14 ", 14, 14 }, IntCase { "+7", 7, 7 },
                                           IntCase { "0x1FF", 511, 255 }, IntCase { "$FFFFFFFF", -1, 255 },
                                           IntCase { "2147483647", 2147483647, 255 },
                                           IntCase { "-2147483648", -2147483647 - 1, 0 },
                                           IntCase { "2147483648", 12, 2 }, IntCase { "$100000000", 12, 2 },
                                           IntCase { "1.5", 12, 2 }));

// DelkaTecky falls back to 100 on reading, not to the reset value 50.
TEST_F(NastaveniIni, IntegersThatDoNotParseTakeTheDefaultForReading)
{
    EXPECT_EQ(Nacti("[Zvuk]\r\nDelka tecky=x\r\n").DelkaTecky, 100);
    EXPECT_EQ(Nacti("[Preklad]\r\nQKody=x\r\n").QKodyForma, 3);
}

// A fresh file follows the fixed key order with CR LF endings.
TEST_F(NastaveniIni, FirstSavedFileHasExactlyThePartsOrder)
{
    TNastaveniProgramu n;
    VychoziNastaveni(n);
    ASSERT_FALSE(UlozNastaveni(n, m_soubor));
    EXPECT_EQ(Soubor(), kVychoziSoubor);
}

// Negative numbers, the largest 8-bit value and bytes above 0x7F in text and character fields
// survive. The locale has no effect because Jazyk is explicit.
TEST_F(NastaveniIni, SaveThenReadGivesTheSameRecord)
{
    TNastaveniProgramu n = Zmenene();
    n.VelikostPismen = 255;
    n.VelikostPisma = -3;
    n.StandardniTecka = '\x95';
    n.Pismo = "P\xEDsmo \x8A";
    ASSERT_FALSE(UlozNastaveni(n, m_soubor));
    TNastaveniProgramu back;
    NactiNastaveni(back, m_soubor, "en_US");
    EXPECT_EQ(back, n);
}

// A single blank is written, but reading trims it to an empty value, and an empty character value
// reads as that field's default character.
TEST_F(NastaveniIni, BlankStandardDotIsWrittenAsABlankAndReadsBackAsTheMiddleDot)
{
    TNastaveniProgramu n;
    n.StandardniTecka = ' ';
    n.StandardniCarka = ' ';
    ASSERT_FALSE(UlozNastaveni(n, m_soubor));
    const std::string bytes = Soubor();
    EXPECT_NE(bytes.find("\r\nStandartdni tecka= \r\n"), std::string::npos);
    EXPECT_EQ(IniFile::FromBytes(bytes).ReadString("Preklad 2", "Standartdni tecka", "x"), "");
    TNastaveniProgramu back;
    NactiNastaveni(back, m_soubor, "cs_CZ");
    EXPECT_EQ(back.StandardniTecka, '\xB7');
    EXPECT_EQ(back.StandardniCarka, '-');
    // A character field takes the first character of a longer value.
    EXPECT_EQ(Nacti("[Preklad 2]\r\nStandartdni carka=_-\r\n").StandardniCarka, '_');
}

// Blanks and tabs around the text are trimmed on reading, so only the inner characters return.
TEST_F(NastaveniIni, BlanksAroundDotAndDashCharactersDoNotSurvive)
{
    TNastaveniProgramu n;
    n.ZnakyTecky = "  .+ ";
    n.ZnakyCarky = "\t_ ";
    ASSERT_FALSE(UlozNastaveni(n, m_soubor));
    TNastaveniProgramu back;
    NactiNastaveni(back, m_soubor, "cs_CZ");
    EXPECT_EQ(back.ZnakyTecky, ".+");
    EXPECT_EQ(back.ZnakyCarky, "_");
}

TEST_F(NastaveniIni, ValuesAreReadUpTo2047Characters)
{
    // The IniFile limit of 2047 characters on reading applies to settings too.
    const TNastaveniProgramu n = Nacti("[Obecne]\r\nPismo=" + std::string(2100, 'F') + "\r\n");
    EXPECT_EQ(n.Pismo, std::string(2047, 'F'));
}

TEST_F(NastaveniIni, UnknownKeysAndSectionsAreKeptAndKnownKeysUpdatedInPlace)
{
    const std::string before = "; ruční poznámka\r\n"
                               "[obecne]\r\n"
                               "moje=1\r\n"
                               "  PISMO = Arial \r\n"
                               "\r\n"
                               "[Vlastni]\r\n"
                               "X=Y\r\n"
                               "[Zvuk]\r\n"
                               "Delka tecky=70\r\n";
    // The lower-case header and the padded upper-case key still match.
    TNastaveniProgramu n = Nacti(before);
    EXPECT_EQ(n.Pismo, "Arial");
    EXPECT_EQ(n.DelkaTecky, 70);
    n.Pismo = "Tahoma"; // the program's value overwrites what the user typed into the file
    ASSERT_FALSE(UlozNastaveni(n, m_soubor));

    const IniFile after = IniFile::FromBytes(Soubor());
    const Lines& lines = after.Lines();
    // Known keys are rewritten in place. Missing keys of [obecne] follow its last non-blank line,
    // ahead of the blank line, and missing sections are appended after all lines in the fixed
    // order.
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines[0], "; ruční poznámka");
    EXPECT_EQ(lines[1], "[obecne]");
    EXPECT_EQ(lines[2], "moje=1");
    EXPECT_EQ(lines[3], "Pismo=Tahoma");
    EXPECT_EQ(lines[4], "Velikost pisma=12");
    EXPECT_EQ(lines[5], "Zalamovani radku=Ano");
    EXPECT_EQ(lines[6], "Jazyk=czech.lng");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "[Vlastni]");
    EXPECT_EQ(lines[9], "X=Y");
    EXPECT_EQ(lines[10], "[Zvuk]");
    EXPECT_EQ(lines[11], "Delka tecky=70");
    EXPECT_EQ(lines[12], "Mezera mezi zvuky=1");
    EXPECT_EQ(after.Sections(), (Lines { "obecne", "Vlastni", "Zvuk", "Preklad", "Preklad 2", "Zkouseni" }));
    EXPECT_EQ(after.Keys("Zvuk"),
              (Lines { "Delka tecky", "Mezera mezi zvuky", "Mezera mezi znaky", "Mezera mezi slovy",
                       "Mezera mezi vetami", "Delka carky", "Vyska tonu", "Vyska chyboveho tonu" }));
    // Written a second time, nothing moves.
    const std::string once = Soubor();
    // Every key now exists, so a second save rewrites each line in place with the same bytes.
    ASSERT_FALSE(UlozNastaveni(n, m_soubor));
    EXPECT_EQ(Soubor(), once);
}

TEST_F(NastaveniIni, AFailedWriteReportsThePathAndLeavesNoFile)
{
    const std::string path = m_dir.File("missing/raviziv.ini");
    // The error text names the path, and the folder stays empty.
    EXPECT_EQ(UlozNastaveni(TNastaveniProgramu {}, path), "Unable to write to " + path);
    EXPECT_TRUE(m_dir.Entries().empty());

    // A folder in the file's place is not replaced.
    const std::string folder = m_dir.File("folder.ini");
    std::filesystem::create_directory(folder);
    // A directory at the path makes the write fail and is left as it was.
    EXPECT_EQ(UlozNastaveni(TNastaveniProgramu {}, folder), "Unable to write to " + folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(m_dir.Entries(), (Lines { "folder.ini" }));
}

TEST_F(NastaveniIni, AWriteThatFailsHalfwayLeavesTheOldFile)
{
    const std::string old = "[Obecne]\r\nPismo=Arial\r\n";
    ASSERT_TRUE(WriteFileAtomic(m_soubor, old));

    // A file-size limit below the new file's size makes the write fail after it has begun (this
    // works for root too, unlike a read-only folder).
    std::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored so that going over the limit makes the write fail instead of killing the
    // test process.
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = 64;
    // The new file is far longer than 64 bytes, so the write stops partway.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The limit is restored right after this call, before any assertion can return from the test
    // with it still set.
    const auto error = UlozNastaveni(TNastaveniProgramu {}, m_soubor);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(error, "Unable to write to " + m_soubor);
    // The old content and the one-entry listing show that a failed write neither truncates the
    // file nor leaves a partial one.
    EXPECT_EQ(Soubor(), old);
    EXPECT_EQ(m_dir.Entries(), (Lines { "raviziv.ini" })); // no temporary file left behind
}

TEST_F(NastaveniIni, TwoInstancesEachKeepWhatTheOtherChanged)
{
    // The extra section is one the record does not know, and OwnSettings reads and writes it.
    ASSERT_TRUE(WriteFileAtomic(m_soubor, kVychoziSoubor + "[Rychlost]\r\nFarnsworthWpm=15\r\n"));
    // Both start from the same file.
    TNastaveniProgramu prvni;
    TNastaveniProgramu druha;
    SettingsBaseline zakladPrvni;
    SettingsBaseline zakladDruhe;
    NactiNastaveni(prvni, m_soubor, "cs_CZ", &zakladPrvni);
    NactiNastaveni(druha, m_soubor, "cs_CZ", &zakladDruhe);
    OwnSettings vlastniPrvni;
    OwnSettings vlastniDruhe;
    vlastniPrvni.Load(m_soubor);
    vlastniDruhe.Load(m_soubor);
    // Each changes something else, and at shutdown each sets back every value it holds.
    druha.Pismo = "Tahoma";
    vlastniDruhe.SetDouble("Rychlost", "FarnsworthWpm", 10, 0);
    // The first instance sets back the 15 it loaded, which does not count as a change, so the 10
    // saved by the second instance survives.
    vlastniPrvni.SetDouble("Rychlost", "FarnsworthWpm", 15, 0);
    ASSERT_FALSE(UlozNastaveni(druha, m_soubor, &vlastniDruhe, &zakladDruhe));
    prvni.VyskaTonu = 880;
    // Pismo in this record is still the loaded value, so with the baseline this save leaves the
    // second instance's value in place.
    ASSERT_FALSE(UlozNastaveni(prvni, m_soubor, &vlastniPrvni, &zakladPrvni));

    TNastaveniProgramu oba;
    NactiNastaveni(oba, m_soubor, "cs_CZ");
    EXPECT_EQ(oba.Pismo, "Tahoma");
    EXPECT_EQ(oba.VyskaTonu, 880);
    OwnSettings vlastni;
    vlastni.Load(m_soubor);
    EXPECT_EQ(vlastni.GetDouble("Rychlost", "FarnsworthWpm", 0, 0, 100), 10);
    // Every key is still written, and a value normalised on reading is written as the program holds it.
    ASSERT_TRUE(WriteFileAtomic(m_soubor, "[Obecne]\r\nVelikost pisma=0x10\r\n"));
    TNastaveniProgramu treti;
    SettingsBaseline zakladTreti;
    // The file holds one key, written in hexadecimal.
    NactiNastaveni(treti, m_soubor, "cs_CZ", &zakladTreti);
    ASSERT_FALSE(UlozNastaveni(treti, m_soubor, nullptr, &zakladTreti));
    const IniFile po = IniFile::FromBytes(Soubor());
    // 0x10 is written back as 16, and all six Zkouseni keys are added.
    EXPECT_EQ(po.ReadString("Obecne", "Velikost pisma", ""), "16");
    EXPECT_EQ(po.Keys("Zkouseni").size(), 6u);
}
} // namespace
