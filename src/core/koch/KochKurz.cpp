/*
 * Reads a Koch course file into its character order, checks that order against the alphabet table,
 * and finds the course files a program layout offers. PoradiZTextu splits the bytes into
 * blank-separated tokens, upper-cases them and keeps each once. NactiKurz adds the file checks and
 * the alphabet check and sets a state, while ZnakyLekce and NovyZnak slice the order by lesson.
 * AvailableCourses, CourseForLanguage and CourseLanguage work on names relative to the layout's
 * folders, either "koch.dat" or "jazyky/<language>-koch.dat".
 */
#include "core/koch/KochKurz.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/tables/SouboryTabulek.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

std::vector<std::string> KochKurz::ZnakyLekce(int lekce) const
{
    // The early return is needed because std::clamp with an upper bound below 1 would have its
    // bounds reversed, which is undefined.
    if (PocetLekci() == 0) {
        return {};
    }
    // Lesson n takes n + 1 characters, and clamping first keeps the end iterator inside Poradi.
    // With 5 characters (4 lessons), lesson 7 clamps to 4 and returns all 5, and lesson 0 clamps
    // to 1 and returns the first 2.
    const int n = std::clamp(lekce, 1, PocetLekci()) + 1;
    return { Poradi.begin(), Poradi.begin() + n };
}

std::string KochKurz::NovyZnak(int lekce) const
{
    const std::vector<std::string> znaky = ZnakyLekce(lekce);
    // A course without lessons gives an empty string rather than a character.
    return znaky.empty() ? std::string() : znaky.back();
}

std::vector<std::string> PoradiZTextu(std::string_view obsah)
{
    std::vector<std::string> poradi;
    for (const std::string& radek : SplitLines(obsah)) {
        // Only a line that starts with "//" is skipped; a "//" later in a line is read as a token
        // like any other.
        if (radek.rfind("//", 0) == 0) {
            continue;
        }
        size_t i = 0;
        while (i < radek.size()) {
            while (i < radek.size() && (radek[i] == ' ' || radek[i] == '\t')) {
                ++i;
            }
            size_t konec = i;
            while (konec < radek.size() && radek[konec] != ' ' && radek[konec] != '\t') {
                ++konec;
            }
            if (konec > i) {
                std::string znak = AsciiUpperCase(std::string_view(radek).substr(i, konec - i));
                // The linear search keeps a repeated character at its first place; the case
                // folding before it makes "ch" and "CH" one character.
                if (std::find(poradi.begin(), poradi.end(), znak) == poradi.end()) {
                    poradi.push_back(std::move(znak));
                }
            }
            i = konec;
        }
    }
    return poradi;
}

VysledekKurzu NactiKurz(const std::string& cesta, const Tabulka& abeceda)
{
    VysledekKurzu vysledek;
    vysledek.Kurz.Soubor = cesta;
    if (!FileExists(cesta)) {
        vysledek.Stav = StavKurzu::SouborChybi;
        return vysledek;
    }
    const std::optional<std::string> obsah = ReadFileBytes(cesta);
    if (!obsah) {
        vysledek.Stav = StavKurzu::ChybaCteni;
        return vysledek;
    }
    // The order is stored before any check, so a caller sees it even when the state reports
    // unknown characters.
    vysledek.Kurz.Poradi = PoradiZTextu(*obsah);
    for (const std::string& znak : vysledek.Kurz.Poradi) {
        const bool znamy = std::any_of(abeceda.Radky.begin(), abeceda.Radky.end(),
                                       [&znak](const TRadekTabulky& r) { return AsciiEqualsIgnoreCase(r[0], znak); });
        if (!znamy) {
            vysledek.Nezname.push_back(znak);
        }
    }
    // Unknown characters are reported before length, so a file holding only one unknown character
    // gives NeznameZnaky, not PrilisKratky.
    if (!vysledek.Nezname.empty()) {
        vysledek.Stav = StavKurzu::NeznameZnaky;
    } else if (vysledek.Kurz.PocetLekci() == 0) {
        vysledek.Stav = StavKurzu::PrilisKratky;
    } else {
        vysledek.Stav = StavKurzu::Nacteno;
    }
    return vysledek;
}

std::string SouborKurzu(const std::string& slozka, const std::string& jazyk)
{
    return SouborTabulky(slozka, jazyk, "koch.dat");
}

std::string SouborKurzu(const ProgramPaths& cesty, const std::string& jazyk)
{
    return SouborTabulky(cesty, jazyk, "koch.dat");
}

namespace
{
constexpr std::string_view kKurz = "koch.dat";
constexpr std::string_view kSlozkaJazyku = "jazyky/";
constexpr std::string_view kPriponaJazyka = "-koch.dat";

bool KonciNa(std::string_view text, std::string_view konec)
{
    // The strict comparison rejects a name that is only the suffix, such as a file called
    // "-koch.dat".
    return text.size() > konec.size() && text.substr(text.size() - konec.size()) == konec;
}
} // namespace

std::vector<std::string> AvailableCourses(const ProgramPaths& cesty)
{
    std::vector<std::string> kurzy;
    if (cesty.Exists(kKurz)) {
        kurzy.emplace_back(kKurz);
    }
    for (const std::string& slozka : { cesty.UserFolder(), cesty.DataFolder() }) {
        std::error_code chyba;
        // The error_code overloads mean a missing "jazyky/" folder just ends this folder's loop
        // instead of throwing; any error while stepping also stops it.
        for (std::filesystem::directory_iterator it(slozka + std::string(kSlozkaJazyku), chyba), konec;
             !chyba && it != konec; it.increment(chyba)) {
            const std::string jmeno = it->path().filename().string();
            if (KonciNa(jmeno, kPriponaJazyka) && it->is_regular_file(chyba)) {
                kurzy.push_back(std::string(kSlozkaJazyku) + jmeno);
            }
        }
    }
    // Sorting puts every "jazyky/..." name before "koch.dat", and unique then drops a course found
    // in both the user's and the data folder.
    std::sort(kurzy.begin(), kurzy.end());
    kurzy.erase(std::unique(kurzy.begin(), kurzy.end()), kurzy.end());
    return kurzy;
}

std::string CourseForLanguage(const ProgramPaths& cesty, const std::string& jazyk)
{
    // The language name is cut at its first '.', so "czech.tab" looks for "jazyky/czech-koch.dat";
    // a name without '.' is used whole.
    const std::string jazykovy = std::string(kSlozkaJazyku) + jazyk.substr(0, jazyk.find('.')) + std::string(kPriponaJazyka);
    return cesty.Exists(jazykovy) ? jazykovy : std::string(kKurz);
}

std::string CourseLanguage(std::string_view kurz)
{
    if (kurz.substr(0, kSlozkaJazyku.size()) != kSlozkaJazyku || !KonciNa(kurz, kPriponaJazyka)) {
        return {};
    }
    kurz.remove_prefix(kSlozkaJazyku.size());
    // "jazyky/czech-koch.dat" loses its 7-character prefix and then its 9-character suffix,
    // leaving "czech".
    return std::string(kurz.substr(0, kurz.size() - kPriponaJazyka.size()));
}
