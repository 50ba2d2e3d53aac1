#include "core/prosign/Prosigny.h"

#include <string>

#include <gtest/gtest.h>

#include "core/settings/OwnSettings.h"
#include "core/tables/SouboryTabulek.h"
#include "core/tables/Zapis.h"
#include "core/text/Cp1250.h"

namespace
{
const std::string kData = std::string(RAVIZIV_TEST_DATA) + "/../../data/";

class Prosigny : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(NactiAbecedu(abeceda, kData + "abeceda.dat", false, n).Stav, TStavNacteni::Nacteno);
        ASSERT_EQ(NactiAbecedu(alternativy, kData + "alternativy.dat", true, n).Stav, TStavNacteni::Nacteno);
        ASSERT_EQ(NactiQKody(qkody, kData + "qkody.dat").Stav, TStavNacteni::Nacteno);
        ASSERT_EQ(NactiAbecedu(prosigny, kData + "prosigny.dat", false, n).Stav, TStavNacteni::Nacteno);
    }

    std::string DoPipovky(const std::string& text) const
    {
        return *PrelozitDoPipovkySProsigny(Utf8ToCp1250(text), abeceda, &alternativy, n, true);
    }
    std::string ZPipovky(const std::string& morse) const
    {
        return Cp1250ToUtf8(*PrelozitZPipovkySProsigny(StandardniZapis(morse, n), abeceda, qkody, &prosigny, n));
    }
    std::string Std(const std::string& morse) const { return StandardniZapis(morse, n); }

    TNastaveniProgramu n;
    Tabulka abeceda, alternativy, qkody, prosigny;
};

TEST_F(Prosigny, TextToMorseJoinsTheLettersOfAGroup)
{
    const struct
    {
        const char* text;
        const char* morse;
    } cases[] = {
        {"CQ <SK> 73", "-.-./--.-//...-.-//--.../...--"},
        {"<sk>", "...-.-"},
        {"<SOS>", "...---..."},
        // Any group of known letters, not only the listed ones; next to punctuation.
        {"<XQZ>,", "-..---.---../--..--"},
        {"(<AR>)", "-.--./.-.-./-.--.-"},
        // Brackets, not prosigns: one letter, seven letters, an unknown character, no closing ">".
        {"<A>", "-.--./.-/-.--.-"},
        {"<ABCDEFG>", "-.--./.-/-.../-.-./-.././..-./--./-.--.-"},
        {"<S%K>", "-.--./.../-----/-..-./-----/-.-/-.--.-"},
        {"<SK", "-.--./.../-.-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DoPipovky(c.text), Std(c.morse)) << c.text;
    }
    // A text without groups translates exactly as without prosigns.
    const std::string plain = Utf8ToCp1250("Ahoj <světe> 5 < 6.");
    EXPECT_EQ(*PrelozitDoPipovkySProsigny(plain, abeceda, &alternativy, n, true),
              *PrelozitDoPipovky(plain, abeceda, &alternativy, n));
    // Off: groups are brackets and letters, as always.
    EXPECT_EQ(*PrelozitDoPipovkySProsigny("<SK>", abeceda, &alternativy, n, false),
              Std("-.--./.../-.-/-.--.-"));
}

TEST_F(Prosigny, MorseToTextReadsEveryProsignCodeAsTheProsign)
{
    const struct
    {
        const char* morse;
        const char* text;
    } cases[] = {
        {"...-.-", "<SK>"},
        {"-.-./--.-//...-.-//--.../...--", "Cq <SK> 73"},
        {"...---...", "<SOS>"},
        {"........//.-", "<HH> a"},
        // Codes that characters share read as the prosigns too.
        {".-.-.//.-...//-...-//-.--.", "<AR> <AS> <BT> <KN>"},
        // A code that neither has stays untranslatable.
        {"-..---.---..", "#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZPipovky(c.morse), c.text) << c.morse;
    EXPECT_EQ(Cp1250ToUtf8(*PrelozitZPipovkySProsigny(Std("...-.-"), abeceda, qkody, nullptr, n)), "#");
    // The round trip of a message with a prosign.
    const std::string morse = DoPipovky("CQ DE OK1 <SK>");
    EXPECT_EQ(Cp1250ToUtf8(*PrelozitZPipovkySProsigny(morse, abeceda, qkody, &prosigny, n)), "Cq de ok1 <SK>");
}

TEST_F(Prosigny, AnUntranslatableMarkWithControlBytesStaysAsItIs)
{
    // The control bytes stand in for prosigns while the translator runs; the mark must keep its own.
    n.NeprelozitelnyZnak = "\x01\x02";
    const std::string morse = Std("-..---.---../...-.-");
    EXPECT_EQ(*PrelozitZPipovkySProsigny(morse, abeceda, qkody, &prosigny, n), "\x01\x02<SK>");
}

TEST_F(Prosigny, OffUnlessTheUserTurnsThemOn)
{
    OwnSettings settings;
    EXPECT_FALSE(ProsignyZapnuty(settings));
    settings.SetBool(kProsignSection, kProsignKey, true, false);
    EXPECT_TRUE(ProsignyZapnuty(settings));
}
} // namespace
