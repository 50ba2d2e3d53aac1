// The tables shipped in data/: they load, are written back unchanged, decode without ambiguity, and
// translate a Czech sentence there and back.
#include <gtest/gtest.h>

#include <set>

#include "core/tables/SouboryTabulek.h"
#include "core/tables/Zapis.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"
#include "core/translate/Preklad.h"

namespace
{
// The shipped tables are found relative to the RAVIZIV_TEST_DATA path.
const std::string kData = std::string(RAVIZIV_TEST_DATA) + "/../../data/";

// The data lines of a file, as the writer puts them.
std::string DatoveRadky(const std::string& cesta)
{
    std::string obsah;
    // A file that cannot be read counts as empty, so the comparison fails instead of throwing.
    for (const std::string& radek : SplitLines(ReadFileBytes(cesta).value_or(""))) {
        // Empty lines and lines starting with "//" are dropped and each kept line ends in CRLF,
        // which is the form the writers' output is compared with.
        if (!radek.empty() && radek.rfind("//", 0) != 0) {
            obsah += radek + "\r\n";
        }
    }
    return obsah;
}

Tabulka Abeceda(const std::string& soubor)
{
    Tabulka t;
    // A failed load is reported with the file name, but the table is returned anyway and later
    // checks run on whatever was loaded.
    EXPECT_EQ(NactiAbecedu(t, kData + soubor, false, TNastaveniProgramu {}).Stav, TStavNacteni::Nacteno) << soubor;
    return t;
}
} // namespace

TEST(Data, AlphabetsAreCanonicalAndUnambiguous)
{
    const TNastaveniProgramu n;
    for (const char* soubor : {"abeceda.dat", "jazyky/english-abeceda.dat"}) {
        const Tabulka t = Abeceda(soubor);
        EXPECT_GT(t.Radky.size(), 50u) << soubor;
        // Writing the loaded table back must give the file's data lines exactly.
        EXPECT_EQ(ZapisAbecedy(t, n), DatoveRadky(kData + soubor)) << soubor;
        std::set<std::string> znaky;
        std::set<std::string> kody;
        for (const TRadekTabulky& r : t.Radky) {
            // insert().second is false for a duplicate, so each character and each code occurs
            // once and decoding cannot be ambiguous.
            EXPECT_TRUE(znaky.insert(r[0]).second) << soubor << ": " << r[0];
            EXPECT_TRUE(kody.insert(r[1]).second) << soubor << ": code of " << r[0];
            EXPECT_FALSE(r[1].empty()) << soubor << ": " << r[0];
            // Codes may contain only the middle dot and the dash.
            EXPECT_EQ(r[1].find_first_not_of("\xB7-"), std::string::npos) << soubor << ": " << r[0];
            EXPECT_FALSE(r[2].empty()) << soubor << ": " << r[0];
        }
        // Only the Czech alphabet has "CH" as a unit.
        EXPECT_EQ(znaky.count("CH"), std::string(soubor) == "abeceda.dat" ? 1u : 0u) << soubor;
    }
}

TEST(Data, AlternativesStandForMissingCharacters)
{
    const TNastaveniProgramu n;
    const Tabulka abeceda = Abeceda("abeceda.dat");
    const Tabulka alternativy = Abeceda("alternativy.dat");
    EXPECT_EQ(ZapisAbecedy(alternativy, n), DatoveRadky(kData + "alternativy.dat"));
    EXPECT_GT(alternativy.Radky.size(), 10u);
    for (const TRadekTabulky& r : alternativy.Radky) {
        for (const TRadekTabulky& a : abeceda.Radky) {
            // An alternative may not cover a character the alphabet already has.
            EXPECT_NE(r[0], a[0]) << "the alphabet has " << r[0] << " already";
        }
        // Unlike the alphabet, alternatives may contain "/", so one character can stand for
        // several letters.
        EXPECT_EQ(r[1].find_first_not_of("\xB7-/"), std::string::npos) << r[0];
    }
    EXPECT_EQ(*PrelozitDoPipovky(Utf8ToCp1250("[A] „x“ 5 €"), abeceda, &alternativy, n),
              StandardniZapis("-.--./.-/-.--.-//.-..-./-..-/.-..-.//.....//./..-/.-.", n));
}

TEST(Data, QCodesLoadAndAreCanonical)
{
    for (const char* soubor : {"qkody.dat", "jazyky/english-qkody.dat"}) {
        Tabulka t;
        ASSERT_EQ(NactiQKody(t, kData + soubor).Stav, TStavNacteni::Nacteno) << soubor;
        EXPECT_GT(t.Radky.size(), 15u) << soubor;
        EXPECT_EQ(ZapisQKodu(t), DatoveRadky(kData + soubor)) << soubor;
        for (const TRadekTabulky& r : t.Radky) {
            // Every Q-code key must begin with "Q".
            EXPECT_EQ(r[0].rfind("Q", 0), 0u) << soubor << ": " << r[0];
            EXPECT_FALSE(r[1].empty() || r[2].empty()) << soubor << ": " << r[0];
        }
    }
}

TEST(Data, CzechSentenceThereAndBack)
{
    const TNastaveniProgramu n;
    const Tabulka abeceda = Abeceda("abeceda.dat");
    Tabulka qkody;
    // The result of loading is not checked here; QCodesLoadAndAreCanonical checks it.
    NactiQKody(qkody, kData + "qkody.dat");
    const std::string text = Utf8ToCp1250("Ahoj, světe. Chata u řeky stojí 2 km od QTH?");
    const std::string morse = *PrelozitDoPipovky(text, abeceda, nullptr, n);
    // On the way back, diacritics are lost and QTH is followed by its meaning in parentheses.
    EXPECT_EQ(*PrelozitZPipovky(morse, abeceda, qkody, n),
              Utf8ToCp1250("Ahoj, svete. Chata u reky stoji 2 km od QTH (Jaká je vaše poloha?) ?"));
}
