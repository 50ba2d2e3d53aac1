#pragma once

#include <string>
#include <string_view>

#include "core/settings/NastaveniProgramu.h"

// Morse notation and diacritics folding. Each routine reads the dot and dash settings it is given.

// The character counts as a dot: it occurs in ZnakyTecky or equals StandardniTecka.
bool JeTecka(char c, const TNastaveniProgramu& nastaveni);
// The character counts as a dash: it occurs in ZnakyCarky or equals StandardniCarka.
bool JeCarka(char c, const TNastaveniProgramu& nastaveni);
// Every character of ZnakyTecky becomes StandardniTecka, else every character of ZnakyCarky
// becomes StandardniCarka; the rest stays. Same length.
std::string StandardniZapis(std::string_view kod, const TNastaveniProgramu& nastaveni);
// Every dot becomes ".", else every dash "-"; the rest stays. Same length.
std::string AsciiZapis(std::string_view kod, const TNastaveniProgramu& nastaveni);
// Folds a letter with diacritics to its plain letter by the fixed 78-letter table.
char OdstranDiakritikuZnaku(char c);
std::string OdstranDiakritiku(std::string_view text);
