// The translators use indexes; here they are checked against a plain reading of the rules, on random
// tables, settings and inputs.
#include <gtest/gtest.h>

#include <random>

#include "core/tables/Zapis.h"
#include "core/text/Cp1250.h"
#include "core/translate/Preklad.h"
#include "../support/PrimyPreklad.h"

namespace
{
// Nahoda is a seeded random source: each test builds it from a fixed seed, so every run draws the
// same cases and a failing case number points to the same inputs again.
class Nahoda
{
public:
    explicit Nahoda(unsigned seed) : m_gen(seed) {}
    // Gives a uniform integer from 0 to pod - 1, so pod must be at least 1; for example, Cislo(3)
    // yields 0, 1 or 2.
    int Cislo(int pod) { return std::uniform_int_distribution<int>(0, pod - 1)(m_gen); }
    bool Ano() { return Cislo(2) == 0; }
    // The length is drawn first, from 0 to maxDelka inclusive, and then each character
    // independently from znaky; Ze("ab", 2) can give "", "a", "ba" and so on, and znaky must be
    // non-empty unless the length comes out as 0.
    std::string Ze(const std::string& znaky, int maxDelka)
    {
        std::string s;
        const int delka = Cislo(maxDelka + 1);
        for (int i = 0; i < delka; ++i) {
            s += znaky[Cislo(static_cast<int>(znaky.size()))];
        }
        return s;
    }
    template <typename T>
    const T& Jeden(const std::vector<T>& v)
    {
        // Picks one element uniformly, so v must not be empty.
        return v[Cislo(static_cast<int>(v.size()))];
    }

private:
    std::mt19937 m_gen;
};

// Draws the settings this test varies: the uint8_t fields get 0 to 2 or 0 to 3, PrekladatQKody is
// true three times in four, and the remaining flags are even coin tosses.
TNastaveniProgramu NahodneNastaveni(Nahoda& r)
{
    TNastaveniProgramu n;
    n.VyceznakaPismena = static_cast<uint8_t>(r.Cislo(3));
    n.TeckaJakoMezera = r.Ano();
    n.PrekladatZavorky = r.Ano();
    n.VelikostPismen = static_cast<uint8_t>(r.Cislo(3));
    n.QKodyForma = static_cast<uint8_t>(r.Cislo(4));
    n.PrekladatQKody = r.Cislo(4) != 0;
    // "#" half the time, otherwise "" or "<?>" a quarter each, so empty, one-character and
    // multi-character replacements are all exercised.
    n.NeprelozitelnyZnak = r.Ano() ? "#" : (r.Ano() ? "" : "<?>");
    // In one case in four, 'x' is in both ZnakyTecky and ZnakyCarky, so the same character belongs
    // to both sets.
    if (r.Cislo(4) == 0) {
        n.ZnakyTecky = ".x";
        n.ZnakyCarky = "_x";
    }
    return n;
}

const std::string kTecka = "\xB7";

// Builds 0 to 15 rows, and the same letter or the same code can appear twice; letters include the
// empty string, multi-character and differently cased forms, and Cp1250 letters. Codes can be
// empty, because Ze may return "".
Tabulka NahodnaAbeceda(Nahoda& r)
{
    static const std::vector<std::string> znaky = {
        "A", "B", "C", "H", "E", "a", "e", "CH", "ch", "Ch", "AB", "ABC", "BA", "", ".", "?", "!", "(", ")",
        "1", "2", "Q", "R", "L", " x", "..", ".A", Utf8ToCp1250("É"), Utf8ToCp1250("Ě"), Utf8ToCp1250("é"),
        Utf8ToCp1250("Č"), Utf8ToCp1250("č"), Utf8ToCp1250("ČH"), Utf8ToCp1250("Á"), Utf8ToCp1250("ä"),
        Utf8ToCp1250("Ľ"), Utf8ToCp1250("ĺ")};
    Tabulka t;
    const int pocet = r.Cislo(16);
    for (int i = 0; i < pocet; ++i) {
        // Codes mostly of standard dots and dashes, sometimes with other characters or long.
        std::string kod = r.Ze(kTecka + "-", 4);
        // One code in eight gets a suffix: a non-Morse character, or a run long enough to test
        // long codes.
        if (r.Cislo(8) == 0) {
            kod += r.Jeden(std::vector<std::string> {"x", ".", "#", kTecka + kTecka + kTecka + "------------"});
        }
        t.Radky.push_back({r.Jeden(znaky), kod, ""});
    }
    return t;
}

// Builds 0 to 5 rows, each with a key from kody and two short random strings in the other columns.
Tabulka NahodneQKody(Nahoda& r)
{
    // The keys overlap as prefixes (Q, QR, QRL, QRLL), differ only in case, or are empty, so the
    // longest-match and case rules are exercised.
    static const std::vector<std::string> kody = {"QRL", "qrl", "QTH", "QR", "Q", "QRLL", "", "QA1", "XQ", "QR?", "Q."};
    Tabulka t;
    const int pocet = r.Cislo(6);
    for (int i = 0; i < pocet; ++i) {
        t.Radky.push_back({r.Jeden(kody), r.Ze("ab Q?", 4), r.Ze("cd q?", 4)});
    }
    return t;
}
} // namespace

TEST(Rozdilovy, TextToMorseMatchesThePlainReading)
{
    Nahoda r(20261215);
    const std::string vstupy = "AaBbCcHhEe QqRrLl.?!()12\r\n\t" + Utf8ToCp1250("ÉéĚěČčÁáäĽĺŠ");
    for (int pripad = 0; pripad < 5000; ++pripad) {
        const TNastaveniProgramu n = NahodneNastaveni(r);
        const Tabulka abeceda = NahodnaAbeceda(r);
        // The alternatives are either a second random table or an empty one, so both paths are
        // compared.
        const Tabulka alternativy = r.Ano() ? NahodnaAbeceda(r) : Tabulka {};
        const std::string vstup = r.Ze(vstupy, 24);
        const auto vysledek = PrelozitDoPipovky(vstup, abeceda, &alternativy, n);
        // The translator returns an optional; an empty result counts as a failure before the
        // strings are compared.
        ASSERT_TRUE(vysledek.has_value());
        ASSERT_EQ(*vysledek, DoPipovkyPrimo(vstup, abeceda, alternativy, n))
            << "case " << pripad << " input \"" << vstup << '"';
    }
}

TEST(Rozdilovy, MorseToTextMatchesThePlainReading)
{
    Nahoda r(4242);
    const std::string vstupy = kTecka + kTecka + kTecka + "---///  .+*_x\r\n\t#";
    for (int pripad = 0; pripad < 5000; ++pripad) {
        const TNastaveniProgramu n = NahodneNastaveni(r);
        Tabulka abeceda = NahodnaAbeceda(r);
        if (r.Ano()) {
            // Letters of the Q-codes, in random places, so that expansions really happen.
            for (const char* znak : {"Q", "R", "L", "T", "H", "A", "1", "?", ".", "\xE4", "\xE1", "\xC1"}) {
                // kde runs from 0 to the current size, so an insertion can also go after the last
                // row.
                const int kde = r.Cislo(static_cast<int>(abeceda.Radky.size()) + 1);
                abeceda.Radky.insert(abeceda.Radky.begin() + kde, {znak, r.Ze(kTecka + "-", 5), ""});
            }
        }
        const Tabulka qkody = NahodneQKody(r);
        // Morse noise, or the Morse of a text, so that letters and Q-codes really occur.
        std::string vstup = r.Ze(vstupy, 30);
        if (r.Ano()) {
            // Replaces the noise with the Morse of a random text, produced by the plain reading
            // without alternatives, so decoding meets real letter boundaries.
            vstup = DoPipovkyPrimo(r.Ze("QqRrLlTHA1 ?.!()" + Utf8ToCp1250("áÁä"), 16), abeceda, Tabulka {}, n);
        }
        const auto vysledek = PrelozitZPipovky(vstup, abeceda, qkody, n);
        ASSERT_TRUE(vysledek.has_value());
        ASSERT_EQ(*vysledek, ZPipovkyPrimo(vstup, abeceda, qkody, n))
            << "case " << pripad << " input \"" << vstup << '"';
    }
}
