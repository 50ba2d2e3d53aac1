#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Scoring a copy: what the user typed is split into the course's characters and aligned with what
// was sent by edit distance, so one missed or extra character costs one error, not the rest of
// the line. Text is Windows-1250.

// The copy as characters: blanks and line breaks only separate, ASCII letters count in upper case,
// the longest known character matches first (so "ch" is CH when CH is known). Anything unknown is
// a character of its own, so a wrong key still counts.
std::vector<std::string> ZnakyKopie(std::string_view kopie, const std::vector<std::string>& zname);

enum class DruhKroku
{
    Shoda,      // copied right
    Zamena,     // copied as another character
    Vynechany,  // sent, not copied
    Navic,      // copied, never sent
};

struct KrokZarovnani
{
    DruhKroku Druh;
    int Odeslany;  // index into the sent characters, -1 for an extra one
    int Opsany;    // index into the copied characters, -1 for a missed one
};

// The cheapest alignment (each error costs one); among equally cheap ones, the one with the most
// right characters, so a swapped pair keeps one of its two. Of a copy longer than
// NejdelsiZarovnanaKopie(sent characters), the characters past that length come last as extra
// ones, so that time and memory stay in proportion to the session, whatever was typed.
std::vector<KrokZarovnani> Zarovnej(const std::vector<std::string>& odeslane, const std::vector<std::string>& opsane);
size_t NejdelsiZarovnanaKopie(size_t odeslanych);

// Drops the copied characters after the last one aligned with a sent character. When a session is
// stopped early they are the start of the group that was cut off, which is not scored.
void DropTrailingExtras(std::vector<KrokZarovnani>& kroky);

struct PocetZnaku
{
    std::string Znak;
    int Zasahy = 0;
    int Chyby = 0;
    bool operator==(const PocetZnaku&) const = default;
};

struct HodnoceniKopie
{
    int Zasahy = 0;        // sent characters copied right
    int Chyby = 0;         // sent characters missed or copied wrong
    int Navic = 0;         // characters copied that were never sent
    std::vector<PocetZnaku> PoZnacich;  // per sent character, in the order of `poradi`

    // Everything scored: the sent characters and the extra ones.
    int Celkem() const { return Zasahy + Chyby + Navic; }
    // Accuracy in whole percent, rounded down, so that what is shown as 90 always passes.
    int Procenta() const;
    // The next lesson opens at 90 % or more.
    bool Postup() const;
};

// Counts an alignment; characters come in the order of `poradi` (the course), others after them.
HodnoceniKopie Ohodnot(const std::vector<std::string>& odeslane, const std::vector<KrokZarovnani>& kroky,
                       const std::vector<std::string>& poradi);

// Whether `zasahy` of `celkem` reach the 90 % that opens the next lesson (exact, no rounding).
bool PostupDoDalsiLekce(int zasahy, int celkem);
