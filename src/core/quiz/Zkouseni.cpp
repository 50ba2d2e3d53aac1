/*
 * Holds the quiz logic apart from its widgets. SestavOtazky builds the pool from the ticked rows,
 * and TZkouseni::Zacit checks the pool and takes it. NovaOtazka then draws each question and, for
 * multiple choice, the five captions; Vyhodnot checks and counts each answer. Draws go through a
 * callable, so TNahoda or a test's fixed sequence can drive them. A finished run is written as one
 * entry into an INI statistics file under a file lock.
 */
#include "core/quiz/Zkouseni.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/settings/IniFile.h"
#include "core/tables/Zapis.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

void TNahoda::Randomize()
{
    // The high bits of the tick count are folded into the low ones before the seed is truncated to
    // 32 bits.
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    m_gen.seed(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
}

int TNahoda::operator()(int n)
{
    if (n <= 1) {
        return 0;
    }
    // Rejection keeps every value equally likely.
    const uint32_t range = static_cast<uint32_t>(n);
    // Values above limit are rejected, so the accepted values split into whole blocks of n.
    // Example n = 10: max = 4294967295, max % 10 = 5, (5 + 1) % 10 = 6, limit = 4294967289, which
    // leaves 4294967290 values, a multiple of 10. When n is a power of two, nothing is rejected.
    const uint32_t limit = static_cast<uint32_t>(std::mt19937::max() - (std::mt19937::max() % range + 1) % range);
    uint32_t value = 0;
    do {
        value = static_cast<uint32_t>(m_gen());
    } while (value > limit);
    return static_cast<int>(value % range);
}

bool OznacitPolozku(Oznaceni tlacitko, std::string_view polozka, bool zaskrtnuto)
{
    switch (tlacitko) {
    case Oznaceni::Vse:
        return true;
    case Oznaceni::Nic:
        return false;
    case Oznaceni::Pismena:
        // Pismena ticks single ASCII letters and the digraph CH in any case; any other item keeps
        // its state.
        if (AsciiUpperCase(polozka) == "CH") {
            return true;
        }
        if (polozka.size() == 1) {
            const char c = polozka[0];
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                return true;
            }
        }
        return zaskrtnuto;
    case Oznaceni::Cisla:
        // Only a single digit counts, so "10" keeps its state.
        if (polozka.size() == 1 && polozka[0] >= '0' && polozka[0] <= '9') {
            return true;
        }
        return zaskrtnuto;
    }
    return zaskrtnuto;
}

std::vector<PolozkaZkouseni> SestavOtazky(
    const Tabulka& tabulka, const std::vector<bool>& zaskrtnute, bool qKody, bool doMorse)
{
    // The column asked: the code side when drilling "from", except that a Q-code table keeps its
    // code in column 0 and an alphabet its characters there.
    const size_t otazka = (qKody == doMorse) ? 1 : 0;
    const size_t odpoved = 1 - otazka;
    std::vector<PolozkaZkouseni> otazky;
    // Rows past the end of either vector are ignored, so a tick list of another length does not
    // run past the table.
    for (size_t i = 0; i < zaskrtnute.size() && i < tabulka.Radky.size(); ++i) {
        if (zaskrtnute[i]) {
            otazky.push_back({ tabulka.Radky[i][otazka], tabulka.Radky[i][odpoved] });
        }
    }
    return otazky;
}

int SpoctiUspesnost(int spravne, int zodpovezeno)
{
    if (spravne <= 0 || zodpovezeno <= 0) {
        return 0;
    }
    // Computed in 64 bits. Examples: 1 of 8 is 12.5 and stays 12, while 3 of 8 is 37.5 and becomes
    // 38. For 2 of 3 the remainder 2, doubled to 4, exceeds 3, giving 67.
    const long long citatel = static_cast<long long>(spravne) * 100;
    long long podil = citatel / zodpovezeno;
    const long long zbytek2 = (citatel % zodpovezeno) * 2;
    if (zbytek2 > zodpovezeno || (zbytek2 == zodpovezeno && podil % 2 == 1)) {
        ++podil;
    }
    return static_cast<int>(podil);
}

ChybaStartu TZkouseni::Zacit(std::vector<PolozkaZkouseni> otazky, bool qKody, bool doMorse, bool moznostiZaskrtnuto)
{
    if (otazky.empty()) {
        return ChybaStartu::NeniCoZkouset;
    }
    // Q-codes towards Morse always use multiple choice and are refused below five pairs rather
    // than falling back to typing.
    bool vyber = moznostiZaskrtnuto && otazky.size() >= 5;
    if (qKody && doMorse) {
        if (otazky.size() < 5) {
            return ChybaStartu::MaloPolozek;
        }
        vyber = true;
    }
    if (vyber) {
        // Five different captions are drawn for every question; fewer would never finish.
        std::vector<std::string> ruzne;
        for (const PolozkaZkouseni& p : otazky) {
            // The search stops at the fifth different answer, so a large pool is not scanned to
            // its end.
            if (std::find(ruzne.begin(), ruzne.end(), p.Odpoved) == ruzne.end()) {
                ruzne.push_back(p.Odpoved);
                if (ruzne.size() >= 5) {
                    break;
                }
            }
        }
        if (ruzne.size() < 5) {
            return ChybaStartu::MaloRuznychOdpovedi;
        }
    }
    // Members change only after every check has passed; AktualniOtazka is left as it is.
    Otazky = std::move(otazky);
    VyberZMoznosti = vyber;
    QKody = qKody;
    DoMorse = doMorse;
    Zodpovezeno = 0;
    Spravne = 0;
    Moznosti = {};
    return ChybaStartu::Zadna;
}

void TZkouseni::NovaOtazka(const NahodneCislo& nahoda)
{
    const int n = static_cast<int>(Otazky.size());
    if (n == 0) {
        return;
    }
    // A repeat of the last question gets one redraw, which may repeat it again; with one question
    // both draws give 0.
    int i = nahoda(n);
    if (i == AktualniOtazka) {
        i = nahoda(n);
    }
    AktualniOtazka = i;
    if (!VyberZMoznosti) {
        return;
    }
    Moznosti[0] = Otazky[static_cast<size_t>(i)].Odpoved;
    // Each wrong slot keeps drawing answers until one differs from every earlier slot, the right
    // answer included. This ends because Zacit found five different answers.
    for (size_t slot = 1; slot < Moznosti.size(); ++slot) {
        const std::string* kandidat = nullptr;
        do {
            kandidat = &Otazky[static_cast<size_t>(nahoda(n))].Odpoved;
        } while (std::find(Moznosti.begin(), Moznosti.begin() + static_cast<long>(slot), *kandidat)
            != Moznosti.begin() + static_cast<long>(slot));
        Moznosti[slot] = *kandidat;
    }
    // Swapping slot 0 with a random slot from 0 to 4 puts the right answer at any of the five
    // places; a draw of 0 leaves it first.
    const int p = nahoda(5);
    std::swap(Moznosti[0], Moznosti[static_cast<size_t>(p)]);
}

bool TZkouseni::Vyhodnot(std::string_view odpoved, bool zMoznosti, const TNastaveniProgramu& nastaveni)
{
    // Requires NovaOtazka to have run for the current pool, since Otazka() indexes it by
    // AktualniOtazka.
    const std::string& spravna = Otazka().Odpoved;
    bool dobre = false;
    if (zMoznosti) {
        dobre = odpoved == spravna;
    } else if (!QKody && DoMorse) {
        dobre = StandardniZapis(odpoved, nastaveni) == StandardniZapis(spravna, nastaveni);
    } else {
        dobre = AsciiUpperCase(odpoved) == AsciiUpperCase(spravna);
    }
    if (dobre) {
        ++Spravne;
    }
    // Every call counts, so calling twice for one question counts it twice.
    ++Zodpovezeno;
    return dobre;
}

std::vector<std::string> UzivateleStatistiky(const std::string& soubor)
{
    IniFile ini;
    // A missing or unreadable file leaves no lines and gives an empty list.
    ini.Load(soubor);
    return ini.Sections();
}

std::string ZaznamStatistiky(int zodpovezeno, int spravne, std::string_view delka, std::string_view smer)
{
    // Example: 12 answered and 9 right give "12;9;" followed by the duration and direction as
    // passed in.
    std::string zaznam = std::to_string(zodpovezeno);
    zaznam += ';';
    zaznam += std::to_string(spravne);
    zaznam += ';';
    zaznam += delka;
    zaznam += ';';
    zaznam += smer;
    return zaznam;
}

bool ZapisStatistiku(
    const std::string& soubor, std::string_view uzivatel, std::string_view klic, std::string_view hodnota)
{
    // Another instance finishing a run at the same time waits for this entry, and the other way round.
    const FileLock zamek(soubor);
    IniFile ini;
    // A file that is there but cannot be read must not be replaced by this one entry.
    if (!ini.Load(soubor) && FileExists(soubor)) {
        return false;
    }
    ini.WriteString(uzivatel, klic, hodnota);
    return ini.Save(soubor);
}
