#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Tabulka.h"

// The two translators. Both work on Windows-1250 text with CR LF line breaks and return the result,
// or nothing when the run was cancelled.

// Called every 100 input positions of the main pass with the position and the input length, and
// every 50 positions of the Q-code pass with a total of 0 (nothing to show). The window shows the
// progress and processes pending events here; returning true cancels the translation.
using TPrubehPrekladu = std::function<bool(std::size_t hotovo, std::size_t celkem)>;

// Text to Morse code: "/" after every character, "//" between words, "///" between sentences.
// `alternativy` are rows looked up after those of the alphabet, as if appended to it (may be null).
std::optional<std::string> PrelozitDoPipovky(std::string_view vstup, const Tabulka& abeceda,
                                             const Tabulka* alternativy, const TNastaveniProgramu& nastaveni,
                                             const TPrubehPrekladu& prubeh = {});

// Morse code to text, with letter case, brackets and Q-code expansion as the settings say.
std::optional<std::string> PrelozitZPipovky(std::string_view vstup, const Tabulka& abeceda, const Tabulka& qkody,
                                            const TNastaveniProgramu& nastaveni,
                                            const TPrubehPrekladu& prubeh = {});

// Whether a full stop at index `p` (0-based) of `text` ends a sentence.
bool KonecVety(std::string_view text, std::size_t p);
