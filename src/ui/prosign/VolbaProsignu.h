#pragma once

#include <optional>

#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Tabulka.h"

class QDialog;

// The prosign table for a translation run: the language's file, else the shipped one; nothing
// while prosigns are off. A missing file gives an empty table (text to Morse needs none).
std::optional<Tabulka> ProsignyProPreklad(const TNastaveniProgramu& nastaveni);

// Adds the check box "checkProsigny" to the settings dialog's translation page. It shows the
// setting when the dialog opens, is stored when the dialog is accepted, and goes back to off with
// the dialog's defaults.
void PripojVolbuProsignu(QDialog* nastaveni);
