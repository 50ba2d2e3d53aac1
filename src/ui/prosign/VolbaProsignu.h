#pragma once

#include <optional>

#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Tabulka.h"

class QDialog;

// The prosign table for a translation run: the language's file, else the shipped one; nothing
// while prosigns are off. A missing file gives an empty table (text to Morse needs none).
std::optional<Tabulka> ProsignyProPreklad(const TNastaveniProgramu& nastaveni);
// The prosign table whether prosigns are on or not.
Tabulka NactiProsigny(const TNastaveniProgramu& nastaveni);
// For heard Morse: with prosigns on, every prosign; copied as heard with prosigns off, those whose
// codes are no character of the alphabet (-...- stays "="); otherwise none.
std::optional<Tabulka> ProsignyProSlyseny(const TNastaveniProgramu& nastaveni, const Tabulka& abeceda);

// Adds the check boxes "checkProsigny" and "checkOpisJakoSlyseny" (heard Morse copied as an operator
// writes it) to the settings dialog's translation page. Each shows its setting when the dialog opens,
// is stored when the dialog is accepted, and goes back to its default with the dialog's defaults.
void PripojVolbuProsignu(QDialog* nastaveni);
