#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Tabulka.h"
#include "core/translate/Preklad.h"

class OwnSettings;

// Morse code that was heard (listening, an opened recording, the hand key) copied as an operator
// writes it down: every letter a capital, no Q-code meanings inserted, prosigns in angle brackets.
// The translator's own Morse-to-text behaviour is untouched; this is a style of the heard text.

inline constexpr std::string_view kHeardCopySection = "Prijem";
inline constexpr std::string_view kHeardCopyKey = "OpisJakoSlyseny";
// On unless the user turned it off.
bool CopyAsHeard(const OwnSettings& settings);

// The translator's settings for a copy as heard: capitals, no Q-codes; the rest as set.
TNastaveniProgramu HeardCopySettings(const TNastaveniProgramu& settings);
// Every letter of the Windows-1250 text made a capital, accented letters included.
void HeardCopyCase(std::string& text);

// The prosigns whose codes stand for no character of the alphabet (SK, BK, HH...). A copy as heard
// always writes these in angle brackets; codes that are also characters (-...- is "=") read as the
// characters unless the user turned prosigns on.
Tabulka ProsignsBeyondAlphabet(const Tabulka& prosigns, const Tabulka& alphabet);

// Heard notation as an operator copies it. `prosigny` (a prosign table, "<AR>" and its code) reads
// those codes as the prosigns; nothing when cancelled.
std::optional<std::string> TranslateHeard(std::string_view notation, const Tabulka& abeceda, const Tabulka* prosigny,
                                          const TNastaveniProgramu& settings, const TPrubehPrekladu& prubeh = {});
