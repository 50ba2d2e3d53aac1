#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Tabulka.h"
#include "core/translate/Preklad.h"

class OwnSettings;

// Procedure signals written in angle brackets, such as "<SK>" or "<AR>": their letters are sent
// as one character, with no character gap between them. Off by default.

// Whether the user turned prosigns on, and the key that says so.
inline constexpr std::string_view kProsignSection = "Prosigny";
inline constexpr std::string_view kProsignKey = "Povoleno";
bool ProsignyZapnuty(const OwnSettings& settings);

// The code of a group "<" + 2 to 6 letters or digits + ">" starting at `p` (0-based) of `text`,
// the letters' alphabet codes joined; `delka` gets the group's length. Nothing when the text there
// is no such group or the alphabet lacks one of its letters.
std::optional<std::string> KodProsignu(std::string_view text, std::size_t p, const Tabulka& abeceda,
                                       std::size_t& delka);

// Text to Morse: every prosign group becomes its joined code; everything else is translated as
// without prosigns, and exactly so when `prosigny` is false.
std::optional<std::string> PrelozitDoPipovkySProsigny(std::string_view vstup, const Tabulka& abeceda,
                                                      const Tabulka* alternativy, const TNastaveniProgramu& nastaveni,
                                                      bool prosigny, const TPrubehPrekladu& prubeh = {});

// Morse to text: a code that a row of `prosigny` ("<SK>" and its code) has decodes to that
// prosign, also where an alphabet row shares the code ("<AR>" before "+"); everything else is
// translated as without prosigns, and exactly so when `prosigny` is null.
std::optional<std::string> PrelozitZPipovkySProsigny(std::string_view vstup, const Tabulka& abeceda,
                                                     const Tabulka& qkody, const Tabulka* prosigny,
                                                     const TNastaveniProgramu& nastaveni,
                                                     const TPrubehPrekladu& prubeh = {});
