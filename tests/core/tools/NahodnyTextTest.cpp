/*
 * Tests VytvorNahodnyText, which builds a text from draws of a NahodneCislo callback that returns
 * a value below the bound it is given. The first test runs 5000 seeded Mersenne Twister generators
 * and passes each text to Zkontroluj. Zkontroluj walks the text sentence by sentence and word by
 * word, returns the first broken rule and records what it saw in one shared Pozorovani. The sets
 * collected there must then cover every allowed count and character, so a generator that never
 * reaches some case fails too. The second test scripts every draw, checking each bound asked for
 * and pinning the exact output.
 */
#include "core/tools/NahodnyText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {
bool JeCislice(char c) { return c >= '0' && c <= '9'; }

// The cast to unsigned char keeps bytes above 127 from reaching isalpha as negative values, which
// is undefined; such a byte does not continue a word and is then rejected as a separator.
bool JePismeno(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// What the checks saw over all texts, so that a generator stuck on a narrow path is noticed too.
struct Pozorovani
{
    std::set<int> pocetVet;
    std::set<int> slovVeVete;
    // Word counts of sentences that follow a sentence of one or two words.
    std::set<int> slovPoKratke;
    std::set<int> delkySlov;
    // Every letter, digit and end mark met.
    std::set<char> znaky;
    int carek = 0;
    int cisel = 0;
};

// Checks one text against every rule of the generator; returns the first broken rule, empty when none.
std::string Zkontroluj(const std::string& text, Pozorovani& p)
{
    // An empty text and a first character of Z or anything outside A–Y both fail here.
    if (text.empty() || !(text[0] >= 'A' && text[0] <= 'Y')) {
        return "does not start with a capital";
    }
    size_t i = 0;
    int vet = 0;
    // Starting at -1 keeps the first sentence from counting as following a short one.
    int slovPredchozi = -1;
    bool predchoziCislo = false;
    while (i < text.size()) {
        // A sentence is counted as it starts, so a fourth one fails before it is parsed.
        if (++vet > 3) {
            return "more than three sentences";
        }
        int slov = 0;
        for (;;) {
            const size_t zacatek = i;
            // A word is the longest run of letters and digits; a run mixing both is rejected
            // below, character by character.
            while (i < text.size() && (JePismeno(text[i]) || JeCislice(text[i]))) {
                ++i;
            }
            const std::string slovo = text.substr(zacatek, i - zacatek);
            // An empty word means two separators in a row or a separator in first place, for
            // example "a  b".
            if (slovo.empty() || slovo.size() > 8) {
                return "word of length " + std::to_string(slovo.size());
            }
            p.delkySlov.insert(static_cast<int>(slovo.size()));
            ++slov;
            // The first character decides whether the word is a number; every other character must
            // be of the same kind.
            const bool cislo = JeCislice(slovo[0]);
            for (size_t k = 0; k < slovo.size(); ++k) {
                const char c = slovo[k];
                p.znaky.insert(c);
                if (JeCislice(c) != cislo) {
                    return "mixed word " + slovo;
                }
                if (c == '9' || c == 'z' || c == 'Z') {
                    return "forbidden character in " + slovo;
                }
                const bool velke = c >= 'A' && c <= 'Z';
                // Only the first letter of a sentence's first word is a capital, so "Eyb" passes
                // and "eYb" fails at "e"; numbers skip this check.
                if (!cislo && velke != (slov == 1 && k == 0)) {
                    return "wrong capital in " + slovo;
                }
            }
            // A number may neither open a sentence nor follow another number directly.
            if (cislo && (slov == 1 || predchoziCislo)) {
                return "number first in a sentence or after a number: " + slovo;
            }
            p.cisel += cislo;
            predchoziCislo = cislo;
            if (i >= text.size()) {
                return "text ends without a full stop";
            }
            // An end mark closes the sentence, a comma must be followed by a blank, and a single
            // blank separates two words.
            const char oddelovac = text[i++];
            if (oddelovac == '.' || oddelovac == '?' || oddelovac == '!') {
                p.znaky.insert(oddelovac);
                break;
            }
            if (oddelovac == ',') {
                ++p.carek;
                if (i >= text.size() || text[i] != ' ') {
                    return "comma without a blank";
                }
                ++i;
            } else if (oddelovac != ' ') {
                return std::string("unexpected character ") + oddelovac;
            }
        }
        if (slov > 8) {
            return "sentence of " + std::to_string(slov) + " words";
        }
        // A sentence of one or two words must be followed by one of at least three.
        if (slovPredchozi >= 1 && slovPredchozi <= 2) {
            if (slov < 3) {
                return "short sentence after a short one";
            }
            p.slovPoKratke.insert(slov);
        }
        p.slovVeVete.insert(slov);
        slovPredchozi = slov;
        if (i < text.size()) {
            // Sentences are joined by exactly one blank and something must follow it.
            if (text[i] != ' ' || i + 1 >= text.size()) {
                return "sentences not joined by one blank";
            }
            ++i;
        }
    }
    // Recorded only for a text that breaks no rule.
    p.pocetVet.insert(vet);
    return {};
}
} // namespace

TEST(VytvorNahodnyText, FollowsTheRulesOverManySeeds)
{
    Pozorovani p;
    // Fixed seeds make a failure reproducible from the seed in the message.
    for (unsigned seed = 0; seed < 5000; ++seed) {
        std::mt19937 generator(seed);
        const NahodneCislo nahodne
            = [&generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); };
        const std::string text = VytvorNahodnyText(nahodne);
        const std::string chyba = Zkontroluj(text, p);
        ASSERT_EQ(chyba, "") << "seed " << seed << ": " << text;
    }
    // Exact equality catches both a count that never occurs and one outside the allowed range.
    EXPECT_EQ(p.pocetVet, (std::set<int> { 1, 2, 3 }));
    EXPECT_EQ(p.slovVeVete, (std::set<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(p.slovPoKratke, (std::set<int> { 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(p.delkySlov, (std::set<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    // Letters a–y and digits 0–8 must all appear; "z", "Z" and "9" are rejected by Zkontroluj.
    for (char c = 'a'; c <= 'y'; ++c) {
        EXPECT_TRUE(p.znaky.count(c)) << c;
    }
    for (char c = '0'; c <= '8'; ++c) {
        EXPECT_TRUE(p.znaky.count(c)) << c;
    }
    for (char c : { '.', '?', '!' }) {
        EXPECT_TRUE(p.znaky.count(c)) << c;
    }
    EXPECT_GT(p.carek, 0);
    EXPECT_GT(p.cisel, 0);
}

TEST(VytvorNahodnyText, DrawsInTheDocumentedOrder)
{
    // Each pair: the bound the generator must ask for, and the answer given.
    const std::vector<std::pair<int, int>> tahy = {
        { 3, 1 }, // two sentences
        { 8, 1 }, // first sentence: two words
        { 5, 0 }, { 8, 2 }, // first word cannot be a number; three letters
        { 4, 0 }, { 6, 1 }, // after the starting consonant: a vowel, "e"
        { 25, 24 }, { 25, 1 }, // after vowels any letter: "y", "b"
        { 5, 4 }, // ", "
        { 5, 0 }, { 8, 1 }, { 9, 8 }, { 9, 0 }, // a number of two digits "80"
        { 5, 3 }, // "?" and a blank
        { 6, 0 }, // after a short sentence: 2 + 0, three words
        { 8, 0 }, { 4, 3 }, { 25, 14 }, // "O": no number draw after a number
        { 5, 0 }, // " "
        { 5, 1 }, { 8, 0 }, { 25, 0 }, // "a" straight after the vowel "o"
        { 5, 2 }, // " "
        { 5, 0 }, { 8, 0 }, { 9, 3 }, // "3"
        { 5, 4 }, // "!", no blank after the last sentence
    };
    size_t poradi = 0;
    const NahodneCislo nahodne = [&](int n) {
        // A draw past the script fails the test but returns 0 so the generator can finish.
        if (poradi >= tahy.size()) {
            ADD_FAILURE() << "draw " << poradi << " beyond the script";
            return 0;
        }
        const auto [mez, odpoved] = tahy[poradi++];
        // poradi is already incremented, so the message shows the draw's 1-based number.
        EXPECT_EQ(n, mez) << "draw " << poradi;
        return odpoved;
    };
    EXPECT_EQ(VytvorNahodnyText(nahodne), "Eyb, 80? O a 3!");
    // Every scripted draw must have been used.
    EXPECT_EQ(poradi, tahy.size());
}
