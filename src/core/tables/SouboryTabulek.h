#pragma once

#include <string>
#include <string_view>

#include "core/paths/ProgramPaths.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Tabulka.h"

// The table files: the alphabet format (abeceda.dat, alternativy.dat), the Q-code format (qkody.dat),
// their language versions in jazyky/, loading and writing back. Files are Windows-1250, CR LF.

enum class TStavNacteni
{
    Nacteno,     // the rows of the file are in the table
    SouborChybi, // no such file: the table is untouched
    ChybaCteni,  // the file exists but could not be read: the table is untouched
};

struct TVysledekNacteni
{
    TStavNacteni Stav = TStavNacteni::SouborChybi;
    int PocetRadku = 0; // data rows read from the file
};

// Loads an alphabet-format file. Replace mode: the data rows become exactly the file's rows.
// Append mode: the file's rows go after the existing ones (the caller counts them as borrowed).
// Codes are rewritten into standard notation as they are read.
TVysledekNacteni NactiAbecedu(Tabulka& tabulka, const std::string& cesta, bool pripojit,
                              const TNastaveniProgramu& nastaveni);
// Loads a Q-code file; the data rows become exactly the file's rows.
TVysledekNacteni NactiQKody(Tabulka& tabulka, const std::string& cesta);

// Writes both tables, each atomically (temporary file and rename) so a failure keeps the old file.
// A table whose path is empty (its file was never found) is not written. Returns the path of the
// first file that could not be written, or an empty text when all went well.
std::string UlozTabulky(const Tabulka& abeceda, const std::string& souborAbecedy, const Tabulka& qkody,
                 const std::string& souborQKodu, const TNastaveniProgramu& nastaveni);

// One line of a file split into the three cells, and a row in its written form (without CR LF).
TRadekTabulky RadekAbecedy(std::string_view radek, const TNastaveniProgramu& nastaveni);
std::string ZapisRadkuAbecedy(const TRadekTabulky& radek, const TNastaveniProgramu& nastaveni);
TRadekTabulky RadekQKodu(std::string_view radek);
std::string ZapisRadkuQKodu(const TRadekTabulky& radek);

// Whole file contents in the two formats, one CR LF line per data row.
std::string ZapisAbecedy(const Tabulka& tabulka, const TNastaveniProgramu& nastaveni);
std::string ZapisQKodu(const Tabulka& tabulka);

// The file of a table for the language in use: slozka + "jazyky/" + language name + "-" + nazev when
// that exists, else slozka + nazev. The language name is `jazyk` up to its first ".".
// `slozka` ends in "/"; `nazev` is "abeceda.dat", "qkody.dat" or "alternativy.dat".
std::string SouborTabulky(const std::string& slozka, const std::string& jazyk, const std::string& nazev);
// The same choice over both folders of the layout: the language version before the common one, and
// for each the user's copy before the shipped file. When none exists, the shipped common file.
std::string SouborTabulky(const ProgramPaths& cesty, const std::string& jazyk, const std::string& nazev);
