#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/koch/Zarovnani.h"

// The Koch progress file: one line per finished session of any user, kept beside the program's
// other files. Windows-1250, CR LF, fields separated by tabs:
//   user, date, course, lesson, speed, effective speed, right, scored, then one field per
//   character: "<character>=<right>/<wrong>".
// The first line names the format. A line that does not read makes the whole file corrupt: it is
// then never rewritten, so nothing of another user's history is lost.
struct ZaznamKoch
{
    std::string Uzivatel;
    std::string Datum;        // "YYYY-MM-DDTHH:MM:SS", local time
    std::string Kurz;         // the course file's name
    int Lekce = 1;
    int Wpm = 0;
    int EfektivniWpm = 0;     // 0 when no Farnsworth spacing was used
    int Zasahy = 0;
    int Celkem = 0;
    std::vector<PocetZnaku> Znaky;

    int Procenta() const { return Celkem == 0 ? 0 : static_cast<int>(Zasahy * 100LL / Celkem); }
    bool operator==(const ZaznamKoch&) const = default;
};

enum class StavPostupu
{
    Nacteno,     // read (an empty or missing file reads as no records)
    ChybaCteni,  // exists but cannot be read
    Poskozeno,   // not a progress file, or a line that does not read
};

struct VysledekPostupu
{
    StavPostupu Stav = StavPostupu::Nacteno;
    int RadekChyby = 0;       // 1-based line of the first fault when corrupt
    std::vector<ZaznamKoch> Zaznamy;
};

inline constexpr std::string_view kHlavickaPostupu = "RavizivKoch 1";
// What a line may hold: a number beyond these was not written by a session, and the line does not read.
inline constexpr int kNejviceLekci = 1000;
inline constexpr int kNejvyssiWpm = 1000;
inline constexpr int kNejvicePocet = 10'000'000; // characters scored in one session, per character too

std::string ZapisZaznamu(const ZaznamKoch& zaznam);
VysledekPostupu CtiPostup(std::string_view obsah);
VysledekPostupu NactiPostup(const std::string& cesta);

enum class StavZapisu
{
    Zapsano,
    Poskozeno,    // the file on disk is corrupt (or unreadable) and was left as it is
    ChybaZapisu,
};

// Adds one record to the file as it is on disk now, keeping every other line byte for byte;
// replaced atomically, under a lock that another instance appending at the same time waits for.
StavZapisu PridejZaznam(const std::string& cesta, const ZaznamKoch& zaznam);

// The records of one user on one course, in file order.
std::vector<ZaznamKoch> ZaznamyUzivatele(const std::vector<ZaznamKoch>& zaznamy, std::string_view uzivatel,
                                         std::string_view kurz);
// The highest lesson the user may take: one past the highest lesson passed at 90 %, at least 1,
// at most `pocetLekci`.
int OtevrenaLekce(const std::vector<ZaznamKoch>& zaznamyUzivatele, int pocetLekci);
// Right and wrong per character summed over the last `posledni` sessions, in first-seen order
// (a sum stops at the largest int).
std::vector<PocetZnaku> NedavneVysledky(const std::vector<ZaznamKoch>& zaznamyUzivatele, int posledni);
