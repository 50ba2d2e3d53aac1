#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/settings/NastaveniProgramu.h"

class OwnSettings;

// Reading and writing the settings record in its INI file.

// Every field to its built-in default. Touches nothing else.
void VychoziNastaveni(TNastaveniProgramu& nastaveni);

// Reads every field from the file (defaults for reading where the file has nothing; a missing
// file is normal). "Autodetekce" in Jazyk is resolved from localeName (such as "cs_CZ.UTF-8"):
// Czech or Slovak give "czech.lng", anything else "english.lng".
void NactiNastaveni(TNastaveniProgramu& nastaveni, const std::string& soubor, std::string_view localeName);

// Writes every field to the file, keeping unknown keys and sections; the file is replaced
// atomically. The features' own settings, when given, are written into the same file.
// Returns the error text "Unable to write to <path>" on failure.
std::optional<std::string> UlozNastaveni(const TNastaveniProgramu& nastaveni, const std::string& soubor,
                                         const OwnSettings* vlastni = nullptr);

std::string BoolNaText(bool value);
bool TextNaBool(std::string_view text);
