#pragma once

#include <cstddef>

#include "core/tables/Tabulka.h"

// Row operations of the table editor. Rows are data rows, 0-based (grid row - 1).

// Removes a row, moving the rows below it up. A table keeps at least one row: with one row (or a row
// outside the table) nothing is removed and the result is false.
bool SmazRadek(Tabulka& tabulka, int radek);

// Exchanges two rows; false (and nothing changed) when either is outside the table or they are the same.
bool ProhodRadky(Tabulka& tabulka, int a, int b);

// Key search: the next row after `aktualni`, wrapping to the first, whose first column has the key at
// `pozice` (ASCII upper-cased on both sides). The current row is examined last, so repeating the key
// cycles through the matches. -1 when no row matches.
int NajdiRadekPodleZnaku(const Tabulka& tabulka, int aktualni, char klavesa, std::size_t pozice);

// Why a row typed into the row editor would not load back from its file as the same row.
enum class TChybaPole
{
    Zadna,    // the file holds the row as it is
    Znak,     // `Znak` cannot stand where it is: a blank or tab inside a field the file splits at
              // blanks, a leading blank the file drops, or a ";" inside a Q-code's meaning
    Komentar, // the first field starts with "//": the line would be read as a comment
};

struct TNeulozitelnePole
{
    TChybaPole Chyba = TChybaPole::Zadna;
    char Znak = 0;
    int Pole = -1; // the column of the field, 0-2
};

// Checks a row (Windows-1250) of the alphabet (`abeceda`) or of the Q-codes against its file format.
TNeulozitelnePole NeulozitelnePole(const TRadekTabulky& radek, bool abeceda);
