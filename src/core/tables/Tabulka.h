#pragma once

#include <array>
#include <string>
#include <vector>

// One row of a code table: three text cells (Windows-1250).
using TRadekTabulky = std::array<std::string, 3>;

// A three-column table: a header row and data rows in a significant order (lookup order of the
// translators, order in the table files). Data row i here is row i + 1 of the grid that shows it.
struct Tabulka
{
    TRadekTabulky Hlavicka;
    std::vector<TRadekTabulky> Radky;
};
