#include "core/tools/Sifry.h"

#include <gtest/gtest.h>

#include "core/text/Cp1250.h"

namespace {
// Morse written with "." and "-" for readability; the program's standard dot is the middle dot.
std::string M(std::string_view ascii)
{
    std::string out(ascii);
    for (char& c : out) {
        if (c == '.') {
            c = TNastaveniProgramu {}.StandardniTecka;
        }
    }
    return out;
}

const TNastaveniProgramu kNastaveni;
// A character with all seven mask bits set and one with none.
constexpr char kVsechnyBity = '\x7F';
constexpr char kZadnyBit = '\x80';
} // namespace

TEST(SifraHeslem, OneCharacterPasswordLeavesEverySeventhPosition)
{
    const std::string text = M(std::string(30, '.'));
    const std::string sifra = SifraHeslem(text, std::string(1, kVsechnyBity), kNastaveni);
    ASSERT_EQ(sifra.size(), text.size());
    for (size_t i = 0; i < sifra.size(); ++i) {
        const bool sedma = (i + 1) % 7 == 0;
        EXPECT_EQ(sifra[i], sedma ? kNastaveni.StandardniTecka : kNastaveni.StandardniCarka) << "position " << i + 1;
    }
    // A password without any of the bits changes nothing.
    EXPECT_EQ(SifraHeslem(text, std::string(1, kZadnyBit), kNastaveni), text);
}

TEST(SifraHeslem, KeyHasSevenBitsPerCharacterAndKnownValues)
{
    EXPECT_EQ(KlicHesla("").size(), 0u);
    EXPECT_EQ(KlicHesla("abc").size(), 21u);
    EXPECT_EQ(KlicHesla(std::string(1, kVsechnyBity)), std::vector<bool>(7, true));
    EXPECT_EQ(KlicHesla(std::string(1, kZadnyBit)), std::vector<bool>(7, false));
    // The table is fixed for good: texts enciphered by earlier runs must still decipher.
    EXPECT_EQ(KlicHesla("A"), (std::vector<bool> { false, false, true, true, false, false, false }));
}

TEST(SifraHeslem, TwoRunsRestoreStandardText)
{
    const std::string texty[] = {
        M(".-/-.../-.-.//...-/.-..///"),
        M("..--../.-.-.-\r\n-.--/--..// #x\r\n\r\n.-"),
        Utf8ToCp1250(M("Ahoj ..-- č")),
        M("."),
    };
    for (const std::string heslo : { "a", "heslo", "P4ssw0rd!", "\x7F\x80\xE8" }) {
        for (const std::string& text : texty) {
            const std::string jednou = SifraHeslem(text, heslo, kNastaveni);
            EXPECT_EQ(jednou.size(), text.size());
            EXPECT_EQ(SifraHeslem(jednou, heslo, kNastaveni), text) << heslo;
        }
    }
    // With a password whose key has set bits the text really changes.
    EXPECT_NE(SifraHeslem(texty[0], "heslo", kNastaveni), texty[0]);
}

TEST(SifraHeslem, OtherDotAndDashCharactersComeBackStandard)
{
    const std::string heslo(1, kVsechnyBity);
    // "+" and "_" are a dot and a dash of the settings; "x" is neither.
    EXPECT_EQ(SifraHeslem("+_x+_x+", heslo, kNastaveni), M("-.x-.x+"));
    EXPECT_EQ(SifraHeslem(SifraHeslem("+_x+_x+", heslo, kNastaveni), heslo, kNastaveni), M(".-x.-x+"));
}

TEST(SifraHeslem, InsertedCharacterShiftsThePattern)
{
    const std::string heslo(1, kVsechnyBity);
    const std::string text = M("..............");
    EXPECT_EQ(SifraHeslem(text, heslo, kNastaveni), M("------.------."));
    // Every character after the inserted blank moves one step along the key.
    EXPECT_EQ(SifraHeslem(" " + text, heslo, kNastaveni), M(" -----.------.-"));
    // A line break counts as two positions.
    EXPECT_EQ(SifraHeslem("\r\n" + text, heslo, kNastaveni), "\r\n" + M("----.------.--"));
}

TEST(ZamenaTeckyACarky, ExchangesAndRestores)
{
    const std::string text = M(".-/--.. x\r\n._+*");
    const std::string jednou = ZamenaTeckyACarky(text, kNastaveni);
    EXPECT_EQ(jednou, M("-./..-- x\r\n-.--"));
    EXPECT_EQ(ZamenaTeckyACarky(jednou, kNastaveni), M(".-/--.. x\r\n.-.."));
}

TEST(ZamenaTeckyACarky, CharacterOfBothTypesIsADot)
{
    TNastaveniProgramu nastaveni;
    nastaveni.ZnakyCarky = "_+";
    EXPECT_EQ(ZamenaTeckyACarky("+", nastaveni), std::string(1, nastaveni.StandardniCarka));
    EXPECT_EQ(SifraHeslem("+", std::string(1, kVsechnyBity), nastaveni), std::string(1, nastaveni.StandardniCarka));
}

TEST(PrevraceniPismen, ReversesEachGroupBetweenSeparators)
{
    const struct
    {
        std::string text;
        std::string expected;
    } cases[] = {
        { "", "" },
        { "-..", "..-" },
        { ".-/-...//-.-.", "-./...-//.-.-" },
        { "abc def", "cba fed" },
        { " /\r\n", " /\r\n" },
        { ".--\r\n-..-\r\n\r\n--.- ", "--.\r\n-..-\r\n\r\n-.-- " },
        { "/ab\r\ncd/", "/ba\r\ndc/" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrevraceniPismen(c.text), c.expected) << c.text;
        EXPECT_EQ(PrevraceniPismen(PrevraceniPismen(c.text)), c.text) << c.text;
    }
}
