/*
 * Edits the data rows of a Tabulka in place and checks whether a row typed by the user would load
 * back from its file unchanged. Every row index goes through JeRadek. An index that is negative or
 * past the end therefore makes a function return false or -1 and leaves the vector untouched.
 */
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
    // A table with fewer than two rows refuses the deletion, so it never loses its last data row.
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
    // When aktualni is invalid the search starts from the last row, so its first step wraps to row
    // 0. With 5 rows and aktualni 3, the rows are tried in the order 4, 0, 1, 2, 3.
    const int start = JeRadek(tabulka, aktualni) ? aktualni : pocet - 1;
    for (int krok = 1; krok <= pocet; ++krok) {
        const int radek = (start + krok) % pocet;
        const std::string& bunka = tabulka.Radky[static_cast<std::size_t>(radek)][0];
        // A first cell no longer than pozice cannot match.
        if (bunka.size() > pozice && AsciiUpper(bunka[pozice]) == hledany) {
            return radek;
        }
    }
    return -1;
}

TNeulozitelnePole NeulozitelnePole(const TRadekTabulky& radek, bool abeceda)
{
    const auto znak = [](char c, int pole) { return TNeulozitelnePole {TChybaPole::Znak, c, pole}; };
    // A first cell that opens with "//" would be skipped as a comment when the file is read back.
    if (radek[0].rfind("//", 0) == 0) {
        return {TChybaPole::Komentar, '/', 0};
    }
    // The characters (or the Q-code) and the alphabet's code end at the first blank or tab.
    for (int pole = 0; pole < (abeceda ? 2 : 1); ++pole) {
        const std::string& text = radek[static_cast<size_t>(pole)];
        if (const size_t at = text.find_first_of(" \t"); at != std::string::npos) {
            return znak(text[at], pole);
        }
    }
    if (abeceda) {
        return {};
    }
    // The meaning ends at the first ";"; the file drops blanks in front of the meaning and the question.
    if (const size_t at = radek[1].find(';'); at != std::string::npos) {
        return znak(';', 1);
    }
    for (int pole = 1; pole <= 2; ++pole) {
        const std::string& text = radek[static_cast<size_t>(pole)];
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            return znak(text.front(), pole);
        }
    }
    return {};
}
