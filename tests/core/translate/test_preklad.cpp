#include <gtest/gtest.h>

#include <vector>

#include "core/tables/Zapis.h"
#include "core/text/Cp1250.h"
#include "core/translate/Preklad.h"

namespace
{
std::string W(const std::string& utf8)
{
    return Utf8ToCp1250(utf8);
}

// Codes are written here with "." for the standard dot.
std::string S(const std::string& ascii)
{
    return StandardniZapis(ascii, TNastaveniProgramu {});
}

Tabulka Abeceda(std::initializer_list<std::pair<const char*, const char*>> radky)
{
    Tabulka t;
    for (const auto& [znaky, kod] : radky) {
        t.Radky.push_back({W(znaky), S(kod), ""});
    }
    return t;
}

const Tabulka kAB = Abeceda({{"A", ".-"}, {"B", "-..."}, {".", ".-.-.-"}, {"1", ".----"}, {"2", "..---"}});

std::string Do(const std::string& vstup, const Tabulka& abeceda = kAB, const TNastaveniProgramu& n = {},
               const Tabulka* alternativy = nullptr)
{
    return PrelozitDoPipovky(W(vstup), abeceda, alternativy, n).value_or("<cancelled>");
}

std::string Z(const std::string& vstup, const Tabulka& abeceda = kAB, const Tabulka& qkody = {},
              const TNastaveniProgramu& n = {})
{
    return PrelozitZPipovky(S(vstup), abeceda, qkody, n).value_or("<cancelled>");
}
} // namespace

TEST(DoPipovky, ExamplesOfTheRules)
{
    const struct
    {
        const char* vstup;
        const char* vystup;
    } pripady[] = {
        {"A B", ".-//-..."},
        {"A  B", ".-//-..."},
        {"A. B", ".-///-..."},
        {"A. b", ".-/.-.-.-//-..."},
        {"1.2", ".----/.-.-.-/..---"},
        {"A\r\nB", ".-/\r\n-..."},
        {" A", "/.-"},
        {"A\r\n", ".-/\r\n"},        // the "/" before a final line break stays
        {"A.", ".-/.-.-.-"},          // a full stop at the very end is translated by the table
        {"A.\r\nB", ".-///\r\n-..."}, // blanks between a full stop and a capital
        {"1. 2", ".----/.-.-.-//..---"}, // a digit after a digit's full stop is no sentence
        {"A. 2", ".-///..---"},
        {"a", ".-"},
        {"A ", ".-"},
        {"   ", ""},
        {"", ""},
        {"A\tB", ".-//-..."},
        {"A . B", ".-///-..."},       // gap state 1 then a sentence full stop adds one "/"
        {"A?", ".-/#"},
        {"?", "#"},
    };
    for (const auto& pripad : pripady) {
        EXPECT_EQ(Do(pripad.vstup), S(pripad.vystup)) << '"' << pripad.vstup << '"';
    }
    TNastaveniProgramu n;
    n.TeckaJakoMezera = false;
    EXPECT_EQ(Do("A. B", kAB, n), S(".-/.-.-.-//-..."));
    n.NeprelozitelnyZnak = "<?>";
    EXPECT_EQ(Do("?A", kAB, n), "<?>/" + S(".-"));
}

TEST(DoPipovky, MultiCharacterUnits)
{
    const Tabulka t = Abeceda({{"C", "-.-."}, {"H", "...."}, {"CH", "----"}, {"AB", ".-.-"}, {"ABC", "..."},
                               {"A", ".-"}, {"B", "-..."}, {"ČH", "..--"}, {"ch", "-"}});
    TNastaveniProgramu n;
    for (const char* ch : {"ch", "Ch", "CH", "cH"}) {
        EXPECT_EQ(Do(ch, t, n), S("----")) << ch;
    }
    // The first unit in table order wins, even before a longer later one.
    EXPECT_EQ(Do("ABC", t, n), S(".-.-/-.-."));
    // The input is folded before comparing; a key with diacritics never matches.
    EXPECT_EQ(Do("čh", t, n), S("----"));
    EXPECT_EQ(Do("ČH", t, n), S("----"));
    n.VyceznakaPismena = 1;
    EXPECT_EQ(Do("chAB", t, n), S("----/.-/-..."));
    n.VyceznakaPismena = 0;
    EXPECT_EQ(Do("ch", t, n), S("-.-./...."));

    // With only a small "ch" row, level 1 does not use it as a unit.
    const Tabulka male = Abeceda({{"C", "-.-."}, {"H", "...."}, {"ch", "----"}});
    n.VyceznakaPismena = 1;
    EXPECT_EQ(Do("ch", male, n), S("-.-./...."));
    n.VyceznakaPismena = 2;
    EXPECT_EQ(Do("ch", male, n), S("----"));

    // Without a plain "CH" row before it, a key with diacritics still never matches, not even itself.
    const Tabulka diakritika = Abeceda({{"C", "-.-."}, {"H", "...."}, {"ČH", "..--"}});
    for (const char* ch : {"ČH", "čh", "CH"}) {
        EXPECT_EQ(Do(ch, diakritika, n), S("-.-./....")) << ch;
    }
}

TEST(DoPipovky, DiacriticsFallBackToTheLastPlainRow)
{
    const Tabulka t = Abeceda({{"E", "."}, {"É", "..-.."}, {"Ě", "..-"}, {"S", "..."}, {"Š", ""}});
    EXPECT_EQ(Do("É"), S("#"));
    EXPECT_EQ(Do("É", t), S("..-.."));
    EXPECT_EQ(Do("é", t), S("..-"));  // small letter: the last row whose plain key is E
    EXPECT_EQ(Do("ë", t), S("..-"));
    EXPECT_EQ(Do("e", t), S("."));     // made capital, matches E directly
    EXPECT_EQ(Do("Ĺ", t), S("#"));
    // The last plain row has no code: no fallback to an earlier one.
    EXPECT_EQ(Do("ś", t), S("#"));
}

TEST(DoPipovky, AlternativesComeAfterTheAlphabet)
{
    const Tabulka alternativy = Abeceda({{"[", "-.--."}, {"A", "..."}});
    EXPECT_EQ(Do("[A", kAB, {}, &alternativy), S("-.--./.-"));
    EXPECT_EQ(Do("[A"), S("#/.-"));
}

TEST(DoPipovky, ProgressAndCancel)
{
    const std::string vstup(250, 'A');
    std::vector<std::pair<size_t, size_t>> volani;
    const auto vysledek = PrelozitDoPipovky(vstup, kAB, nullptr, {}, [&](size_t hotovo, size_t celkem) {
        volani.emplace_back(hotovo, celkem);
        return false;
    });
    ASSERT_TRUE(vysledek.has_value());
    EXPECT_EQ(volani, (std::vector<std::pair<size_t, size_t>> {{100, 250}, {200, 250}}));

    int pocet = 0;
    EXPECT_FALSE(PrelozitDoPipovky(vstup, kAB, nullptr, {}, [&](size_t, size_t) { return ++pocet == 2; }));
    EXPECT_EQ(pocet, 2);
}

TEST(ZPipovky, ExamplesOfTheRules)
{
    const struct
    {
        const char* vstup;
        const char* vystup;
    } pripady[] = {
        {".-/-...", "Ab"},
        {".- -...", "Ab"},
        {".-//-...", "A b"},
        {".-///-...", "A. B"},
        {".-////-...", "A.. B"},
        {".- / -...", "Ab"},
        {".--.-", "#"},
        {".-\r\n-...", "A\rb"},          // CR kept, LF dropped
        {".-\t-...", "#"},               // a tab is passed over, even inside a code
        {"", ""},
        {"/", " "},                      // with the appended "/" this is a word gap
        {"+_/_+++", "Ab"},              // any dot and dash characters of the settings
        {"*_ _**.", "Ab"},
        {".-/.-.-.-/-...", "A.b"},       // a decoded full stop does not capitalise by default
    };
    for (const auto& pripad : pripady) {
        EXPECT_EQ(Z(pripad.vstup), W(pripad.vystup)) << '"' << pripad.vstup << '"';
    }
}

TEST(ZPipovky, LetterCase)
{
    const Tabulka t = Abeceda({{"A", ".-"}, {"B", "-..."}, {"?", "..--.."}, {"!", "-.-.--"}, {".", ".-.-.-"},
                               {"CH", "----"}, {"Č", "-.-.."}});
    const struct
    {
        int velikost;
        bool teckaJakoMezera;
        const char* vstup;
        const char* vystup;
    } pripady[] = {
        {2, true, ".-/-.../..--../-.../-.-.--/-.../.-.-.-/-...///-...", "Ab?B!B.b. B"},
        {2, false, ".-/-.../.-.-.-/-.../-...", "Ab.Bb"},
        {2, true, "----/----", "Chch"},
        {1, true, "----/-.-../.-", "chČa"},
        {0, true, "----/.-//-...", "CHA B"},
        {2, true, "-.-../-.-..", "ČČ"}, // case changes touch only ASCII letters
    };
    for (const auto& pripad : pripady) {
        TNastaveniProgramu n;
        n.VelikostPismen = static_cast<uint8_t>(pripad.velikost);
        n.TeckaJakoMezera = pripad.teckaJakoMezera;
        EXPECT_EQ(Z(pripad.vstup, t, {}, n), W(pripad.vystup)) << pripad.vstup;
    }
}

TEST(ZPipovky, DuplicateCodesAndBrackets)
{
    const Tabulka t = Abeceda({{"X", "-..-"}, {"(", "-.--."}, {"Y", "-.--."}, {")", "-.--.-"}, {"Z", "-..-"}});
    TNastaveniProgramu n;
    // The later row wins, except that a bracket row stops the search.
    EXPECT_EQ(Z("-..-", t, {}, n), "Z");
    EXPECT_EQ(Z("-.--./-.--.-/-.--.-/-.--.", t, {}, n), "()()");
    n.PrekladatZavorky = false;
    EXPECT_EQ(Z("-.--./-.--.-/-.--.", t, {}, n), "Y)y");
}

TEST(ZPipovky, QCodes)
{
    const Tabulka abeceda = Abeceda({{"Q", "--.-"}, {"R", ".-."}, {"L", ".-.."}, {"T", "-"}, {"H", "...."},
                                     {"?", "..--.."}, {"A", ".-"}, {"Á", ".--.-"}, {"ä", "..-.-"}, {"1", ".----"}});
    Tabulka qkody;
    qkody.Radky = {{"QRL", "busy", "are you busy"}, {"qth", "my place QRL", "where"}, {"QR", "short", "q"}};
    const struct
    {
        int forma;
        const char* vstup; // Morse
        const char* vystup;
    } pripady[] = {
        {1, "--.-/.-./.-..", "QRL (busy) "},
        {0, "--.-/.-./.-..", "QRL (are you busy) "},
        {2, "--.-/.-./.-..", "QRL (busy / are you busy) "},
        {3, "--.-/.-./.-..//..--..", "QRL (are you busy)  ?"},
        {3, "--.-/.-./.-../..--..", "QRL (are you busy) ?"},
        {3, "--.-/.-./.-..", "QRL (busy) "},
        // Inside a word: a letter or digit before or after the code.
        {1, ".-/--.-/.-./.-..", "Aqrl"},
        {1, "--.-/.-./.-../.-", "Qrla"},
        {1, "--.-/.-./.-../.----", "Qrl1"},
        // A letter with diacritics after the code is no letter; before it, it is folded first.
        {1, "--.-/.-./.-../.--.-", "QRL (busy) \xC1"},
        {1, ".--.-/--.-/.-./.-..", "\xC1qrl"},
        {1, "..-.-/--.-/.-./.-..", "\xE4QRL (busy) "},
        // The inserted meaning is not scanned again; the next code is.
        {1, "--.-/-/....//--.-/.-./.-..", "QTH (my place QRL)  QRL (busy) "},
        {1, "--.-/.-.", "QR (short) "},
    };
    for (const auto& pripad : pripady) {
        TNastaveniProgramu n;
        n.QKodyForma = static_cast<uint8_t>(pripad.forma);
        EXPECT_EQ(Z(pripad.vstup, abeceda, qkody, n), pripad.vystup) << pripad.vstup;
    }
    // Codes of different lengths matching at one place: the first row in table order wins.
    TNastaveniProgramu n;
    n.QKodyForma = 1;
    Tabulka dlouhyPrvni;
    dlouhyPrvni.Radky = {{"QR?", "long", ""}, {"QR", "short", ""}};
    EXPECT_EQ(Z("--.-/.-./..--..", abeceda, dlouhyPrvni, n), "QR? (long) ");
    Tabulka kratkyPrvni;
    kratkyPrvni.Radky = {{"QTH", "x", ""}, {"QR", "short", ""}, {"QR?", "long", ""}};
    EXPECT_EQ(Z("--.-/.-./..--..", abeceda, kratkyPrvni, n), "QR (short) ?");

    TNastaveniProgramu bez;
    bez.PrekladatQKody = false;
    EXPECT_EQ(Z("--.-/.-./.-..", abeceda, qkody, bez), "Qrl");
}

TEST(ZPipovky, ProgressAndCancelInBothPasses)
{
    Tabulka qkody;
    qkody.Radky = {{"QRL", "busy", ""}};
    std::string vstup;
    for (int i = 0; i < 60; ++i) {
        vstup += ".-/";
    }
    std::vector<std::pair<size_t, size_t>> volani;
    const auto vysledek = PrelozitZPipovky(S(vstup), kAB, qkody, {}, [&](size_t hotovo, size_t celkem) {
        volani.emplace_back(hotovo, celkem);
        return false;
    });
    ASSERT_TRUE(vysledek.has_value());
    // 181 positions with the appended "/"; the 60 letters then are scanned for Q-codes.
    EXPECT_EQ(volani, (std::vector<std::pair<size_t, size_t>> {{100, 181}, {50, 0}}));
    EXPECT_FALSE(PrelozitZPipovky(S(vstup), kAB, qkody, {}, [](size_t, size_t celkem) { return celkem == 0; }));
    EXPECT_FALSE(PrelozitZPipovky(S(vstup), kAB, qkody, {}, [](size_t, size_t celkem) { return celkem != 0; }));
}

TEST(ZPipovky, EmptyCodeRowsAreNotDecodedAtGaps)
{
    const Tabulka t = Abeceda({{"A", ".-"}, {"E", ""}});
    EXPECT_EQ(Z(".-//.-"), "A a");
    EXPECT_EQ(Z(".-//.-", t), "A a");
    EXPECT_EQ(Z(".-", Tabulka {}), "#");
}

TEST(ZPipovky, QCodesAroundProgressReports)
{
    // The Q-code pass copies the runs between Qs whole and stops at every report: a code that starts
    // or ends at a report is expanded as without reports, and no report is skipped or repeated.
    const Tabulka abeceda = Abeceda({{"Q", "--.-"}, {"R", ".-."}, {"L", ".-.."}, {"A", ".-"}});
    Tabulka qkody;
    qkody.Radky = {{"QRL", "busy", ""}};
    for (int pred = 44; pred <= 52; ++pred) {
        std::string vstup;
        for (int i = 0; i < pred; ++i) {
            vstup += i % 7 == 6 ? "//" : ".-/";
        }
        vstup += "//--.-/.-./.-..//.-/--.-/.-//--.-/.-./.-..//.-/.-/.-";
        const std::optional<std::string> bezHlaseni = PrelozitZPipovky(S(vstup), abeceda, qkody, {});
        ASSERT_TRUE(bezHlaseni.has_value());
        ASSERT_NE(bezHlaseni->find("QRL (busy)"), std::string::npos);
        std::vector<size_t> hlaseniQ;
        const auto sHlasenim = PrelozitZPipovky(S(vstup), abeceda, qkody, {}, [&](size_t hotovo, size_t celkem) {
            if (celkem == 0) {
                hlaseniQ.push_back(hotovo);
            }
            return false;
        });
        ASSERT_TRUE(sHlasenim.has_value());
        EXPECT_EQ(*sHlasenim, *bezHlaseni) << pred;
        // The decoded text ends in letters: every position is passed, so every 50th is reported.
        const std::string dekodovany = *PrelozitZPipovky(S(vstup), abeceda, Tabulka {}, {});
        ASSERT_FALSE(hlaseniQ.empty());
        for (size_t k = 0; k < hlaseniQ.size(); ++k) {
            EXPECT_EQ(hlaseniQ[k], 50 * (k + 1)) << pred;
        }
        EXPECT_EQ(hlaseniQ.size(), dekodovany.size() / 50) << pred;
    }
}
