#include "core/koch/KochKurz.h"

#include <algorithm>

#include "core/tables/SouboryTabulek.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

std::vector<std::string> KochKurz::ZnakyLekce(int lekce) const
{
    if (PocetLekci() == 0) {
        return {};
    }
    const int n = std::clamp(lekce, 1, PocetLekci()) + 1;
    return { Poradi.begin(), Poradi.begin() + n };
}

std::string KochKurz::NovyZnak(int lekce) const
{
    const std::vector<std::string> znaky = ZnakyLekce(lekce);
    return znaky.empty() ? std::string() : znaky.back();
}

std::vector<std::string> PoradiZTextu(std::string_view obsah)
{
    std::vector<std::string> poradi;
    for (const std::string& radek : SplitLines(obsah)) {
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
    vysledek.Kurz.Poradi = PoradiZTextu(*obsah);
    for (const std::string& znak : vysledek.Kurz.Poradi) {
        const bool znamy = std::any_of(abeceda.Radky.begin(), abeceda.Radky.end(),
                                       [&znak](const TRadekTabulky& r) { return AsciiEqualsIgnoreCase(r[0], znak); });
        if (!znamy) {
            vysledek.Nezname.push_back(znak);
        }
    }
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
