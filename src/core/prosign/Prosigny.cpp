/*
 * Adds prosign support around the two Morse translators, which work one character at a time. Text
 * to Morse: each valid "<...>" group in a copy of the input is replaced by one unused control
 * byte. A copy of the alphabet gets a row giving that byte the group's joined code, so the letters
 * are sent with no character gap between them. Morse to text: each prosign row gets such a byte,
 * alphabet rows with the same code are dropped, and after translation every byte is written back
 * as its "<...>" text. One Zastupci object per call hands out the bytes; it must see the input and
 * every table in use so that no byte collides with real text.
 */
#include "core/prosign/Prosigny.h"

#include <array>
#include <map>
#include <set>
#include <vector>

#include "core/settings/OwnSettings.h"
#include "core/text/Cp1250.h"

namespace
{
// Bounds on the letters between the brackets: "<E>" has too few and seven letters are too many.
constexpr std::size_t kNejmeneZnaku = 2;
constexpr std::size_t kNejviceZnaku = 6;

// Only ASCII letters and digits may form a prosign, so any byte above 127, such as an accented
// letter, ends the group.
bool JePismenoNeboCislice(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The translators see a prosign as one character: a control byte that neither the input, the
// untranslatable mark nor any table holds stands for it while they run.
class Zastupci
{
public:
    Zastupci(std::string_view vstup, const TNastaveniProgramu& nastaveni, std::initializer_list<const Tabulka*> tabulky)
    {
        // One flag per byte value; a byte seen in the input, the mark or any table is never handed
        // out.
        std::array<bool, 256> obsazeno {};
        for (const char c : vstup)
            obsazeno[static_cast<unsigned char>(c)] = true;
        // The mark is written in place of unknown codes and must not be read back as a prosign.
        for (const char c : nastaveni.NeprelozitelnyZnak)
            obsazeno[static_cast<unsigned char>(c)] = true;
        for (const Tabulka* tabulka : tabulky) {
            // The alternative table may be absent.
            if (tabulka == nullptr)
                continue;
            for (const TRadekTabulky& radek : tabulka->Radky) {
                for (const std::string& bunka : radek) {
                    for (const char c : bunka)
                        obsazeno[static_cast<unsigned char>(c)] = true;
                }
            }
        }
        // Candidates are the control bytes 1 to 31 without tab, LF and CR, so at most 28 are ever
        // free; byte 0 is never used.
        for (int c = 1; c < 32; ++c) {
            if (c != '\t' && c != '\n' && c != '\r' && !obsazeno[static_cast<size_t>(c)])
                m_volne.push_back(static_cast<char>(c));
        }
    }

    // The stand-in of a code, a new one when the code has none yet; nothing when all are taken.
    std::optional<char> Pro(const std::string& kod)
    {
        const auto nalezeny = m_podleKodu.find(kod);
        // The same code always gets the same byte, so "<AR>" written twice uses one byte and adds
        // one row.
        if (nalezeny != m_podleKodu.end())
            return nalezeny->second;
        // When no free byte is left, the caller keeps the group as plain text.
        if (m_dalsi == m_volne.size())
            return std::nullopt;
        const char zastupce = m_volne[m_dalsi++];
        m_podleKodu.emplace(kod, zastupce);
        return zastupce;
    }

    // The alphabet with a row for every stand-in handed out.
    Tabulka Rozsirena(const Tabulka& abeceda, const std::map<char, std::string>& text) const
    {
        Tabulka rozsirena = abeceda;
        // Rows are added in the map's code order, one per code handed out; the third column holds
        // the prosign's text when the map has it, else it stays empty.
        for (const auto& [kod, zastupce] : m_podleKodu) {
            const auto t = text.find(zastupce);
            rozsirena.Radky.push_back({std::string(1, zastupce), kod, t != text.end() ? t->second : std::string()});
        }
        return rozsirena;
    }

private:
    std::vector<char> m_volne;
    std::size_t m_dalsi = 0;
    std::map<std::string, char> m_podleKodu;
};

// Finds the code of a single-character alphabet row that matches c as written or upper-cased. The
// first such row with a non-empty code wins, and rows of several characters, such as "CH", never
// match.
const std::string* KodZnaku(char c, const Tabulka& abeceda)
{
    const char velky = AsciiUpper(c);
    for (const TRadekTabulky& radek : abeceda.Radky) {
        if (radek[0].size() == 1 && (radek[0][0] == c || radek[0][0] == velky) && !radek[1].empty())
            return &radek[1];
    }
    return nullptr;
}
} // namespace

bool ProsignyZapnuty(const OwnSettings& settings)
{
    return settings.GetBool(kProsignSection, kProsignKey, false);
}

std::optional<std::string> KodProsignu(std::string_view text, std::size_t p, const Tabulka& abeceda,
                                       std::size_t& delka)
{
    if (p >= text.size() || text[p] != '<')
        return std::nullopt;
    std::string kod;
    std::size_t k = p + 1;
    // Each letter is looked up as it is read, so a letter missing from the alphabet rejects the
    // group at once. The loop stops at a byte that is not a letter or digit, or after six letters.
    for (; k < text.size() && k - p - 1 < kNejviceZnaku && JePismenoNeboCislice(text[k]); ++k) {
        const std::string* znak = KodZnaku(text[k], abeceda);
        if (znak == nullptr)
            return std::nullopt;
        kod += *znak;
    }
    const std::size_t znaku = k - p - 1;
    // Example: "<SK>" at p = 0 ends the loop at k = 3 with two letters and '>' there, so delka =
    // 4. "<ABCDEFG>" stops at k = 7 on 'G' and is rejected.
    if (znaku < kNejmeneZnaku || k >= text.size() || text[k] != '>')
        return std::nullopt;
    delka = k - p + 1;
    return kod;
}

std::optional<std::string> PrelozitDoPipovkySProsigny(std::string_view vstup, const Tabulka& abeceda,
                                                      const Tabulka* alternativy, const TNastaveniProgramu& nastaveni,
                                                      bool prosigny, const TPrubehPrekladu& prubeh)
{
    if (!prosigny)
        return PrelozitDoPipovky(vstup, abeceda, alternativy, nastaveni, prubeh);
    Zastupci zastupci(vstup, nastaveni, {&abeceda, alternativy});
    std::string upraveny;
    upraveny.reserve(vstup.size());
    bool nejaky = false;
    for (std::size_t p = 0; p < vstup.size();) {
        std::size_t delka = 0;
        if (vstup[p] == '<') {
            if (const auto kod = KodProsignu(vstup, p, abeceda, delka)) {
                // When no byte is left, the group falls through: only its '<' is copied below, and
                // scanning resumes at the next byte, so the letters are translated one by one.
                if (const auto zastupce = zastupci.Pro(*kod)) {
                    upraveny += *zastupce;
                    p += delka;
                    nejaky = true;
                    continue;
                }
            }
        }
        upraveny += vstup[p++];
    }
    // When no group was replaced, the original input and alphabet are used, so the result equals a
    // run without prosigns.
    if (!nejaky)
        return PrelozitDoPipovky(vstup, abeceda, alternativy, nastaveni, prubeh);
    // The extended alphabet maps each byte to its joined code; no prosign text is needed in this
    // direction, hence the empty map.
    return PrelozitDoPipovky(upraveny, zastupci.Rozsirena(abeceda, {}), alternativy, nastaveni, prubeh);
}

std::optional<std::string> PrelozitZPipovkySProsigny(std::string_view vstup, const Tabulka& abeceda,
                                                     const Tabulka& qkody, const Tabulka* prosigny,
                                                     const TNastaveniProgramu& nastaveni,
                                                     const TPrubehPrekladu& prubeh)
{
    if (prosigny == nullptr)
        return PrelozitZPipovky(vstup, abeceda, qkody, nastaveni, prubeh);
    Zastupci zastupci(vstup, nastaveni, {&abeceda, &qkody});
    std::map<char, std::string> texty;
    std::set<std::string> kody;
    // Only rows written as "<...>" with a non-empty code take part. Two rows sharing a code get
    // the same byte, and emplace keeps the text of the first row.
    for (const TRadekTabulky& radek : prosigny->Radky) {
        const std::string& kod = radek[1];
        if (radek[0].size() < 2 || radek[0].front() != '<' || radek[0].back() != '>' || kod.empty())
            continue;
        if (const auto zastupce = zastupci.Pro(kod)) {
            texty.emplace(*zastupce, radek[0]);
            kody.insert(kod);
        }
    }
    // If no row qualified or no byte was free, the plain translation is used.
    if (texty.empty())
        return PrelozitZPipovky(vstup, abeceda, qkody, nastaveni, prubeh);
    // A code that is a prosign reads as the prosign, even where a character shares it.
    Tabulka bezProsignu = abeceda;
    std::erase_if(bezProsignu.Radky, [&kody](const TRadekTabulky& radek) { return kody.contains(radek[1]); });
    std::optional<std::string> vysledek =
        PrelozitZPipovky(vstup, zastupci.Rozsirena(bezProsignu, texty), qkody, nastaveni, prubeh);
    // A failed translation is passed on as it is.
    if (!vysledek)
        return vysledek;
    std::string text;
    text.reserve(vysledek->size());
    // Each byte found in the map expands to its "<...>" text; every other character is copied
    // unchanged.
    for (const char c : *vysledek) {
        const auto prosign = texty.find(c);
        if (prosign != texty.end())
            text += prosign->second;
        else
            text += c;
    }
    return text;
}
