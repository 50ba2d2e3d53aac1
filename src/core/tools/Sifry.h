#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/settings/NastaveniProgramu.h"

// The three Morse ciphers. Each keeps the length of the text and is its own inverse on a text written
// in the standard dot and dash; dots and dashes come out in standard notation.

// The key of a password: seven bits per password character, picked by a fixed table of masks.
std::vector<bool> KlicHesla(std::string_view heslo);
// Exchanges dot and dash at the positions whose key bit is set; every (7 x length)-th position stays.
// An empty password leaves the text as it is.
std::string SifraHeslem(std::string_view text, std::string_view heslo, const TNastaveniProgramu& nastaveni);
// Every dot becomes a dash and every dash a dot.
std::string ZamenaTeckyACarky(std::string_view text, const TNastaveniProgramu& nastaveni);
// Reverses every run of characters between CR, LF, blank and "/"; the separators stay in place.
std::string PrevraceniPismen(std::string_view text);
