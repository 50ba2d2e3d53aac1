/*
 * Tests the core table code on Windows-1250 text. It covers folding diacritics and converting dot
 * and dash characters by the settings. It checks splitting alphabet and Q-code lines into cells
 * and writing them back. Table files are loaded and saved in a temporary folder, including failed
 * writes. Finally it checks the choice of table file for a language and for an installed layout
 * with a user folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "../support/TempDir.h"
#include "core/tables/SouboryTabulek.h"
#include "core/tables/Zapis.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

namespace
{
// Czech literals are UTF-8 in the source; the core works on Windows-1250.
std::string W(const char* utf8)
{
    // Each Czech letter becomes one byte, so expected strings compare byte for byte with the
    // core's output.
    return Utf8ToCp1250(utf8);
}

const std::string kTecka(1, '\xB7');

void Zapis(const std::string& cesta, const std::string& obsah)
{
    // Written in binary mode so that CR LF and a lone CR reach the file unchanged.
    std::ofstream(cesta, std::ios::binary) << obsah;
}

std::string Cti(const std::string& cesta)
{
    // A missing file compares as "<missing>", so a failure shows a readable value.
    return ReadFileBytes(cesta).value_or("<missing>");
}
} // namespace

TEST(Diakritika, FoldsByTheFixedTable)
{
    const struct
    {
        const char* vstup;
        const char* vystup;
    } pripady[] = {
        {"Á", "A"}, {"á", "a"}, {"Ä", "A"}, {"Č", "C"}, {"č", "c"}, {"Ů", "U"}, {"ů", "u"}, {"Ĺ", "L"},
        {"ľ", "l"}, {"Ž", "Z"}, {"ż", "z"}, {"Ý", "Y"}, {"ý", "y"},
        // The table holds no capital Ľ and no small ĺ; other bytes stay.
        {"Ľ", "Ľ"}, {"ĺ", "ĺ"}, {"ß", "ß"}, {"x", "x"}, {"·", "·"},
    };
    // The size check ensures each literal is a single byte, because only vstup[0] is folded.
    for (const auto& pripad : pripady) {
        const std::string vstup = W(pripad.vstup);
        ASSERT_EQ(vstup.size(), 1u) << pripad.vstup;
        EXPECT_EQ(std::string(1, OdstranDiakritikuZnaku(vstup[0])), W(pripad.vystup)) << pripad.vstup;
    }
    EXPECT_EQ(OdstranDiakritiku(W("Příliš žluťoučký kůň úpěl ďábelské ódy")),
              "Prilis zlutoucky kun upel dabelske ody");
}

TEST(Diakritika, EveryLetterOfTheTableFolds)
{
    // 39 capitals and 39 small letters. The small set holds ľ rather than ĺ, and the capital set Ĺ
    // rather than Ľ.
    const std::string s = W("ÁĄÂĂÄĆÇČĎĐÉĘËĚÍÎŁĹŃŇÓÔŐÖŔŘŚŞŠŢŤŮÚŰÜÝŹŽŻáąâăäćçčďđéęëěíîłľńňóôőöŕřśşšţťůúűüýźžż");
    ASSERT_EQ(s.size(), 78u);
    EXPECT_EQ(OdstranDiakritiku(s), "AAAAACCCDDEEEEIILLNNOOOORRSSSTTUUUUYZZZaaaaacccddeeeeiillnnoooorrsssttuuuuyzzz");
}

TEST(Zapis, DotsAndDashesByTheSettings)
{
    TNastaveniProgramu n;
    // By default ".", "+" and "*" become the dot and "_" becomes "-". Unknown characters such as
    // "x" stay, and AsciiZapis turns the dot back into ".".
    EXPECT_EQ(StandardniZapis("._-+*x", n), kTecka + "--" + kTecka + kTecka + "x");
    EXPECT_EQ(AsciiZapis(StandardniZapis("._-", n), n), ".--");
    EXPECT_EQ(AsciiZapis(kTecka + "+_#", n), "..-#");
    EXPECT_TRUE(JeTecka('\xB7', n));
    EXPECT_TRUE(JeTecka('*', n));
    EXPECT_FALSE(JeTecka('-', n));
    EXPECT_TRUE(JeCarka('_', n));
    EXPECT_FALSE(JeCarka('.', n));

    // A character listed as both becomes a dot; other standard characters are read anew at each call.
    n.StandardniTecka = 'o';
    n.ZnakyTecky = ".x";
    n.StandardniCarka = '=';
    n.ZnakyCarky = "x_";
    // Here "x" is in both lists and becomes the dot "o". So "x._o=" gives "oo=o=", and AsciiZapis
    // recognises the new "o" and "=".
    EXPECT_EQ(StandardniZapis("x._o=", n), "oo=o=");
    EXPECT_EQ(AsciiZapis("xo=_", n), "..--");
}

TEST(FormatAbecedy, SplitsLinesIntoCells)
{
    const TNastaveniProgramu n;
    const struct
    {
        const char* radek;
        TRadekTabulky bunky;
    } pripady[] = {
        {"A .- (alfa)", {"A", "·-", "alfa"}},
        {"A .-", {"A", "·-", ""}},
        {"CH ----", {"CH", "----", ""}},
        {"( -.--. (levá (kulatá))", {"(", "-·--·", "levá (kulatá)"}},
        {"B _+** x", {"B", "-···", ""}},
        {"B -... (x)", {"B", "-···", "x"}},
        {"B -... ()", {"B", "-···", ")"}},
        {"= -...-", {"=", "-···-", ""}},
        // A run of blanks and tabs separates like one blank.
        {"B  -...", {"B", "-···", ""}},
        {"B\t-...", {"B", "-···", ""}},
        {"B \t -... \t (bravo  dvě)", {"B", "-···", "bravo  dvě"}},
        {"B -...  \t", {"B", "-···", ""}},
    };
    // Per the cases, the first word is the character and the second is the code, after
    // StandardniZapis. Whatever follows in brackets is the note, without the outer pair. A
    // trailing text without brackets is dropped, and "()" leaves ")".
    for (const auto& pripad : pripady) {
        TRadekTabulky ocekavano = pripad.bunky;
        for (std::string& bunka : ocekavano) {
            // The expected cells are converted too, because RadekAbecedy returns Windows-1250.
            bunka = W(bunka.c_str());
        }
        EXPECT_EQ(RadekAbecedy(W(pripad.radek), n), ocekavano) << pripad.radek;
    }
}

TEST(FormatAbecedy, RowsSurviveWritingAndReading)
{
    const TNastaveniProgramu n;
    const TRadekTabulky radky[] = {
        {"A", kTecka + "-", "alfa"},
        {"B", "-" + kTecka, ""},
        {"X", "-", "ends with )"},
        {"Y", "-", ")"},
        {W("Č"), "----", W("čeština (ne)")},
    };
    // The notes ending in ")" or equal to ")" check that reading removes only the writer's own
    // brackets.
    for (const TRadekTabulky& radek : radky) {
        const std::string zapsano = ZapisRadkuAbecedy(radek, n);
        EXPECT_EQ(RadekAbecedy(zapsano, n), radek) << zapsano;
    }
    EXPECT_EQ(ZapisRadkuAbecedy({"A", kTecka + "-", "alfa"}, n), "A .- (alfa)");
    EXPECT_EQ(ZapisRadkuAbecedy({"B", "-" + kTecka, ""}, n), "B -.");
}

TEST(FormatQKodu, SplitsAtTheFirstSemicolon)
{
    const struct
    {
        const char* radek;
        TRadekTabulky bunky;
    } pripady[] = {
        {"QRL Jsem zaneprázdněn; Jste zaneprázdněn?", {"QRL", "Jsem zaneprázdněn", "Jste zaneprázdněn?"}},
        {"QTH Moje poloha je", {"QTH", "Moje poloha je", ""}},
        {"QRA Jméno;\t  Jak se jmenuje; vaše stanice?", {"QRA", "Jméno", "Jak se jmenuje; vaše stanice?"}},
        {"QSL ;jen otázka", {"QSL", "", "jen otázka"}},
        {"QRZ", {"QRZ", "", ""}},
        {"QRZ \t Kdo mě  volá", {"QRZ", "Kdo mě  volá", ""}},
        {"QRZ\t;Kdo?", {"QRZ", "", "Kdo?"}},
    };
    // Per the cases, the first word is the code and the text up to the first semicolon is the
    // second cell. After that semicolon the blanks and tabs are skipped, and the rest, later
    // semicolons included, is the third cell. Writing and reading again must give the same cells.
    for (const auto& pripad : pripady) {
        TRadekTabulky ocekavano = pripad.bunky;
        for (std::string& bunka : ocekavano) {
            bunka = W(bunka.c_str());
        }
        EXPECT_EQ(RadekQKodu(W(pripad.radek)), ocekavano) << pripad.radek;
        EXPECT_EQ(RadekQKodu(ZapisRadkuQKodu(ocekavano)), ocekavano) << pripad.radek;
    }
    // The writer joins the two texts with "; " and leaves out the separator when the third cell is
    // empty.
    EXPECT_EQ(ZapisRadkuQKodu({"QRL", "a", "b"}), "QRL a; b");
    EXPECT_EQ(ZapisRadkuQKodu({"QRL", "a", ""}), "QRL a");
}

TEST(NacitaniTabulek, ReplaceAndAppend)
{
    TempDir dir;
    const TNastaveniProgramu n;
    // Comments, empty lines, LF and CR LF endings, a lone CR inside a line, a line starting " //".
    Zapis(dir.File("abeceda.dat"), "// comment\r\nA .-\r\n\r\nB -...\n //x .\r\nC -.\r-.\r\n");
    Tabulka t;
    t.Hlavicka = {"Znak", "Raviziv", "Poznamka"};
    // Ten placeholder rows, which loading with append off replaces.
    t.Radky.assign(10, TRadekTabulky {"Z", "--", ""});

    TVysledekNacteni v = NactiAbecedu(t, dir.File("abeceda.dat"), false, n);
    EXPECT_EQ(v.Stav, TStavNacteni::Nacteno);
    // Four data rows. The " //x ." line loads with an empty character, because of its leading
    // blank, and the lone CR inside "C -.\r-." is dropped.
    EXPECT_EQ(v.PocetRadku, 4);
    const std::vector<TRadekTabulky> ocekavano = {
        {"A", kTecka + "-", ""},
        {"B", "-" + kTecka + kTecka + kTecka, ""},
        {"", "//x", ""}, // the character after the second space is the writer's "("
        {"C", "-" + kTecka + "-" + kTecka, ""},
    };
    EXPECT_EQ(t.Radky, ocekavano);
    EXPECT_EQ(t.Hlavicka[0], "Znak");

    Zapis(dir.File("alternativy.dat"), "[ -.--.\r\n] -.--.-\r\n");
    // With append on, the four rows stay and the two alternatives follow, giving six.
    v = NactiAbecedu(t, dir.File("alternativy.dat"), true, n);
    EXPECT_EQ(v.PocetRadku, 2);
    ASSERT_EQ(t.Radky.size(), 6u);
    EXPECT_EQ(t.Radky[0][0], "A");
    EXPECT_EQ(t.Radky[5][0], "]");

    // A missing file leaves the table alone.
    const std::vector<TRadekTabulky> pred = t.Radky;
    EXPECT_EQ(NactiAbecedu(t, dir.File("neni.dat"), false, n).Stav, TStavNacteni::SouborChybi);
    EXPECT_EQ(NactiQKody(t, dir.File("neni.dat")).Stav, TStavNacteni::SouborChybi);
    EXPECT_EQ(t.Radky, pred);
    // An alphabet without one character and its code cannot be read either, and leaves it alone too.
    const std::pair<const char*, std::string> nepouzitelne[] = {
        {"empty", ""},
        {"comments only", "// Znak\r\n// A .-\r\n"},
        {"characters without codes", "A\r\nB x\r\n"},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\r\n\xff\xfe \x01\x80\r\n", 19)},
    };
    for (const auto& [nazev, obsah] : nepouzitelne) {
        Zapis(dir.File("spatna.dat"), obsah);
        EXPECT_EQ(NactiAbecedu(t, dir.File("spatna.dat"), false, n).Stav, TStavNacteni::ChybaCteni) << nazev;
        EXPECT_EQ(t.Radky, pred) << nazev;
    }

    Zapis(dir.File("qkody.dat"), "// Q\r\nQRL a; b\r\nQTH c\r\n");
    // NactiQKody replaces the table's rows and skips the comment line.
    v = NactiQKody(t, dir.File("qkody.dat"));
    EXPECT_EQ(v.PocetRadku, 2);
    EXPECT_EQ(t.Radky, (std::vector<TRadekTabulky> {{"QRL", "a", "b"}, {"QTH", "c", ""}}));
}

TEST(UkladaniTabulek, RoundTripAndFailures)
{
    TempDir dir;
    const TNastaveniProgramu n;
    const std::string abecedaSoubor = dir.File("abeceda.dat");
    const std::string qkodySoubor = dir.File("qkody.dat");
    // The code ".+" reads as two dots, so it is written back as "..". The note "(b))" loads as
    // "b)".
    Zapis(abecedaSoubor, "// my comment\r\nA .+ (alfa)\r\nB _... (b))\r\n");
    Zapis(qkodySoubor, "QRL a;  b;c\r\n");
    Tabulka abeceda;
    Tabulka qkody;
    NactiAbecedu(abeceda, abecedaSoubor, false, n);
    NactiQKody(qkody, qkodySoubor);
    abeceda.Radky.push_back({"CH", "----", ""});

    // An empty result means every table that has a path was written.
    ASSERT_EQ(UlozTabulky(abeceda, abecedaSoubor, qkody, qkodySoubor, n), "");
    // Comments are not data; codes are written with "." and "-"; notes get back their brackets.
    EXPECT_EQ(Cti(abecedaSoubor), "A .. (alfa)\r\nB -... (b))\r\nCH ----\r\n");
    // Only the blanks after the first semicolon are dropped; the later ";c" stays in the third
    // cell.
    EXPECT_EQ(Cti(qkodySoubor), "QRL a; b;c\r\n");
    Tabulka znovu;
    NactiAbecedu(znovu, abecedaSoubor, false, n);
    EXPECT_EQ(znovu.Radky, abeceda.Radky);
    // No temporary file is left beside the two tables.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string> {"abeceda.dat", "qkody.dat"}));

    // A table whose file was never found is not written; a failed write names its file and the
    // other table is still written.
    abeceda.Radky.pop_back();
    // With empty paths neither table is written, and the result is still empty.
    EXPECT_EQ(UlozTabulky(abeceda, "", qkody, "", n), "");
    // The failing Q-code path is returned, while the alphabet is still rewritten, now without the
    // CH row.
    EXPECT_EQ(UlozTabulky(abeceda, abecedaSoubor, qkody, dir.File("no/such/qkody.dat"), n),
              dir.File("no/such/qkody.dat"));
    EXPECT_EQ(Cti(abecedaSoubor), "A .. (alfa)\r\nB -... (b))\r\n");
}

TEST(UkladaniTabulek, FailedReplacementKeepsTheOldFile)
{
    TempDir dir;
    const TNastaveniProgramu n;
    // The target is a folder: the rename fails, and what was there stays, with no temporary left.
    std::filesystem::create_directory(dir.File("abeceda.dat"));
    Zapis(dir.File("abeceda.dat/keep"), "x");
    Tabulka abeceda;
    abeceda.Radky.push_back({"A", kTecka + "-", ""});
    // The result names the file that could not be replaced.
    EXPECT_EQ(UlozTabulky(abeceda, dir.File("abeceda.dat"), Tabulka {}, "", n), dir.File("abeceda.dat"));
    EXPECT_EQ(Cti(dir.File("abeceda.dat/keep")), "x");
    EXPECT_EQ(dir.Entries(), std::vector<std::string> {"abeceda.dat"});
}

TEST(SouborTabulky, LanguageVersionWhenItExists)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("jazyky"));
    Zapis(dir.File("jazyky/english-abeceda.dat"), "");
    // A file "jazyky/<language>-<table>" is used when it exists. Otherwise the common table in the
    // folder is used, both for qkody.dat here and for a language without its own file.
    EXPECT_EQ(SouborTabulky(dir.Folder(), "english.lng", "abeceda.dat"), dir.File("jazyky/english-abeceda.dat"));
    EXPECT_EQ(SouborTabulky(dir.Folder(), "english.lng", "qkody.dat"), dir.File("qkody.dat"));
    EXPECT_EQ(SouborTabulky(dir.Folder(), "czech.lng", "abeceda.dat"), dir.File("abeceda.dat"));
    // The language name ends at the first ".".
    EXPECT_EQ(SouborTabulky(dir.Folder(), "english.old.lng", "abeceda.dat"), dir.File("jazyky/english-abeceda.dat"));
}

TEST(SouborTabulky, InstalledLayoutLooksInTheUsersFolderFirst)
{
    // <tmp>/bin with its data in <tmp>/share/raviziv; the user's copies in <tmp>/cfg/raviziv.
    TempDir dir;
    const std::string share = dir.Folder() + "share/raviziv/";
    std::filesystem::create_directories(dir.File("bin"));
    std::filesystem::create_directories(share + "jazyky");
    Zapis(share + "abeceda.dat", "");
    Zapis(share + "qkody.dat", "");
    Zapis(share + "jazyky/english-abeceda.dat", "");
    // Detect takes the program folder and the configuration roots, and the user folder comes out
    // as cfg/raviziv/.
    const ProgramPaths cesty = ProgramPaths::Detect(dir.File("bin"), { dir.File("cfg"), "" });
    const std::string user = cesty.UserFolder();
    ASSERT_EQ(user, dir.Folder() + "cfg/raviziv/");

    struct Case
    {
        std::vector<std::string> userCopies;
        std::string jazyk;
        std::string nazev;
        std::string expected;
    };
    const Case cases[] = {
        { {}, "czech.lng", "abeceda.dat", share + "abeceda.dat" },
        { {}, "english.lng", "abeceda.dat", share + "jazyky/english-abeceda.dat" },
        { { "abeceda.dat" }, "czech.lng", "abeceda.dat", user + "abeceda.dat" },
        // The language's own table still comes before the common one, the user's copy first.
        { { "abeceda.dat" }, "english.lng", "abeceda.dat", share + "jazyky/english-abeceda.dat" },
        { { "jazyky/english-abeceda.dat" }, "english.lng", "abeceda.dat", user + "jazyky/english-abeceda.dat" },
        { { "jazyky/english-qkody.dat" }, "english.lng", "qkody.dat", user + "jazyky/english-qkody.dat" },
        // Nothing anywhere: the shipped common name, so the message names the expected file.
        { {}, "czech.lng", "alternativy.dat", share + "alternativy.dat" },
    };
    for (const Case& c : cases) {
        // Each case starts with no user folder and creates only its own copies.
        std::filesystem::remove_all(dir.File("cfg"));
        for (const std::string& copy : c.userCopies) {
            std::filesystem::create_directories(std::filesystem::path(user + copy).parent_path());
            Zapis(user + copy, "");
        }
        EXPECT_EQ(SouborTabulky(cesty, c.jazyk, c.nazev), c.expected) << c.jazyk << " " << c.nazev;
    }
}
