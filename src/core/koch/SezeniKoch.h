#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/koch/VyberZnaku.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Tabulka.h"

// What one session sends: random groups of the lesson's characters, as many as fill the set time,
// and the playback schedule of them in Morse code.
struct PlanSezeni
{
    std::vector<std::vector<std::string>> Skupiny;
    // The groups in Morse code: characters separated by "/", groups by "//".
    std::string Morse;
    // 1-based position in Morse of each group's first element.
    std::vector<long long> ZacatkySkupin;
    PlaybackSchedule Rozvrh;

    // The characters of the groups whose last element has ended at or before `vzorek` of the
    // schedule (all of them for a session played to its end): a group cut off by a stop was never
    // heard whole, so it is not scored.
    std::vector<std::string> Odeslane(int64_t vzorek) const;
    // The groups as text, separated by blanks.
    std::string Text() const;

    // One group alone, for playing the groups one by one (a spoken answer after each): its tones
    // from its first element at 0, the length up to the end of its last tone.
    PlaybackSchedule GroupSchedule(size_t group) const;
    // Where the group's first and last tones begin and end in the session's schedule.
    int64_t GroupStart(size_t group) const;
    int64_t GroupEnd(size_t group) const;

private:
    // The group's tones: [first, last) of Rozvrh.tones.
    std::pair<size_t, size_t> GroupTones(size_t group) const;
};

struct ParametrySezeni
{
    std::vector<std::string> Znaky;   // the lesson's characters
    std::vector<double> Vahy;         // one per character
    int DelkaSkupiny = 5;             // 0 = random
    int TrvaniMs = 60000;
    int Wpm = 20;                     // character speed
    int EfektivniWpm = 0;             // Farnsworth spacing; 0, or not below Wpm, for none
};

// The dot length the character speed gives, in whole milliseconds (PARIS).
int DelkaTeckyProWpm(int wpm);

// The Morse code of a character from the alphabet table (column 0, ASCII letter case aside), in the
// settings' notation; empty for a character the table does not know.
std::string KodZnaku(const Tabulka& abeceda, const std::string& znak);

// Draws groups until their playback reaches the set time (at least one group). The settings give
// the pitch and the gaps; the dot length comes from the character speed.
PlanSezeni NaplanujSezeni(const ParametrySezeni& p, const Tabulka& abeceda, TNastaveniProgramu nastaveni, int rate,
                          const NahodneCislo& nahoda);
