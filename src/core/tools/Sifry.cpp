#include "core/tools/Sifry.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/tables/Zapis.h"

namespace {
// Seven different single bits of a character code. Part of the cipher: changing them breaks every
// text enciphered before.
constexpr std::array<uint8_t, 7> kMaskyKlice = { 0x04, 0x20, 0x01, 0x40, 0x08, 0x02, 0x10 };

// Dot-type wins when a character is configured as both.
char Zamenit(char c, const TNastaveniProgramu& nastaveni)
{
    if (JeTecka(c, nastaveni)) {
        return nastaveni.StandardniCarka;
    }
    if (JeCarka(c, nastaveni)) {
        return nastaveni.StandardniTecka;
    }
    return c;
}

bool JeOddelovac(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '/'; }
} // namespace

std::vector<bool> KlicHesla(std::string_view heslo)
{
    std::vector<bool> klic;
    klic.reserve(heslo.size() * kMaskyKlice.size());
    for (char c : heslo) {
        for (uint8_t maska : kMaskyKlice) {
            klic.push_back((static_cast<uint8_t>(c) & maska) != 0);
        }
    }
    return klic;
}

std::string SifraHeslem(std::string_view text, std::string_view heslo, const TNastaveniProgramu& nastaveni)
{
    std::string vysledek(text);
    const std::vector<bool> klic = KlicHesla(heslo);
    const size_t delka = klic.size();
    if (delka == 0) {
        return vysledek;
    }
    // Positions count from 1; bit r of the key (1-based) is klic[r - 1], and r = 0 marks the
    // position that is never changed.
    for (size_t i = 0; i < vysledek.size(); ++i) {
        const size_t r = (i + 1) % delka;
        if (r != 0 && klic[r - 1]) {
            vysledek[i] = Zamenit(vysledek[i], nastaveni);
        }
    }
    return vysledek;
}

std::string ZamenaTeckyACarky(std::string_view text, const TNastaveniProgramu& nastaveni)
{
    std::string vysledek(text);
    for (char& c : vysledek) {
        c = Zamenit(c, nastaveni);
    }
    return vysledek;
}

std::string PrevraceniPismen(std::string_view text)
{
    std::string vysledek(text);
    auto zacatek = vysledek.begin();
    while (zacatek != vysledek.end()) {
        const auto konec = std::find_if(zacatek, vysledek.end(), JeOddelovac);
        std::reverse(zacatek, konec);
        zacatek = konec == vysledek.end() ? konec : konec + 1;
    }
    return vysledek;
}
