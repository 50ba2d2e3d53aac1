#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/NastaveniProgramu.h"

class OwnSettings;

// Reading and writing the settings record in its INI file.

// What one run read from its settings file: each key's value in the file (none when missing) and
// each field as the run then held it. With it, the write at shutdown leaves a value another
// instance wrote meanwhile where this run did not change the field.
struct SettingsBaseline
{
    std::vector<std::optional<std::string>> file;
    std::vector<std::string> fields;
};
// The run's own, filled at start-up and used at shutdown.
extern SettingsBaseline ZakladNastaveni;

// Every field to its built-in default. Touches nothing else.
void VychoziNastaveni(TNastaveniProgramu& nastaveni);

// Reads every field from the file (defaults for reading where the file has nothing; a missing
// file is normal). "Autodetekce" in Jazyk is resolved from localeName (such as "cs_CZ.UTF-8"):
// Czech or Slovak give "czech.lng", anything else "english.lng".
// With `zaklad`, what was read is kept there for UlozNastaveni.
void NactiNastaveni(TNastaveniProgramu& nastaveni, const std::string& soubor, std::string_view localeName,
                    SettingsBaseline* zaklad = nullptr);

// Writes every field to the file, keeping unknown keys and sections; the file is replaced
// atomically. The features' own settings, when given, are written into the same file. The file is
// read again first, under a lock. With the baseline NactiNastaveni filled, a field this run did not
// change keeps a value another instance wrote meanwhile, and the baseline then holds what was written.
// Returns the error text "Unable to write to <path>" on failure.
std::optional<std::string> UlozNastaveni(const TNastaveniProgramu& nastaveni, const std::string& soubor,
                                         const OwnSettings* vlastni = nullptr, SettingsBaseline* zaklad = nullptr);

std::string BoolNaText(bool value);
bool TextNaBool(std::string_view text);
