#include "core/tables/UpravyTabulky.h"

#include "core/text/Cp1250.h"

namespace
{
bool JeRadek(const Tabulka& tabulka, int radek)
{
    return radek >= 0 && static_cast<std::size_t>(radek) < tabulka.Radky.size();
}
} // namespace

bool SmazRadek(Tabulka& tabulka, int radek)
{
    if (tabulka.Radky.size() < 2 || !JeRadek(tabulka, radek)) {
        return false;
    }
    tabulka.Radky.erase(tabulka.Radky.begin() + radek);
    return true;
}

bool ProhodRadky(Tabulka& tabulka, int a, int b)
{
    if (a == b || !JeRadek(tabulka, a) || !JeRadek(tabulka, b)) {
        return false;
    }
    tabulka.Radky[static_cast<std::size_t>(a)].swap(tabulka.Radky[static_cast<std::size_t>(b)]);
    return true;
}

int NajdiRadekPodleZnaku(const Tabulka& tabulka, int aktualni, char klavesa, std::size_t pozice)
{
    const int pocet = static_cast<int>(tabulka.Radky.size());
    if (pocet == 0) {
        return -1;
    }
    const char hledany = AsciiUpper(klavesa);
    const int start = JeRadek(tabulka, aktualni) ? aktualni : pocet - 1;
    for (int krok = 1; krok <= pocet; ++krok) {
        const int radek = (start + krok) % pocet;
        const std::string& bunka = tabulka.Radky[static_cast<std::size_t>(radek)][0];
        if (bunka.size() > pozice && AsciiUpper(bunka[pozice]) == hledany) {
            return radek;
        }
    }
    return -1;
}
