#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Tabulka.h"

// The quiz without its widgets: the pool, the drawing of questions and answer slots, the answer
// check, the score, the marking buttons and the statistics file. Text is Windows-1250.

// One pair of the pool.
struct PolozkaZkouseni
{
    std::string Otazka; // question text
    std::string Odpoved; // expected answer text
};

// A random integer below n (n > 0). Injected so that tests can run the drawing on fixed seeds.
using NahodneCislo = std::function<int(int n)>;

// The program's generator: Mersenne twister reduced without modulo bias, so that a seed gives the
// same sequence on every standard library.
class TNahoda
{
public:
    explicit TNahoda(uint32_t seed = 0)
        : m_gen(seed)
    {
    }
    void Randomize(); // seeds from the clock
    void Seed(uint32_t seed) { m_gen.seed(seed); }
    int operator()(int n);

private:
    std::mt19937 m_gen;
};

// Why a start is refused (the setup page stays).
enum class ChybaStartu {
    Zadna,
    NeniCoZkouset, // no row ticked
    MaloPolozek, // Q-codes in the direction "to" need at least 5 pairs
    MaloRuznychOdpovedi, // multiple choice needs 5 different answers among the pairs
};

// The four marking buttons of the setup page.
enum class Oznaceni {
    Vse,
    Nic,
    Pismena,
    Cisla,
};

// The new tick state of one check-list item with text `polozka` (a table's first column).
bool OznacitPolozku(Oznaceni tlacitko, std::string_view polozka, bool zaskrtnuto);

// The pool: one pair per ticked item, item i standing for data row i. Alphabet: from Morse asks the
// code (column 1) for the characters (column 0), to Morse the other way round. Q-codes: from asks
// the Q-code (column 0) for the meaning (column 1), to the other way round.
std::vector<PolozkaZkouseni> SestavOtazky(
    const Tabulka& tabulka, const std::vector<bool>& zaskrtnute, bool qKody, bool doMorse);

// Spravne * 100 / Zodpovezeno in whole percent, an exact half to the even neighbour.
int SpoctiUspesnost(int spravne, int zodpovezeno);

// One run: the pool, the question on screen, the answer slots and the counts.
struct TZkouseni
{
    std::vector<PolozkaZkouseni> Otazky;
    int AktualniOtazka = 0; // kept from run to run, as the redraw compares with it
    bool VyberZMoznosti = false;
    bool QKody = false;
    bool DoMorse = false;
    int Zodpovezeno = 0;
    int Spravne = 0;
    std::array<std::string, 5> Moznosti; // captions of the five answer buttons

    // Takes the pool and the choices of the setup page; on a refusal nothing changes.
    ChybaStartu Zacit(std::vector<PolozkaZkouseni> otazky, bool qKody, bool doMorse, bool moznostiZaskrtnuto);
    // Draws the next question (one redraw when it repeats the last one) and, for multiple choice,
    // fills Moznosti with the right answer at a random place among four different wrong ones.
    void NovaOtazka(const NahodneCislo& nahoda);
    const PolozkaZkouseni& Otazka() const { return Otazky[static_cast<size_t>(AktualniOtazka)]; }
    // Checks the answer to the question on screen and counts it. `zMoznosti`: the answer is a
    // button's caption and is compared as it is; typed Morse code is compared in standard
    // notation, any other typed answer with the ASCII letters upper-cased. Nothing is trimmed.
    bool Vyhodnot(std::string_view odpoved, bool zMoznosti, const TNastaveniProgramu& nastaveni);
};

// The statistics file: users are its sections, each finished run one key (the start) and value.
std::vector<std::string> UzivateleStatistiky(const std::string& soubor);
// "answered;right;duration;direction"
std::string ZaznamStatistiky(int zodpovezeno, int spravne, std::string_view delka, std::string_view smer);
// Adds or replaces one entry, keeping everything else; written atomically, under a lock that another
// instance writing at the same time waits for. False when it failed.
bool ZapisStatistiku(
    const std::string& soubor, std::string_view uzivatel, std::string_view klic, std::string_view hodnota);
